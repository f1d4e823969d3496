// CPU particles: emission on and off, a constant rate, Emit(n), play on activation, lifetimes.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "support/Harness.h"

namespace sling {
namespace {

// Steps particle systems by hand at 60 steps a second and checks how many particles are alive,
// where they are and whether the system is playing. The cases adjust one shared settings object,
// which the systems made by the fixture point to, so a change made after creation still reaches
// them. Simulation hangs on a static switch that has to be on before anything is emitted; the
// fixture turns it on before each case and off after it.
class ParticleSystemTest : public test::HarnessTest {
protected:
    ParticleSystemTest() : test::HarnessTest(test::InMemoryPrefs()) {}
    void SetUp() override {
        h.NewScene("Particles");
        // Without a renderer nothing simulates; these cases drive the systems by hand.
        ParticleSystem::simulationOn() = true;
        look = std::make_shared<ParticleSettings>();
        // Equal ends of the range give each particle exactly one second, which makes the counts
        // below predictable.
        look->startLifetime = {1.0f, 1.0f};
        look->rateOverTime = 20;
        look->duration = 100;
        look->maxParticles = 1000;
    }
    void TearDown() override { ParticleSystem::simulationOn() = false; }

    // The object is inactive while the component is added and set up, because activation is what
    // starts a system with playOnAwake. Activated earlier, it would start before it had these
    // settings.
    ParticleSystem* Make(bool playOnAwake = true) {
        GameObject* g = GameObject::Create("Effect");
        g->SetActive(false);
        ParticleSystem* p = g->AddComponent<ParticleSystem>();
        p->settings = look;
        p->playOnAwake = playOnAwake;
        g->SetActive(true);
        return p;
    }
    static void Run(ParticleSystem* p, float seconds) {
        // Adding 0.5 rounds to the nearest whole step, so a product just under a whole number does
        // not lose one: 0.7 s gives 42 steps.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) p->Simulate(1.0f / 60);
    }
    std::shared_ptr<ParticleSettings> look;
};

TEST_F(ParticleSystemTest, ConstantRateAndEmissionSwitch) {
    ParticleSystem* p = Make();
    EXPECT_TRUE(p->isPlaying());
    Run(p, 0.5f);
    // 20 a second for half a second is 10; the tolerance of one allows for where the steps fall.
    EXPECT_NEAR(p->particleCount(), 10, 1);
    p->emission.enabled = false;
    Run(p, 0.4f);
    EXPECT_NEAR(p->particleCount(), 10, 1);  // nobody has lived a second yet
    // This ends 1.6 s after the start. The youngest particle was born by 0.5 s and is gone by 1.5
    // s.
    Run(p, 0.7f);
    EXPECT_EQ(p->particleCount(), 0);  // all gone after their lifetime
    p->emission.enabled = true;
    p->emission.rateOverTime = 50;  // the game's own rate beats the effect's
    Run(p, 0.5f);
    EXPECT_NEAR(p->particleCount(), 25, 1);
    p->emission.rateOverTime = 0;
    Run(p, 1.1f);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleSystemTest, EmitWorksWhileEmissionIsOffAndRespectsTheCap) {
    ParticleSystem* p = Make(false);
    p->emission.enabled = false;
    EXPECT_FALSE(p->isPlaying());
    p->Emit(10);
    EXPECT_EQ(p->particleCount(), 10);
    look->maxParticles = 15;
    p->Emit(10);
    // Ten were alive and the cap is now 15, so only five of the second ten fit.
    EXPECT_EQ(p->particleCount(), 15);
}

// A system never holds more than kMaxParticles, whatever a file or the game asks: a burst of
// 2^31 − 1 used to spin for 20 s spawning into a full system.
TEST_F(ParticleSystemTest, EffectFilesAskingForTooManyParticlesAreCappedWithOneLine) {
    struct CapCase {
        const char* text;
        const char* field;  ///< the field the line names ("" when nothing is capped)
        int maxParticles, burstCount;
    };
    // A 500 in the maxParticles column is the value a file gets when it doesn't set that field.
    const CapCase cases[] = {
        {R"({"burstCount": 2147483647})", "burstCount", 500, ParticleSettings::kMaxParticles},
        {R"({"maxParticles": 2000000000, "burstCount": 40})", "maxParticles", ParticleSettings::kMaxParticles,
         40},
        {R"({"maxParticles": 10000, "burstCount": 10000})", "", 10000, 10000},  // the cap itself is fine
        {R"({"burstCount": 30})", "", 500, 30},
    };
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The log also holds lines from earlier cases, so only those added after this point are
        // counted.
        const size_t before = h.logLines().size();
        std::string error;
        auto s = ParticleSettings::FromJson(c.text, "assets/effects/big.particles.json", error);
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(s->maxParticles, c.maxParticles);
        EXPECT_EQ(s->burstCount, c.burstCount);
        std::vector<std::string> lines;
        for (size_t i = before; i < h.logLines().size(); ++i) lines.push_back(h.logLines()[i].text);
        if (*c.field) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("assets/effects/big.particles.json"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.field), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("capped at 10000"), std::string::npos) << lines[0];
        } else {
            // The message is evaluated only when the check fails, and then there is a first line
            // to print.
            EXPECT_TRUE(lines.empty()) << lines[0];
        }
    }
}

TEST_F(ParticleSystemTest, HugeCountsFromCodeStopAtTheCap) {
    // Settings made in code skip the file's check: the system bounds them itself.
    look->maxParticles = 2000000000;
    look->burstCount = 2147483647;
    look->rateOverTime = 3e9f;
    ParticleSystem* p = Make();
    // One step asks for 3e9 / 60 = 50 million particles from the rate, on top of a burst of 2^31 −
    // 1.
    p->Simulate(1.0f / 60);
    EXPECT_EQ(p->particleCount(), ParticleSettings::kMaxParticles);
    p->Emit(2147483647);
    EXPECT_EQ(p->particleCount(), ParticleSettings::kMaxParticles);
    p->Clear();
    look->maxParticles = -5;  // below zero holds nothing
    p->Emit(10);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlaysWhenItsObjectIsActivatedAndClearsWhenDeactivated) {
    ParticleSystem* p = Make(true);
    Run(p, 0.5f);
    EXPECT_GT(p->particleCount(), 0);
    p->gameObject()->SetActive(false);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());
    p->gameObject()->SetActive(true);
    EXPECT_TRUE(p->isPlaying());

    ParticleSystem* quiet = Make(false);
    Run(quiet, 0.5f);
    EXPECT_EQ(quiet->particleCount(), 0);
    quiet->Play();
    Run(quiet, 0.5f);
    EXPECT_GT(quiet->particleCount(), 0);
}

TEST_F(ParticleSystemTest, AOneShotEffectStopsAfterItsDuration) {
    look->looping = false;
    look->duration = 0.5f;
    look->burstCount = 7;
    look->rateOverTime = 0;
    ParticleSystem* p = Make();
    // The burst comes with the first step, and a rate of zero adds nothing to its seven.
    p->Simulate(1.0f / 60);
    EXPECT_EQ(p->particleCount(), 7);
    Run(p, 0.6f);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticleSystemTest, GravityPullsAndParticlesStartWhereTheSystemIs) {
    look->gravityModifier = 1;
    look->startSpeed = {0, 0};
    ParticleSystem* p = Make(false);
    p->transform()->SetPosition({5, 10, 0});
    p->Emit(1);
    ASSERT_EQ(p->particleCount(), 1);
    EXPECT_NEAR(Vector3::Distance(p->particles()[0].position, {5, 10, 0}), 0, look->shapeRadius + 1e-4f);
    // The system was never played, yet particles that are already alive go on moving and ageing.
    Run(p, 0.5f);
    // Half a second of free fall is 0.5 × 9.81 × 0.25 ≈ 1.2 m, which takes it from 10 to about
    // 8.8.
    EXPECT_LT(p->particles()[0].position.y, 9.0f);
    EXPECT_NEAR(p->particles()[0].velocity.y, -9.81f * 0.5f, 0.2f);
}

TEST_F(ParticleSystemTest, NothingHappensWithoutARenderer) {
    // Undoes what the fixture switched on, so Emit has to ignore the request.
    ParticleSystem::simulationOn() = false;
    ParticleSystem* p = Make(false);
    p->Emit(10);
    EXPECT_EQ(p->particleCount(), 0);
}

}  // namespace
}  // namespace sling
