// The vehicle settings every car shares: effect templates, sound clips, tag and layer names. A data
// asset loaded from "ScriptableObjects/C_Settings" on first use and kept for the life of the process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Statics.h"

class C_Skidmarks;

class C_Settings : public sling::DataAsset {
    SLING_TYPE(C_Settings, sling::DataAsset)
public:
    /// The cached asset, loaded on every access until a load succeeds.
    static C_Settings* Instance();

    bool isMobileController = false;  ///< true: the input manager writes the throttle every frame
    int targetFrameRate = 60;
    sling::Ref<C_Skidmarks> SkidmarksManager;
    sling::Ref<sling::GameObject> collisionParticles;
    sling::Ref<sling::GameObject> speedingParticles;
    sling::Ref<sling::GameObject> wheelParticles;
    sling::Ref<sling::GameObject> boostParticles;
    std::shared_ptr<sling::AudioClip> engineClip;
    std::shared_ptr<sling::AudioClip> engineStartClip;
    std::shared_ptr<sling::AudioClip> boostClip;
    std::shared_ptr<sling::AudioClip> wheelSkidClip;
    std::shared_ptr<sling::AudioClip> windClip;
    std::vector<std::shared_ptr<sling::AudioClip>> crashClip;
    std::shared_ptr<sling::AudioClip> purchaseClip;
    std::shared_ptr<sling::AudioClip> countingPointsAudioClip;
    std::shared_ptr<sling::AudioClip> labelSlideAudioClip;
    std::string playerTag = "Player";
    std::string playerLayer = "PlayerVehicle";
    std::string obstacleLayer = "Obstacle";
    std::string wheelColliderLayer = "WheelCollider";

    static void Reflect(sling::TypeBuilder<C_Settings>& t);

private:
    static inline sling::StaticRef<C_Settings> instance;
};

/// The registry of the template's own vehicle shop: each car's controller and price.
class C_PlayerVehicles : public sling::DataAsset {
    SLING_TYPE(C_PlayerVehicles, sling::DataAsset)
public:
    struct Vehicles {
        SLING_RECORD(Vehicles)
        sling::Ref<class C_CarController> carController;
        int price = 0;
        static void Reflect(sling::TypeBuilder<Vehicles>& t);
    };

    static C_PlayerVehicles* Instance();

    std::vector<Vehicles> vehicles;

    static void Reflect(sling::TypeBuilder<C_PlayerVehicles>& t);

private:
    static inline sling::StaticRef<C_PlayerVehicles> instance;
};
