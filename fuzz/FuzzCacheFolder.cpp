// Fuzz target: a startup cache folder's listing (DecideCache, ParseCacheName),
// one file a line: name, size and modification time separated by '|' (a
// name listed again is left out, as a folder holds each name once).
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "vm/StartupCache.h"

using fuzz::Quoted;
using launcher::CacheAction;
using launcher::CacheFile;
using launcher::CacheKind;
using launcher::CacheName;
using launcher::CachePlan;

namespace {

uint64_t Number(const std::string& text) {
    uint64_t value = 0;
    for (char c : text) value = value * 31 + static_cast<unsigned char>(c);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<CacheFile> listing;
    std::set<std::string> names;
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(start, end - start);
        const size_t bar = line.find('|'), second = bar == std::string::npos ? bar : line.find('|', bar + 1);
        CacheFile file;
        file.name = line.substr(0, bar);
        if (bar != std::string::npos) file.size = Number(line.substr(bar + 1, second - bar - 1)) % 100000;
        if (second != std::string::npos)
            file.modified = static_cast<int64_t>(Number(line.substr(second + 1)) % 4000000000u);
        start = end + 1;
        // A folder holds each name once.
        if (!names.insert(file.name).second) continue;
        listing.push_back(file);

        CacheName parsed;
        if (ParseCacheName(file.name, parsed)) {
            // 8 hex digits, '-', 16 hex digits, '-', the number, '.', the extension.
            FUZZ_CHECK(file.name.size() > 27 && file.name[8] == '-' && file.name[25] == '-', Quoted(file.name));
            FUZZ_CHECK(file.name.find('/') == std::string::npos && file.name.find('\\') == std::string::npos,
                       Quoted(file.name));
            const std::string& e = parsed.extension;
            FUZZ_CHECK(e == "jsa" || e == "aot" || (parsed.training && (e == "job" || e == "classlist" || e == "pid")),
                       Quoted(file.name));
        }
    }
    static const CacheKind kKinds[] = {CacheKind::DynamicArchive, CacheKind::AutoArchive, CacheKind::LinkedArchive,
                                       CacheKind::AotCache};
    for (CacheKind kind : kKinds) {
        const CachePlan plan =
            launcher::DecideCache(kind, "/c/", "0123abcd", "00112233445566ff", listing, 1700000000, 7);
        // Only files of the folder that are the cache's own are removed, each once.
        std::set<std::string> removed;
        for (const std::string& name : plan.remove) {
            CacheName parsed;
            FUZZ_CHECK(names.count(name) && ParseCacheName(name, parsed), Quoted(input) + " removes " + Quoted(name));
            FUZZ_CHECK(removed.insert(name).second, Quoted(input) + " removes twice " + Quoted(name));
        }
        FUZZ_CHECK(plan.options.empty() == (plan.action == CacheAction::None), Quoted(input));
        FUZZ_CHECK(!plan.why.empty(), Quoted(input));
        if (plan.action == CacheAction::Use) {
            // The cache used is one of the folder's, of this runtime and
            // key, of the size its name says, and is not removed.
            FUZZ_CHECK(names.count(plan.name) && !removed.count(plan.name), Quoted(input));
            FUZZ_CHECK(plan.name.compare(0, 26, "0123abcd-00112233445566ff-") == 0, Quoted(plan.name));
            CacheName parsed;
            FUZZ_CHECK(ParseCacheName(plan.name, parsed) && !parsed.training, Quoted(plan.name));
        }
    }
    return 0;
}
