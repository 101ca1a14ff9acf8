/*
 * Checks the tolerant JSON readers: each case reads one value as text, as 32- and 64-bit integers
 * and as a double, and the second test reads members by key.
 */
#include "base/JsonRead.h"

#include <gtest/gtest.h>

#include <limits>

namespace bj = base::json;
using nlohmann::json;

// Strings read as numbers from their leading number, so " 42abc" gives 42 and "3.75" gives 3 as an
// integer. 9007199254740993 clamps to the int32 maximum, and a double cannot hold it, so the real
// column expects the nearest double. true reads as "1" and 1, while null, arrays and objects read
// as empty text and zeros.
TEST(JsonRead, ReadsServerValuesTolerantly) {
    struct Case {
        json value;
        std::string text;
        std::int32_t i32;
        std::int64_t i64;
        double real;
    } cases[] = {
        {"abc", "abc", 0, 0, 0},
        {" 42abc", " 42abc", 42, 42, 42},
        {"3.75", "3.75", 3, 3, 3.75},
        {17, "17", 17, 17, 17},
        {-2.9, "-2.9", -2, -2, -2.9},
        {9007199254740993LL, "9007199254740993", std::numeric_limits<std::int32_t>::max(), 9007199254740993LL,
         9007199254740992.0},
        {"9007199254740993", "9007199254740993", std::numeric_limits<std::int32_t>::max(), 9007199254740993LL,
         9007199254740993.0},
        {true, "1", 1, 1, 1},
        {nullptr, "", 0, 0, 0},
        {json::array({1}), "", 0, 0, 0},
        {json::object({{"a", 1}}), "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(bj::text(c.value), c.text);
        EXPECT_EQ(bj::int32(c.value), c.i32);
        EXPECT_EQ(bj::int64(c.value), c.i64);
        EXPECT_DOUBLE_EQ(bj::real(c.value), c.real);
    }
}

TEST(JsonRead, MembersOfObjectsOnly) {
    const json reply = {{"page", {{"page", "2"}, {"page_total", 5}}}, {"item", "oops"}, {"list", json::array()},
                        {"gone", nullptr}};
    // A member holding the string "2" still reads as the integer 2.
    EXPECT_EQ(bj::int32(*bj::object(reply, "page"), "page"), 2);
    EXPECT_EQ(bj::array(reply, "item"), nullptr) << "a list that is not an array counts as absent";
    EXPECT_NE(bj::array(reply, "list"), nullptr);
    // A null member counts as absent for has, the same as a missing key.
    EXPECT_FALSE(bj::has(reply, "gone"));
    EXPECT_FALSE(bj::has(reply, "missing"));
    EXPECT_EQ(bj::text(json::array({1, 2}), "key"), "") << "reading a key of a non-object is safe";
    EXPECT_EQ(bj::int64(json("x"), "id"), 0);
}
