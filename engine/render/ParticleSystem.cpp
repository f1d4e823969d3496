/*
 * Runs particle effects on the CPU. FromJson loads and caps the settings, and look() hands them,
 * or shared defaults, to the rest of the code. Enabling a system registers it with RenderWorld and
 * may start it; Simulate then emits what is due, moves and ages the particles and drops the
 * expired ones. Bursts, continuous emission and Emit all go through SpawnUpTo, which enforces the
 * capacity, and then Spawn, which draws from the system's own random state.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/AssetFile.h"
#include "engine/render/RenderWorld.h"

namespace sling {

void ParticleSettings::Reflect(TypeBuilder<ParticleSettings>& t) {
    t.Field<&ParticleSettings::duration>()
        .Field<&ParticleSettings::looping>()
        .Field<&ParticleSettings::startLifetime>()
        .Field<&ParticleSettings::startSpeed>()
        .Field<&ParticleSettings::startSize>()
        .Field<&ParticleSettings::startRotation>()
        .Field<&ParticleSettings::startColor>()
        .Field<&ParticleSettings::startColor2>()
        .Field<&ParticleSettings::endColor>()
        .Field<&ParticleSettings::endSize>()
        .Field<&ParticleSettings::gravityModifier>()
        .Field<&ParticleSettings::drag>()
        .Field<&ParticleSettings::maxParticles>()
        .Field<&ParticleSettings::rateOverTime>()
        .Field<&ParticleSettings::burstCount>()
        .Field<&ParticleSettings::shape>()
        .Field<&ParticleSettings::shapeAngle>()
        .Field<&ParticleSettings::shapeRadius>()
        .Field<&ParticleSettings::boxSize>()
        .Field<&ParticleSettings::simulationSpace>()
        .Field<&ParticleSettings::texture>()
        .Field<&ParticleSettings::additive>();
}

std::shared_ptr<ParticleSettings> ParticleSettings::FromJson(const std::string& text,
                                                             const std::string& fileName,
                                                             std::string& error) {
    auto s = std::make_shared<ParticleSettings>();
    if (!LoadAssetFile(StaticType(), s.get(), text, fileName, error)) return nullptr;
    // Only the upper end is capped here. Negative numbers pass and act as zero later, through
    // capacity() and the count test in SpawnUpTo.
    for (auto [field, value] : {std::pair<const char*, int*>{"maxParticles", &s->maxParticles},
                                std::pair<const char*, int*>{"burstCount", &s->burstCount}})
        if (*value > kMaxParticles) {
            Log::Warningf("{}: {} {} is more than the {} particles a system holds; capped at {}", fileName,
                          field, *value, kMaxParticles, kMaxParticles);
            *value = kMaxParticles;
        }
    return s;
}

// Clamped on every call because maxParticles is a public field that can change after loading.
int ParticleSettings::capacity() const {
    return std::clamp(maxParticles, 0, kMaxParticles);
}

bool& ParticleSystem::simulationOn() {
    static bool on = false;
    return on;
}

const ParticleSettings& ParticleSystem::look() const {
    static const ParticleSettings defaults;
    return settings ? *settings : defaults;
}

// RenderWorld was given a bare pointer to this system, so it is withdrawn here as well as in
// OnDisable.
ParticleSystem::~ParticleSystem() {
    RenderWorld::Get().Remove(this);
}

void ParticleSystem::Awake() {
    // Each system has its own sequence, fixed by creation order, so effects repeat run to run.
    static uint32_t created = 0;
    // The final OR keeps the state non-zero: a xorshift generator stuck at zero would return zero
    // forever, and zero also marks a system not seeded yet.
    rng_ = 0x9E3779B9u * (++created) | 1u;
}

void ParticleSystem::OnEnable() {
    RenderWorld::Get().Add(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    RenderWorld::Get().Remove(this);
    playing_ = false;
    particles_.clear();
}

// Restarts the cycle, so the burst fires again on the next Simulate; live particles stay. Seeds
// first if Awake has not run yet.
void ParticleSystem::Play() {
    if (rng_ == 0) Awake();
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    burstDone_ = false;
}

void ParticleSystem::Stop() {
    playing_ = false;
}
void ParticleSystem::Clear() {
    particles_.clear();
}

// A xorshift step whose top 24 bits are divided by 2^24. A float holds these values exactly, so
// the result reaches 0 but stays below 1.
float ParticleSystem::Random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Emit(int count) {
    if (!simulationOn()) return;
    if (rng_ == 0) Awake();
    SpawnUpTo(static_cast<float>(count));
}

void ParticleSystem::SpawnUpTo(float count) {
    // Only as many as there is room for: a huge count costs no more than a full system.
    const int room = std::max(0, look().capacity() - static_cast<int>(particles_.size()));
    // Compared as floats before any cast, so a count too large for an int never reaches the
    // conversion. With room for 10, a count of 1e9 gives 10, 2.7 gives 2 and -3 gives 0.
    const int n = count >= static_cast<float>(room) ? room : count > 0.0f ? static_cast<int>(count) : 0;
    for (int i = 0; i < n; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    const ParticleSettings& s = look();
    if (static_cast<int>(particles_.size()) >= s.capacity()) return;
    auto range = [&](Vector2 r) { return r.x + (r.y - r.x) * Random01(); };
    constexpr float kTau = 6.2831853f;

    Vector3 pos, dir(0, 0, 1);
    switch (s.shape) {
        case ParticleShape::Cone: {
            // The square root spreads the starts evenly over the disc's area; a plain random
            // radius would crowd the centre.
            float a = Random01() * kTau, rr = std::sqrt(Random01());
            pos = Vector3(std::cos(a), std::sin(a), 0) * (rr * s.shapeRadius);
            // The tilt grows with the distance from the axis: at 25 degrees a rim particle leaves
            // at the full angle, one halfway out at about 13.
            float spread = std::tan(s.shapeAngle * Mathf::Deg2Rad) * rr;
            dir = Vector3(std::cos(a) * spread, std::sin(a) * spread, 1.0f).normalized();
            break;
        }
        case ParticleShape::Sphere: {
            // A uniform z with a uniform angle covers the sphere evenly. Max guards the root
            // against a tiny negative from rounding, and the cube root below fills the volume
            // evenly.
            float z = Random01() * 2 - 1, a = Random01() * kTau, r = std::sqrt(Mathf::Max(0.0f, 1 - z * z));
            dir = Vector3(r * std::cos(a), r * std::sin(a), z);
            pos = dir * (s.shapeRadius * std::cbrt(Random01()));
            break;
        }
        case ParticleShape::Box:
            pos = Vector3((Random01() - 0.5f) * s.boxSize.x, (Random01() - 0.5f) * s.boxSize.y,
                          (Random01() - 0.5f) * s.boxSize.z);
            break;
    }
    Particle p;
    float speed = range(s.startSpeed);
    // World particles take the transform once, at birth, so later movement of the object leaves
    // them behind. Local ones stay in the object's coordinates.
    if (s.simulationSpace == ParticleSpace::World) {
        const Transform* t = transform();
        p.position = t->TransformPoint(pos);
        p.velocity = t->TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.lifetime = Mathf::Max(0.01f, range(s.startLifetime));
    p.size = range(s.startSize);
    p.rotation = range(s.startRotation);
    p.color = Color::Lerp(s.startColor, s.startColor2, Random01());
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    const ParticleSettings& s = look();
    if (dt <= 0.0f) return;
    if (playing_) {
        if (!burstDone_) {
            SpawnUpTo(static_cast<float>(s.burstCount));
            burstDone_ = true;
        }
        if (emission.enabled) {
            float rate = emission.rateOverTime < 0.0f ? s.rateOverTime : emission.rateOverTime;
            // Fractions of a particle carry over between frames: 10 per second at 60 frames per
            // second adds about 0.17 a frame, so one appears roughly every sixth frame.
            emitDebt_ += Mathf::Max(0.0f, rate) * dt;
            // A long frame must not flood the system: at most one second's worth at once.
            emitDebt_ = Mathf::Min(emitDebt_, Mathf::Max(1.0f, rate));
            // The whole part is paid off even when the system is full, so particles that found no
            // room are not made up later.
            const float whole = std::floor(emitDebt_);
            emitDebt_ -= whole;
            SpawnUpTo(whole);
        }
        cycleTime_ += dt;
        if (cycleTime_ >= s.duration) {
            if (s.looping) {
                // Keeps the overshoot so that cycles do not drift: 5.02 s into a 5 s cycle
                // continues at 0.02. The floor of 0.01 avoids a zero divisor.
                cycleTime_ = std::fmod(cycleTime_, Mathf::Max(0.01f, s.duration));
                burstDone_ = false;
            } else {
                playing_ = false;
            }
        }
    }
    Vector3 gravity(0, -9.81f * s.gravityModifier, 0);
    // Exponential decay makes drag independent of the frame rate: two steps of dt/2 slow a
    // particle as much as one step of dt.
    float keep = s.drag > 0.0f ? std::exp(-s.drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

}  // namespace sling
