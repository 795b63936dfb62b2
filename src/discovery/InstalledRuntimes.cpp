// Candidates from the folders of installed runtimes and their release files.
#include "discovery/InstalledRuntimes.h"

#include "discovery/Release.h"
#include "support/Sort.h"

namespace launcher {

std::vector<JreCandidate> CollectInstalledRuntimes(Os& os, const RuntimeLayout& layout,
                                                   const SearchCriteria& criteria, SearchLog& log) {
    std::vector<JreCandidate> jdks, jres;
    if (!*layout.installedRuntimesFolder) return jdks;
    std::vector<std::string> names;
    if (!os.ListDirectory(layout.installedRuntimesFolder, names)) return jdks;
    StableSort(names, [](const std::string& a, const std::string& b) { return a < b; });
    log.Line({"  installed runtimes in ", layout.installedRuntimesFolder, ": ", std::to_string(names.size()),
              " entries"});
    const bool searchJdks = Searches(criteria.jvmSource, true), searchJres = Searches(criteria.jvmSource, false);
    if (!searchJdks && !searchJres) return jdks;
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.') continue;
        const std::string folder = layout.installedRuntimesFolder + name + layout.separator;
        ReleaseFile release;
        if (!ReadRelease(os, folder, release) || release.version.empty()) {
            log.Line({"    ", folder, ": no release file with JAVA_VERSION"});
            continue;
        }
        const bool isJdk = os.PathExists(folder + layout.compilerMarker);
        if (!Searches(criteria.jvmSource, isJdk)) continue;
        JreCandidate c;
        c.version = JreVersion::Parse(release.version, 0);
        if (!c.version.InRange(criteria.minVersion, criteria.maxVersion)) {
            log.Line({"    ", folder, ": version ", release.version, " outside the range"});
            continue;
        }
        c.home = isJdk ? folder + layout.jdkRuntimeFolder : folder;
        c.jdk = isJdk;
        c.preferredKind = Favours(criteria.jvmSource, isJdk);
        // A JDK's runtime folder has a release file of its own only when it
        // is the JDK's home.
        c.releaseRead = !*layout.jdkRuntimeFolder || !isJdk;
        c.release = std::move(release);
        if (log.Tracing()) log.Line({"    candidate ", DescribeCandidate(c)});
        (isJdk ? jdks : jres).push_back(c);
    }
    jdks.insert(jdks.end(), jres.begin(), jres.end());
    return jdks;
}

}  // namespace launcher
