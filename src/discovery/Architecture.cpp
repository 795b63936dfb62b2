// Reading the target machine of a PE or ELF library.
#include "discovery/Architecture.h"

#include "support/Text.h"

namespace launcher {

bool IsPortableExecutable(const std::string& header) {
    if (header.size() < 0x40 || header[0] != 'M' || header[1] != 'Z') return false;
    const uint32_t pe = LittleEndian(header, 0x3c, 4);
    return pe <= header.size() && header.size() - pe >= 6 && header.compare(pe, 4, std::string("PE\0\0", 4)) == 0;
}

uint16_t LibraryMachine(const std::string& header) {
    if (IsPortableExecutable(header))
        return static_cast<uint16_t>(LittleEndian(header, LittleEndian(header, 0x3c, 4) + 4, 2));
    if (header.size() >= 20 && header.compare(0, 4, "\x7f" "ELF") == 0 && header[5] == 1) {  // little-endian
        switch (LittleEndian(header, 18, 2)) {
        case 3: return kMachineX86;
        case 62: return kMachineX64;
        case 183: return kMachineArm64;
        default: return static_cast<uint16_t>(0xe000 | LittleEndian(header, 18, 2));  // another, named by its code
        }
    }
    return kMachineUnknown;
}

uint16_t NativeMachine() {
#if defined(__x86_64__) || defined(_M_X64)
    return kMachineX64;
#elif defined(__i386__) || defined(_M_IX86)
    return kMachineX86;
#elif defined(__aarch64__) || defined(_M_ARM64)
    return kMachineArm64;
#else
    return kMachineUnknown;
#endif
}

std::string MachineName(uint16_t machine) {
    switch (machine) {
    case kMachineX86: return "32-bit (x86)";
    case kMachineX64: return "64-bit (x64)";
    case kMachineArm64: return "ARM64";
    default: return "machine 0x" + HexDigits(machine, 4);
    }
}

}  // namespace launcher
