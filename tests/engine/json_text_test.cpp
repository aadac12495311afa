/*
 * Checks the JSON text writer: numbers get the shortest digits that read back as the same double,
 * object keys keep insertion order, indentation is optional with empty containers kept inline,
 * strings are escaped minimally with malformed UTF-8 replaced, and non-finite numbers become null.
 */
#include "engine/json.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace velmo {
namespace {

// The cases fix where exponent form starts: 123456789012345680000 stays in plain digits but 1e21
// does not, and 0.000001 stays plain but 1e-7 does not. Negative zero prints as "0".
TEST(FormatNumber, ShortestFormReadingBackTheSameDouble) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {5, "5"},
        {0.2, "0.2"},
        {-0.5, "-0.5"},
        {1.8, "1.8"},
        {-0.0, "0"},
        {148.00086, "148.00086"},
        {419.53 / (72 / 25.4), "148.00086111111108"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {123456789012345680000.0, "123456789012345680000"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {-1.5e-10, "-1.5e-10"},
        {2.5e+25, "2.5e+25"},
        {1234.5, "1234.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value), c.text) << c.text;
}

// Key "b" comes before "a" in both outputs, so objects keep insertion order rather than being
// sorted; 1.0 prints as 1.
TEST(JsonText, IndentedFormKeepsOrderAndWritesEmptyContainersInline) {
    Json doc = {{"b", 1}, {"a", Json::array()}, {"c", Json::object()}, {"d", {1.0, 0.25, "x"}}};
    doc["e"] = {{"k", true}, {"n", nullptr}};
    EXPECT_EQ(toJsonText(doc, 2),
              "{\n"
              "  \"b\": 1,\n"
              "  \"a\": [],\n"
              "  \"c\": {},\n"
              "  \"d\": [\n"
              "    1,\n"
              "    0.25,\n"
              "    \"x\"\n"
              "  ],\n"
              "  \"e\": {\n"
              "    \"k\": true,\n"
              "    \"n\": null\n"
              "  }\n"
              "}");
    EXPECT_EQ(toJsonText(doc), R"({"b":1,"a":[],"c":{},"d":[1,0.25,"x"],"e":{"k":true,"n":null}})");
}

TEST(JsonText, StringsEscapeOnlyWhatJsonRequires) {
    struct Case {
        std::string in;
        const char* out;
    };
    const Case cases[] = {
        {"Caf\xC3\xA9 \xC2\xB7 \xE2\x99\xAA", "\"Caf\xC3\xA9 \xC2\xB7 \xE2\x99\xAA\""},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\n\t\r\b\f", R"("\n\t\r\b\f")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {"bad\xFF", "\"bad\xEF\xBF\xBD\""},  // invalid UTF-8 never reaches a file
        {"\xC3", "\"\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toJsonText(Json(c.in)), c.out) << c.out;
}

// Integers parsed from text keep their integer form, so 9007199254740993 is printed digit for
// digit rather than going through a double.
TEST(JsonText, NumbersKeepTheirKindAndNonFiniteBecomesNull) {
    EXPECT_EQ(toJsonText(Json::parse("[9007199254740993, -3, 5.0, 1e300]")),
              "[9007199254740993,-3,5,1e+300]");
    EXPECT_EQ(toJsonText(Json(std::nan(""))), "null");
    EXPECT_EQ(toJsonText(Json(-INFINITY)), "null");
}

}  // namespace
}  // namespace velmo
