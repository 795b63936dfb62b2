// The search order: the configured folder, beside the executable, installed
// runtimes and JAVA_HOME. A function of the criteria that returns the JVM
// library to load, or why there is none; it shows nothing.
#pragma once

#include <cstdint>
#include <string>

#include "discovery/JvmLibrary.h"
#include "settings/Settings.h"
#include "support/Texts.h"
#include "support/Trace.h"

namespace launcher {

struct RuntimeSearch {
    // The JVM library to load; empty when no source has one.
    std::string jvmPath;
    // When none was found: the machine of a library passed over because it
    // was built for another processor (0 when there was none).
    uint16_t foreignMachine = 0;

    bool Found() const { return !jvmPath.empty(); }
};

// Tries "JRE Path", the runtime beside the executable (in `executableFolder`,
// which ends in a separator), the installed runtimes (the registry on
// Windows) and JAVA_HOME, in this order; writes each decision to `trace`.
RuntimeSearch FindRuntime(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria,
                          const std::string& executableFolder, const Trace& trace);

// The JVM library of the installed runtime chosen: from the registry on
// Windows (the JavaSoft keys, then those of current runtimes), from the
// runtimes folder elsewhere; empty when none qualifies.
std::string FindInstalledRuntime(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria, SearchLog& log);

// The private runtime beside the executable, or false.
bool FindBesideExecutable(Os& os, const RuntimeLayout& layout, const std::string& executableFolder,
                          std::string& home);
// The runtime that JAVA_HOME names, when its kind is searched and its
// version (from its release file) is within the range.
bool FindFromJavaHome(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria, SearchLog& log,
                      std::string& jvmPath);

// The requirement phrase of the not-found message (texts 217 to 221).
std::string BuildRequirementText(Texts& texts, const JreVersion& minVersion, const JreVersion& maxVersion);
// The not-found message: 206 for a server JVM, 207 otherwise.
std::string BuildNotFoundMessage(Texts& texts, JvmType jvmType, const JreVersion& minVersion, const JreVersion& maxVersion);
// The sentence added to the not-found text when only runtimes for another
// processor were found.
std::string ForeignArchitectureText(Texts& texts, uint16_t foreignMachine);
// The whole text the user is shown when no runtime fits.
std::string NotFoundText(Texts& texts, const SearchCriteria& criteria, uint16_t foreignMachine);

}  // namespace launcher
