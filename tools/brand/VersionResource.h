// Version resources (VS_VERSIONINFO): reading, editing and writing the block tree, and version numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Bytes.h"
#include "Result.h"

namespace brand {

// A version A.B.C.D, each part 0..65535.
struct VersionNumber {
    std::array<uint16_t, 4> parts{};

    std::u16string Text() const;  // always four parts: "1.2.0.0"
    uint32_t High() const { return uint32_t{parts[0]} << 16 | parts[1]; }
    uint32_t Low() const { return uint32_t{parts[2]} << 16 | parts[3]; }
};

// One to four decimal numbers separated by dots; missing trailing parts are 0.
Result<VersionNumber> ParseVersionNumber(const std::string& text);

// One block of a version resource: a key, a value, and child blocks.
struct VersionBlock {
    std::u16string key;
    uint16_t type = 0;         // 1 for text, 0 for binary
    uint16_t valueLength = 0;  // as stored: characters for text, bytes for binary
    Bytes value;
    std::vector<VersionBlock> children;

    VersionBlock* Child(const std::u16string& childKey);  // the first with that key, letters of any case
};

constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
constexpr size_t kFixedFileInfoSize = 52;

// The block tree of a version resource.
Result<VersionBlock> ReadVersionInfo(ByteView data);

// The resource bytes of a block tree; fails when a block outgrows the 64 KiB
// that its length field can say.
Result<Bytes> WriteVersionInfo(const VersionBlock& root);

// The texts of one StringFileInfo table, by key.
using VersionTexts = std::vector<std::pair<std::u16string, std::u16string>>;

// A new version resource: VS_FIXEDFILEINFO with `version` as file and
// product version, a StringFileInfo table 040904B0 with `texts` and the
// version strings, and the translation 0x0409 / 1200.
VersionBlock NewVersionInfo(const VersionNumber& version, const VersionTexts& texts);

// Changes to an existing version resource: the numbers (when given) in the
// fixed part and as FileVersion and ProductVersion, and the texts, in every
// StringFileInfo table (a 040904B0 table and its translation are added when
// there is none). Other blocks and texts stay as they are.
Status EditVersionInfo(VersionBlock& root, const std::optional<VersionNumber>& version, const VersionTexts& texts);

// The text of a String block (up to its first NUL).
std::u16string BlockText(const VersionBlock& block);

}  // namespace brand
