// Java version numbers as the settings and the registry give them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {

// Stands for an unlimited component: an upper bound of 1.5 is 1.5.65535.65535.
constexpr int32_t kUnlimited = 65535;

struct JreVersion {
    int32_t numbers[4] = {0, 0, 0, 0};
    // How many digit groups the text held: 0 to 4, or 5 when more followed.
    int32_t count = 0;

    // Every non-digit separates groups; at most four groups are stored.
    // Components the text did not supply get `fill`. A group too large for
    // 32 bits saturates at 2147483647.
    static JreVersion Parse(std::string_view text, int32_t fill);
    // The bounds of "Minimum Version" and "Maximum Version" ("any" or a version).
    static JreVersion MinimumFromSetting(const std::string& text);
    static JreVersion MaximumFromSetting(const std::string& text);

    // The numbers with dots, without the trailing 0 and 65535 components
    // ("0.0.0.0" when none is left).
    std::string Text() const;
    // The feature release: 17 for 17.0.2, 8 for 1.8.0_381, 0 for no numbers.
    int32_t Feature() const;
    // -1, 0 or 1 as this version is lower than, equal to or higher than `other`.
    int Compare(const JreVersion& other) const;
    bool SameNumbers(const JreVersion& other) const;
    // Whether this candidate satisfies the preferred version `preferred`.
    bool Matches(const JreVersion& preferred) const;
    // All four numbers 0, or all four 65535: no limit on that side.
    bool IsOpenBound() const;
    // Whether this version lies within the inclusive range; an open bound
    // sets no limit on its side.
    bool InRange(const JreVersion& minimum, const JreVersion& maximum) const;
};

}  // namespace launcher
