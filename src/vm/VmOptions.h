// The JVM option list and the process environment prepared for the VM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "discovery/JavaRuntime.h"
#include "settings/Settings.h"
#include "support/Os.h"
#include "support/RuntimeLayout.h"

namespace launcher {

// The environment the launch sets up, in this order: KX_APP_HOME, the
// executable's folder without a trailing separator, before any setting is
// expanded; KX_JVM_PATH and KX_JVM_HOME, naming the runtime, before the VM's
// options are built; and last "System Path" added to the search path, after
// the library path option took the search path as it was. Its folders also
// join the search for what the application's native libraries depend on
// (Os::AddLibraryFolder): ExtendSearchPath returns those that could not.
void SetApplicationHome(Os& os, const RuntimeLayout& layout, const std::string& executableFolder);
void SetRuntimeVariables(Os& os, const JavaRuntime& runtime);
// The section "Environment", set right after KX_APP_HOME: each value
// expanded as it is set, so that a later one can name an earlier one; an
// empty value removes the variable.
void SetEnvironmentSettings(Os& os, const EnvironmentSettings& environment);
std::vector<std::string> ExtendSearchPath(Os& os, const RuntimeLayout& layout, const VmSettings& settings);

// The options the VM is created with, built once as typed fields. The
// startup cache keys on them and the code-page step carries them; only the
// VM's creation flattens them into option strings (OptionTexts).
struct VmOptionSet {
    // The class path's entries, expanded and their wildcards listed.
    std::vector<std::string> classPath;
    // The module path's entries: "Module Path" (expanded, wildcards listed
    // as in the class path), then those of each --module-path of the
    // parameters, which the VM would otherwise take only the last of. None:
    // the option is not given.
    std::vector<std::string> modulePath;
    // "Main Module"'s module, resolved at boot with the VM's modules
    // (--add-modules=); empty for a class-path launch.
    std::string mainModule;
    // What a jar's manifest asks for (--add-opens=... and the like).
    std::vector<std::string> manifest;
    // "Virtual Machine Parameters", the application's then the user's: quotes
    // stripped, memory shares applied, spaced options joined, expanded.
    std::vector<std::string> parameters;
    // java.library.path's entries; none: the option is not given.
    std::vector<std::string> libraryPath;
    // The startup cache's own options.
    std::vector<std::string> cache;
    // sun.java.command, as java gives it: what was launched (the main class,
    // the jar or the module), then main's arguments; joined by spaces. None:
    // the property is not given.
    std::vector<std::string> command;
    // Where a fatal error's report goes (-XX:ErrorFile), when the launch
    // chose it.
    std::vector<std::string> errorReport;
};

// The options as the VM takes them, in order: the class path, the command
// (before the parameters, so that a -Dsun.java.command of the user's wins),
// the module path and the main module, the manifest's, the parameters, the
// library path, the cache's and the error report's.
std::vector<std::string> OptionTexts(const VmOptionSet& options, const RuntimeLayout& layout);

// What the options are built from.
struct OptionSources {
    const VmSettings& settings;
    // The class path's entries (ClassPathEntries, once).
    const std::vector<std::string>& classPath;
    const JavaRuntime& runtime;
    // Ends in a separator.
    const std::string& executableFolder;
    const std::vector<std::string>& manifest;
};

// The option that gives the VM the module path.
constexpr const char* kModulePathOption = "--module-path=";

// The option set: the parameters expanded, the module path ("Module Path"
// and the parameters' --module-path joined into one), and the library path
// when one is set: on Windows the setting, the executable's folder, the
// current folder, the search path and the runtime's lib folder; on Linux the
// setting (split at ';' and ':'), the executable's folder, then what the
// runtime would take without the option: LD_LIBRARY_PATH's folders and the
// system's.
VmOptionSet BuildVmOptions(Os& os, const RuntimeLayout& layout, const OptionSources& sources);

// sun.java.command's pieces: `launched` (the main class in dot form, the
// jar's path in jar mode, or the module), then the arguments of main.
std::vector<std::string> JavaCommand(const std::string& launched, const std::vector<std::string>& arguments);

// The entries of an expanded class path. An entry whose last component is
// `*` or `*.jar` stands for the .jar files of its folder (names compared
// without case on Windows), in name order, not recursively; a folder without
// any adds no entry (see EntryNamingNothing). Entries are separated by
// ';', elsewhere than Windows by ':' as well.
std::vector<std::string> ClassPathEntries(Os& os, const RuntimeLayout& layout, const std::string& classPath);
// The one entry given when the class path has none (a wildcard whose folder
// holds no jar): an empty class path, and no option at all, make the
// runtime (17 and 25 alike) read classes from the current folder, which is
// wherever the user started the application. The entry is a name beside the
// executable that nothing makes: a name below the executable, which is a
// file, could never exist either, but the runtimes' class-data archiving
// refuses a class path entry that is no folder's, and a missing one it
// takes.
std::string EntryNamingNothing(const RuntimeLayout& layout, const std::string& executable);
// The entries joined with the system's list separator.
std::string JoinClassPath(const RuntimeLayout& layout, const std::vector<std::string>& entries);

// "--add-opens X" and the other options the java command line takes with
// the value as the next word, joined into the "--add-opens=X" form the VM
// takes ("-p X" is "--module-path=X"). An option name at the very end stays
// as it is, for the VM to refuse.
std::vector<std::string> JoinSpacedOptions(const std::vector<std::string>& parameters);

// The pieces of "Virtual Machine Parameters", appended to `parameters`, each
// with its quotes stripped and a memory percentage rewritten.
void SplitVmParameters(const std::string& text, uint64_t physicalMemory, std::vector<std::string>& parameters);
size_t FindParameterEnd(const std::string& text, size_t start);
std::string StripQuotes(const std::string& parameter);
bool IsMemoryPercentage(const std::string& parameter);
// -Xmx25P -> -Xmx131072K with 512 MB of physical memory.
std::string ApplyMemoryPercentage(const std::string& parameter, uint64_t physicalMemory);

}  // namespace launcher
