// The few file operations brand needs, with UTF-8 names on every system (UTF-16 underneath on Windows).
// Failures say what went wrong without naming the file; the caller names it.
#pragma once

#include <cstdint>
#include <string>

#include "Bytes.h"
#include "Result.h"

namespace brand {

// The whole file; fails past `limit` bytes.
Result<Bytes> ReadWholeFile(const std::string& path, uint64_t limit);

// Creates `path`, which must not exist yet, with `bytes`; on POSIX systems
// with the permission bits of `modeFrom`.
Status WriteNewFile(const std::string& path, const Bytes& bytes, const std::string& modeFrom);

// Moves `from` to `to`, replacing a file there.
Status MoveReplacing(const std::string& from, const std::string& to);

void RemoveFile(const std::string& path);

// True when both names lead to one existing file.
bool SameFile(const std::string& a, const std::string& b);

// The last component of a path: after the last '/' (or '\\' and ':' on Windows).
std::string FileName(const std::string& path);

// A name beside `path` that no other brand run uses at the same time.
std::string TemporaryNameBeside(const std::string& path);

// Writes UTF-8 text to standard error (as UTF-16 to a Windows console).
void PrintError(const std::string& text);
void PrintOutput(const std::string& text);

}  // namespace brand
