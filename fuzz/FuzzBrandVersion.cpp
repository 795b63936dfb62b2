// Fuzz target: brand's version resource reader and writer (ReadVersionInfo, EditVersionInfo, WriteVersionInfo).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "VersionResource.h"

using namespace brand;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    Result<VersionBlock> read = ReadVersionInfo(ByteView(data, size));
    if (!read.ok()) return 0;
    // Written once, a resource reads back to the same blocks and writes the same bytes.
    const Result<Bytes> once = WriteVersionInfo(read.value());
    if (!once.ok()) return 0;  // a block that its own length field could not hold
    const Result<VersionBlock> back = ReadVersionInfo(ByteView(once.value()));
    FUZZ_CHECK(back.ok(), back.error() + " for " + fuzz::Quoted(input));
    const Result<Bytes> twice = WriteVersionInfo(back.value());
    FUZZ_CHECK(twice.ok() && twice.value() == once.value(), fuzz::Quoted(input));

    // An edit sets what it is asked to in every table and keeps the rest readable.
    VersionBlock edited = back.value();
    FUZZ_CHECK(EditVersionInfo(edited, ParseVersionNumber("5.6").value(), {{u"ProductName", u"P"}}).ok(), fuzz::Quoted(input));
    const Result<Bytes> written = WriteVersionInfo(edited);
    if (!written.ok()) return 0;
    Result<VersionBlock> reread = ReadVersionInfo(ByteView(written.value()));
    FUZZ_CHECK(reread.ok(), reread.error() + " for " + fuzz::Quoted(input));
    VersionBlock* strings = reread.value().Child(u"StringFileInfo");
    FUZZ_CHECK(strings != nullptr && !strings->children.empty(), fuzz::Quoted(input));
    for (VersionBlock& table : strings->children) {
        VersionBlock* product = table.Child(u"ProductName");
        VersionBlock* version = table.Child(u"FileVersion");
        FUZZ_CHECK(product && BlockText(*product) == u"P", fuzz::Quoted(input));
        FUZZ_CHECK(version && BlockText(*version) == u"5.6.0.0", fuzz::Quoted(input));
    }
    return 0;
}
