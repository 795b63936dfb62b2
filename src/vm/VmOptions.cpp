// Building the JVM options and preparing the environment the VM starts in.
#include "vm/VmOptions.h"

#include <cmath>
#include <cstdint>

#include "support/Sort.h"
#include "support/Text.h"


namespace launcher {

size_t FindParameterEnd(const std::string& text, size_t start) {
    size_t s = text.find(' ', start);
    size_t q = text.find('"', start);
    while (q != std::string::npos) {
        if (s == std::string::npos) return text.size();
        if (s < q) return s;
        size_t c = text.find('"', q + 1);
        if (c == std::string::npos) return s;
        if (c + 1 < text.size() && text[c + 1] == '"') ++c;
        q = text.find('"', c + 1);
        s = text.find(' ', c + 1);
    }
    return s == std::string::npos ? text.size() : s;
}

std::string StripQuotes(const std::string& parameter) {
    std::string p = parameter;
    size_t q1 = p.find('"');
    while (q1 != std::string::npos) {
        size_t q2 = p.find('"', q1 + 1);
        if (q2 == std::string::npos) break;
        if (q2 + 1 < p.size() && p[q2 + 1] == '"') ++q2;
        const std::string inner = p.substr(q1 + 1, q2 - q1 - 1);
        p.replace(q1, q2 - q1 + 1, inner);
        q1 = p.find('"', q1 + inner.size());
    }
    return p;
}

bool IsMemoryPercentage(const std::string& parameter) {
    if (parameter.size() < 5) return false;
    const std::string prefix = parameter.substr(0, 4);
    if (prefix != "-Xms" && prefix != "-Xmx" && prefix != "-Xss") return false;
    const char last = parameter.back();
    return last == 'P' || last == 'p';
}

std::string ApplyMemoryPercentage(const std::string& parameter, uint64_t physicalMemory) {
    // An empty parameter has no last character; its end stands in for one.
    const size_t last = parameter.empty() ? 0 : parameter.size() - 1;
    size_t d = 0;
    while (d < parameter.size() && !(parameter[d] >= '0' && parameter[d] <= '9')) ++d;
    // Digits may be many: the share saturates instead of overflowing, and the
    // size is held in 64 bits so that large memories do not wrap.
    double percent = 0;
    if (d < last)
        for (size_t i = d; i < last; ++i)
            if (parameter[i] >= '0' && parameter[i] <= '9') percent = percent * 10 + (parameter[i] - '0');
    const double totalKb = static_cast<double>(physicalMemory >> 10);
    double value = std::trunc(totalKb * (percent * 0.01));
    const double maximum = 9223372036854775807.0;
    // No memory times a share beyond a double's range is NaN, which has no
    // integer value: count it as nothing.
    long long kilobytes = !(value > 0) ? 0 : value >= maximum ? INT64_MAX : static_cast<long long>(value);
    return parameter.substr(0, d) + std::to_string(kilobytes) + "K";
}

void SplitVmParameters(const std::string& text, uint64_t physicalMemory, std::vector<std::string>& parameters) {
    size_t position = 0;
    while (position < text.size()) {
        const size_t end = FindParameterEnd(text, position);
        std::string parameter = StripQuotes(text.substr(position, end - position));
        if (IsMemoryPercentage(parameter)) parameter = ApplyMemoryPercentage(parameter, physicalMemory);
        parameters.push_back(parameter);
        position = end;
        while (position < text.size() && text[position] == ' ') ++position;
    }
}

namespace {

bool IsPathSeparator(const RuntimeLayout& layout, char c) { return c == layout.separator || c == '/'; }

// Windows compares file names without regard to case.
bool SameName(const RuntimeLayout& layout, std::string_view a, std::string_view b) {
    return layout.separator == '\\' ? EqualsIgnoringAsciiCase(a, b) : a == b;
}

bool IsJar(const RuntimeLayout& layout, const std::string& name) {
    return name.size() > 4 && SameName(layout, std::string_view(name.data() + name.size() - 4, 4), ".jar");
}

// The java command line's way of writing some options, with the value as
// the next word; the VM itself takes them only as name=value.
const char* const kSpacedOptions[][2] = {
    {"--add-opens", "--add-opens="},
    {"--add-exports", "--add-exports="},
    {"--add-reads", "--add-reads="},
    {"--add-modules", "--add-modules="},
    {"--module-path", "--module-path="},
    {"-p", "--module-path="},
    {"--upgrade-module-path", "--upgrade-module-path="},
    {"--limit-modules", "--limit-modules="},
    {"--patch-module", "--patch-module="},
    {"--enable-native-access", "--enable-native-access="},
};

}  // namespace

std::vector<std::string> JoinSpacedOptions(const std::vector<std::string>& parameters) {
    std::vector<std::string> joined;
    joined.reserve(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
        const char* equalsForm = nullptr;
        for (const auto& spaced : kSpacedOptions)
            if (parameters[i] == spaced[0]) equalsForm = spaced[1];
        if (equalsForm && i + 1 < parameters.size()) {
            joined.push_back(equalsForm + parameters[++i]);
        } else {
            joined.push_back(parameters[i]);
        }
    }
    return joined;
}

std::vector<std::string> ClassPathEntries(Os& os, const RuntimeLayout& layout, const std::string& classPath) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (;;) {
        // Windows separates entries by ';' only (':' follows a drive
        // letter); elsewhere ';' as well as ':', so that one settings file
        // serves both systems.
        size_t end = start;
        while (end < classPath.size() && classPath[end] != ';' &&
               !(layout.pathListSeparator == ':' && classPath[end] == ':'))
            ++end;
        const std::string entry = classPath.substr(start, end - start);
        size_t name = entry.size();
        while (name > 0 && !IsPathSeparator(layout, entry[name - 1])) --name;
        const std::string last = entry.substr(name);
        if (last == "*" || SameName(layout, last, "*.jar")) {
            // The jar files of the folder, by name, so that the order is the
            // same at every start; a folder without any adds nothing.
            const std::string folder = name == 0 ? "." + std::string(1, layout.separator) : entry.substr(0, name);
            std::vector<std::string> names, jars;
            if (os.ListDirectory(folder, names))
                for (const std::string& file : names)
                    if (IsJar(layout, file)) jars.push_back(file);
            StableSort(jars, [](const std::string& a, const std::string& b) { return a < b; });
            for (const std::string& jar : jars) entries.push_back(entry.substr(0, name) + jar);
        } else {
            entries.push_back(entry);
        }
        if (end >= classPath.size()) break;
        start = end + 1;
    }
    return entries;
}

std::string EntryNamingNothing(const RuntimeLayout& layout, const std::string& executable) {
    (void)layout;
    return executable + ".no-class-path";
}

std::string JoinClassPath(const RuntimeLayout& layout, const std::vector<std::string>& entries) {
    std::string joined;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) joined += layout.pathListSeparator;
        joined += entries[i];
    }
    return joined;
}

std::vector<std::string> OptionTexts(const VmOptionSet& options, const RuntimeLayout& layout) {
    std::vector<std::string> texts;
    texts.reserve(options.manifest.size() + options.parameters.size() + options.cache.size() + 5);
    texts.push_back("-Djava.class.path=" + JoinClassPath(layout, options.classPath));
    if (!options.command.empty()) {
        std::string command = "-Dsun.java.command=";
        for (size_t i = 0; i < options.command.size(); ++i) command += (i ? " " : "") + options.command[i];
        texts.push_back(command);
    }
    if (!options.modulePath.empty()) texts.push_back(kModulePathOption + JoinClassPath(layout, options.modulePath));
    if (!options.mainModule.empty()) texts.push_back("--add-modules=" + options.mainModule);
    texts.insert(texts.end(), options.manifest.begin(), options.manifest.end());
    texts.insert(texts.end(), options.parameters.begin(), options.parameters.end());
    if (!options.libraryPath.empty())
        texts.push_back("-Djava.library.path=" + JoinClassPath(layout, options.libraryPath));
    texts.insert(texts.end(), options.cache.begin(), options.cache.end());
    texts.insert(texts.end(), options.errorReport.begin(), options.errorReport.end());
    return texts;
}

std::vector<std::string> JavaCommand(const std::string& launched, const std::vector<std::string>& arguments) {
    std::vector<std::string> command;
    command.reserve(arguments.size() + 1);
    command.push_back(launched);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

VmOptionSet BuildVmOptions(Os& os, const RuntimeLayout& layout, const OptionSources& sources) {
    const VmSettings& settings = sources.settings;
    VmOptionSet options;
    options.classPath = sources.classPath;
    options.manifest = sources.manifest;
    std::vector<std::string> parameters;
    SplitVmParameters(settings.parameters, os.PhysicalMemory(), parameters);
    SplitVmParameters(settings.userParameters, os.PhysicalMemory(), parameters);
    if (!settings.modulePath.empty())
        options.modulePath = ClassPathEntries(os, layout, os.ExpandEnvironment(settings.modulePath));
    const std::string modulePathOption = kModulePathOption;
    for (const std::string& parameter : JoinSpacedOptions(parameters)) {
        std::string expanded = os.ExpandEnvironment(parameter);
        if (expanded.compare(0, modulePathOption.size(), modulePathOption) != 0) {
            options.parameters.push_back(std::move(expanded));
            continue;
        }
        // The VM takes one module path, the last given: every one joins it.
        for (const std::string& entry :
             SplitList(expanded.substr(modulePathOption.size()), std::string(1, layout.pathListSeparator)))
            if (!entry.empty()) options.modulePath.push_back(entry);
    }
    if (!settings.libraryPath.empty() && !*layout.libraryPathVariable) {
        // The configured folders first, then the application's own folder and
        // the current one, then the search path, and last the runtime's lib.
        const std::string list(1, layout.pathListSeparator);
        const std::string value = settings.libraryPath + list + sources.executableFolder + list + "." + list +
                                  "%" + layout.pathVariable + "%" + list + sources.runtime.home + "lib";
        options.libraryPath = SplitList(os.ExpandEnvironment(value), list);
    }
#if LAUNCHER_POSIX_RULES
    else if (!settings.libraryPath.empty()) {
        // Linux: the configured folders (';' or ':' between them, as in the
        // class path), the application's own folder, then what the runtime
        // takes without the option, so that no library found without the
        // setting goes missing with it: LD_LIBRARY_PATH's folders and the
        // system's. Not the current folder nor PATH: Linux programs look for
        // libraries in neither.
        const std::string list(1, layout.pathListSeparator);
        options.libraryPath =
            SplitList(ReplaceCharacter(os.ExpandEnvironment(settings.libraryPath), ';', list[0]), list);
        options.libraryPath.push_back(sources.executableFolder);
        std::string inherited;
        if (os.GetEnv(layout.libraryPathVariable, inherited))
            for (const std::string& folder : SplitList(inherited, list)) options.libraryPath.push_back(folder);
        for (const std::string& folder : SplitList(layout.systemLibraryFolders, list))
            options.libraryPath.push_back(folder);
    }
#endif
    return options;
}

void SetApplicationHome(Os& os, const RuntimeLayout& layout, const std::string& executableFolder) {
    std::string home = executableFolder;
    if (!home.empty() && IsPathSeparator(layout, home.back())) home.pop_back();
    os.SetEnv("KX_APP_HOME", home);
}

void SetEnvironmentSettings(Os& os, const EnvironmentSettings& environment) {
    for (const auto& variable : environment) {
        const std::string value = os.ExpandEnvironment(variable.second);
        if (value.empty()) {
            os.UnsetEnv(variable.first);
        } else {
            os.SetEnv(variable.first, value);
        }
    }
}

void SetRuntimeVariables(Os& os, const JavaRuntime& runtime) {
    os.SetEnv("KX_JVM_PATH", runtime.jvmLibrary);
    os.SetEnv("KX_JVM_HOME", HomeFolder(runtime));
}

std::vector<std::string> ExtendSearchPath(Os& os, const RuntimeLayout& layout, const VmSettings& settings) {
    std::vector<std::string> notAdded;
    if (settings.systemPath.empty()) return notAdded;
    const std::string list(1, layout.pathListSeparator);
    os.SetEnv(layout.pathVariable, os.ExpandEnvironment(std::string(1, '%') + layout.pathVariable + "%" + list + settings.systemPath));
    for (const std::string& folder : SplitList(os.ExpandEnvironment(settings.systemPath), list))
        if (!folder.empty() && !os.AddLibraryFolder(folder)) notAdded.push_back(folder);
    return notAdded;
}

}  // namespace launcher
