/*
 * Checks how component fields travel between JSON, live objects and clones, and how layer names
 * map to numbers and bits. Sample components are registered under string names; a test builds an
 * object from a small prefab, then inspects its members or writes it back to JSON to compare all
 * registered fields at once. Small asset files in a temporary folder give the asset fields
 * something real to load. Bad values must produce a log line and leave the default, so the
 * defaults set on the sample members are part of what is tested.
 */
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Layers.h"
#include "engine/scene/ObjectBuilder.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace {

// Stands for a type the engine does not know. The unnamed namespace closes after it because the
// codec specialisation below has to be declared outside it; the comparison serves EXPECT_EQ.
struct PfColor {
    std::uint8_t r = 255, g = 255, b = 255;
    friend bool operator==(const PfColor&, const PfColor&) = default;
};

}  // namespace

// Another module's own type: written as "#rrggbb".
template <> struct eng::FieldCodec<PfColor> {
    // Checks for a string before asking for a reference to it, then requires all three pairs of
    // hex digits, so "blue" already fails at the '#'. `out` is assigned only after a full parse,
    // so a failure leaves the default in place.
    static void Read(const nlohmann::json& j, PfColor& out, eng::FieldReader&) {
        unsigned r = 0, g = 0, b = 0;
        if (!j.is_string() || std::sscanf(j.get_ref<const std::string&>().c_str(), "#%2x%2x%2x", &r, &g, &b) != 3) {
            eng::ThrowFieldError("a colour \"#rrggbb\"", j);
        }
        out = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
    }
    static nlohmann::json Write(const PfColor& c, eng::FieldWriter&) {
        // Exactly enough for '#', six hex digits and the closing zero byte.
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
        return text;
    }
};

namespace {

using eng::GameObject;
using eng::Instantiate;
using eng::Prefab;
using nlohmann::json;
using tarsuvo_test::LogCapture;
using tarsuvo_test::TempAssetRoot;

// The gap before 7 shows that the underlying number is what gets stored, not the position in the
// list.
enum class PfMode : int { Walk = 0, Run = 1, Fly = 7 };

// One member for each kind of value the tests cover. Most defaults differ from zero, so a field
// that was wrongly cleared can be told from one left alone.
class PfAllTypes : public eng::Component {
public:
    bool flag = false;
    int count = 1;
    std::uint8_t level = 2;
    float scale = 1.5f;
    double ratio = 0.25;
    std::string label = "none";
    PfMode mode = PfMode::Walk;
    glm::vec2 offset{0.f};
    glm::vec3 point{1.f, 2.f, 3.f};
    glm::vec4 tint{1.f};
    glm::ivec2 cell{0};
    glm::quat turn{1.f, 0.f, 0.f, 0.f};
    std::vector<std::string> names;
    std::vector<glm::vec3> path;
    std::shared_ptr<eng::Sprite> icon;
    std::shared_ptr<eng::AudioClip> clip;
    std::shared_ptr<eng::TextAsset> data;
    std::shared_ptr<Prefab> effect;
    PfColor color;
};

// The strings are the JSON keys; nothing ties them to the member names, so renaming a member does
// not change the format. A member left out here would be neither read, written nor compared in
// these tests.
ENG_REGISTER_COMPONENT(PfAllTypes)
    .Field("flag", &PfAllTypes::flag)
    .Field("count", &PfAllTypes::count)
    .Field("level", &PfAllTypes::level)
    .Field("scale", &PfAllTypes::scale)
    .Field("ratio", &PfAllTypes::ratio)
    .Field("label", &PfAllTypes::label)
    .Field("mode", &PfAllTypes::mode)
    .Field("offset", &PfAllTypes::offset)
    .Field("point", &PfAllTypes::point)
    .Field("tint", &PfAllTypes::tint)
    .Field("cell", &PfAllTypes::cell)
    .Field("turn", &PfAllTypes::turn)
    .Field("names", &PfAllTypes::names)
    .Field("path", &PfAllTypes::path)
    .Field("icon", &PfAllTypes::icon)
    .Field("clip", &PfAllTypes::clip)
    .Field("data", &PfAllTypes::data)
    .Field("effect", &PfAllTypes::effect)
    .Field("color", &PfAllTypes::color);

// A base that is not registered itself: its member registers on the derived type.
class PfMover : public eng::Component {
public:
    float speed = 1.f;
};
class PfFast : public PfMover {};
// In C++ &PfFast::speed has the type float PfMover::*, as the member is declared in the base, so
// registration has to accept a pointer to a base class's member.
ENG_REGISTER_COMPONENT(PfFast).Field("speed", &PfFast::speed);

// A registered base whose fields every derived kind inherits.
class PfCreature : public eng::Component {
public:
    // These values show up again in the checks of the derived type, where the base's speed must
    // still be 1 after the beast's own has been set.
    int hp = 10;
    float speed = 1.f;
    int armour = 0;
};
class PfBeast : public PfCreature {
public:
    float fastSpeed = 5.f;   // the beast's own speed field replaces the base's
    int teeth = 12;
};
class PfPlain : public eng::Component {};
// An abstract base lists its fields once for every kind.
class PfAbstractEnemy : public eng::Component {
public:
    int level = 1;
    // Pure virtual, so no object of this type can be made; it can only lend its fields to derived
    // kinds.
    virtual int Bite() const = 0;
};
class PfGhost : public PfAbstractEnemy {
public:
    int Bite() const override { return level; }
};
ENG_REGISTER_COMPONENT(PfAbstractEnemy).Field("level", &PfAbstractEnemy::level);
ENG_REGISTER_COMPONENT(PfGhost).Base<PfAbstractEnemy>();
ENG_REGISTER_COMPONENT(PfCreature)
    .Field("hp", &PfCreature::hp)
    .Field("speed", &PfCreature::speed)
    .Field("armour", &PfCreature::armour);
// Reuses the key "speed" for a different member: JSON for a beast fills fastSpeed and leaves the
// inherited speed alone.
ENG_REGISTER_COMPONENT(PfBeast).Base<PfCreature>().Field("teeth", &PfBeast::teeth).Field("speed", &PfBeast::fastSpeed);
ENG_REGISTER_COMPONENT(PfPlain);

// Allows 0.0001 per component, for values that have been through a rotation and so carry rounding.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// Low byte first, as WAV files need. Building the string from a list of characters keeps zero
// bytes, at which a C string would end: U32(8000) gives 40 1F 00 00 in hex.
std::string U16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }

// Assets every test here can name.
class PrefabFields : public testing::Test {
protected:
    // Makes one small valid file for each asset type the fields can name. The icon folder is
    // created by hand because stb's writer does not make folders.
    void SetUp() override {
        const std::uint8_t pixels[4] = {1, 2, 3, 4};
        std::filesystem::create_directories(assets.root() / "Icon");
        // One pixel of four channels, with 4 bytes per row; the writer returns 0 on failure, and
        // ASSERT then keeps the test body from running without its icon.
        ASSERT_NE(stbi_write_png((assets.root() / "Icon/gene.png").c_str(), 1, 1, 4, pixels, 4), 0);
        // A minimal PCM sound: one channel, 8000 samples a second, 8 bits each, hence 8000 bytes a
        // second and 1 byte per frame. The RIFF size is the 36 header bytes that follow it plus 4
        // bytes of data.
        const std::string wav = "RIFF" + U32(36 + 4) + "WAVE" + "fmt " + U32(16) + U16(1) + U16(1) + U32(8000) +
                                U32(8000) + U16(1) + U16(8) + "data" + U32(4) + "abcd";
        assets.Write("Sound/hit.wav", wav);
        assets.Write("Data/Table.json", "[]");
        assets.Write("Prefabs/Effects/Blood.prefab.json", R"({"name":"Blood"})");
    }
    GameObject* Build(const json& component) {
        // The inner braces around `component` make a JSON array with one element, which is the
        // form the component list takes.
        return Instantiate(Prefab::FromJson({{"name", "Holder"}, {"components", {component}}}, "Prefabs/Holder"));
    }
    // The component as written out: compares every field at once.
    static json Written(const GameObject* go) {
        eng::FieldWriter writer(go);
        return eng::ObjectBuilder::Write(*go, writer)["components"];
    }

    // Declared before the world and so destroyed after it: the asset folder is still there while
    // the world and its objects are torn down.
    TempAssetRoot assets;
    eng::World world;
};

TEST_F(PrefabFields, ReadsEveryFieldType) {
    GameObject* go = Build(json::parse(R"({"type": "PfAllTypes", "flag": true, "count": -4, "level": 200,
        "scale": 2, "ratio": 0.125, "label": "hello", "mode": 7, "offset": [1, 2], "point": [4, 5, 6],
        "tint": [0.5, 0.25, 0, 1], "cell": [3, -2], "turn": [0, 90, 0], "names": ["a", "b"],
        "path": [[1, 0, 0], [0, 0, 1]], "icon": "Icon/gene", "clip": "Sound/hit", "data": "Data/Table",
        "effect": "Prefabs/Effects/Blood", "color": "#ff8000"})"));
    auto* c = go->GetComponent<PfAllTypes>();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->count, -4);
    // Above 127, so a byte read as a signed value would show.
    EXPECT_EQ(c->level, 200);
    EXPECT_FLOAT_EQ(c->scale, 2.f);
    EXPECT_DOUBLE_EQ(c->ratio, 0.125);
    EXPECT_EQ(c->label, "hello");
    EXPECT_EQ(c->mode, PfMode::Fly);
    EXPECT_EQ(c->offset, glm::vec2(1, 2));
    EXPECT_EQ(c->point, glm::vec3(4, 5, 6));
    EXPECT_EQ(c->tint, glm::vec4(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(c->cell, glm::ivec2(3, -2));
    // Compared by effect, because a quaternion and its negative mean the same turn: 90 degrees
    // about y carries +z to +x.
    EXPECT_TRUE(Near(c->turn * glm::vec3(0, 0, 1), {1, 0, 0}));
    EXPECT_EQ(c->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c->path, (std::vector<glm::vec3>{{1, 0, 0}, {0, 0, 1}}));
    // Compares pointers, not contents, so the field must share the very object that Load returns
    // for the same path.
    EXPECT_EQ(c->icon, eng::Resources::Load<eng::Sprite>("Icon/gene"));
    EXPECT_EQ(c->clip, eng::Resources::Load<eng::AudioClip>("Sound/hit"));
    EXPECT_EQ(c->data, eng::Resources::Load<eng::TextAsset>("Data/Table"));
    EXPECT_EQ(c->effect, eng::Resources::Load<Prefab>("Prefabs/Effects/Blood"));
    EXPECT_EQ(c->color, (PfColor{255, 128, 0}));
}

TEST_F(PrefabFields, WritesTheSameFormItReads) {
    GameObject* go = Build(json::parse(R"({"type": "PfAllTypes", "mode": 1, "turn": [0, 90, 0],
        "icon": "Icon/gene", "color": "#102030", "level": 9})"));
    const json c = Written(go)[0];
    EXPECT_EQ(c["type"], "PfAllTypes");
    EXPECT_EQ(c["mode"], 1);
    EXPECT_EQ(c["level"], 9);
    ASSERT_TRUE(c["turn"].is_array());
    // The angles have gone to a quaternion and back, so they are compared with a tolerance and the
    // other fields exactly.
    EXPECT_TRUE(Near({c["turn"][0].get<float>(), c["turn"][1].get<float>(), c["turn"][2].get<float>()}, {0, 90, 0}));
    EXPECT_EQ(c["icon"], "Icon/gene");
    // An empty asset field is written as null and not left out; likewise `point`, never set here,
    // is written with its default.
    EXPECT_EQ(c["clip"], nullptr);
    EXPECT_EQ(c["color"], "#102030");
    EXPECT_EQ(c["point"], json::parse("[1.0, 2.0, 3.0]"));
}

// Sets the members in code and not from JSON, so the values being copied do not depend on the
// reader.
TEST_F(PrefabFields, CloneCarriesEveryFieldType) {
    GameObject* go = GameObject::Create("Holder");
    auto* c = go->AddComponent<PfAllTypes>();
    c->flag = true;
    c->count = 77;
    c->level = 255;
    // So small that writing it with a fixed number of decimals would turn it into zero.
    c->ratio = 1e-9;
    c->label = "written";
    c->mode = PfMode::Run;
    c->offset = {9, 8};
    c->cell = {-1, 1};
    c->turn = eng::Transform::Euler({10, 20, 30});
    c->names = {"x"};
    c->path = {{1, 2, 3}};
    c->icon = eng::Resources::Load<eng::Sprite>("Icon/gene");
    c->effect = eng::Resources::Load<Prefab>("Prefabs/Effects/Blood");
    c->color = {1, 2, 3};
    GameObject* clone = Instantiate(go);
    auto* copy = clone->GetComponent<PfAllTypes>();
    // Euler angles come back within rounding; everything else exactly.
    json written = Written(clone), expected = Written(go);
    // Turn is taken out of both sides, so the rest can be compared exactly; it gets its own check
    // at the end.
    written[0].erase("turn");
    expected[0].erase("turn");
    EXPECT_EQ(written, expected);
    EXPECT_EQ(copy->icon, c->icon);
    EXPECT_EQ(copy->effect, c->effect);
    // The dot product of two unit quaternions is 1 or -1 when they describe the same rotation,
    // hence the absolute value.
    EXPECT_NEAR(glm::abs(glm::dot(copy->turn, c->turn)), 1.f, 1e-5f);
}

TEST_F(PrefabFields, AssetMadeInCodeIsSharedWithTheClone) {
    GameObject* go = GameObject::Create("Holder");
    auto* c = go->AddComponent<PfAllTypes>();
    // This sprite was never stored as a file, so the clone cannot find it again by path; the
    // pointer itself has to be carried over.
    c->icon = eng::Sprite::Create(1, 1, {9, 9, 9, 9}, "drawn");
    GameObject* clone = Instantiate(go);
    EXPECT_EQ(clone->GetComponent<PfAllTypes>()->icon, c->icon);
}

TEST_F(PrefabFields, WrongValuesLogOneLineAndKeepTheDefault) {
    // The untouched component written out serves as the yardstick for all the cases below.
    const json defaults = Written(Build({{"type", "PfAllTypes"}}));
    struct Case {
        const char* field;
        json value;
    };
    // Some entries sit just past a limit: 2147483648 is one more than a 32-bit int holds, and 256
    // and -1 lie either side of a byte's range. Others fail late, such as the name list whose
    // second element is a number, where the valid first element must not remain.
    const std::vector<Case> cases = {
        {"flag", 1},           {"count", "3"},          {"count", 2147483648LL}, {"level", 256},
        {"level", -1},         {"scale", "fast"},        {"ratio", true},         {"label", 5},
        {"mode", "Run"},       {"offset", {1, 2, 3}},   {"point", "x"},          {"cell", {1.5, 2}},
        {"turn", {0, 90}},     {"names", "a"},          {"names", {"a", 2}},     {"path", {{1, 2}}},
        {"icon", 3},           {"color", "blue"},       {"effect", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " = " << c.value.dump());
        LogCapture log;
        GameObject* go = Build({{"type", "PfAllTypes"}, {c.field, c.value}});
        // ASSERT, because the lines below read the first log entry and need it to exist.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log.Lines()[0].find(std::string("PfAllTypes.") + c.field + ": "), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("expects "), std::string::npos) << log.Lines()[0];
        // Compares the whole component, so a bad value that spilled into a neighbouring field
        // would be caught as well.
        EXPECT_EQ(Written(go), defaults);
    }
}

TEST_F(PrefabFields, MissingResourceLeavesTheFieldEmpty) {
    LogCapture log;
    GameObject* go = Build({{"type", "PfAllTypes"}, {"icon", "Icon/nothing"}, {"data", ""}});
    EXPECT_FALSE(go->GetComponent<PfAllTypes>()->icon);
    EXPECT_FALSE(go->GetComponent<PfAllTypes>()->data);
    // Two fields end up empty but just one line is logged, and the next check ties it to the
    // icon's path.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(log.Count("no Sprite at 'Icon/nothing'"), 1);
}

// ---------------------------------------------------------------------------------------------
// registration

TEST_F(PrefabFields, MemberOfAnUnregisteredBaseRegistersOnTheDerivedType) {
    GameObject* go = Build({{"type", "PfFast"}, {"speed", 4}});
    EXPECT_FLOAT_EQ(go->GetComponent<PfFast>()->speed, 4.f);
}

TEST_F(PrefabFields, RegisteredBaseLendsItsFieldsAndOwnFieldsTakeTheirPlace) {
    const eng::ComponentRegistry::Type* beast = eng::ComponentRegistry::Find("PfBeast");
    ASSERT_TRUE(beast);
    std::vector<std::string> names;
    for (const auto* f : beast->AllFields()) names.push_back(f->name);
    // Base fields come first in their own order, and the replaced speed keeps its old place. Teeth
    // follows at the end, although the beast registers it before speed.
    EXPECT_EQ(names, (std::vector<std::string>{"hp", "speed", "armour", "teeth"}));

    GameObject* go = Build({{"type", "PfBeast"}, {"hp", 50}, {"armour", 2}, {"speed", 9}, {"teeth", 40}});
    auto* b = go->GetComponent<PfBeast>();
    EXPECT_EQ(b->hp, 50);
    EXPECT_EQ(b->armour, 2);
    EXPECT_FLOAT_EQ(b->fastSpeed, 9.f);
    // The inherited member keeps its default of 1, which shows that the 9 went to the beast's own
    // field alone.
    EXPECT_FLOAT_EQ(b->speed, 1.f);
    EXPECT_EQ(b->teeth, 40);
    // The base registered alone is unchanged by its derived kinds.
    GameObject* plain = Build({{"type", "PfCreature"}, {"speed", 3}});
    EXPECT_FLOAT_EQ(plain->GetComponent<PfCreature>()->speed, 3.f);
}

TEST_F(PrefabFields, RegistrationWithoutFieldsStillCreatesByName) {
    const eng::ComponentRegistry::Type* plain = eng::ComponentRegistry::Find("PfPlain");
    ASSERT_TRUE(plain);
    // Lookup by C++ type has to lead to the same entry as lookup by name, not to a copy.
    EXPECT_EQ(eng::ComponentRegistry::Find(std::type_index(typeid(PfPlain))), plain);
    EXPECT_TRUE(plain->fields.empty());
    GameObject* go = Build({{"type", "PfPlain"}});
    ASSERT_TRUE(go->GetComponent<PfPlain>());
    EXPECT_EQ(go->GetComponent<PfPlain>()->typeName(), "PfPlain");
}

TEST_F(PrefabFields, AbstractBaseLendsFieldsButCannotBeCreated) {
    // Name lookup is for creating components, so it must not offer a type that cannot be made;
    // lookup by C++ type still finds it, because derived kinds need its fields.
    EXPECT_FALSE(eng::ComponentRegistry::Find("PfAbstractEnemy"));
    EXPECT_TRUE(eng::ComponentRegistry::Find(std::type_index(typeid(PfAbstractEnemy))));
    GameObject* ghost = Build({{"type", "PfGhost"}, {"level", 5}});
    EXPECT_EQ(ghost->GetComponent<PfGhost>()->Bite(), 5);
    LogCapture log;
    GameObject* nothing = Build({{"type", "PfAbstractEnemy"}});
    // The object itself is still built: an unknown component type costs one log line and that
    // component, not the whole prefab.
    EXPECT_EQ(nothing->components().size(), 1u) << "only its transform";
    EXPECT_EQ(log.Count("no component type 'PfAbstractEnemy' is registered"), 1);
}

// ---------------------------------------------------------------------------------------------
// layers

TEST(Layers, NamesTheDefaultAndGameLayers) {
    const std::vector<std::pair<std::string, int>> table = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
        {"UI", 5},      {"Floor", 8},         {"Player", 9},         {"Enemy", 10},
    };
    // Runs each pair in both directions, so a name with the right number but a wrong reverse entry
    // is noticed.
    for (const auto& [name, layer] : table) {
        EXPECT_EQ(eng::Layers::NameToLayer(name), layer) << name;
        EXPECT_EQ(eng::Layers::LayerToName(layer), name);
    }
    // -1 stands for an unknown name, as 0 is already the number of the default layer.
    EXPECT_EQ(eng::Layers::NameToLayer("Lava"), -1);
    EXPECT_EQ(eng::Layers::NameToLayer(""), -1);
    // Layer 3 is in range but has no name, while 32 and -1 lie outside the 32 layers; all three
    // give an empty name instead of failing.
    EXPECT_EQ(eng::Layers::LayerToName(3), "");
    EXPECT_EQ(eng::Layers::LayerToName(32), "");
    EXPECT_EQ(eng::Layers::LayerToName(-1), "");
}

TEST(Layers, MaskHasTheBitsOfTheNamedLayers) {
    EXPECT_EQ(eng::Layers::GetMask("Floor"), 1u << 8);
    // C strings and std::string may be mixed in one call, and the order of the names does not
    // affect the mask.
    EXPECT_EQ(eng::Layers::GetMask("Floor", "Enemy", std::string("Player")), (1u << 8) | (1u << 9) | (1u << 10));
    // An unknown name adds no bit. Its number is -1, which must not be used as a shift count, and
    // the known layers in the same call still count.
    EXPECT_EQ(eng::Layers::GetMask("Default", "Lava"), 1u);
    EXPECT_EQ(eng::Layers::GetMask(), 0u);
}

}  // namespace
