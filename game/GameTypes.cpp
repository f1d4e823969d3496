/*
 * Makes the game's component and data-asset types known to the engine, so that files can refer to
 * them by name. The whole job is one function that runs through a fixed list of registrations,
 * guarded so that later calls do nothing. Components go through the engine's general RegisterType,
 * two data assets go through the Resources one, and the UI art has a call of its own. No line uses
 * the result of another; the grouping follows the areas of the game.
 */
#include "game/GameTypes.h"

#include "engine/core/Reflection.h"
#include "game/ads/GDPRScript.h"
#include "game/ads/InitWithDefault.h"
#include "game/ads/MediationManager.h"
#include "game/ads/VeltoInitialize.h"
#include "game/cameras/C_Camera.h"
#include "game/cameras/CameraFollow.h"
#include "game/cameras/CameraSwitchButton.h"
#include "game/cameras/FPScamera.h"
#include "game/cameras/VehicleCamera.h"
#include "game/level/BalanceGate.h"
#include "game/level/CarLogic.h"
#include "game/level/CourseAim.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/level/KeyboardShot.h"
#include "game/level/LevelCompleteTrigger.h"
#include "game/level/LevelPickups.h"
#include "game/level/NextShotLife.h"
#include "game/level/SlingShooter.h"
#include "game/level/touchcontroler.h"
#include "game/menus/DebugUI.h"
#include "game/menus/GameLoading.h"
#include "game/menus/InApp.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuLoading.h"
#include "game/menus/Showroom.h"
#include "game/menus/Tutorial.h"
#include "game/menus/car_upgrade_new.h"
#include "game/menus/carupgrades.h"
#include "game/menus/loadingscene.h"
#include "game/menus/modes.h"
#include "game/menus/shop.h"
#include "game/menus/sling_selection.h"
#include "game/menus/slintgtextures.h"
#include "game/presentation/C_AudioSource.h"
#include "game/presentation/GameArt.h"
#include "game/presentation/RateUs.h"
#include "game/presentation/SmallUtilities.h"
#include "game/presentation/TW_Regular.h"
#include "game/presentation/USplash.h"
#include "game/presentation/USplashScreen.h"
#include "game/presentation/audio_Manager.h"
#include "game/props/ApplyDamage.h"
#include "game/props/CloudsGenerator.h"
#include "game/props/InvisibleForceGun.h"
#include "game/props/MovingProps.h"
#include "game/props/Projectile.h"
#include "game/props/Route.h"
#include "game/props/TriangleExplosion.h"
#include "game/rewards/DailyRewardManage.h"
#include "game/rewards/FortuneWheel.h"
#include "game/rewards/TimeReward.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/C_CoursePieces.h"
#include "game/vehicle/C_GameManager.h"
#include "game/vehicle/C_InputManager.h"
#include "game/vehicle/C_Settings.h"
#include "game/vehicle/C_TemplatePieces.h"
#include "game/vehicle/IncreaseDrag.h"

using sling::RegisterType;

void RegisterGameTypes() {
    // The flag lasts as long as the process and is never cleared, so a harness that starts several
    // runtimes still registers once. It is set before the list runs, so a nested call would return
    // at once.
    static bool done = false;
    if (done) return;
    done = true;
    // Level play.
    RegisterType<GameManager>();
    // A new component needs both its header included above and a line in this list, because the
    // template is instantiated with the class itself. Compiling the class alone does not make its
    // name known to scene files.
    RegisterType<Joystick>();
    RegisterType<SlingShooter>();
    RegisterType<touchcontroler>();
    RegisterType<LevelCompleteTrigger>();
    RegisterType<CourseAim>();
    RegisterType<NextShotLife>();
    RegisterType<BalanceGate>();
    RegisterType<CarLogic>();
    // CoinCollection and the six types after it have no header of their own name among the
    // includes; they come from headers that declare other types as well. Moving one of them to a
    // new header means adding that include here.
    RegisterType<CoinCollection>();
    RegisterType<destroyMe>();
    RegisterType<TurnOnNextShoot>();
    RegisterType<TasksCount>();
    RegisterType<levelAnimation>();
    RegisterType<HideInSec>();
    RegisterType<disableafterwait>();
    // Keyboard play: the shot from the keys.
    RegisterType<KeyboardShot>();
    // Menus.
    RegisterType<Tutorial>();
    // Menus: the mode and level selection, the loading screen, the debug switcher.
    RegisterType<modes>();
    // This type and ModePanels also arrive through a header named after something else, so an
    // include that seems to match no line in the list may still be needed.
    RegisterType<modeon>();
    RegisterType<ModePanels>();
    RegisterType<loadingscene>();
    RegisterType<DebugUI>();
    // Entry, splash and main menu: the entry's splash, the main menu with its intro bar and coin
    // shop, the rate-us and privacy prompts, the small utilities.
    RegisterType<GameLoading>();
    RegisterType<USplashScreen>();
    RegisterType<USplash>();
    RegisterType<MainMenuLoading>();
    RegisterType<MainMenu>();
    RegisterType<shop>();
    RegisterType<RateUs>();
    RegisterType<PrivacyPolicy>();
    RegisterType<FPS60>();
    RegisterType<fpsdebug>();
    RegisterType<fade>();
    RegisterType<dummy>();
    RegisterType<mys>();
    RegisterType<UIController>();
    // Vehicle.
    RegisterType<C_CarController>();
    RegisterType<C_InputManager>();
    RegisterType<C_GameManager>();
    RegisterType<C_Skidmarks>();
    RegisterType<C_Launcher>();
    RegisterType<C_UIController>();
    RegisterType<C_UIPoints>();
    RegisterType<IncreaseDrag>();
    RegisterType<C_Obstable>();
    RegisterType<C_Fragments>();
    RegisterType<C_Finisher>();
    // These two use the registration in sling::Resources, which is a different function from the
    // RegisterType named by the using declaration above. The qualifier has to stay: without it the
    // call would go to the component registration.
    sling::Resources::RegisterType<C_Settings>();
    sling::Resources::RegisterType<C_PlayerVehicles>();
    // Cameras.
    RegisterType<C_Camera>();
    RegisterType<CameraFollow>();
    RegisterType<VehicleCamera>();
    RegisterType<CameraSwitchButton>();
    // The using declaration shortens the function's name and not the type's, so a class inside a
    // namespace is written out in full.
    RegisterType<Quillmark::AssetMap::FPScamera>();
    // Props.
    RegisterType<TriangleExplosion>();
    RegisterType<ApplyDamage>();
    RegisterType<Projectile>();
    RegisterType<carmovement>();
    RegisterType<carmovesc>();
    RegisterType<Rotate>();
    RegisterType<RotateObjectC>();
    RegisterType<CloudsGenerator>();
    RegisterType<Route>();
    RegisterType<InvisibleForceGun>();
    // Presentation.
    RegisterType<audio_Manager>();
    RegisterType<C_ButtonSound>();
    // Registers art rather than a type. The "sprite" loader looks up names beginning with "ui/"
    // when a sprite is loaded, not when the loader is set up, so it is enough that this runs
    // before the first such sprite is requested.
    RegisterGameArt();
    RegisterType<TW_Regular>();
    // Later parts the shot already calls.
    RegisterType<MediationManager>();
    RegisterType<InitWithDefault>();
    RegisterType<GDPRScript>();
    RegisterType<VeltoInitialize>();
    RegisterType<DailyRewardManage>();
    RegisterType<TimeReward>();
    // The fortune wheel.
    RegisterType<Spinwright::FortuneWheelConfig>();
    RegisterType<Spinwright::FortuneWheel>();
    RegisterType<Spinwright::WheelPart>();
    RegisterType<Spinwright::DotForSound>();
    RegisterType<Spinwright::DotLight>();
    RegisterType<Spinwright::SetSortOrder>();
    RegisterType<Spinwright::TimerForSpin>();
    // Numbered classes are separate types, and registering one does not cover the others, so each
    // has its own line. The same holds for carupgrades and its numbered relatives below.
    RegisterType<LevelSelection>();
    RegisterType<LevelSelection1>();
    RegisterType<LevelSelection2>();
    // Garage: cars, their upgrades (the garage's and the gameplay buttons), slings.
    RegisterType<InApp>();
    RegisterType<carupgrades>();
    RegisterType<carupgrades1>();
    RegisterType<carupgrades2>();
    RegisterType<carupgrades3>();
    RegisterType<sling_selection>();
    RegisterType<slintgtextures>();
    RegisterType<TurnStand>();
    RegisterType<PrefChoiceLabel>();
    RegisterType<CarBalanceLabel>();
    RegisterType<car_upgrade_new>();
    RegisterType<car_Boost_upgrade_new1>();
    RegisterType<car_Bonus_upgrade_new>();
}
