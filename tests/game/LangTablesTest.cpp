// The text tables as shipped: both languages have the same keys, the same placeholders in each
// caption, and every caption a template names; the Chinese table holds the templates' own
// Chinese texts word for word; the English one names every creature kind of the table.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/prefs/DataDirLock.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = fs::path(TARSUVO_SOURCE_DIR) / "assets";

json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

json Table(const char* code) { return ReadJson(kAssets / "Text" / (std::string(code) + ".json")); }

std::set<std::string> Placeholders(const std::string& caption) {
    static const std::regex placeholder(R"(\{[A-Za-z]+\})");
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(caption.begin(), caption.end(), placeholder); it != std::sregex_iterator(); ++it) {
        out.insert(it->str());
    }
    return out;
}

// Creature kinds have their Chinese texts in the creature table; the other tables add them.
bool IsCreatureKey(const std::string& key) { return key.rfind("monster.", 0) == 0; }

TEST(LangTables, BothLanguagesHaveTheSameKeysAndPlaceholders) {
    const json zh = Table("zh");
    const json en = Table("en");
    ASSERT_TRUE(zh.is_object());
    ASSERT_TRUE(en.is_object());
    for (const auto& [key, caption] : zh.items()) {
        ASSERT_TRUE(caption.is_string()) << key;
        EXPECT_FALSE(caption.get<std::string>().empty()) << key;
        EXPECT_FALSE(IsCreatureKey(key)) << key << ": the Chinese creature texts live in the creature table";
        ASSERT_TRUE(en.contains(key)) << key << " has no English caption";
        EXPECT_EQ(Placeholders(en[key].get<std::string>()), Placeholders(caption.get<std::string>())) << key;
    }
    for (const auto& [key, caption] : en.items()) {
        ASSERT_TRUE(caption.is_string()) << key;
        EXPECT_FALSE(caption.get<std::string>().empty()) << key;
        if (!IsCreatureKey(key)) {
            EXPECT_TRUE(zh.contains(key)) << key << " has no Chinese caption";
        }
    }
}

TEST(LangTables, EveryCreatureKindHasAnEnglishNameAndDescription) {
    const json en = Table("en");
    const json rows = ReadJson(kAssets / "Data" / "GameSystemData.json")["MonsterData"];
    ASSERT_EQ(rows.size(), 12u);
    std::set<std::string> expected, names;
    for (const json& row : rows) {
        const std::string name = row["name"];
        for (const char* part : {".name", ".msg"}) {
            const std::string key = "monster." + name + part;
            expected.insert(key);
            ASSERT_TRUE(en.contains(key)) << key;
        }
        names.insert(en["monster." + name + ".name"].get<std::string>());
    }
    EXPECT_EQ(names.size(), rows.size()) << "each kind its own English name";
    std::set<std::string> present;
    for (const auto& [key, caption] : en.items()) {
        if (IsCreatureKey(key)) present.insert(key);
    }
    EXPECT_EQ(present, expected) << "no English text for a kind the table does not have";
}

// Walks a template's objects and calls `visit` with each object's name and components.
void VisitObjects(const json& node, const std::function<void(const std::string&, const json&)>& visit) {
    if (node.is_object()) {
        if (node.contains("components")) visit(node.value("name", ""), node["components"]);
        for (const auto& [member, value] : node.items()) {
            if (member != "components") VisitObjects(value, visit);
        }
    } else if (node.is_array()) {
        for (const json& child : node) VisitObjects(child, visit);
    }
}

TEST(LangTables, EveryTemplateCaptionIsInTheTablesWithItsChineseTextWordForWord) {
    const json zh = Table("zh");
    const json en = Table("en");
    std::vector<fs::path> files;
    for (const char* folder : {"View", "UI", "Scenes"}) {
        for (const auto& entry : fs::directory_iterator(kAssets / folder)) files.push_back(entry.path());
    }
    int keyed = 0;
    std::multiset<std::string> unkeyed;   // Chinese texts with no key: the code writes them
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        VisitObjects(ReadJson(file), [&](const std::string& object, const json& components) {
            const json* text = nullptr;
            const json* key = nullptr;
            for (const json& c : components) {
                if (c.value("type", "") == "Text") text = &c;
                if (c.value("type", "") == "CaptionKey") key = &c;
            }
            if (!key) {
                // UTF-8 bytes: E4..E9 lead the common Chinese characters.
                const std::string caption = text ? text->value("text", "") : "";
                const bool isChinese = std::any_of(caption.begin(), caption.end(), [](char ch) {
                    const auto byte = static_cast<unsigned char>(ch);
                    return byte >= 0xE4 && byte <= 0xE9;
                });
                if (isChinese) unkeyed.insert(file.filename().string() + ":" + object);
                return;
            }
            ++keyed;
            ASSERT_NE(text, nullptr) << "a CaptionKey beside no Text";
            const std::string name = (*key)["key"];
            ASSERT_TRUE(zh.contains(name)) << name;
            EXPECT_TRUE(en.contains(name)) << name;
            EXPECT_EQ((*text)["text"].get<std::string>(), zh[name].get<std::string>()) << name;
        });
    }
    EXPECT_GT(keyed, 80);
    // The buff cards' faces, written by the card when it is dealt.
    EXPECT_EQ(unkeyed, (std::multiset<std::string>{
                           "BuffView.prefab.json:msg", "BuffView.prefab.json:msg", "BuffView.prefab.json:msg",
                           "BuffView.prefab.json:name", "BuffView.prefab.json:name", "BuffView.prefab.json:name",
                           "SingleBuffView.prefab.json:msg", "SingleBuffView.prefab.json:name"}));
}

// A second copy says why it stops before any table is read in Chinese: the engine's own words
// are the table's, so both tell the same.
TEST(LangTables, TheChineseTableSaysWhatTheEngineSaysWhenTheFolderIsHeld) {
    EXPECT_EQ(Table("zh").value("failure.dataDirHeld", ""), std::string(eng::DataDirLock::kHeldElsewherePattern));
    const std::string english = eng::DataDirLock::HeldElsewhereMessage("/tmp/x", Table("en").value("failure.dataDirHeld", ""));
    EXPECT_NE(english.find(" /tmp/x "), std::string::npos) << english;
    EXPECT_EQ(english.find("{dir}"), std::string::npos) << english;
}

}  // namespace
