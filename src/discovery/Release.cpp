// Reading a Java home's release file.
#include "discovery/Release.h"

namespace launcher {

bool ReleaseValue(const std::string& contents, const std::string& name, std::string& value) {
    const std::string key = name + "=";
    size_t lineStart = 0;
    while (lineStart < contents.size()) {
        size_t lineEnd = contents.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = contents.size();
        if (contents.compare(lineStart, key.size(), key) == 0 && lineEnd - lineStart >= key.size()) {
            size_t valueStart = lineStart + key.size(), valueEnd = lineEnd;
            if (valueEnd > valueStart && contents[valueEnd - 1] == '\r') --valueEnd;
            if (valueEnd - valueStart >= 2 && contents[valueStart] == '"' && contents[valueEnd - 1] == '"') {
                ++valueStart;
                --valueEnd;
            }
            if (valueEnd == valueStart) return false;
            value = contents.substr(valueStart, valueEnd - valueStart);
            return true;
        }
        lineStart = lineEnd + 1;
    }
    return false;
}

bool ReleaseVersion(const std::string& contents, std::string& version) {
    return ReleaseValue(contents, "JAVA_VERSION", version);
}

ReleaseFile ParseRelease(const std::string& contents) {
    ReleaseFile release;
    ReleaseValue(contents, "JAVA_VERSION", release.version);
    ReleaseValue(contents, "JVM_VARIANT", release.vmVariant);
    ReleaseValue(contents, "MODULES", release.modules);
    return release;
}

bool ListsModule(const ReleaseFile& release, const std::string& module) {
    const std::string& list = release.modules;
    for (size_t at = list.find(module); at != std::string::npos; at = list.find(module, at + 1)) {
        const size_t end = at + module.size();
        if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' ')) return true;
    }
    return false;
}

bool ReadRelease(Os& os, const std::string& home, ReleaseFile& release) {
    std::string contents;
    if (!os.ReadFilePrefix(home + "release", kReleaseFileLimit, contents)) return false;
    release = ParseRelease(contents);
    return true;
}

bool ReadReleaseVersion(Os& os, const std::string& home, std::string& version) {
    std::string contents;
    return os.ReadFilePrefix(home + "release", kReleaseFileLimit, contents) && ReleaseVersion(contents, version);
}

}  // namespace launcher
