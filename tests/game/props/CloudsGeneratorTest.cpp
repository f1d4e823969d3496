// The cloud field: its height map's green is the mask (at least 0.75 lets a cloud stand) and its blue
// the size; rows and columns are spaced at random around the density; the field then drifts towards
// -z. Settings that cannot be filled are refused in one line, never a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "game/props/CloudsGenerator.h"
#include "support/Harness.h"

using namespace sling;

namespace {

class CloudsGeneratorTest : public test::HarnessTest {
protected:
    void SetUp() override { h.NewScene(); }

    /// A generator over the default area with one or more cloud templates, not started yet.
    CloudsGenerator* Field(std::shared_ptr<Texture2D> map, int templates = 1) {
        GameObject* g = GameObject::Create("Clouds");
        auto* c = g->AddComponent<CloudsGenerator>();
        for (int i = 0; i < templates; ++i) c->Prefabs.push_back(h.NewPrefab("Cloud" + std::to_string(i)));
        c->HeightMap = std::move(map);
        return c;
    }

    static std::shared_ptr<Texture2D> Map(Color fill, int size = 16) {
        return std::make_shared<Texture2D>(size, size, fill);
    }

    static std::vector<Transform*> Clouds(const CloudsGenerator& c) {
        std::vector<Transform*> out;
        for (int i = 0; i < c.transform()->childCount(); ++i) out.push_back(c.transform()->GetChild(i));
        return out;
    }
};

TEST_F(CloudsGeneratorTest, AMaskThatAllowsNothingPlacesNothing) {
    CloudsGenerator* c = Field(Map(Color(1, 0.74f, 1)));
    h.Frame();
    EXPECT_EQ(c->transform()->childCount(), 0);
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
}

TEST_F(CloudsGeneratorTest, AMaskThatAllowsEverythingFillsTheAreaInRowsAndColumns) {
    CloudsGenerator* c = Field(Map(Color(0, 1, 0.5f)), 2);
    const float d = c->Density;
    h.Frame();
    const std::vector<Transform*> clouds = Clouds(*c);
    ASSERT_GT(clouds.size(), 100u);

    std::map<float, std::vector<float>> rows;  // z -> the x of each cloud, in the order placed
    std::set<std::string> used;
    for (Transform* t : clouds) {
        // 200 x blue wide (blue 0.5 is stored as 128 / 255), 10 high.
        EXPECT_NEAR(t->localScale().x, 100.0f, 200.0f / 255.0f);
        EXPECT_EQ(t->localScale().z, t->localScale().x);
        EXPECT_EQ(t->localScale().y, 10.0f);
        EXPECT_EQ(t->rotation(), Quaternion::identity());
        // Where it was placed (the field has drifted for one frame since).
        const Vector3 p = t->localPosition();
        EXPECT_EQ(p.y, 150.0f);
        rows[p.z].push_back(p.x);
        used.insert(t->gameObject()->name);
    }
    EXPECT_EQ(used.size(), 2u) << "the templates are picked at random";
    float lastZ = c->StartPos.z;
    for (const auto& [z, xs] : rows) {
        SCOPED_TRACE(z);
        EXPECT_GE(z - lastZ, d * 0.5f - 1e-4f);
        EXPECT_LE(z - lastZ, d * 1.5f + 1e-4f);
        lastZ = z;
        float lastX = c->StartPos.x;
        for (float x : xs) {
            EXPECT_GE(x - lastX, d / 5.0f - 1e-4f);
            EXPECT_LE(x - lastX, d * 5.0f + 1e-4f);
            lastX = x;
        }
        EXPECT_GE(xs.back(), c->EndPos.x) << "a row runs to the far side";
        EXPECT_LT(xs[xs.size() - 2], c->EndPos.x);
    }
    EXPECT_GE(lastZ, c->EndPos.z);
    EXPECT_LT(std::prev(rows.end(), 2)->first, c->EndPos.z);
}

TEST_F(CloudsGeneratorTest, TheMaskIsReadAtTheCloudsPlaceInTheArea) {
    // Green only in the left half and the lower three quarters of the map: clouds only over the
    // matching part of the area, wherever the area lies; blue 0.25 makes them 50 wide. (Green 0.75
    // itself is stored as 191 / 255, just below the mark.)
    auto map = Map(Color(0, 0, 0));
    for (int y = 0; y < map->height() * 3 / 4; ++y)
        for (int x = 0; x < map->width() / 2; ++x) map->SetPixel(x, y, Color(0, 0.76f, 0.25f));
    map->Apply();
    struct Case {
        Vector3 start, end;
    };
    const Case cases[] = {{{0, 0, 0}, {100, 0, 100}}, {{-300, 0, -40}, {-100, 0, 160}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.x);
        CloudsGenerator* field = Field(map);
        field->StartPos = c.start;
        field->EndPos = c.end;
        h.Frame();
        const std::vector<Transform*> clouds = Clouds(*field);
        ASSERT_GT(clouds.size(), 20u);
        const float midX = (c.start.x + c.end.x) * 0.5f;
        const float rowsEnd = c.start.z + (c.end.z - c.start.z) * 0.75f;
        float right = c.start.x, top = c.start.z;
        for (Transform* t : clouds) {
            const Vector3 p = t->localPosition();
            EXPECT_LT(p.x, midX);
            EXPECT_LT(p.z, rowsEnd);
            EXPECT_NEAR(t->localScale().x, 50.0f, 200.0f / 255.0f);
            right = std::max(right, p.x);
            top = std::max(top, p.z);
        }
        EXPECT_GT(right, midX - 10.0f) << "up to the mask's edge";
        EXPECT_GT(top, rowsEnd - 6.0f);
        DestroyImmediate(field->gameObject());
    }
}

TEST_F(CloudsGeneratorTest, TheWholeFieldDriftsTowardsMinusZ) {
    CloudsGenerator* c = Field(Map(Color(0, 1, 0.5f)));
    h.Frame();
    const std::vector<Transform*> clouds = Clouds(*c);
    ASSERT_FALSE(clouds.empty());
    const Vector3 before = clouds.front()->position();
    const Vector3 start = c->transform()->position();
    h.Frames(30);
    const float travelled = 100.0f * 30.0f / 60.0f;
    EXPECT_NEAR(c->transform()->position().z, start.z - travelled, 1e-3f);
    EXPECT_NEAR(clouds.front()->position().z, before.z - travelled, 1e-3f);
    EXPECT_EQ(clouds.front()->position().x, before.x);
    EXPECT_EQ(clouds.front()->position().y, 150.0f);
}

TEST_F(CloudsGeneratorTest, SettingsThatCannotBeFilledPlaceNothingWithOneLine) {
    struct Case {
        const char* label;
        float density;
        bool templates, map;
        const char* error;  ///< part of the one error line; empty: no error
    };
    const Case cases[] = {
        {"no templates", 2.0f, false, true, ""},
        {"no height map", 2.0f, true, false, "no height map"},
        {"density 0 would never advance", 0.0f, true, true, "Density"},
        {"negative density", -1.0f, true, true, "Density"},
        {"density far too small for the area", 1e-4f, true, true, "places"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        h.ClearLog();
        CloudsGenerator* field = Field(c.map ? Map(Color(0, 1, 1)) : nullptr, c.templates ? 1 : 0);
        field->Density = c.density;
        h.Frame();
        EXPECT_EQ(field->transform()->childCount(), 0);
        const std::vector<std::string> errors = h.Errors();
        if (*c.error) {
            ASSERT_EQ(errors.size(), 1u) << h.LogText();
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("\"Clouds\""), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << h.LogText();
        }
        DestroyImmediate(field->gameObject());
    }
}

}  // namespace
