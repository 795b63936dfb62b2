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
    // What the checks passed over for its processor.
    std::vector<ForeignLibrary> foreign;
};

void Note(std::vector<ForeignLibrary>& into, std::vector<ForeignLibrary>& from) {
    into.insert(into.end(), from.begin(), from.end());
}

// A JRE has no server VM of its own to favour: its libraries are looked for
// in the default order.
JvmType CheckType(const JreCandidate& c, JvmType type) {
    return !c.jdk && type == JvmType::FavorServer ? JvmType::Default : type;
}

bool CheckCandidate(void* context, JreCandidate& c) {
    CheckContext& k = *static_cast<CheckContext*>(context);
    JvmLibraryFile library = FindJvmLibrary(k.os, k.layout, c.home, CheckType(c, k.jvmType), &k.log);
    Note(k.foreign, library.foreign);
    c.jvmPath = library.path;
    if (!library.path.empty()) c.hasServerVm = library.serverVm;
    c.machine = library.machine;
    return !c.jvmPath.empty();
}

// The candidate chosen among those of one search, with its library for the
// wanted type; false when none is usable.
bool Choose(std::vector<JreCandidate>& candidates, const SearchCriteria& criteria, CheckContext& context,
            JavaRuntime& runtime) {
    SearchLog& log = context.log;
    const JreCandidate* chosen = ChooseCandidate(candidates, criteria.preferredVersions, criteria.jvmSource,
                                                 criteria.jvmType, CandidateCheck{&CheckCandidate, &context});
    if (!chosen) return false;
    if (log.Tracing()) {
        log.Line("  candidates in order:");
        for (const JreCandidate& c : candidates) log.Line({"    ", DescribeCandidate(c)});
        log.Line({"  chosen: ", DescribeCandidate(*chosen)});
    }
    JvmLibraryFile library{chosen->jvmPath, chosen->hasServerVm, chosen->machine, {}};
    // Checked in the default order; loaded in the order the type asks for.
    if (CheckType(*chosen, criteria.jvmType) != criteria.jvmType) {
        library = FindJvmLibrary(context.os, context.layout, chosen->home, criteria.jvmType, &log);
        Note(context.foreign, library.foreign);
    }
    if (library.path.empty()) return false;
    runtime.home = chosen->home;
    runtime.jvmLibrary = library.path;
    runtime.serverVm = library.serverVm;
    runtime.machine = library.machine;
    runtime.version = chosen->version;
    runtime.jdk = chosen->jdk;
    runtime.origin = RuntimeOrigin::Installed;
    if (chosen->releaseRead)
        runtime.release = chosen->release;
    else
        ReadRelease(context.os, chosen->home, runtime.release);
    return true;
}

}  // namespace

JavaRuntime RuntimeAt(Os& os, const RuntimeLayout& layout, const std::string& home, const JvmLibraryFile& library,
                      RuntimeOrigin origin) {
    JavaRuntime runtime;
    runtime.home = home;
    runtime.jvmLibrary = library.path;
    runtime.serverVm = library.serverVm;
    runtime.machine = library.machine;
    runtime.origin = origin;
    ReadRelease(os, home, runtime.release);
    runtime.version = JreVersion::Parse(runtime.release.version, 0);
    runtime.jdk = os.PathExists(home + layout.compilerMarker);
    return runtime;
}

RuntimeSearch FindInstalledRuntime(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria,
                                   SearchLog& log) {
    CheckContext context{os, layout, criteria.jvmType, log, {}};
    RuntimeSearch result;
    if (!layout.hasRegistry) {
#if LAUNCHER_POSIX_RULES
        std::vector<JreCandidate> candidates = CollectInstalledRuntimes(os, layout, criteria, log);
        result.found = Choose(candidates, criteria, context, result.runtime);
#endif
    } else {
        auto search = [&](const auto& sources) {
            std::vector<JreCandidate> candidates;
            for (const RegistrySource& source : sources)
                if (Searches(criteria.jvmSource, source.jdk))
                    CollectRegistryCandidates(os, layout, criteria, source, log, candidates);
            return Choose(candidates, criteria, context, result.runtime);
        };
        // A machine where the JavaSoft keys name a runtime behaves as it
        // always did; the keys of current runtimes are only the next place
        // to look.
        result.found = search(kClassicRegistrySources) || search(kCurrentRegistrySources);
    }
    result.foreign = std::move(context.foreign);
    return result;
}

std::string BuildRequirementText(Texts& texts, const JreVersion& minVersion, const JreVersion& maxVersion) {
    const bool minOpen = minVersion.IsOpenBound(), maxOpen = maxVersion.IsOpenBound();
    if (minOpen && maxOpen) return texts.LoadText(IDS_LATEST_VERSION);
    if (minOpen) return FormatText(texts.LoadText(IDS_MAXIMUM_VERSION), {maxVersion.Text()});
    if (maxOpen) return FormatText(texts.LoadText(IDS_MINIMUM_VERSION), {minVersion.Text()});
    if (maxVersion.SameNumbers(minVersion)) return FormatText(texts.LoadText(IDS_EXACT_VERSION), {minVersion.Text()});
    return FormatText(texts.LoadText(IDS_VERSION_RANGE), {minVersion.Text(), maxVersion.Text()});
}

std::string BuildNotFoundMessage(Texts& texts, JvmType jvmType, const JreVersion& minVersion, const JreVersion& maxVersion) {
    const int id = jvmType == JvmType::Server ? IDS_JRE_NOT_FOUND_SERVER : IDS_JRE_NOT_FOUND;
    return FormatText(texts.LoadText(id), {BuildRequirementText(texts, minVersion, maxVersion)});
}

std::string ForeignArchitectureText(Texts& texts, uint16_t foreignMachine) {
    return FormatText(texts.LoadText(IDS_OTHER_ARCHITECTURE),
                      {MachineName(foreignMachine), MachineName(NativeMachine()), MachineName(foreignMachine)});
}

void NameLibraryKind(const std::string& header, Message& failure) {
    const uint16_t machine = LibraryMachine(header);
    failure.hintTexts[0] = MachineName(NativeMachine());
    if (IsPortableExecutable(header) && machine != NativeMachine()) {
        failure.hintId = IDS_LIBRARY_OTHER_ARCHITECTURE;
        failure.hintTexts[1] = failure.hintTexts[2] = MachineName(machine);
    } else {
        failure.hintId = IDS_LIBRARY_NOT_WINDOWS;
    }
}

std::string NotFoundText(Texts& texts, const SearchCriteria& criteria, const std::vector<ForeignLibrary>& foreign) {
    const std::string message = BuildNotFoundMessage(texts, criteria.jvmType, criteria.minVersion, criteria.maxVersion);
    // The text ends in "from:" and the download address follows it, so the
    // word about the architecture comes first; it names the processor of
    // the last library passed over, the one the search would have taken.
    return foreign.empty() ? message : ForeignArchitectureText(texts, foreign.back().machine) + "\n\n" + message;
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

RuntimeSearch FindFromJavaHome(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria,
                               SearchLog& log) {
    RuntimeSearch result;
    JavaRuntime& runtime = result.runtime;
    std::string value;
    if (!os.GetEnv("JAVA_HOME", value) || value.empty()) {
        log.Line("source JAVA_HOME: not set");
        return result;
    }
    const std::string home = WithTrailingSeparator(value, layout);
    // "JVM Source" applies here as to installed runtimes.
    const bool isJdk = os.PathExists(home + layout.compilerMarker);
    if (!Searches(criteria.jvmSource, isJdk)) {
        log.Line({"source JAVA_HOME: ", home, ": not of the kind \"JVM Source\" asks for"});
        return result;
    }
    ReleaseFile release;
    const bool known = ReadRelease(os, home, release) && !release.version.empty();
    const JreVersion version = JreVersion::Parse(release.version, 0);
    // Without a release file the version is unknown: such a runtime is taken
    // only when the settings set no bound.
    const bool fits = known ? version.InRange(criteria.minVersion, criteria.maxVersion)
                            : criteria.minVersion.IsOpenBound() && criteria.maxVersion.IsOpenBound();
    log.Line({"source JAVA_HOME: ", home, ", version ", known ? std::string_view(release.version) : "unknown",
              fits ? "" : ": outside the range"});
    if (!fits) return result;
    std::string runtimeHome = home;
    JvmLibraryFile library = FindJvmLibrary(os, layout, home, criteria.jvmType, &log);
    result.foreign = std::move(library.foreign);
    // A JDK of Java 8 or older keeps its runtime in its jre folder.
    if (library.path.empty() && *layout.jdkRuntimeFolder) {
        runtimeHome = home + layout.jdkRuntimeFolder;
        library = FindJvmLibrary(os, layout, runtimeHome, criteria.jvmType, &log);
        Note(result.foreign, library.foreign);
    }
    if (library.path.empty()) return result;
    runtime.home = runtimeHome;
    runtime.jvmLibrary = library.path;
    runtime.serverVm = library.serverVm;
    runtime.machine = library.machine;
    runtime.version = version;
    runtime.release = std::move(release);
    runtime.jdk = isJdk;
    runtime.origin = RuntimeOrigin::JavaHome;
    result.found = true;
    return result;
}

RuntimeSearch FindRuntime(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria,
                          const std::string& executableFolder, const Trace& trace) {
    SearchLog log;
    log.trace = &trace;
    RuntimeSearch result;
    auto accept = [&](const std::string& home, RuntimeOrigin origin) {
        JvmLibraryFile library = FindJvmLibrary(os, layout, home, criteria.jvmType, &log);
        Note(result.foreign, library.foreign);
        if (library.path.empty()) return false;
        result.runtime = RuntimeAt(os, layout, home, library, origin);
        return result.found = true;
    };
    auto take = [&](RuntimeSearch found) {
        Note(result.foreign, found.foreign);
        if (found.found) {
            result.found = true;
            result.runtime = std::move(found.runtime);
        }
        return result.found;
    };

    if (criteria.jrePath.empty()) {
        log.Line("source JRE Path: not set");
    } else {
        log.Line({"source JRE Path: ", criteria.jrePath});
        if (accept(WithTrailingSeparator(criteria.jrePath, layout), RuntimeOrigin::JrePath)) return result;
    }
    std::string home;
    if (FindBesideExecutable(os, layout, executableFolder, home)) {
        log.Line({"source beside the executable: ", home});
        if (accept(home, RuntimeOrigin::BesideExecutable)) return result;
    } else {
        log.Line("source beside the executable: no runtime");
    }
    log.Line(layout.hasRegistry ? "source registry:" : "source installed runtimes:");
    if (take(FindInstalledRuntime(os, layout, criteria, log))) return result;
    log.Line("  no candidate");
    take(FindFromJavaHome(os, layout, criteria, log));
    return result;
}

}  // namespace launcher
