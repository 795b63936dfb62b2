// Reading one entry of a ZIP archive (a jar), stored or deflated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace launcher {

// Where an entry's data lies in its archive, from the central directory.
struct ZipEntry {
    uint64_t localHeader = 0;  // offset of the entry's local header
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint16_t method = 0;  // 0 stored, 8 deflated
};

// The central directory's record of `name` (compared exactly), found from
// the last bytes of an archive of `archiveSize` bytes: `tail` holds its
// final `tail.size()` bytes, which reach back to the end-of-directory record
// (the last 64 KiB and 22 bytes suffice) and, when the directory is small,
// to the directory itself. False when the bytes are no archive, the name is
// not in it, or the directory lies before `tail` (then `directoryStart`
// says where to read from).
bool FindZipEntry(const std::string& tail, uint64_t archiveSize, const std::string& name, ZipEntry& entry,
                  uint64_t& directoryStart);

// The length of an entry's local header at the start of `header` (at least
// 30 bytes), so that its data follows; 0 when it is no local header.
size_t ZipLocalHeaderLength(const std::string& header);

// Unpacks an entry's data: stored or deflated (RFC 1951), at most `limit`
// bytes out. False for any other method, for damaged data, or when the data
// is larger than its record or the limit says.
bool UnpackZipEntry(const ZipEntry& entry, const std::string& data, size_t limit, std::string& contents);

}  // namespace launcher
