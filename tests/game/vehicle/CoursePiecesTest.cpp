// The course's crash pieces: an obstacle's sleep and layers, the fragments of a breakable prop that
// stand until something other than a fragment strikes them, and the finish volume of the template's
// game manager.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/LayerMask.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/C_CoursePieces.h"
#include "game/vehicle/C_GameManager.h"
#include "game/vehicle/C_Settings.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

// Breakable pieces are tried in two ways: with a hand-built Collision passed to OnCollisionEnter,
// which fixes the speed and the striker exactly, and with a thrown box in the running simulation.
// Obstacles are tested through their life cycle, where sleep comes on activation and the layers on
// the first frame. The finish volume gets its trigger calls directly, first without and then with
// a manager. The fragment tests use an empty scene, while the others open a level; the finish test
// takes its car from there.
class CoursePiecesTest : public test::GameSceneTest {
protected:
    /// A kinematic piece of a breakable prop, on the "Fragment" layer.
    static C_Fragments* Piece(const std::string& name, Vector3 position) {
        GameObject* g = GameObject::Create(name);
        g->layer = LayerMask::NameToLayer("Fragment");
        g->transform()->SetPosition(position);
        g->AddComponent<BoxCollider>()->size = {1, 1, 1};
        g->AddComponent<Rigidbody>()->SetIsKinematic(true);
        // Added last, because the component picks up its rigidbody when it is added. Being
        // kinematic, the piece hangs where it is placed until it is released.
        return g->AddComponent<C_Fragments>();
    }
};

TEST_F(CoursePiecesTest, AFragmentFallsOnlyWhenSomethingElseStrikesIt) {
    h.NewScene();
    struct Case {
        const char* name;
        float speed;
        bool fromAFragment;
        bool released;
    };
    // 0.04 and 0.05 enclose the smallest speed that counts. The last row has speed enough, so only
    // the striker's layer can be what holds the piece.
    const Case cases[] = {
        {"touched at 0.04", 0.04f, false, false},
        {"struck at 0.05", 0.05f, false, true},
        {"struck at 8", 8.0f, false, true},
        {"struck at 8 by another piece", 8.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Fragments* piece = Piece("Piece", {0, 0.5f, 0});
        ASSERT_TRUE(piece->rigid);
        GameObject* other = GameObject::Create("Other");
        if (c.fromAFragment) other->layer = LayerMask::NameToLayer("Fragment");
        Collision hit;
        hit.gameObject = other;
        // The strike runs along z into the piece's front face, which lies at z 0.5 on a box one
        // unit wide.
        hit.relativeVelocity = {0, 0, -c.speed};
        hit.contacts.push_back({{0, 0.5f, 0.5f}, {0, 0, -1}});
        piece->OnCollisionEnter(hit);
        EXPECT_EQ(piece->rigid->isKinematic(), !c.released);
        // Coming loose does not count as broken yet, even at speed 8.
        EXPECT_FALSE(piece->broken);
        h.FixedSteps(20);
        // There is no ground in this scene, so a released piece drops from 0.5 through zero within
        // the 20 steps, while a held one stays at 0.5.
        EXPECT_EQ(piece->transform()->position().y < 0.0f, c.released) << "a released piece falls at once";
    }
}

TEST_F(CoursePiecesTest, APropComesApartPieceByPiece) {
    // A piece held up in the air (by pieces long gone, say) over one on the ground: a box thrown at
    // the upper one knocks it loose, it falls onto the lower one and that one stays where it is.
    h.NewScene();
    GameObject* ground = GameObject::Create("Ground");
    // A box one unit high centred at -0.5 puts the ground's surface at y = 0, so the lower piece
    // stands exactly on it.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    C_Fragments* lower = Piece("Lower", {0, 0.5f, 0});
    C_Fragments* upper = Piece("Upper", {0, 3.0f, 0});
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({-4, 3.0f, 0});
    ball->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    Rigidbody* thrown = ball->AddComponent<Rigidbody>();
    // Without gravity the box flies level at the upper piece's height. VelocityChange ignores
    // mass, so it sets off at 12 units per second and covers the gap well within the 3 seconds.
    thrown->useGravity = false;
    thrown->AddForce({12, 0, 0}, ForceMode::VelocityChange);
    h.RunSeconds(3.0f);
    EXPECT_FALSE(upper->rigid->isKinematic()) << "the struck piece is loose";
    // Lying on the lower piece, the upper one has its centre at 1.5: the lower top at 1 plus half
    // its own height. The limit leaves a small margin.
    EXPECT_LT(upper->transform()->position().y, 1.6f) << "and has fallen onto the other";
    EXPECT_TRUE(lower->rigid->isKinematic());
    // An exact comparison is fine here, as a kinematic body is not moved by contacts.
    EXPECT_EQ(lower->transform()->position(), Vector3(0, 0.5f, 0));
}

TEST_F(CoursePiecesTest, AnObstacleSleepsAndTakesTheObstacleLayer) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    GameObject* root = GameObject::Create("Barrels");
    // The root stays inactive until the children and `isSleeping` are in place, because the
    // obstacle puts its bodies to sleep on activation.
    root->SetActive(false);
    GameObject* barrel = GameObject::Create("Barrel");
    barrel->transform()->SetParent(root->transform());
    // High in the air with nothing below, so a body that was awake would show it by falling.
    barrel->transform()->SetPosition({0, 30, 30});
    barrel->AddComponent<BoxCollider>();
    Rigidbody* body = barrel->AddComponent<Rigidbody>();
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->transform()->SetParent(root->transform());
    hidden->SetActive(false);
    auto* obstacle = root->AddComponent<C_Obstable>();
    obstacle->isSleeping = true;
    EXPECT_EQ(obstacle->obstacleName, "Obstacle");
    EXPECT_EQ(obstacle->points, 10);
    root->SetActive(true);
    // Checked before any frame has run: the sleep does not wait for the first frame as the layers
    // do.
    EXPECT_TRUE(body->IsSleeping());
    h.Frame();  // start
    const int layer = LayerMask::NameToLayer("Obstacle");
    EXPECT_EQ(root->layer, layer);
    EXPECT_EQ(barrel->layer, layer);
    EXPECT_EQ(hidden->layer, layer) << "inactive objects of the hierarchy too";
    EXPECT_EQ(barrel->transform()->position().y, 30.0f) << "asleep, it does not fall";
}

TEST_F(CoursePiecesTest, ObstacleLayerProblemsAreReported) {
    struct Case {
        const char* name;
        std::string layer;
        std::vector<std::string> errors;
        int resultingLayer;  // -1: as it was
    };
    const Case cases[] = {
        {"empty",
         "",
         {"Obstacle Layer is missing in Settings. Go to Wreckline --> Edit Settings, and set the layer of "
          "Obstacle."},
         -1},
        {"undefined",
         "Rubble",
         {"Obstacle Layer selected in Settings doesn't exist on your Tags & Layers. Go to Edit --> Project "
          "Settings --> Tags & Layers, and create a new layer named ''Rubble''.",
          "From now on, ''Setting Tags and Layers'' disabled! You can enable this when you created this "
          "layer."},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
        C_Settings& settings = *C_Settings::Instance();
        const std::string saved = settings.obstacleLayer;
        settings.obstacleLayer = c.layer;
        GameObject* rock = GameObject::Create("Rock");
        // Layer 4 differs from the 0 that an undefined name leads to, so "left as it was" and
        // "moved to the default layer" cannot be confused.
        rock->layer = 4;
        GameObject* chip = GameObject::Create("Chip");
        chip->transform()->SetParent(rock->transform());
        chip->layer = 4;
        rock->AddComponent<C_Obstable>();
        // The layer is looked up in the first frame and not when the component is added, so
        // clearing the log here loses none of the expected messages.
        h.ClearLog();
        h.Frame();
        // The altered name has to last through that frame; it is put back before the checks.
        settings.obstacleLayer = saved;
        // The whole list is compared, so the undefined layer must give both messages, in this
        // order, and just once for rock and chip together.
        EXPECT_EQ(h.Errors(), c.errors);
        EXPECT_EQ(rock->layer, c.resultingLayer < 0 ? 4 : c.resultingLayer);
        EXPECT_EQ(chip->layer, c.resultingLayer < 0 ? 4 : c.resultingLayer);
    }
}

TEST_F(CoursePiecesTest, TheFinisherCompletesTheTemplatesGameForACar) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    GameObject* finish = GameObject::Create("Finish");
    auto* finisher = finish->AddComponent<C_Finisher>();
    GameObject* ball = GameObject::Create("Ball");
    Collider& notACar = *ball->AddComponent<BoxCollider>();
    // A wheel's object, under the car: the car is found above it.
    Collider& carPart = *C_CarController::instance->wheels[0].wheelCollider;

    finisher->OnTriggerEnter(carPart);  // the gameplay scene has no C_GameManager: nothing happens
    EXPECT_EQ(C_GameManager::Instance(), nullptr);

    GameObject* managerObject = GameObject::Create("C_GameManager");
    auto* manager = managerObject->AddComponent<C_GameManager>();
    // With a manager present, an object that has no car above it still must not finish the game;
    // the same call with the wheel then does.
    finisher->OnTriggerEnter(notACar);
    EXPECT_FALSE(manager->gameCompleted);
    finisher->OnTriggerEnter(carPart);
    EXPECT_TRUE(manager->gameCompleted);
}

}  // namespace
