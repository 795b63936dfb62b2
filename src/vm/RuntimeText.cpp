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

// A list's entries (the class path's, the library path's) in a form the
// code page holds; an entry of which no part exists is left out.
Status CarryList(Os& os, const RuntimeLayout& layout, const char* option, std::vector<std::string>& entries,
                 const Trace& trace) {
    std::vector<std::string> carried;
    carried.reserve(entries.size());
    bool changed = false;
    for (const std::string& entry : entries) {
        std::string shortened = entry;
        if (Fits(os, entry)) {
            carried.push_back(entry);
            continue;
        }
        changed = true;
        if (!Shorten(os, entry, shortened)) {
            if (!NamesNothing(os, entry)) return Fail(WithText(IDS_PATH_NOT_CARRIED, entry));
            trace.Line({"left out of ", option, " as it names nothing: ", entry});
            continue;
        }
        carried.push_back(shortened);
    }
    if (changed && trace.On()) trace.Line({"given as ", option, JoinClassPath(layout, carried)});
    for (std::string& entry : carried)
        if (!os.TextTo(Charset::CodePage, std::string(entry), entry))
            return Fail(WithText(IDS_PATH_NOT_CARRIED, entry));
    entries = std::move(carried);
    return Status();
}

// One option in a form the code page holds: each path in it (a piece
// between list separators, or a file name after '=', ':' or ',') in short
// form where it has to be.
Status CarryOption(Os& os, const RuntimeLayout& layout, std::string& option, const Trace& trace) {
    std::string bytes;
    if (os.TextTo(Charset::CodePage, option, bytes)) {
        option = std::move(bytes);
        return Status();
    }
    std::string text;
    size_t position = 0;
    for (size_t end = position; end <= option.size(); position = ++end) {
        end = option.find(layout.pathListSeparator, position);
        if (end == std::string::npos) end = option.size();
        const std::string piece = option.substr(position, end - position);
        std::string shortened = piece;
        if (!Fits(os, piece) && !Shorten(os, piece, shortened)) return Fail(WithText(IDS_PATH_NOT_CARRIED, piece));
        if (position > 0) text += layout.pathListSeparator;
        text += shortened;
    }
    if (!os.TextTo(Charset::CodePage, text, bytes)) return Fail(WithText(IDS_PATH_NOT_CARRIED, option));
    trace.Line({"given as ", text});
    option = std::move(bytes);
    return Status();
}

// sun.java.command in the code page: what was launched (a jar's path in
// short form where it has to be), then the arguments as they are. It only
// names the launch, to the application and to tools: when a piece cannot be
// carried the property is left out rather than the launch stopped, and
// never given with a piece missing or replaced.
void CarryCommand(Os& os, std::vector<std::string>& command, const Trace& trace) {
    for (size_t i = 0; i < command.size(); ++i) {
        std::string bytes;
        if (os.TextTo(Charset::CodePage, command[i], bytes)) {
            command[i] = std::move(bytes);
            continue;
        }
        std::string shortened;
        if (i == 0 && Shorten(os, command[i], shortened) && os.TextTo(Charset::CodePage, shortened, bytes)) {
            command[i] = std::move(bytes);
            continue;
        }
        trace.Line({"sun.java.command not given: the code page cannot hold ", command[i]});
        command.clear();
        return;
    }
}

}  // namespace

Expected<std::string> CarriedPath(Os& os, const std::string& path) {
    std::string shortened;
    if (Fits(os, path) || Shorten(os, path, shortened)) return shortened.empty() ? path : shortened;
    return Fail(WithText(IDS_PATH_NOT_CARRIED, path));
}

Expected<VmOptionSet> RuntimeOptions(Os& os, const RuntimeLayout& layout, const VmOptionSet& options,
                                     const Trace& trace) {
    VmOptionSet carried = options;
    Status status = CarryList(os, layout, "-Djava.class.path=", carried.classPath, trace);
    if (status) status = CarryList(os, layout, kModulePathOption, carried.modulePath, trace);
    if (status && !carried.mainModule.empty()) status = CarryOption(os, layout, carried.mainModule, trace);
    if (status) status = CarryList(os, layout, "-Djava.library.path=", carried.libraryPath, trace);
    for (std::vector<std::string>* list : {&carried.manifest, &carried.parameters, &carried.cache})
        for (std::string& option : *list)
            if (status) status = CarryOption(os, layout, option, trace);
    if (!status) return Fail(status.Error());
    CarryCommand(os, carried.command, trace);
    // The error report's place is the launcher's own choice: one the code
    // page cannot carry is left to the VM's default rather than failing.
    for (std::string& option : carried.errorReport)
        if (!CarryOption(os, layout, option, trace)) {
            trace.Line({"fatal error report: the VM's default place, the code page cannot carry ", option});
            carried.errorReport.clear();
            break;
        }
    return carried;
}

}  // namespace launcher
