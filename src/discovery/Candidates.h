// Installed runtimes found by a search, ordered and chosen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "discovery/Release.h"
#include "settings/Settings.h"

namespace launcher {

struct JreCandidate {
    JreVersion version;
    // The runtime's home, ending in a separator.
    std::string home;
    // Counts as a JDK for "JVM Source".
    bool jdk = false;
    // Of the kind that "JVM Source" favours.
    bool preferredKind = false;

    // Filled in by the library check, which runs at most once.
    enum class Check { Pending, Usable, Unusable };
    Check check = Check::Pending;
    std::string jvmPath;
    bool hasServerVm = false;
    uint16_t machine = 0;
    // Its release file, when the search has read it (installed runtimes on
    // Linux are found by theirs).
    bool releaseRead = false;
    ReleaseFile release;
};

// One line of the trace: version, home and what the order looks at.
std::string DescribeCandidate(const JreCandidate& candidate);

// Stable order: the favoured kind first (only when both kinds are searched),
// then a server VM first (only for "favor_server"), then higher versions.
void SortCandidates(std::vector<JreCandidate>& candidates, JvmSource source, JvmType jvmType);

// Checks a candidate's library: sets its jvmPath and hasServerVm, and
// returns whether it has a library of the wanted type.
struct CandidateCheck {
    bool (*check)(void* context, JreCandidate& candidate);
    void* context;
};

// Sorts, then takes the first usable candidate matching the first preferred
// version that any usable candidate matches; otherwise the first usable
// one. Libraries are checked only as the choice reaches them, so that the
// usual start checks one; "favor_server" orders by the server VM and so
// checks them all first. Null when none is usable.
const JreCandidate* ChooseCandidate(std::vector<JreCandidate>& candidates,
                                    const std::vector<std::string>& preferredVersions, JvmSource source,
                                    JvmType jvmType, CandidateCheck check);

}  // namespace launcher
