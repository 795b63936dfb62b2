// Collecting the runtimes registered in the registry.
#include "discovery/RegistrySearch.h"

#include "discovery/Release.h"

namespace launcher {

namespace {

bool ReadText(Os& os, const std::string& keyPath, const char* valueName, std::string& text) {
    std::string data;
    if (!os.RegistryValue(keyPath, valueName, data) || data.empty()) return false;
    text = TextOfValue(data);
    return true;
}

// The home text a version's sub-key records, by the source's convention.
bool ReadHomeText(Os& os, const RegistrySource& source, const std::string& key, std::string& text) {
    switch (source.home) {
    case HomeValue::JavaHome: return ReadText(os, key, "JavaHome", text);
    case HomeValue::MsiPath:
        for (const char* below : {"\\hotspot\\MSI", "\\openj9\\MSI", "\\MSI"})
            if (ReadText(os, key + below, "Path", text)) return true;
        return false;
    case HomeValue::InstallationPath: return ReadText(os, key, "InstallationPath", text);
    }
    return false;
}

}  // namespace

std::string TextOfValue(const std::string& data) {
    const size_t nul = data.find('\0');
    return nul == std::string::npos ? data : data.substr(0, nul);
}

void CollectRegistryCandidates(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria,
                               const RegistrySource& source, SearchLog& log, std::vector<JreCandidate>& candidates) {
    std::vector<std::string> names;
    if (!os.RegistrySubKeys(source.keyPath, names)) return;
    log.Line({"  registry key HKLM\\", source.keyPath, ": ", std::to_string(names.size()), " sub-keys"});
    for (const std::string& name : names) {
        const std::string key = source.keyPath + name;
        JreCandidate c;
        c.version = JreVersion::Parse(name, 0);
        std::string text;
        bool recorded = false, read = false;
        if (source.home == HomeValue::InstallationPath) {
            // Such keys are named after the major version alone (zulu-17):
            // the runtime's release file tells the whole version.
            read = true;
            recorded = ReadHomeText(os, source, key, text) && !text.empty();
            std::string releaseVersion;
            if (recorded && ReadReleaseVersion(os, WithTrailingSeparator(text, layout), releaseVersion))
                c.version = JreVersion::Parse(releaseVersion, 0);
        }
        if (!c.version.InRange(criteria.minVersion, criteria.maxVersion)) {
            log.Line({"    ", name, ": version ", c.version.Text(), " outside the range"});
            continue;
        }
        if (!read) recorded = ReadHomeText(os, source, key, text) && !text.empty();
        // An empty text would make the home a bare separator, the root of
        // the current drive: such a value names no runtime.
        if (!recorded) {
            log.Line({"    ", key, ": no home recorded"});
            continue;
        }
        c.home = WithTrailingSeparator(text, layout);
        if (source.appendJre) c.home += layout.jdkRuntimeFolder;
        c.jdk = source.jdk;
        c.preferredKind = Favours(criteria.jvmSource, source.jdk);
        if (log.Tracing()) log.Line({"    ", name, ": candidate ", DescribeCandidate(c)});
        candidates.push_back(c);
    }
}

}  // namespace launcher
