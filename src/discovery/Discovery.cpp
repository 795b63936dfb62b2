// Settling which JVM library the launch loads.
#include "discovery/Discovery.h"

#include "discovery/Architecture.h"
#include "discovery/InstalledRuntimes.h"
#include "discovery/RegistrySearch.h"
#include "discovery/Release.h"
#include "resources/strings.h"
#include "support/Messages.h"

namespace launcher {

namespace {

struct CheckContext {
    Os& os;
    const RuntimeLayout& layout;
    JvmType jvmType;
    SearchLog& log;
};

// A JRE has no server VM of its own to favour: its libraries are looked for
// in the default order.
JvmType CheckType(const JreCandidate& c, JvmType type) {
    return !c.jdk && type == JvmType::FavorServer ? JvmType::Default : type;
}

bool CheckCandidate(void* context, JreCandidate& c) {
    CheckContext& k = *static_cast<CheckContext*>(context);
    c.jvmPath = LocateJvmLibrary(k.os, k.layout, c.home, CheckType(c, k.jvmType), c.hasServerVm, &k.log);
    return !c.jvmPath.empty();
}

// The candidate chosen among those of one search, its library for the
// wanted type; empty when none is usable.
std::string Choose(std::vector<JreCandidate>& candidates, const SearchCriteria& criteria, CheckContext& context) {
    SearchLog& log = context.log;
    const JreCandidate* chosen = ChooseCandidate(candidates, criteria.preferredVersions, criteria.jvmSource,
                                                 criteria.jvmType, CandidateCheck{&CheckCandidate, &context});
    if (!chosen) return std::string();
    if (log.Tracing()) {
        log.Line("  candidates in order:");
        for (const JreCandidate& c : candidates) log.Line("    " + DescribeCandidate(c));
        log.Line("  chosen: " + DescribeCandidate(*chosen));
    }
    if (CheckType(*chosen, criteria.jvmType) == criteria.jvmType) return chosen->jvmPath;
    // Checked in the default order; loaded in the order the type asks for.
    return LocateJvmLibrary(context.os, context.layout, chosen->home, criteria.jvmType, &log);
}

}  // namespace

std::string FindInstalledRuntime(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria, SearchLog& log) {
    CheckContext context{os, layout, criteria.jvmType, log};
    if (!layout.hasRegistry) {
        std::vector<JreCandidate> candidates = CollectInstalledRuntimes(os, layout, criteria, log);
        return Choose(candidates, criteria, context);
    }
    auto search = [&](const auto& sources) {
        std::vector<JreCandidate> candidates;
        for (const RegistrySource& source : sources)
            if (Searches(criteria.jvmSource, source.jdk))
                CollectRegistryCandidates(os, layout, criteria, source, log, candidates);
        return Choose(candidates, criteria, context);
    };
    // A machine where the JavaSoft keys name a runtime behaves as it always
    // did; the keys of current runtimes are only the next place to look.
    std::string jvmPath = search(kClassicRegistrySources);
    if (jvmPath.empty()) jvmPath = search(kCurrentRegistrySources);
    return jvmPath;
}

std::string BuildRequirementText(Texts& texts, const JreVersion& minVersion, const JreVersion& maxVersion) {
    const bool minOpen = IsOpenBound(minVersion), maxOpen = IsOpenBound(maxVersion);
    if (minOpen && maxOpen) return texts.LoadText(IDS_LATEST_VERSION);
    if (minOpen) return FormatText(texts.LoadText(IDS_MAXIMUM_VERSION), Format(maxVersion));
    if (maxOpen) return FormatText(texts.LoadText(IDS_MINIMUM_VERSION), Format(minVersion));
    if (SameNumbers(maxVersion, minVersion)) return FormatText(texts.LoadText(IDS_EXACT_VERSION), Format(minVersion));
    return FormatText(texts.LoadText(IDS_VERSION_RANGE), Format(minVersion), Format(maxVersion));
}

std::string BuildNotFoundMessage(Texts& texts, JvmType jvmType, const JreVersion& minVersion, const JreVersion& maxVersion) {
    const int id = jvmType == JvmType::Server ? IDS_JRE_NOT_FOUND_SERVER : IDS_JRE_NOT_FOUND;
    return FormatText(texts.LoadText(id), BuildRequirementText(texts, minVersion, maxVersion));
}

std::string ForeignArchitectureText(Texts& texts, uint16_t foreignMachine) {
    return FormatTexts(texts.LoadText(IDS_OTHER_ARCHITECTURE),
                       {MachineName(foreignMachine), MachineName(NativeMachine()), MachineName(foreignMachine)});
}

std::string NotFoundText(Texts& texts, const SearchCriteria& criteria, uint16_t foreignMachine) {
    const std::string message = BuildNotFoundMessage(texts, criteria.jvmType, criteria.minVersion, criteria.maxVersion);
    // The text ends in "from:" and the download address follows it, so the
    // word about the architecture comes first.
    return foreignMachine != 0 ? ForeignArchitectureText(texts, foreignMachine) + "\n\n" + message : message;
}

bool FindBesideExecutable(Os& os, const RuntimeLayout& layout, const std::string& executableFolder,
                          std::string& home) {
    if (HasJavaRuntime(os, layout, executableFolder)) {
        home = executableFolder;
        return true;
    }
    const std::string privateRuntime = executableFolder + layout.privateRuntimeFolder;
    if (HasJavaRuntime(os, layout, privateRuntime)) {
        home = privateRuntime;
        return true;
    }
    return false;
}

bool FindFromJavaHome(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria, SearchLog& log,
                      std::string& jvmPath) {
    std::string value;
    if (!os.GetEnv("JAVA_HOME", value) || value.empty()) {
        log.Line("source JAVA_HOME: not set");
        return false;
    }
    const std::string home = WithTrailingSeparator(value, layout);
    // "JVM Source" applies here as to installed runtimes.
    const bool isJdk = os.PathExists(home + layout.compilerMarker);
    if (!Searches(criteria.jvmSource, isJdk)) {
        log.Line("source JAVA_HOME: " + home + ": not of the kind \"JVM Source\" asks for");
        return false;
    }
    std::string versionText;
    const bool known = ReadReleaseVersion(os, home, versionText);
    // Without a release file the version is unknown: such a runtime is taken
    // only when the settings set no bound.
    const bool fits = known ? InRange(Parse(versionText, 0), criteria.minVersion, criteria.maxVersion)
                            : IsOpenBound(criteria.minVersion) && IsOpenBound(criteria.maxVersion);
    log.Line("source JAVA_HOME: " + home + ", version " + (known ? versionText : std::string("unknown")) +
             (fits ? "" : ": outside the range"));
    if (!fits) return false;
    jvmPath = LocateJvmLibrary(os, layout, home, criteria.jvmType, &log);
    // A JDK of Java 8 or older keeps its runtime in its jre folder.
    if (jvmPath.empty() && !layout.jdkRuntimeFolder.empty())
        jvmPath = LocateJvmLibrary(os, layout, home + layout.jdkRuntimeFolder, criteria.jvmType, &log);
    return !jvmPath.empty();
}

RuntimeSearch FindRuntime(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria,
                          const std::string& executableFolder, const Trace& trace) {
    SearchLog log;
    log.trace = &trace;
    RuntimeSearch result;
    auto accept = [&](const std::string& home) {
        result.jvmPath = LocateJvmLibrary(os, layout, home, criteria.jvmType, &log);
        return result.Found();
    };

    if (criteria.jrePath.empty()) {
        log.Line("source JRE Path: not set");
    } else {
        log.Line("source JRE Path: " + criteria.jrePath);
        if (accept(WithTrailingSeparator(criteria.jrePath, layout))) return result;
    }
    std::string home;
    if (FindBesideExecutable(os, layout, executableFolder, home)) {
        log.Line("source beside the executable: " + home);
        if (accept(home)) return result;
    } else {
        log.Line("source beside the executable: no runtime");
    }
    log.Line(layout.hasRegistry ? "source registry:" : "source installed runtimes:");
    result.jvmPath = FindInstalledRuntime(os, layout, criteria, log);
    if (result.Found()) return result;
    log.Line("  no candidate");
    if (FindFromJavaHome(os, layout, criteria, log, result.jvmPath)) return result;
    result.jvmPath.clear();
    result.foreignMachine = log.foreignMachine;
    return result;
}

}  // namespace launcher
