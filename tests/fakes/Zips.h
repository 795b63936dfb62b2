// ZIP archives for the tests, as jar tools write them, compressed by zlib.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

struct Member {
    std::string name, data;
    uint16_t method;  // 0 stored, 8 deflated (with zlib's default level)
};

// Raw deflate (no zlib header) of `data` with the given level and strategy.
std::string Deflate(const std::string& data, int level, int strategy = Z_DEFAULT_STRATEGY);

// An archive: local headers and data, the central directory, the end record
// and an optional comment. No CRCs: the launcher does not check them.
std::string Archive(const std::vector<Member>& members, const std::string& comment = "");

}  // namespace launcher
