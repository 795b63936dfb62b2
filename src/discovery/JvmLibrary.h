// Finding the JVM library inside a Java home.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "discovery/JavaRuntime.h"
#include "settings/Settings.h"
#include "support/Os.h"
#include "support/RuntimeLayout.h"
#include "support/Trace.h"

namespace launcher {

// The trace a search writes as it goes.
struct SearchLog {
    const Trace* trace = nullptr;

    bool Tracing() const { return trace && trace->On(); }
    void Line(std::initializer_list<std::string_view> pieces) const {
        if (trace) trace->Line(pieces);
    }
    void Line(std::string_view text) const { Line({text}); }
};

// A JVM library found in a home.
struct JvmLibraryFile {
    // Empty when the home has none of the wanted type.
    std::string path;
    bool serverVm = false;
    // From its header; kMachineUnknown when it is neither PE nor ELF (the
    // loader then says what is wrong with it).
    uint16_t machine = 0;
    // Libraries of the home passed over because they are built for another
    // processor.
    std::vector<ForeignLibrary> foreign;
};

// The JVM library of `home` (which ends in a separator) for `type`. A
// library whose header names another processor than the launcher's own
// never qualifies: it is passed over, and named in the result.
JvmLibraryFile FindJvmLibrary(Os& os, const RuntimeLayout& layout, const std::string& home, JvmType type,
                              const SearchLog* log = nullptr);
// The same, its path alone (empty when there is none).
std::string LocateJvmLibrary(Os& os, const RuntimeLayout& layout, const std::string& home, JvmType type,
                             const SearchLog* log = nullptr);

// Whether `home` holds the runtime's marker library (bin\java.dll).
bool HasJavaRuntime(Os& os, const RuntimeLayout& layout, const std::string& home);

}  // namespace launcher
