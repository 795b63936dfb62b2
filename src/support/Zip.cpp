// ZIP directories and a small inflater, enough to read a jar's manifest.
#include "support/Zip.h"

#include "support/Text.h"

namespace launcher {

namespace {

constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr size_t kEndOfDirectorySize = 22;
constexpr size_t kDirectoryEntrySize = 46;
constexpr size_t kLocalHeaderSize = 30;

// The bits of a deflate stream, least significant first.
class BitReader {
public:
    explicit BitReader(std::string_view data) : data_(data) {}

    // `count` bits (at most 16); sets the failure flag past the end.
    uint32_t Bits(int count) {
        while (available_ < count) {
            if (position_ >= data_.size()) {
                failed_ = true;
                return 0;
            }
            buffer_ |= static_cast<uint32_t>(static_cast<unsigned char>(data_[position_++])) << available_;
            available_ += 8;
        }
        const uint32_t value = buffer_ & ((1u << count) - 1);
        buffer_ >>= count;
        available_ -= count;
        return value;
    }
    // Drops the bits left in the current byte (before a stored block).
    void AlignToByte() {
        buffer_ = 0;
        available_ = 0;
    }
    size_t Position() const { return position_; }
    void Skip(size_t bytes) { position_ += bytes; }
    bool Failed() const { return failed_; }

private:
    std::string_view data_;
    size_t position_ = 0;
    uint32_t buffer_ = 0;
    int available_ = 0;
    bool failed_ = false;
};

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct Huffman {
    uint16_t count[16];
    uint16_t symbol[288];
};

// False when the lengths over-subscribe the code; an incomplete code is
// allowed (a single distance code is legal) and fails only when a missing
// code is met.
bool BuildHuffman(Huffman& h, const uint8_t* lengths, int n) {
    for (uint16_t& c : h.count) c = 0;
    for (int i = 0; i < n; ++i) ++h.count[lengths[i]];
    if (h.count[0] == n) return true;
    int left = 1;
    for (int length = 1; length < 16; ++length) {
        left <<= 1;
        left -= h.count[length];
        if (left < 0) return false;
    }
    uint16_t offsets[16];
    offsets[1] = 0;
    for (int length = 1; length < 15; ++length) offsets[length + 1] = offsets[length] + h.count[length];
    for (int i = 0; i < n; ++i)
        if (lengths[i] != 0) h.symbol[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
    return true;
}

// The next symbol, or -1 for a code the table does not have.
int Decode(BitReader& in, const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int length = 1; length < 16; ++length) {
        code |= static_cast<int>(in.Bits(1));
        if (in.Failed()) return -1;
        const int count = h.count[length];
        if (code - count < first) return h.symbol[index + (code - first)];
        index += count;
        first += count;
        first <<= 1;
        code <<= 1;
    }
    return -1;
}

const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

bool InflateCodes(BitReader& in, const Huffman& lengths, const Huffman& distances, size_t limit, std::string& out) {
    for (;;) {
        int symbol = Decode(in, lengths);
        if (symbol < 0) return false;
        if (symbol < 256) {
            if (out.size() >= limit) return false;
            out += static_cast<char>(symbol);
            continue;
        }
        if (symbol == 256) return true;
        symbol -= 257;
        if (symbol >= 29) return false;
        const size_t length = kLengthBase[symbol] + in.Bits(kLengthExtra[symbol]);
        const int d = Decode(in, distances);
        if (d < 0 || d >= 30) return false;
        const size_t distance = kDistanceBase[d] + in.Bits(kDistanceExtra[d]);
        if (in.Failed() || distance > out.size() || length > limit - out.size()) return false;
        // Byte by byte: the copy may overlap what it writes.
        for (size_t k = 0; k < length; ++k) out += out[out.size() - distance];
    }
}

bool InflateFixed(BitReader& in, size_t limit, std::string& out) {
    uint8_t lengths[288];
    int i = 0;
    for (; i < 144; ++i) lengths[i] = 8;
    for (; i < 256; ++i) lengths[i] = 9;
    for (; i < 280; ++i) lengths[i] = 7;
    for (; i < 288; ++i) lengths[i] = 8;
    Huffman literal, distance;
    BuildHuffman(literal, lengths, 288);
    for (i = 0; i < 30; ++i) lengths[i] = 5;
    BuildHuffman(distance, lengths, 30);
    return InflateCodes(in, literal, distance, limit, out);
}

bool InflateDynamic(BitReader& in, size_t limit, std::string& out) {
    const int literals = static_cast<int>(in.Bits(5)) + 257;
    const int distances = static_cast<int>(in.Bits(5)) + 1;
    const int codes = static_cast<int>(in.Bits(4)) + 4;
    if (in.Failed() || literals > 286 || distances > 30) return false;
    static const uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint8_t lengths[320] = {};
    for (int i = 0; i < codes; ++i) lengths[kOrder[i]] = static_cast<uint8_t>(in.Bits(3));
    Huffman code;
    if (in.Failed() || !BuildHuffman(code, lengths, 19)) return false;
    for (int i = 0; i < 19; ++i) lengths[i] = 0;
    for (int index = 0; index < literals + distances;) {
        const int symbol = Decode(in, code);
        if (symbol < 0) return false;
        if (symbol < 16) {
            lengths[index++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t repeated = 0;
        int times;
        if (symbol == 16) {
            if (index == 0) return false;
            repeated = lengths[index - 1];
            times = 3 + static_cast<int>(in.Bits(2));
        } else if (symbol == 17) {
            times = 3 + static_cast<int>(in.Bits(3));
        } else {
            times = 11 + static_cast<int>(in.Bits(7));
        }
        if (in.Failed() || index + times > literals + distances) return false;
        while (times--) lengths[index++] = repeated;
    }
    // A block must be able to end.
    if (lengths[256] == 0) return false;
    Huffman literal, distance;
    if (!BuildHuffman(literal, lengths, literals) || !BuildHuffman(distance, lengths + literals, distances))
        return false;
    return InflateCodes(in, literal, distance, limit, out);
}

bool Inflate(std::string_view data, size_t limit, std::string& out) {
    BitReader in(data);
    for (;;) {
        const bool last = in.Bits(1) != 0;
        const uint32_t type = in.Bits(2);
        if (in.Failed()) return false;
        bool ok = false;
        if (type == 0) {
            in.AlignToByte();
            const size_t at = in.Position();
            if (data.size() - at < 4) return false;
            const uint32_t length = LittleEndian(data, at, 2);
            if ((length ^ 0xFFFF) != LittleEndian(data, at + 2, 2) || data.size() - at - 4 < length ||
                length > limit - out.size())
                return false;
            out.append(data.data() + at + 4, length);
            in.Skip(4 + length);
            ok = true;
        } else if (type == 1) {
            ok = InflateFixed(in, limit, out);
        } else if (type == 2) {
            ok = InflateDynamic(in, limit, out);
        }
        if (!ok) return false;
        if (last) return true;
    }
}

}  // namespace

bool FindZipEntry(const std::string& tail, uint64_t archiveSize, const std::string& name, ZipEntry& entry,
                  uint64_t& directoryStart) {
    directoryStart = 0;
    if (tail.size() < kEndOfDirectorySize || tail.size() > archiveSize) return false;
    // The end record is the last one whose signature the scan meets from
    // the end (a comment may follow it).
    size_t end = tail.size() - kEndOfDirectorySize;
    while (LittleEndian(tail, end, 4) != kEndOfDirectory) {
        if (end == 0) return false;
        --end;
    }
    const uint64_t tailStart = archiveSize - tail.size();
    const uint32_t directorySize = LittleEndian(tail, end + 12, 4);
    const uint64_t directoryOffset = LittleEndian(tail, end + 16, 4);
    if (directoryOffset + directorySize > tailStart + end) return false;
    if (directoryOffset < tailStart) {
        directoryStart = directoryOffset;
        return false;
    }
    size_t at = static_cast<size_t>(directoryOffset - tailStart);
    const size_t stop = at + directorySize;
    while (stop - at >= kDirectoryEntrySize && LittleEndian(tail, at, 4) == kDirectoryEntry) {
        const size_t nameLength = LittleEndian(tail, at + 28, 2);
        const size_t extraLength = LittleEndian(tail, at + 30, 2);
        const size_t commentLength = LittleEndian(tail, at + 32, 2);
        const size_t next = at + kDirectoryEntrySize + nameLength + extraLength + commentLength;
        if (next > stop) return false;
        if (tail.compare(at + kDirectoryEntrySize, nameLength, name) == 0 && nameLength == name.size()) {
            entry.method = static_cast<uint16_t>(LittleEndian(tail, at + 10, 2));
            entry.compressedSize = LittleEndian(tail, at + 20, 4);
            entry.size = LittleEndian(tail, at + 24, 4);
            entry.localHeader = LittleEndian(tail, at + 42, 4);
            return entry.localHeader + kLocalHeaderSize <= archiveSize;
        }
        at = next;
    }
    return false;
}

size_t ZipLocalHeaderLength(const std::string& header) {
    if (header.size() < kLocalHeaderSize || LittleEndian(header, 0, 4) != kLocalHeader) return 0;
    return kLocalHeaderSize + LittleEndian(header, 26, 2) + LittleEndian(header, 28, 2);
}

bool UnpackZipEntry(const ZipEntry& entry, const std::string& data, size_t limit, std::string& contents) {
    contents.clear();
    if (entry.size > limit || data.size() < entry.compressedSize) return false;
    const std::string_view packed(data.data(), entry.compressedSize);
    if (entry.method == 0) {
        if (entry.compressedSize != entry.size) return false;
        contents.assign(packed.data(), packed.size());
        return true;
    }
    return entry.method == 8 && Inflate(packed, entry.size, contents) && contents.size() == entry.size;
}

}  // namespace launcher
