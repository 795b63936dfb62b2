// POSIX only: the kinds of handle the launcher owns (support/Owned.h): file
// descriptors, directory streams and character-set converters.
#pragma once

#include <dirent.h>
#include <iconv.h>
#include <unistd.h>

#include "support/Owned.h"

namespace launcher {

namespace handles {

struct Descriptor {
    using Handle = int;
    static Handle Empty() { return -1; }
    static bool Valid(Handle handle) { return handle >= 0; }
    static bool Close(Handle handle) { return close(handle) == 0; }
};

struct Directory {
    using Handle = DIR*;
    static Handle Empty() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) { return closedir(handle) == 0; }
};

struct Converter {
    using Handle = iconv_t;
    static Handle Empty() { return reinterpret_cast<iconv_t>(-1); }
    static bool Valid(Handle handle) { return handle != Empty(); }
    static bool Close(Handle handle) { return iconv_close(handle) == 0; }
};

}  // namespace handles

using OwnedDescriptor = Owned<handles::Descriptor>;
using OwnedDirectory = Owned<handles::Directory>;
using OwnedConverter = Owned<handles::Converter>;

}  // namespace launcher
