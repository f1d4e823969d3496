// Field keys come from the members themselves, so a rename shows in the scene keys at once; a member
// that must keep another key says so in its Reflect.
#include <gtest/gtest.h>

#include "SceneTestTypes.h"
#include "engine/core/Reflection.h"

namespace {

using namespace sling;

struct KeyProbe {
    SLING_RECORD(KeyProbe)
    int plain = 1;
    float trailing_ = 2.0f;
    std::string spelt;
    static void Reflect(TypeBuilder<KeyProbe>& t) {
        t.Field<&KeyProbe::plain>().Field<&KeyProbe::trailing_>().Field<&KeyProbe::spelt>("otherKey");
    }
};

static_assert(detail::MemberPointerName<&KeyProbe::plain>() == "plain");
static_assert(detail::MemberPointerName<&KeyProbe::trailing_>() == "trailing_");
static_assert(detail::FieldKey("trailing_") == "trailing");
static_assert(detail::FieldKey("a__") == "a_", "only one underscore is dropped");

TEST(Reflection, KeysAreTheMembersNamesUnlessAKeyIsGiven) {
    const TypeInfo& type = KeyProbe::StaticType();
    std::vector<std::string> keys;
    for (const FieldInfo& f : type.fields()) keys.push_back(f.name);
    EXPECT_EQ(keys, (std::vector<std::string>{"plain", "trailing", "otherKey"}));
    EXPECT_EQ(type.FindField("spelt"), nullptr);
}

TEST(Reflection, AccessorsReachTheMembersOfTheirOwnObject) {
    KeyProbe a, b;
    a.plain = 7;
    b.trailing_ = 9.5f;
    const TypeInfo& type = KeyProbe::StaticType();
    EXPECT_EQ(static_cast<int*>(type.FindField("plain")->Get(&a)), &a.plain);
    EXPECT_EQ(*static_cast<int*>(type.FindField("plain")->Get(&a)), 7);
    EXPECT_EQ(*static_cast<float*>(type.FindField("trailing")->Get(&b)), 9.5f);
}

TEST(Reflection, InheritedFieldsAreReachedThroughTheDerivedObject) {
    // SceneGadget's fields sit after ScriptBehaviour's; the accessor must land on the derived
    // object's own member, not on an address worked out from a made-up pointer.
    scenetest::SceneGadget gadget;
    gadget.count = 42;
    const FieldInfo* f = scenetest::SceneGadget::StaticType().FindField("count");
    ASSERT_NE(f, nullptr);
    Object* asObject = &gadget;
    EXPECT_EQ(*static_cast<int*>(f->Get(asObject)), 42);
    const FieldInfo* enabled = scenetest::SceneGadget::StaticType().FindField("enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(*static_cast<bool*>(enabled->Get(asObject)), gadget.enabled());
}

}  // namespace
