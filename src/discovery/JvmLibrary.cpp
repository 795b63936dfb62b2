// The JVM variants of a Java home, tried in the order the JVM type sets.
#include "discovery/JvmLibrary.h"

#include "discovery/Architecture.h"

namespace launcher {

namespace {

// Enough for the DOS header, the PE header's offset and its machine field.
constexpr size_t kHeaderBytes = 4096;

}  // namespace

JvmLibraryFile FindJvmLibrary(Os& os, const RuntimeLayout& layout, const std::string& home, JvmType type,
                              const SearchLog* log) {
    JvmLibraryFile found;
    struct Variant {
        const char* relative;
        bool server;
    };
    const Variant server{layout.serverVm, true}, client{layout.clientVm, false}, classic{layout.classicVm, false},
        hotspot{layout.hotspotVm, false};
    Variant order[4];
    int count = 0;
    switch (type) {
    case JvmType::Server:
        order[count++] = server;
        break;
    case JvmType::FavorServer:
        order[count++] = server;
        order[count++] = client;
        order[count++] = classic;
        order[count++] = hotspot;
        break;
    case JvmType::Default:
        order[count++] = client;
        order[count++] = classic;
        order[count++] = hotspot;
        order[count++] = server;
        break;
    }
    for (int k = 0; k < count; ++k) {
        if (!*order[k].relative) continue;
        const std::string path = home + order[k].relative;
        if (!os.PathExists(path)) continue;
        std::string header;
        const uint16_t machine = os.ReadFilePrefix(path, kHeaderBytes, header) ? LibraryMachine(header)
                                                                                : kMachineUnknown;
        if (machine != kMachineUnknown && machine != NativeMachine()) {
            found.foreign.push_back(ForeignLibrary{path, machine});
            if (log)
                log->Line({"    ", path, ": built for ", MachineName(machine), ", not for ",
                           MachineName(NativeMachine()), ": passed over"});
            continue;
        }
        if (log) log->Line({"    ", path, ": found"});
        found.path = path;
        found.serverVm = order[k].server;
        found.machine = machine;
        return found;
    }
    if (log) log->Line({"    no JVM library for JVM type ", JvmTypeName(type), " in ", home});
    return found;
}

std::string LocateJvmLibrary(Os& os, const RuntimeLayout& layout, const std::string& home, JvmType type,
                             const SearchLog* log) {
    return FindJvmLibrary(os, layout, home, type, log).path;
}

bool HasJavaRuntime(Os& os, const RuntimeLayout& layout, const std::string& home) {
    return os.PathExists(home + layout.runtimeMarker);
}

}  // namespace launcher
