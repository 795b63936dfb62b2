// Options and library paths in the runtime's code page, with short forms for
// the paths it cannot hold.
#include "vm/RuntimeText.h"

#include "resources/strings.h"

namespace launcher {

namespace {

bool Fits(Os& os, const std::string& text) {
    std::string bytes;
    return os.TextTo(Charset::CodePage, text, bytes);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A path is at most this many characters, and so at most four times as many
// bytes; and a text is given up on after this many short-form look-ups or
// steps, so that no text, however long, holds the launch up.
constexpr size_t kLongestPathBytes = 4 * 32767;
constexpr int kMostLookUps = 64;
constexpr size_t kMostSteps = 1u << 20;

// The characters of `text` that the code page cannot hold lie in
// [begin, end): the text before `begin` fits, and so does the text from `end`.
struct Misfit {
    size_t begin;
    size_t end;
};

// Found by halving: a prefix (suffix) that fits stays fitting when shortened.
Misfit FindMisfit(Os& os, const std::string& text) {
    // A UTF-8 continuation byte starts no character: a cut there moves on to
    // the next character.
    auto boundary = [&text](size_t at) {
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        return at;
    };
    size_t low = 0, high = text.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (Fits(os, text.substr(boundary(middle)))) high = middle;
        else low = middle + 1;
    }
    const size_t end = boundary(low);
    low = 0;
    high = end;
    while (low < high) {
        const size_t middle = low + (high - low + 1) / 2;
        if (Fits(os, text.substr(0, boundary(middle)))) low = middle;
        else high = middle - 1;
    }
    return Misfit{boundary(low), end};
}

// `piece` with the path inside it in short form. The path starts at the
// beginning or after a '=', ':' or ',', and holds every character that does
// not fit; the longest part of it that has a short form whose characters fit
// is replaced.
bool Shorten(Os& os, const std::string& piece, std::string& shortened) {
    const Misfit misfit = FindMisfit(os, piece);
    int lookUps = 0;
    size_t steps = 0;
    for (size_t start = 0; start <= misfit.begin; ++start) {
        if (start > 0 && piece[start - 1] != '=' && piece[start - 1] != ':' && piece[start - 1] != ',') continue;
        if (misfit.end - start > kLongestPathBytes) continue;
        const size_t longest = piece.size() - start > kLongestPathBytes ? start + kLongestPathBytes : piece.size();
        for (size_t cut = longest; cut >= misfit.end && cut > start; --cut) {
            if (++steps > kMostSteps) return false;
            if (cut < piece.size() && !IsSeparator(piece[cut])) continue;
            if (++lookUps > kMostLookUps) return false;
            std::string shortPath;
            if (os.ShortPath(piece.substr(start, cut - start), shortPath)) {
                shortened = piece.substr(0, start) + shortPath + piece.substr(cut);
                if (Fits(os, shortened)) return true;
            }
        }
    }
    return false;
}

// Whether no part of the entry that holds a character the code page cannot
// hold exists: such an entry names nothing the runtime could find.
bool NamesNothing(Os& os, const std::string& entry) {
    size_t end = FindMisfit(os, entry).end;
    while (end < entry.size() && !IsSeparator(entry[end])) ++end;
    return !os.PathExists(entry.substr(0, end));
}

bool IsPathList(const std::string& option) {
    return option.compare(0, 18, "-Djava.class.path=") == 0 || option.compare(0, 20, "-Djava.library.path=") == 0;
}

}  // namespace

Expected<std::string> CarriedPath(Os& os, const std::string& path) {
    std::string shortened;
    if (Fits(os, path) || Shorten(os, path, shortened)) return shortened.empty() ? path : shortened;
    return Fail(WithText(IDS_PATH_NOT_CARRIED, path));
}

Expected<std::vector<std::string>> RuntimeOptions(Os& os, const RuntimeLayout& layout,
                                                  const std::vector<std::string>& options, const Trace& trace) {
    std::vector<std::string> carried(options.size());
    for (size_t i = 0; i < options.size(); ++i) {
        const std::string& option = options[i];
        if (os.TextTo(Charset::CodePage, option, carried[i])) continue;
        const bool list = IsPathList(option);
        std::string text = list ? option.substr(0, option.find('=') + 1) : std::string();
        size_t position = text.size();
        bool first = true;
        for (size_t end = position; end <= option.size(); position = ++end) {
            end = option.find(layout.pathListSeparator, position);
            if (end == std::string::npos) end = option.size();
            const std::string piece = option.substr(position, end - position);
            std::string shortened = piece;
            if (!Fits(os, piece) && !Shorten(os, piece, shortened)) {
                if (!list || !NamesNothing(os, piece)) return Fail(WithText(IDS_PATH_NOT_CARRIED, piece));
                trace.Line("left out of " + text + " as it names nothing: " + piece);
                continue;
            }
            if (!first) text += layout.pathListSeparator;
            text += shortened;
            first = false;
        }
        if (!os.TextTo(Charset::CodePage, text, carried[i])) return Fail(WithText(IDS_PATH_NOT_CARRIED, option));
        trace.Line("given as " + text);
    }
    return carried;
}

}  // namespace launcher
