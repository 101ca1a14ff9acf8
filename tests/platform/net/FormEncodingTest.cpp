/*
 * Checks the form encoder through a table of cases. Each case gives a form, the exact body it must
 * encode to, and the ordered key–value pairs that both formPairs and decodeForm must produce, so
 * every case is also a round trip through the body. Two smaller tests cover decoding of malformed
 * input and escapeUrl, which escapes only what a URL cannot carry as it is.
 */
#include "net/FormEncoding.h"

#include <gtest/gtest.h>

using net::Form;
using net::FormPairs;

TEST(FormEncoding, EncodesSortedEscapedPairsAndDecodesThemBack) {
    // pairs is the flattened, key-sorted list, with list values spread into repeated key[]
    // entries; comparing it against both formPairs and the decoded body means a case passes only
    // if the encoding loses nothing.
    struct Case {
        const char* name;
        Form form;
        const char* body;
        FormPairs pairs;
    } cases[] = {
        {"reserved characters in a value",
         {{"v", std::string(":/?&=;+!@#$()',*")}},
         "v=%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%27%2C%2A",
         {{"v", ":/?&=;+!@#$()',*"}}},
        {"space, percent and non-ASCII in a value",
         {{"info", std::string("团购 50%")}},
         "info=%E5%9B%A2%E8%B4%AD%2050%25",
         {{"info", "团购 50%"}}},
        {"unreserved characters stay", {{"a", std::string("Az09-_.~")}}, "a=Az09-_.~", {{"a", "Az09-_.~"}}},
        {"a key keeps brackets and dots but escapes the rest",
         {{"a.b[c] d", std::string("[x]")}},
         "a.b[c]%20d=%5Bx%5D",
         {{"a.b[c] d", "[x]"}}},
        {"pairs sorted by key, whatever the insertion order",
         {{"sess_id", std::string("")},
          {"act", std::string("check_coupon")},
          {"ctl", std::string("biz_dealv")},
          {"coupon_pwd", std::string("123")}},
         "act=check_coupon&coupon_pwd=123&ctl=biz_dealv&sess_id=",
         {{"act", "check_coupon"}, {"coupon_pwd", "123"}, {"ctl", "biz_dealv"}, {"sess_id", ""}}},
        {"a list as key[] pairs in element order, in its key's place",
         {{"z", std::string("1")},
          {"doi_ids", std::vector<std::string>{"9", "3", "5"}},
          {"a", std::string("0")}},
         "a=0&doi_ids[]=9&doi_ids[]=3&doi_ids[]=5&z=1",
         {{"a", "0"}, {"doi_ids[]", "9"}, {"doi_ids[]", "3"}, {"doi_ids[]", "5"}, {"z", "1"}}},
        {"an empty list sends nothing",
         {{"ids", std::vector<std::string>{}}, {"k", std::string("v")}},
         "k=v",
         {{"k", "v"}}},
        {"an empty form", {}, "", {}},
    };
    for (const auto& c : cases) {
        // The case name is attached to every failure below, so a failing expectation shows which
        // case it came from.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(net::formPairs(c.form), c.pairs);
        EXPECT_EQ(net::encodeForm(c.form), c.body);
        EXPECT_EQ(net::decodeForm(c.body), c.pairs);
    }
}

TEST(FormEncoding, DecodingToleratesMalformedInput) {
    // From the expected pairs: '+' decodes to a space, the empty segment between && is skipped, a
    // key with no '=' gets an empty value, and an invalid or cut-off escape such as %zz or %4 is
    // kept as literal text rather than failing the whole decode.
    EXPECT_EQ(net::decodeForm("a=1+2&&b&c=%zz&d=%4"),
              (FormPairs{{"a", "1 2"}, {"b", ""}, {"c", "%zz"}, {"d", "%4"}}));
    // With false as the second argument the '+' stays a plus while %41%42 still decode, so the
    // flag governs only the plus-to-space rule.
    EXPECT_EQ(net::percentDecode("%41%42+", false), "AB+");
}

TEST(FormEncoding, UrlEscapingLeavesDelimitersAndEscapes) {
    // Only the space and the non-ASCII character get escaped; scheme, port, slashes, query
    // delimiters and fragment pass through, and the %20 already present is not escaped a second
    // time.
    EXPECT_EQ(net::escapeUrl("http://h:8/a b/商?x=1&y=%20#f"), "http://h:8/a%20b/%E5%95%86?x=1&y=%20#f");
}
