// Tests of the formatter of the string table's texts.
#include "support/Messages.h"

#include <gtest/gtest.h>

#include <string>

namespace launcher {
namespace {

TEST(FormatText, FillsTextsAndTheNumberInTurn) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Each case formats with the texts "one", "two", "three" and the number -5.
    const Case cases[] = {
        {"no conversion", "plain", "plain"},
        {"texts in turn", "%s, %s and %s", "one, two and three"},
        {"past the last text", "%s %s %s %s|", "one two three |"},
        {"number", "errno = %d", "errno = -5"},
        {"number between texts", "%s (%d) %s", "one (-5) two"},
        {"percent sign", "100%% %s", "100% one"},
        {"unknown conversion", "%x%s", "xone"},
        {"trailing percent sign", "%s %", "one %"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatText(c.text, {"one", "two", "three"}, -5), c.expected);
    }
    EXPECT_EQ(FormatText("%s and %s", {}), " and ");
    EXPECT_EQ(FormatText("%d", {"one"}), "0");
}

}  // namespace
}  // namespace launcher
