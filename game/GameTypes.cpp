#include "game/GameTypes.h"

#include "engine/core/Reflection.h"
#include "game/ads/MediationManager.h"
#include "game/cameras/C_Camera.h"
#include "game/cameras/CameraFollow.h"
#include "game/cameras/FPScamera.h"
#include "game/cameras/VehicleCamera.h"
#include "game/level/BalanceGate.h"
#include "game/level/CarLogic.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/level/LevelCompleteTrigger.h"
#include "game/level/LevelPickups.h"
#include "game/level/NextShotLife.h"
#include "game/level/SlingShooter.h"
#include "game/level/touchcontroler.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/PlaceholderScene.h"
#include "game/menus/Tutorial.h"
#include "game/menus/car_upgrade_new.h"
#include "game/presentation/C_AudioSource.h"
#include "game/presentation/EntryScene.h"
#include "game/presentation/GameArt.h"
#include "game/presentation/TW_Regular.h"
#include "game/presentation/audio_Manager.h"
#include "game/props/ApplyDamage.h"
#include "game/props/CloudsGenerator.h"
#include "game/props/InvisibleForceGun.h"
#include "game/props/MovingProps.h"
#include "game/props/Projectile.h"
#include "game/props/Route.h"
#include "game/props/TriangleExplosion.h"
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
    static bool done = false;
    if (done) return;
    done = true;
    RegisterType<EntryScene>();
    // Level play.
    RegisterType<GameManager>();
    RegisterType<Joystick>();
    RegisterType<SlingShooter>();
    RegisterType<touchcontroler>();
    RegisterType<LevelCompleteTrigger>();
    RegisterType<NextShotLife>();
    RegisterType<BalanceGate>();
    RegisterType<CarLogic>();
    RegisterType<CoinCollection>();
    RegisterType<destroyMe>();
    RegisterType<TurnOnNextShoot>();
    RegisterType<TasksCount>();
    RegisterType<levelAnimation>();
    RegisterType<HideInSec>();
    RegisterType<disableafterwait>();
    // Menus.
    RegisterType<Tutorial>();
    RegisterType<PlaceholderScene>();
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
    sling::Resources::RegisterType<C_Settings>();
    sling::Resources::RegisterType<C_PlayerVehicles>();
    // Cameras.
    RegisterType<C_Camera>();
    RegisterType<CameraFollow>();
    RegisterType<VehicleCamera>();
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
    RegisterGameArt();
    RegisterType<TW_Regular>();
    // Later parts the shot already calls.
    RegisterType<MediationManager>();
    RegisterType<TimeReward>();
    RegisterType<LevelSelection>();
    RegisterType<LevelSelection1>();
    RegisterType<LevelSelection2>();
    RegisterType<car_upgrade_new>();
    RegisterType<car_Boost_upgrade_new1>();
    RegisterType<car_Bonus_upgrade_new>();
}
