// The Java runtime a search chose: one record, made once by discovery and
// taken as it is by every later stage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "discovery/Release.h"
#include "settings/JreVersion.h"
#include "support/RuntimeLayout.h"

namespace launcher {

// Where the runtime was found.
enum class RuntimeOrigin { JrePath, BesideExecutable, Installed, JavaHome, ChosenByUser };

struct JavaRuntime {
    // The folder that holds its bin (and lib) folder, ending in a separator.
    // For a JDK of Java 8 and older, its jre folder.
    std::string home;
    // The JVM library to load, inside `home`.
    std::string jvmLibrary;
    // The version its release file (or the registry key that listed it)
    // names; without numbers (count 0) when unknown.
    JreVersion version;
    // The release file, read once by the search; empty fields when it has
    // none.
    ReleaseFile release;
    bool jdk = false;
    // The library is a server VM.
    bool serverVm = false;
    // The processor the library is built for, from its header
    // (kMachineUnknown when the header is neither PE nor ELF).
    uint16_t machine = 0;
    RuntimeOrigin origin = RuntimeOrigin::JrePath;
};

// The home without its trailing separator, as KX_JVM_HOME names it.
std::string HomeFolder(const JavaRuntime& runtime);
// "JRE Path", "beside the executable"... for the trace.
const char* OriginName(RuntimeOrigin origin);
// One line of the trace: the library, the version, the kind, the VM.
std::string DescribeRuntime(const JavaRuntime& runtime);

// A JVM library the search passed over because it cannot be loaded by this
// launcher: it is built for another processor.
struct ForeignLibrary {
    std::string path;
    uint16_t machine = 0;
};

}  // namespace launcher
