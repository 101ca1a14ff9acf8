/*
 * Checks that the schema-driven converter fills typed fields from JSON leniently and that array
 * conversion keeps only the object elements. Each Row field's type picks its conversion: text for
 * strings, truncating and clamping numbers for the integer fields, and a float for the price.
 * Values that cannot be read become empty or zero, but an absent key leaves the field alone.
 */
#include "kit/ModelConverter.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The -1 defaults let a test tell a field the converter never touched apart from one it set to
// zero.
struct Row {
    std::string name;
    std::int32_t count = -1;
    std::int64_t id = -1;
    float price = -1;
    // The schema pairs each JSON key with a member pointer. It is built once, as a function-local
    // static, and shared by every conversion of Row.
    static const kit::ModelSchema<Row>& schema() {
        static const kit::ModelSchema<Row> s{
            {"name", &Row::name}, {"count", &Row::count}, {"id", &Row::id}, {"price", &Row::price}};
        return s;
    }
};

using nlohmann::json;

// A case lists one JSON value and what each of the four field types should make of it. For
// example, "19.9" gives count 19 and price 19.9, and -3.7 truncates toward zero to -3.
TEST(ModelConverter, ReadsEachPropertyTolerantly) {
    struct Case {
        json value;
        std::string name;
        std::int32_t count;
        std::int64_t id;
        float price;
    } cases[] = {
        {"shop", "shop", 0, 0, 0},
        {"12", "12", 12, 12, 12},
        {" 7 stores", " 7 stores", 7, 7, 7},
        {"19.9", "19.9", 19, 19, 19.9f},
        {42, "42", 42, 42, 42},
        {9223372036854775807LL, "9223372036854775807", std::numeric_limits<std::int32_t>::max(),
         9223372036854775807LL, 9.223372e18f},
        {"9223372036854775807", "9223372036854775807", std::numeric_limits<std::int32_t>::max(),
         9223372036854775807LL, 9.223372e18f},
        {-3.7, "-3.7", -3, -3, -3.7f},
        {true, "1", 1, 1, 1},
        {nullptr, "", 0, 0, 0},
        {json::array({1, 2}), "", 0, 0, 0},
        {json::object({{"x", 1}}), "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // The same value goes under all four keys, so one row checks the string, int32, int64 and
        // float readings together. The int64 maximum clamps to the int32 maximum in count.
        const json object = {{"name", c.value}, {"count", c.value}, {"id", c.value}, {"price", c.value}};
        const Row row = kit::modelFromObject<Row>(object);
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(row.count, c.count);
        EXPECT_EQ(row.id, c.id);
        EXPECT_FLOAT_EQ(row.price, c.price);
    }
}

TEST(ModelConverter, ArraysSkipWhatIsNotAnObjectAndIgnoreUnknownKeys) {
    const json rows = json::parse(R"([{"id": 3, "name": "A", "extra": [1]}, 5, "x", null, {"name": "B"}])");
    const auto models = kit::modelsFromArray<Row>(rows);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].id, 3);
    EXPECT_EQ(models[0].name, "A");
    EXPECT_EQ(models[1].name, "B");
    // Here "B" has no id, so the -1 default survives. Compare this with a null id, which the first
    // test shows becomes 0.
    EXPECT_EQ(models[1].id, -1) << "an absent key leaves the property as it was";
    // Input that is not an array gives no models at all, and a non-object given to modelFromObject
    // gives a default Row.
    EXPECT_TRUE(kit::modelsFromArray<Row>(json::object()).empty());
    EXPECT_TRUE(kit::modelsFromArray<Row>(json("rows")).empty());
    EXPECT_EQ(kit::modelFromObject<Row>(json(7)).name, "");
}

}  // namespace
