// ParticleSystem: CPU particles drawn as camera-facing billboards (sparks, smoke, boost flames,
// confetti). The look comes from a `particles:` asset; the system keeps only what the game switches
// at run time: emission on or off and the rate.
//
// Particles use their own random sequence, never the game's generator, so effects on screen cannot
// change a run's outcome. Without a renderer (headless runs) nothing is simulated and Emit does
// nothing.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace sling {

enum class ParticleShape : uint8_t { Cone, Sphere, Box };
enum class ParticleSpace : uint8_t { World, Local };

/// How an effect looks and moves: the `particles:` asset (a JSON file of these fields).
class ParticleSettings : public Asset {
public:
    SLING_RECORD(ParticleSettings)

    float duration = 5.0f;                ///< seconds of one emission cycle
    bool looping = true;                  ///< starts a new cycle at the end of one
    Vector2 startLifetime{1.0f, 1.5f};    ///< seconds, random between x and y
    Vector2 startSpeed{2.0f, 4.0f};       ///< m/s along the shape's direction
    Vector2 startSize{0.3f, 0.5f};        ///< metres
    Vector2 startRotation{0.0f, 360.0f};  ///< degrees about the view axis
    Color startColor = Color::white();
    Color startColor2 = Color::white();  ///< each particle takes a colour between the two
    Color endColor = Color(1, 1, 1, 0);  ///< multiplies the colour at the end of life (fade)
    float endSize = 1.0f;                ///< size multiplier at the end of life
    float gravityModifier = 0.0f;        ///< × the world's 9.81 m/s² downwards
    float drag = 0.0f;                   ///< 1/s: speed lost per second
    /// Live particles at most; never more than kMaxParticles.
    int maxParticles = 500;
    float rateOverTime = 10.0f;  ///< particles per second while emitting
    int burstCount = 0;          ///< emitted at once when a cycle starts; never more than kMaxParticles

    /// The most particles one system holds, whatever its settings ask: well above every effect of
    /// the game (hundreds), low enough that a frame of a full system stays cheap. A file asking for
    /// more is capped with one log line.
    static constexpr int kMaxParticles = 10000;
    /// maxParticles within 0..kMaxParticles.
    int capacity() const;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;  ///< cone half-angle, degrees
    float shapeRadius = 0.1f;  ///< metres: where particles start around the origin
    Vector3 boxSize{1, 1, 1};
    ParticleSpace simulationSpace = ParticleSpace::World;
    std::shared_ptr<Texture2D> texture;  ///< null: a soft round dot
    bool additive = false;               ///< glow (added) instead of alpha-blended

    static std::shared_ptr<ParticleSettings> FromJson(const std::string& text, const std::string& fileName,
                                                      std::string& error);
    static void Reflect(TypeBuilder<ParticleSettings>& t);
};

class ParticleSystem final : public Component {
    SLING_TYPE(ParticleSystem, Component)
public:
    struct EmissionModule {
        SLING_RECORD(EmissionModule)
        bool enabled = true;
        float rateOverTime = -1.0f;  ///< per second; negative takes the settings' rate
        static void Reflect(TypeBuilder<EmissionModule>& t) {
            t.Field<&EmissionModule::enabled>().Field<&EmissionModule::rateOverTime>();
        }
    };

    std::shared_ptr<ParticleSettings> settings;  ///< null uses the defaults
    bool playOnAwake = true;                     ///< starts when its object becomes active
    EmissionModule emission;

    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1, size = 1, rotation = 0;
        Color color;
    };

    /// Emits `count` particles at once (even while emission is off or the system is stopped).
    void Emit(int count);
    void Play();
    /// Stops emitting; live particles finish their lives.
    void Stop();
    void Clear();
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleSettings& look() const;

    /// Advances the particles by dt seconds of game time (the renderer calls it once a frame).
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~ParticleSystem() override;

    static void Reflect(TypeBuilder<ParticleSystem>& t) {
        t.Field<&ParticleSystem::settings>()
            .Field<&ParticleSystem::playOnAwake>()
            .Field<&ParticleSystem::emission>();
    }

    /// True while a renderer simulates particles; Emit does nothing otherwise.
    static bool& simulationOn();
    int renderSlot = -1;

private:
    /// Spawns `count` particles, as many as there is room for.
    void SpawnUpTo(float count);
    void Spawn();
    float Random01();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    bool burstDone_ = false;
    uint32_t rng_ = 0;
};

}  // namespace sling

SLING_ENUM_NAMES(sling::ParticleShape, {"Cone", sling::ParticleShape::Cone},
                 {"Sphere", sling::ParticleShape::Sphere}, {"Box", sling::ParticleShape::Box})
SLING_ENUM_NAMES(sling::ParticleSpace, {"World", sling::ParticleSpace::World},
                 {"Local", sling::ParticleSpace::Local})
