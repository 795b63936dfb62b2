// Parsing, formatting and comparing Java version numbers.
#include "settings/JreVersion.h"

#include <cstdint>

namespace launcher {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

JreVersion JreVersion::Parse(std::string_view text, int32_t fill) {
    JreVersion v;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && !IsDigit(text[i])) ++i;
    if (i == n) return v;
    int j = 0;
    for (;;) {
        int64_t value = 0;
        for (; i < n && IsDigit(text[i]); ++i) {
            value = value * 10 + (text[i] - '0');
            if (value > INT32_MAX) value = INT32_MAX;  // saturate instead of wrapping
        }
        v.numbers[j] = static_cast<int32_t>(value);
        while (i < n && !IsDigit(text[i])) ++i;
        if (i == n) break;
        ++j;
        if (j == 4) break;
    }
    v.count = j + 1;
    for (int k = v.count; k < 4; ++k) v.numbers[k] = fill;
    return v;
}

std::string JreVersion::Text() const {
    int last = 3;
    while (last >= 0 && (numbers[last] == 0 || numbers[last] == kUnlimited)) --last;
    if (last < 0) return "0.0.0.0";
    std::string text;
    for (int k = 0; k <= last; ++k) {
        if (k) text += '.';
        text += std::to_string(numbers[k]);
    }
    return text;
}

int32_t JreVersion::Feature() const {
    if (count == 0) return 0;
    return numbers[0] == 1 ? numbers[1] : numbers[0];
}

int JreVersion::Compare(const JreVersion& other) const {
    for (int k = 0; k < 4; ++k) {
        if (numbers[k] < other.numbers[k]) return -1;
        if (numbers[k] > other.numbers[k]) return 1;
    }
    return 0;
}

bool JreVersion::SameNumbers(const JreVersion& other) const { return Compare(other) == 0; }

bool JreVersion::Matches(const JreVersion& preferred) const {
    if (SameNumbers(preferred)) return true;
    if (preferred.count == 0 || preferred.count > count) return false;
    const int n = preferred.count > 4 ? 4 : preferred.count;
    for (int k = 0; k < n; ++k)
        if (numbers[k] != preferred.numbers[k]) return false;
    return true;
}

bool JreVersion::IsOpenBound() const {
    bool allZero = true, allUnlimited = true;
    for (int32_t x : numbers) {
        allZero = allZero && x == 0;
        allUnlimited = allUnlimited && x == kUnlimited;
    }
    return allZero || allUnlimited;
}

JreVersion JreVersion::MinimumFromSetting(const std::string& text) {
    if (text == "any") return JreVersion{{0, 0, 0, 0}, 4};
    return Parse(text, 0);
}

JreVersion JreVersion::MaximumFromSetting(const std::string& text) {
    if (text == "any") return JreVersion{{kUnlimited, kUnlimited, kUnlimited, kUnlimited}, 4};
    return Parse(text, kUnlimited);
}

bool JreVersion::InRange(const JreVersion& minimum, const JreVersion& maximum) const {
    if (!maximum.IsOpenBound() && Compare(maximum) > 0) return false;
    if (!minimum.IsOpenBound() && Compare(minimum) < 0) return false;
    return true;
}

}  // namespace launcher
