// The search order: the configured folder, beside the executable, installed
// runtimes and JAVA_HOME. A function of the criteria that returns the
// runtime chosen, as one record, or why there is none; it shows nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "discovery/JavaRuntime.h"
#include "discovery/JvmLibrary.h"
#include "settings/Settings.h"
#include "support/Texts.h"
#include "support/Trace.h"

namespace launcher {

struct RuntimeSearch {
    bool found = false;
    // The runtime chosen, when one was.
    JavaRuntime runtime;
    // What was passed over because it cannot be loaded by this launcher, in
    // the order met: the not-found text names the last one's processor.
    std::vector<ForeignLibrary> foreign;

    bool Found() const { return found; }
};

// Tries "JRE Path", the runtime beside the executable (in `executableFolder`,
// which ends in a separator), the installed runtimes (the registry on
// Windows) and JAVA_HOME, in this order; writes each decision to `trace`.
RuntimeSearch FindRuntime(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria,
                          const std::string& executableFolder, const Trace& trace);

// The record of the runtime in `home` (which ends in a separator) whose
// library the search found: its release file is read here, once.
JavaRuntime RuntimeAt(Os& os, const RuntimeLayout& layout, const std::string& home, const JvmLibraryFile& library,
                      RuntimeOrigin origin);

// The installed runtime chosen: from the registry on Windows (the JavaSoft
// keys, then those of current runtimes), from the runtimes folder
// elsewhere; none found when none qualifies.
RuntimeSearch FindInstalledRuntime(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria,
                                   SearchLog& log);

// The private runtime beside the executable, or false.
bool FindBesideExecutable(Os& os, const RuntimeLayout& layout, const std::string& executableFolder,
                          std::string& home);
// The runtime that JAVA_HOME names, when its kind is searched and its
// version (from its release file) is within the range.
RuntimeSearch FindFromJavaHome(Os& os, const RuntimeLayout& layout, const SearchCriteria& criteria,
                               SearchLog& log);

// The requirement phrase of the not-found message (texts 217 to 221).
std::string BuildRequirementText(Texts& texts, const JreVersion& minVersion, const JreVersion& maxVersion);
// The not-found message: 206 for a server JVM, 207 otherwise.
std::string BuildNotFoundMessage(Texts& texts, JvmType jvmType, const JreVersion& minVersion, const JreVersion& maxVersion);
// The sentence added to the not-found text when only runtimes for another
// processor were found.
std::string ForeignArchitectureText(Texts& texts, uint16_t foreignMachine);
// The hint added when a JVM library would not load because it is no Windows
// DLL of this launcher's processor (error 193), from its first bytes: which
// kind the launcher needs, and the launcher build for a library of another
// processor (236), or that the file is no Windows DLL at all (237).
void NameLibraryKind(const std::string& header, Message& failure);
// The whole text the user is shown when no runtime fits; `foreign` are the
// libraries the search passed over for their processor.
std::string NotFoundText(Texts& texts, const SearchCriteria& criteria, const std::vector<ForeignLibrary>& foreign);

}  // namespace launcher
