// The vehicle controller on every car: set-up before the shot (rigid body, layers, wheel colliders,
// looping sounds, wheel effects, breakable joints, dentable meshes), the driving model of each physics
// step, and the launch: the pull becomes boost and motor torque, the boost throws the car forward, and
// the car ends its own shot. Torques are in newton-metres, the boost force in newtons.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/Statics.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/vehicle/C_TemplatePieces.h"
#include "game/vehicle/CrashDamage.h"

class C_Camera;
class GameManager;

class C_CarController : public sling::ScriptBehaviour {
    SLING_TYPE(C_CarController, sling::ScriptBehaviour)
public:
    template <class T>
    using Ref = sling::Ref<T>;

    struct Wheel {
        SLING_RECORD(Wheel)
        Ref<sling::WheelCollider> wheelCollider;
        Ref<sling::Transform> wheelModel;
        bool canSteering = false;
        bool canTorque = true;
        bool canBrake = true;
        float wheelRotation = 0.0f;
        float slip = 0.0f;
        int lastSkidmark = -1;
        Ref<sling::ParticleSystem> particles;  ///< this wheel's dust, made when the car is created
        /// The emission switch of `particles`.
        sling::ParticleSystem::EmissionModule& emission() const { return particles->emission; }

        static void Reflect(sling::TypeBuilder<Wheel>& t);
    };

    struct DetachableParts {
        SLING_RECORD(DetachableParts)
        Ref<sling::GameObject> part;
        static void Reflect(sling::TypeBuilder<DetachableParts>& t) { t.Field<&DetachableParts::part>(); }
    };

    struct DetachableJoints {
        SLING_RECORD(DetachableJoints)
        Ref<sling::FixedJoint> joint;
        static void Reflect(sling::TypeBuilder<DetachableJoints>& t) { t.Field<&DetachableJoints::joint>(); }
    };

    /// A loose part (door, bonnet) on a configurable joint: rigid until a crash frees its motions.
    struct DetachableJoint {
        SLING_RECORD(DetachableJoint)
        Ref<sling::ConfigurableJoint> joint;
        sling::ConfigurableJointMotion jointMotionAngularX{}, jointMotionAngularY{}, jointMotionAngularZ{};
        sling::ConfigurableJointMotion jointMotionX{}, jointMotionY{}, jointMotionZ{};
        int strength = 25000;  ///< break force (N) and break torque (N m)

        static void Reflect(sling::TypeBuilder<DetachableJoint>& t);
    };

    struct originalMeshVerts {
        std::vector<sling::Vector3> meshVerts;
    };

    Ref<C_Camera> cam;
    Ref<sling::Rigidbody> rigid;
    Ref<sling::Transform> COM;
    bool isControllable = true;
    bool isCrashed = false;
    Ref<sling::GameObject> slingpad;
    Ref<C_Skidmarks> skidmarks;
    std::vector<Wheel> wheels;
    float motorTorque = 1000.0f;
    float boostTorque = 1000.0f;
    float brakeTorque = 1000.0f;
    float tempMotor = 0.0f, tempBosst = 0.0f;
    float motorInput = 0.0f;
    float boostTime = 3.0f;  ///< seconds of boost left; every running boost sequence draws on it
    float speed = 0.0f;      ///< the speed figure for sound, effects and the camera (never derived)
    int crashScore = 0;
    float totalSlip = 0.0f;
    std::vector<Ref<sling::ParticleSystem>> boostParticles;
    std::vector<Ref<sling::ParticleSystem>> contactParticles;
    Ref<sling::ParticleSystem> wheelParticles;
    Ref<sling::ParticleSystem> speedingParticles;
    std::vector<DetachableParts> detachableParts;
    std::vector<DetachableJoints> detachableFixedJoints;
    std::vector<DetachableJoint> detachableJoints;
    Ref<sling::AudioSource> engineSource;
    std::shared_ptr<sling::AudioClip> engineClip;
    Ref<sling::AudioSource> crashClipSource;
    std::vector<std::shared_ptr<sling::AudioClip>> crashClip;
    Ref<sling::AudioSource> windClipSource;
    std::shared_ptr<sling::AudioClip> windClip;
    Ref<sling::AudioSource> engineStartSource;
    std::shared_ptr<sling::AudioClip> engineStartClip;
    Ref<sling::AudioSource> nosClipSource;
    std::shared_ptr<sling::AudioClip> nosClip;
    Ref<sling::AudioSource> skidSource;
    std::shared_ptr<sling::AudioClip> skidClip;
    float minEngineSoundPitch = 0.25f;
    float maxEngineSoundPitch = 1.25f;
    std::vector<Ref<sling::MeshFilter>> deformableMeshFilters;
    float randomizeVertices = 1.0f;
    float damageRadius = 0.5f;
    float damageMultiplier = 1.0f;
    int maximumPriceForEngineUpgrade = 10000;
    int maximumPriceForBoostUpgrade = 10000;
    int maximumPriceForBonusUpgrade = 10000;
    bool notShooted = true;  ///< waits on the sling; false from the release until 5 s after the launch
    bool isaim = true;
    bool releasecheck = false;
    sling::Vector3 v1;
    bool t = false;        ///< the tutorial car: its shot never ends on the fail path
    bool isapply = false;  ///< the launch of this car has been applied
    static inline sling::StaticRef<C_CarController> instance;

    // Upgrade levels read from the store under the car object's name; nothing writes them in play.
    int currentEngineLevel() const;
    int currentBoostLevel() const;
    int currentBonusLevel() const;
    int nextPriceForEngineUpgrade() const { return GetPrice(currentEngineLevel()); }
    int nextPriceForBoostUpgrade() const { return GetPrice(currentBoostLevel()); }
    int nextPriceForBonusUpgrade() const { return GetPrice(currentBonusLevel()); }
    static int GetPrice(int level) { return level * 250 + 500; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(sling::Collider& other) override;
    /// Obstacles and walls: the crash (sound, sparks, score, loose parts, dents).
    void OnCollisionEnter(sling::Collision& collision) override;

    void Reset();
    void FirstTimeSetup();
    void applyforse();

    sling::Coroutine Boost();
    sling::Coroutine waitrelwasefalse();
    sling::Coroutine airtwait();
    sling::Coroutine LevelFailed();
    void PrepareForNextShoot();

    static void Reflect(sling::TypeBuilder<C_CarController>& t);

private:
    void CheckLayers();
    void CheckWheelColliders();
    void CreateAudioSources();
    void CreateParticles();
    void CreateParts();
    void CreateSkidmarks();
    void DamageInit();
    void LoadOriginalMeshData();

    /// The scene's level controller; null, said once, in a scene without one.
    GameManager* Level();
    void Inputs();
    void Audio();
    void Wheels();
    void Particles();
    void Torques();
    void Stability();
    void ReduceWheelFriction();

    void CrashSound();
    void Sparks(const sling::Collision& collision);
    void ScoreObstacle(const sling::Collision& collision);
    void DamageParts();
    void Dent(const sling::Collision& collision);
    void DeformMesh(sling::Mesh& mesh, const std::vector<sling::Vector3>& originalMesh,
                    const sling::Collision& collision, float cos, sling::Transform& meshTransform,
                    sling::Quaternion rot, DentNeighbours& around);

    sling::Vector3 localVector;
    std::vector<originalMeshVerts> originalMeshData;
    std::vector<DentNeighbours> meshNeighbours;  ///< per deformable mesh, beside originalMeshData
    bool levelMissingLogged = false;
};
