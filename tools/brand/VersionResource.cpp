#include "VersionResource.h"

#include "Text.h"
#include "support/Text.h"

namespace brand {

using launcher::EqualsIgnoringAsciiCase;

namespace {

constexpr size_t kMaxDepth = 8;
constexpr char16_t kRootKey[] = u"VS_VERSION_INFO";
constexpr char16_t kStringFileInfo[] = u"StringFileInfo";
constexpr char16_t kVarFileInfo[] = u"VarFileInfo";
constexpr char16_t kTranslation[] = u"Translation";
constexpr char16_t kUsEnglishUnicode[] = u"040904B0";

uint64_t Align4(uint64_t value) { return (value + 3) & ~uint64_t{3}; }

// Reads the block at [offset, end of its wLength) of `data`.
Result<VersionBlock> ReadBlock(ByteView data, uint64_t offset, size_t depth) {
    if (depth > kMaxDepth) return Failure{"the version resource nests too deeply"};
    uint16_t length = 0, valueLength = 0, type = 0;
    if (!data.U16(offset, length) || !data.U16(offset + 2, valueLength) || !data.U16(offset + 4, type))
        return Failure{"a version block header is cut off"};
    if (length < 6 || !data.Has(offset, length)) return Failure{"a version block's length runs past its parent"};
    const uint64_t end = offset + length;
    VersionBlock block;
    block.type = type;
    block.valueLength = valueLength;
    uint64_t at = offset + 6;
    for (;;) {
        uint16_t unit = 0;
        if (at + 2 > end || !data.U16(at, unit)) return Failure{"a version block's key has no end"};
        at += 2;
        if (unit == 0) break;
        block.key += static_cast<char16_t>(unit);
    }
    at = Align4(at);
    // Text values are counted in characters, though some writers count
    // bytes; either way a value ends where the block does.
    uint64_t valueBytes = type == 1 ? uint64_t{valueLength} * 2 : valueLength;
    if (at > end) at = end;
    if (valueBytes > end - at) valueBytes = end - at;
    block.value = data.Copy(at, valueBytes);
    at = Align4(at + valueBytes);
    while (at < end) {
        Result<VersionBlock> child = ReadBlock(data.Sub(0, end), at, depth + 1);
        if (!child.ok()) return child;
        uint16_t childLength = 0;
        data.U16(at, childLength);
        block.children.push_back(std::move(child.value()));
        at = Align4(at + childLength);
    }
    return block;
}

Status WriteBlock(const VersionBlock& block, Bytes& out) {
    const size_t start = out.size();
    AppendU16(out, 0);
    AppendU16(out, block.valueLength);
    AppendU16(out, block.type);
    AppendText(out, block.key);
    AppendU16(out, 0);
    PadTo(out, 4);
    out.insert(out.end(), block.value.begin(), block.value.end());
    for (const VersionBlock& child : block.children) {
        PadTo(out, 4);
        Status status = WriteBlock(child, out);
        if (!status.ok()) return status;
    }
    const size_t length = out.size() - start;
    if (length > 0xFFFF)
        return Failure{"the version block \"" + Printable(block.key) + "\" would be " + std::to_string(length) +
                       " bytes; at most 65535 fit"};
    PutU16(out, start, static_cast<uint16_t>(length));
    return {};
}

VersionBlock TextBlock(const std::u16string& key, const std::u16string& text) {
    VersionBlock block;
    block.key = key;
    block.type = 1;
    block.valueLength = static_cast<uint16_t>(text.size() + 1);
    AppendText(block.value, text);
    AppendU16(block.value, 0);
    return block;
}

void SetText(VersionBlock& table, const std::u16string& key, const std::u16string& text) {
    VersionBlock replacement = TextBlock(key, text);
    for (VersionBlock& child : table.children) {
        if (EqualsIgnoringAsciiCase(child.key, key)) {
            replacement.key = child.key;
            child = std::move(replacement);
            return;
        }
    }
    table.children.push_back(std::move(replacement));
}

Bytes FixedFileInfo(const VersionNumber& version) {
    Bytes info;
    AppendU32(info, kFixedFileInfoSignature);
    AppendU32(info, 0x00010000);  // structure version 1.0
    AppendU32(info, version.High());
    AppendU32(info, version.Low());
    AppendU32(info, version.High());
    AppendU32(info, version.Low());
    AppendU32(info, 0x3F);     // VS_FFI_FILEFLAGSMASK
    AppendU32(info, 0);        // no flags
    AppendU32(info, 0x40004);  // VOS_NT_WINDOWS32
    AppendU32(info, 1);        // VFT_APP
    AppendU32(info, 0);
    AppendU32(info, 0);  // no file date
    AppendU32(info, 0);
    return info;
}

VersionBlock Block(const std::u16string& key, uint16_t type) {
    VersionBlock block;
    block.key = key;
    block.type = type;
    return block;
}

VersionBlock TranslationBlock() {
    VersionBlock translation = Block(kTranslation, 0);
    translation.valueLength = 4;
    AppendU16(translation.value, 0x0409);
    AppendU16(translation.value, 1200);
    return translation;
}

VersionTexts WithVersionTexts(const std::optional<VersionNumber>& version, const VersionTexts& texts) {
    VersionTexts all = texts;
    if (version) {
        all.emplace_back(u"FileVersion", version->Text());
        all.emplace_back(u"ProductVersion", version->Text());
    }
    return all;
}

}  // namespace

std::u16string VersionNumber::Text() const {
    std::u16string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) text += u'.';
        for (char c : std::to_string(parts[i])) text += static_cast<char16_t>(c);
    }
    return text;
}

Result<VersionNumber> ParseVersionNumber(const std::string& text) {
    const std::string wanted = "\"" + text + "\" is not a version: give one to four numbers 0..65535 separated by dots, "
                                             "such as 1.2 or 1.2.3.4";
    VersionNumber version;
    size_t part = 0, digits = 0;
    uint32_t value = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            if (digits == 0 || part == 4) return Failure{wanted};
            version.parts[part++] = static_cast<uint16_t>(value);
            value = 0;
            digits = 0;
        } else if (text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<uint32_t>(text[i] - '0');
            ++digits;
            if (value > 0xFFFF) return Failure{wanted};
        } else {
            return Failure{wanted};
        }
    }
    return version;
}

VersionBlock* VersionBlock::Child(const std::u16string& childKey) {
    for (VersionBlock& child : children)
        if (EqualsIgnoringAsciiCase(child.key, childKey)) return &child;
    return nullptr;
}

std::u16string BlockText(const VersionBlock& block) {
    std::u16string text;
    for (size_t i = 0; i + 1 < block.value.size(); i += 2) {
        const auto unit = static_cast<char16_t>(block.value[i] | block.value[i + 1] << 8);
        if (unit == 0) break;
        text += unit;
    }
    return text;
}

Result<VersionBlock> ReadVersionInfo(ByteView data) {
    Result<VersionBlock> root = ReadBlock(data, 0, 0);
    if (!root.ok()) return root;
    if (root.value().key != kRootKey) return Failure{"the version resource does not start with VS_VERSION_INFO"};
    const Bytes& fixed = root.value().value;
    uint32_t signature = 0;
    if (fixed.size() != kFixedFileInfoSize || root.value().valueLength != kFixedFileInfoSize ||
        !ByteView(fixed).U32(0, signature) || signature != kFixedFileInfoSignature)
        return Failure{"the version resource has no VS_FIXEDFILEINFO"};
    // The blocks that brand adds to or edits: StringFileInfo holds tables,
    // the tables hold texts, VarFileInfo holds the translation; none of them
    // but the texts has a value.
    for (const VersionBlock& child : root.value().children) {
        const bool strings = EqualsIgnoringAsciiCase(child.key, kStringFileInfo);
        if (!strings && !EqualsIgnoringAsciiCase(child.key, kVarFileInfo)) continue;
        if (child.valueLength != 0) return Failure{"the version resource's " + Printable(child.key) + " has a value"};
        if (!strings) continue;
        for (const VersionBlock& table : child.children) {
            if (table.valueLength != 0)
                return Failure{"the version resource's string table \"" + Printable(table.key) + "\" has a value"};
            for (const VersionBlock& text : table.children)
                if (!text.children.empty())
                    return Failure{"the version resource's text \"" + Printable(text.key) + "\" has blocks inside"};
        }
    }
    return root;
}

Result<Bytes> WriteVersionInfo(const VersionBlock& root) {
    Bytes out;
    Status status = WriteBlock(root, out);
    if (!status.ok()) return Failure{status.error()};
    return out;
}

VersionBlock NewVersionInfo(const VersionNumber& version, const VersionTexts& texts) {
    VersionBlock root = Block(kRootKey, 0);
    root.value = FixedFileInfo(version);
    root.valueLength = static_cast<uint16_t>(root.value.size());
    VersionBlock table = Block(kUsEnglishUnicode, 1);
    for (const auto& [key, text] : WithVersionTexts(version, texts)) SetText(table, key, text);
    VersionBlock strings = Block(kStringFileInfo, 1);
    strings.children.push_back(std::move(table));
    VersionBlock variables = Block(kVarFileInfo, 1);
    variables.children.push_back(TranslationBlock());
    root.children.push_back(std::move(strings));
    root.children.push_back(std::move(variables));
    return root;
}

Status EditVersionInfo(VersionBlock& root, const std::optional<VersionNumber>& version, const VersionTexts& texts) {
    if (root.value.size() != kFixedFileInfoSize) return Failure{"the version resource has no VS_FIXEDFILEINFO"};
    if (version) {
        PutU32(root.value, 8, version->High());
        PutU32(root.value, 12, version->Low());
        PutU32(root.value, 16, version->High());
        PutU32(root.value, 20, version->Low());
    }
    VersionBlock* strings = root.Child(kStringFileInfo);
    if (strings == nullptr) {
        // Before VarFileInfo, where resource compilers put it.
        root.children.insert(root.children.begin(), Block(kStringFileInfo, 1));
        strings = &root.children.front();
    }
    if (strings->children.empty()) strings->children.push_back(Block(kUsEnglishUnicode, 1));
    const VersionTexts all = WithVersionTexts(version, texts);
    for (VersionBlock& table : strings->children)
        for (const auto& [key, text] : all) SetText(table, key, text);
    VersionBlock* variables = root.Child(kVarFileInfo);
    if (variables == nullptr) {
        root.children.push_back(Block(kVarFileInfo, 1));
        variables = &root.children.back();
    }
    if (variables->Child(kTranslation) == nullptr) variables->children.push_back(TranslationBlock());
    return {};
}

}  // namespace brand
