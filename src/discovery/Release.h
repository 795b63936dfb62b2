// The `release` file at the top of a Java home, which names its version.
#pragma once

#include <cstddef>
#include <string>

#include "support/Os.h"

namespace launcher {

// Release files are a few kilobytes; a larger one is not a release file.
constexpr size_t kReleaseFileLimit = 64 * 1024;

// The value of `key` (JAVA_VERSION, JVM_VARIANT...) in a release file's
// contents, its quotes removed; false when it has none.
bool ReleaseValue(const std::string& contents, const std::string& key, std::string& value);
// The JAVA_VERSION of a release file's contents; false when it has none.
bool ReleaseVersion(const std::string& contents, std::string& version);

// The JAVA_VERSION of the release file of `home` (which ends in a
// separator); false when there is no such file or it names no version.
bool ReadReleaseVersion(Os& os, const std::string& home, std::string& version);

}  // namespace launcher
