// The `release` file at the top of a Java home, which names its version, its
// VM and its modules.
#pragma once

#include <cstddef>
#include <string>

#include "support/Os.h"

namespace launcher {

// Release files are a few kilobytes; a larger one is not a release file.
constexpr size_t kReleaseFileLimit = 64 * 1024;

// What a release file says, read once.
struct ReleaseFile {
    // JAVA_VERSION; empty when it names none.
    std::string version;
    // JVM_VARIANT; most OpenJDK builds do not name one.
    std::string vmVariant;
    // MODULES, the modules of the runtime's image (a jlink image's own among
    // them), separated by spaces as the file lists them; empty when it lists
    // none.
    std::string modules;
};

// Whether the release file lists `module` among the runtime's modules.
bool ListsModule(const ReleaseFile& release, const std::string& module);

// The value of `key` (JAVA_VERSION, JVM_VARIANT...) in a release file's
// contents, its quotes removed; false when it has none.
bool ReleaseValue(const std::string& contents, const std::string& key, std::string& value);
// The JAVA_VERSION of a release file's contents; false when it has none.
bool ReleaseVersion(const std::string& contents, std::string& version);
// Every value a launch uses of a release file's contents.
ReleaseFile ParseRelease(const std::string& contents);

// The release file of `home` (which ends in a separator); false when there
// is no such file.
bool ReadRelease(Os& os, const std::string& home, ReleaseFile& release);
// The JAVA_VERSION of the release file of `home`; false when there is no
// such file or it names no version.
bool ReadReleaseVersion(Os& os, const std::string& home, std::string& version);

}  // namespace launcher
