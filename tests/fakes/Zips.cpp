// ZIP archives for the tests.
#include "fakes/Zips.h"

namespace launcher {

namespace {

void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string Deflate(const std::string& data, int level, int strategy) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy);
    std::string out(deflateBound(&z, data.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string Archive(const std::vector<Member>& members, const std::string& comment) {
    std::string out, directory;
    for (const Member& m : members) {
        const std::string packed = m.method == 8 ? Deflate(m.data, Z_DEFAULT_COMPRESSION) : m.data;
        const uint32_t offset = static_cast<uint32_t>(out.size());
        Put(out, 0x04034b50, 4);
        Put(out, 20, 2);
        Put(out, 0, 2);
        Put(out, m.method, 2);
        Put(out, 0, 4);
        Put(out, 0, 4);  // no CRC: the reader does not check it
        Put(out, static_cast<uint32_t>(packed.size()), 4);
        Put(out, static_cast<uint32_t>(m.data.size()), 4);
        Put(out, static_cast<uint32_t>(m.name.size()), 2);
        Put(out, 4, 2);
        out += m.name + "xxxx" + packed;
        Put(directory, 0x02014b50, 4);
        Put(directory, 20, 2);
        Put(directory, 20, 2);
        Put(directory, 0, 2);
        Put(directory, m.method, 2);
        Put(directory, 0, 4);
        Put(directory, 0, 4);
        Put(directory, static_cast<uint32_t>(packed.size()), 4);
        Put(directory, static_cast<uint32_t>(m.data.size()), 4);
        Put(directory, static_cast<uint32_t>(m.name.size()), 2);
        Put(directory, 0, 2);
        Put(directory, 0, 2);
        Put(directory, 0, 2);
        Put(directory, 0, 2);
        Put(directory, 0, 4);
        Put(directory, offset, 4);
        directory += m.name;
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    Put(out, 0x06054b50, 4);
    Put(out, 0, 4);
    Put(out, static_cast<uint32_t>(members.size()), 2);
    Put(out, static_cast<uint32_t>(members.size()), 2);
    Put(out, static_cast<uint32_t>(directory.size()), 4);
    Put(out, directoryOffset, 4);
    Put(out, static_cast<uint32_t>(comment.size()), 2);
    return out + comment;
}

}  // namespace launcher
