// Tests of the small text helpers that the launcher and brand share: names
// compared without regard to ASCII case, the FNV-1a hash and hexadecimal.
#include "support/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace launcher {
namespace {

TEST(EqualsIgnoringAsciiCase, FoldsAsciiLettersOnly) {
    struct Case {
        std::string a, b;
        bool expected;
    };
    const Case cases[] = {
        {"Main-Class", "main-class", true},
        {"MAIN-CLASS", "Main-Class", true},
        {"Main-Class", "Main-Clas", false},
        {"", "", true},
        {"a", "", false},
        // Only letters fold: '@' and '`' lie next to the letters' ranges.
        {"@", "`", false},
        {"[", "{", false},
        {"\xC3\x89", "\xC3\xA9", false},  // no folding outside ASCII (É, é)
        {std::string("A\0b", 3), std::string("a\0B", 3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.a + "\" and \"" + c.b + "\"");
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.expected);
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.b, c.a), c.expected);
        EXPECT_EQ(EqualsIgnoringAsciiCase(Utf8ToUtf16(c.a), Utf8ToUtf16(c.b)), c.expected);
    }
    EXPECT_TRUE(EqualsIgnoringAsciiCase(u"StringFileInfo", u"STRINGFILEINFO"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase(u"\u00C9", u"\u00E9"));
}

TEST(Fnv1a, GivesTheReferenceValues) {
    struct Case {
        std::string bytes;
        uint64_t expected;
    };
    const Case cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
        // Bytes above 127 are taken unsigned.
        {"\xFF", 0xaf64724c8602eb6eull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.bytes + "\"");
        EXPECT_EQ(Fnv1a(c.bytes), c.expected);
    }
}

TEST(HexDigits, WritesTheLowestDigitsAskedFor) {
    struct Case {
        uint64_t value;
        size_t digits;
        std::string expected;
    };
    const Case cases[] = {
        {0, 0, "0"},
        {0x14c, 0, "14c"},
        {0xcbf29ce484222325ull, 0, "cbf29ce484222325"},
        {0x14c, 4, "014c"},
        {0xaa64, 4, "aa64"},
        {0, 2, "00"},
        {0xcbf29ce484222325ull, 16, "cbf29ce484222325"},
        {0xcbf29ce484222325ull, 8, "84222325"},
        {0x7, 20, "00000000000000000007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(HexDigits(c.value, c.digits), c.expected);
    }
}

}  // namespace
}  // namespace launcher
