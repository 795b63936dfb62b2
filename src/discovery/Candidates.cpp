// Ordering and choosing among the collected runtimes.
#include "discovery/Candidates.h"

#include <cstdint>

#include "support/Sort.h"

namespace launcher {

namespace {

bool Usable(JreCandidate& c, CandidateCheck check) {
    if (c.check == JreCandidate::Check::Pending)
        c.check = check.check(check.context, c) ? JreCandidate::Check::Usable : JreCandidate::Check::Unusable;
    return c.check == JreCandidate::Check::Usable;
}

}  // namespace

std::string DescribeCandidate(const JreCandidate& c) {
    return c.version.Text() + " " + c.home + (c.hasServerVm ? " (server VM)" : "") +
           (c.preferredKind ? " (favoured kind)" : "") +
           (c.check == JreCandidate::Check::Pending ? " (library not looked at)" : "");
}

void SortCandidates(std::vector<JreCandidate>& candidates, JvmSource source, JvmType jvmType) {
    const bool byKind = SearchesBoth(source);
    const bool favorServer = jvmType == JvmType::FavorServer;
    // The order is found on the candidates' places and applied once: an
    // insertion sort moves each candidate many times, and a candidate is a
    // few strings.
    std::vector<uint32_t> order(candidates.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    StableSort(order, [&](uint32_t x, uint32_t y) {
        const JreCandidate& a = candidates[x];
        const JreCandidate& b = candidates[y];
        if (byKind && a.preferredKind != b.preferredKind) return a.preferredKind;
        if (favorServer && a.hasServerVm != b.hasServerVm) return a.hasServerVm;
        return a.version.Compare(b.version) > 0;
    });
    std::vector<JreCandidate> sorted;
    sorted.reserve(candidates.size());
    for (uint32_t i : order) sorted.push_back(std::move(candidates[i]));
    candidates.swap(sorted);
}

const JreCandidate* ChooseCandidate(std::vector<JreCandidate>& candidates,
                                    const std::vector<std::string>& preferredVersions, JvmSource source,
                                    JvmType jvmType, CandidateCheck check) {
    // Whether a runtime has a server VM is known only from its libraries.
    if (jvmType == JvmType::FavorServer) {
        std::vector<JreCandidate> usable;
        for (JreCandidate& c : candidates)
            if (Usable(c, check)) usable.push_back(std::move(c));
        candidates.swap(usable);
    }
    SortCandidates(candidates, source, jvmType);
    for (const std::string& entry : preferredVersions) {
        const JreVersion preferred = JreVersion::Parse(entry, 0);
        for (JreCandidate& c : candidates)
            if (c.version.Matches(preferred) && Usable(c, check)) return &c;
    }
    for (JreCandidate& c : candidates)
        if (Usable(c, check)) return &c;
    return nullptr;
}

}  // namespace launcher
