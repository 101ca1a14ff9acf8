/*
 * Checks two header builders. acceptLanguage joins up to six languages with weights falling by 0.1
 * from 1 and drops any after the sixth, and userAgent formats name, version, model, system and
 * scale, printing the scale with two decimals.
 */
#include "net/HttpHeaders.h"

#include <gtest/gtest.h>

TEST(HttpHeaders, AcceptLanguageWeighsTheFirstSixLanguages) {
    struct Case {
        std::vector<std::string> languages;
        const char* value;
    } cases[] = {
        {{}, ""},
        {{"zh-Hans-CN"}, "zh-Hans-CN;q=1"},
        {{"zh-Hans-CN", "en"}, "zh-Hans-CN;q=1, en;q=0.9"},
        {{"zh-Hans", "en", "fr", "de", "ja", "ko", "it", "es"},
         "zh-Hans;q=1, en;q=0.9, fr;q=0.8, de;q=0.7, ja;q=0.6, ko;q=0.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(net::acceptLanguage(c.languages), c.value);
}

TEST(HttpHeaders, UserAgentNamesAppDeviceAndScaleInAscii) {
    struct Case {
        const char* name;
        const char* version;
        const char* model;
        const char* system;
        double scale;
        const char* value;
    } cases[] = {
        {"VelnorMerchant", "2.1", "iPhone", "8.1", 2.0, "VelnorMerchant/2.1 (iPhone; iOS 8.1; Scale/2.00)"},
        {"Shop", "1.0.3", "iPhone Simulator", "7.0.3", 3.0,
         "Shop/1.0.3 (iPhone Simulator; iOS 7.0.3; Scale/3.00)"},
        {"Shop", "1", "iPad", "6.1", 1.5, "Shop/1 (iPad; iOS 6.1; Scale/1.50)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::userAgent(c.name, c.version, c.model, c.system, c.scale), c.value);

    // A name with other characters becomes ASCII; the rest of the text is kept.
    const std::string agent = net::userAgent("商户", "2.1", "iPhone", "8.1", 2.0);
    for (unsigned char ch : agent) EXPECT_LT(ch, 0x80) << agent;
    EXPECT_TRUE(agent.ends_with("/2.1 (iPhone; iOS 8.1; Scale/2.00)")) << agent;
}
