/*
 * Checks that the JSON reader accepts nesting up to a bound and refuses deeper text with a reason,
 * both in the form that returns false and in the one that throws. Two helpers build text of a
 * chosen depth and DepthOf measures what came back, so a table can compare the depth asked for
 * with the depth read. Refused cases also check that the output value ends up null.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"

namespace {

using nlohmann::json;

// `levels` arrays inside each other around a number: [[[1]]] for 3.
std::string NestedArrays(int levels) { return std::string(levels, '[') + "1" + std::string(levels, ']'); }

// Objects and arrays taking turns, as children lists inside objects do: {"c":[{"c":[...]}]}.
std::string NestedObjects(int levels) {
    std::string text;
    // Even levels open an object and odd ones an array, so 3 levels give {"c":[{"c":1}]}; the loop
    // below runs backwards to close them in reverse order.
    for (int i = 0; i < levels; ++i) text += i % 2 == 0 ? "{\"c\":" : "[";
    text += "1";
    for (int i = levels - 1; i >= 0; --i) text += i % 2 == 0 ? "}" : "]";
    return text;
}

// How deep the first member of each level goes.
int DepthOf(const json& value) {
    int depth = 0;
    // A number or an empty container ends the walk without being counted, so {"a": [1, 2]} goes
    // object, array, number and gives 2.
    for (const json* at = &value; at->is_structured() && !at->empty(); at = &*at->begin()) ++depth;
    return depth;
}

TEST(JsonText, ReadsNestingUpToTheBoundAndRefusesDeeper) {
    struct Case {
        const char* name;
        std::string text;
        int maxNesting;
        int depth;             // of the value read; -1 when it is refused
        const char* error;     // a part of the reason when refused
    };
    const std::vector<Case> cases = {
        {"flat", R"({"a": [1, 2], "b": {"c": 3}})", eng::kMaxJsonNesting, 2, ""},
        {"arrays at the bound", NestedArrays(eng::kMaxJsonNesting), eng::kMaxJsonNesting, eng::kMaxJsonNesting, ""},
        {"arrays one past the bound", NestedArrays(eng::kMaxJsonNesting + 1), eng::kMaxJsonNesting, -1,
         "nested more than 128 levels"},
        {"objects at the bound", NestedObjects(eng::kMaxJsonNesting), eng::kMaxJsonNesting, eng::kMaxJsonNesting, ""},
        {"50,000 objects and arrays", NestedObjects(50000), eng::kMaxJsonNesting, -1, "nested more than 128 levels"},
        {"a bound of its own", NestedArrays(9), 8, -1, "nested more than 8 levels"},
        {"cut short", R"({"a": [1, )", eng::kMaxJsonNesting, -1, "parse error"},
        {"a number too large for a double", "[1e999]", eng::kMaxJsonNesting, -1, "out_of_range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a string, so the null expected after a refusal must have been put there by the
        // call.
        json value = "untouched";
        std::string error;
        const bool read = eng::TryParseJsonText(c.text, value, error, c.maxNesting);
        if (c.depth >= 0) {
            ASSERT_TRUE(read) << error;
            EXPECT_EQ(DepthOf(value), c.depth);
        } else {
            EXPECT_FALSE(read);
            EXPECT_TRUE(value.is_null()) << "nothing half-read is handed out";
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(JsonText, TheThrowingFormSaysWhyAsAParseError) {
    EXPECT_EQ(eng::ParseJsonText(NestedArrays(3)), json::parse("[[[1]]]"));
    // An exception of another type would pass this catch by and fail the test.
    try {
        eng::ParseJsonText(NestedObjects(50000));
        FAIL() << "a document nested 50,000 deep was read";
    } catch (const json::parse_error& e) {
        EXPECT_NE(std::string(e.what()).find("nested more than 128 levels"), std::string::npos) << e.what();
    }
}

}  // namespace
