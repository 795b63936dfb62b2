// Fuzz target: the splash picture's scaled names (ScaledPictureNames) and its kind by its first bytes (PictureKindOf).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "ui/SplashLogic.h"

using fuzz::Quoted;
using launcher::ui::PictureKind;
using launcher::ui::PictureKindOf;
using launcher::ui::ScaledPictureNames;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes are the scale in percent, the rest the path.
    const uint32_t percent = data[0] | static_cast<uint32_t>(data[1]) << 8;
    const std::string path(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string what = Quoted(path) + " at " + std::to_string(percent) + " %";
    const auto names = ScaledPictureNames(path, percent);
    FUZZ_CHECK(names.size() == (percent <= 100 ? 0u : percent % 100 == 0 ? 2u : 1u), what);
    const std::string pct = "@" + std::to_string(percent) + "pct";
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const std::string suffix = i == 0 ? pct : "@" + std::to_string(percent / 100) + "x";
        // The name is the path with the suffix put in at one place, where
        // what follows is the file name's last extension (a dot, then no
        // dot or separator), or at the end of a name without one.
        FUZZ_CHECK(name.size() == path.size() + suffix.size(), what + ": " + Quoted(name));
        bool found = false;
        for (size_t k = 0; k + suffix.size() <= name.size() && !found; ++k) {
            if (name.compare(k, suffix.size(), suffix) != 0 || name.substr(0, k) + name.substr(k + suffix.size()) != path)
                continue;
            const std::string rest = path.substr(k);
            // At the end only when the file's name has no dot.
            found = rest.empty() ? path.find('.', path.find_last_of("\\/") + 1) == std::string::npos
                                 : rest[0] == '.' && rest.find_first_of("\\/.", 1) == std::string::npos;
        }
        FUZZ_CHECK(found, what + ": " + Quoted(name));
    }
    const PictureKind kind = PictureKindOf(path);
    if (kind == PictureKind::Png) FUZZ_CHECK(path.size() >= 8 && path[0] == '\x89', Quoted(path));
    if (kind == PictureKind::Unknown) FUZZ_CHECK(path.compare(0, 2, "BM") != 0, Quoted(path));
    return 0;
}
