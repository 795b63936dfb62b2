// brand: gives a copy of the Java application launcher the application's own icon and version information.
//   brand INPUT.exe OUTPUT.exe [--icon FILE.ico] [--version A.B.C.D] [--product-name TEXT]
//         [--company TEXT] [--description TEXT] [--copyright TEXT]
// Exit codes: 0 written, 1 an input could not be used or OUTPUT not written,
// 2 a wrong command line. On failure OUTPUT is not created or changed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Branding.h"
#include "Files.h"
#include "Text.h"

namespace brand {
namespace {

constexpr uint64_t kMaxInputBytes = 256u << 20;
constexpr uint64_t kMaxIconBytes = 16u << 20;
constexpr size_t kMaxTextUnits = 4096;

const char kUsage[] =
    "usage: brand INPUT.exe OUTPUT.exe [--icon FILE.ico] [--version A.B.C.D] [--product-name TEXT]\n"
    "             [--company TEXT] [--description TEXT] [--copyright TEXT]\n"
    "Writes OUTPUT as a copy of the launcher INPUT with the application icon of FILE.ico and\n"
    "version information: file and product version A.B.C.D (missing parts are 0), the texts\n"
    "given, and OUTPUT's file name as the original file name. Without --version the input's\n"
    "version numbers stay. INPUT is never changed. Sign OUTPUT after branding it.\n";

struct Arguments {
    std::string input;
    std::string output;
    std::optional<std::string> icon;
    std::optional<std::string> version;
    std::optional<std::string> productName, company, description, copyright;
    bool help = false;
};

struct Option {
    const char* name;
    std::optional<std::string> Arguments::*field;
};

const Option kOptions[] = {
    {"--icon", &Arguments::icon},
    {"--version", &Arguments::version},
    {"--product-name", &Arguments::productName},
    {"--company", &Arguments::company},
    {"--description", &Arguments::description},
    {"--copyright", &Arguments::copyright},
};

Result<Arguments> ParseArguments(const std::vector<std::string>& args) {
    Arguments parsed;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            parsed.help = true;
            continue;
        }
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const Option* option = nullptr;
        for (const Option& candidate : kOptions)
            if (name == candidate.name) option = &candidate;
        if (option == nullptr) return Failure{"unknown option " + name};
        std::optional<std::string>& field = parsed.*(option->field);
        if (field) return Failure{name + " is given twice"};
        if (equals != std::string::npos) {
            field = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            field = args[++i];
        } else {
            return Failure{name + " needs a value"};
        }
    }
    if (parsed.help) return parsed;
    if (files.size() != 2)
        return Failure{files.size() < 2 ? std::string("INPUT and OUTPUT are needed") : "more than INPUT and OUTPUT given: " + files[2]};
    parsed.input = files[0];
    parsed.output = files[1];
    return parsed;
}

Result<std::optional<std::u16string>> Text(const std::optional<std::string>& value, const char* option) {
    if (!value) return std::optional<std::u16string>();
    std::optional<std::u16string> text = Utf8ToUtf16(*value);
    if (!text) return Failure{std::string(option) + " is not valid Unicode text"};
    if (text->size() > kMaxTextUnits)
        return Failure{std::string(option) + " is longer than " + std::to_string(kMaxTextUnits) + " characters"};
    return std::optional<std::u16string>(text);
}

// The request a command line makes, with the icon read; exit code and
// message when it cannot be made.
struct Prepared {
    BrandRequest request;
    int exitCode = 0;
    std::string error;
};

Prepared Prepare(const Arguments& args) {
    Prepared prepared;
    auto fail = [&](int code, const std::string& message) {
        prepared.exitCode = code;
        prepared.error = message;
        return prepared;
    };
    BrandRequest& request = prepared.request;
    if (args.version) {
        Result<VersionNumber> version = ParseVersionNumber(*args.version);
        if (!version.ok()) return fail(2, "--version: " + version.error());
        request.version = version.value();
    }
    const std::pair<const std::optional<std::string>*, std::optional<std::u16string>*> texts[] = {
        {&args.productName, &request.productName},
        {&args.company, &request.company},
        {&args.description, &request.description},
        {&args.copyright, &request.copyright},
    };
    const char* names[] = {"--product-name", "--company", "--description", "--copyright"};
    for (size_t i = 0; i < 4; ++i) {
        Result<std::optional<std::u16string>> text = Text(*texts[i].first, names[i]);
        if (!text.ok()) return fail(2, text.error());
        *texts[i].second = text.value();
    }
    const std::string outputName = FileName(args.output);
    if (outputName.empty()) return fail(2, "OUTPUT " + args.output + " names a folder, not a file");
    Result<std::optional<std::u16string>> original = Text(outputName, "OUTPUT's file name");
    if (!original.ok()) return fail(2, original.error());
    request.originalFilename = *original.value();
    if (args.icon) {
        Result<Bytes> bytes = ReadWholeFile(*args.icon, kMaxIconBytes);
        if (!bytes.ok()) return fail(1, "icon " + *args.icon + ": " + bytes.error());
        Result<IconFile> icon = ReadIco(ByteView(bytes.value()));
        if (!icon.ok()) return fail(1, "icon " + *args.icon + ": " + icon.error());
        request.icon = icon.value();
    }
    return prepared;
}

int Run(const std::vector<std::string>& argv) {
    Result<Arguments> parsed = ParseArguments(argv);
    if (!parsed.ok()) {
        PrintError("brand: " + parsed.error() + "\n" + kUsage);
        return 2;
    }
    const Arguments& args = parsed.value();
    if (args.help) {
        PrintOutput(kUsage);
        return 0;
    }
    Prepared prepared = Prepare(args);
    if (prepared.exitCode != 0) {
        PrintError("brand: " + prepared.error + "\n");
        return prepared.exitCode;
    }
    Result<Bytes> input = ReadWholeFile(args.input, kMaxInputBytes);
    if (!input.ok()) {
        PrintError("brand: INPUT " + args.input + ": " + input.error() + "\n");
        return 1;
    }
    if (SameFile(args.input, args.output)) {
        PrintError("brand: OUTPUT " + args.output + " is INPUT itself; INPUT is never changed: name another file\n");
        return 2;
    }
    Result<Bytes> branded = BrandImage(ByteView(input.value()), prepared.request);
    if (!branded.ok()) {
        PrintError("brand: INPUT " + args.input + ": " + branded.error() + "\n");
        return 1;
    }
    const std::string temporary = TemporaryNameBeside(args.output);
    Status written = WriteNewFile(temporary, branded.value(), args.input);
    if (written.ok()) {
        written = MoveReplacing(temporary, args.output);
        if (!written.ok()) RemoveFile(temporary);
    }
    if (!written.ok()) {
        PrintError("brand: OUTPUT " + args.output + ": " + written.error() + "\n");
        return 1;
    }
    std::string summary = "brand: wrote " + args.output;
    if (prepared.request.icon) summary += ", icon of " + std::to_string(prepared.request.icon->images.size()) + " images";
    if (prepared.request.version) summary += ", version " + Printable(prepared.request.version->Text());
    PrintOutput(summary + "\n");
    return 0;
}

}  // namespace
}  // namespace brand

#ifdef _WIN32
// The UTF-16 command line, so that texts and file names keep every character.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::u16string wide(argv[i], argv[i] + std::char_traits<wchar_t>::length(argv[i]));
        const std::optional<std::string> text = brand::Utf16ToUtf8(wide);
        if (!text) {
            brand::PrintError("brand: argument " + std::to_string(i) + " is not valid Unicode text\n");
            return 2;
        }
        args.push_back(*text);
    }
    return brand::Run(args);
}
#else
int main(int argc, char** argv) { return brand::Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
