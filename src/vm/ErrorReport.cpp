// The fatal error report's place and the application's per-user folders.
#include "vm/ErrorReport.h"

#include "support/Text.h"
#include "vm/VmOptions.h"

namespace launcher {

namespace {

constexpr char kErrorFileOption[] = "-XX:ErrorFile=";

// The value of the last -XX:ErrorFile in `options` (the one the VM takes);
// false when none sets it.
bool ErrorFileOf(const std::vector<std::string>& options, std::string& file) {
    bool found = false;
    for (const std::string& option : options)
        if (option.compare(0, sizeof kErrorFileOption - 1, kErrorFileOption) == 0) {
            file = option.substr(sizeof kErrorFileOption - 1);
            found = true;
        }
    return found;
}

}  // namespace

std::string LauncherDataRoot(Os& os, const RuntimeLayout& layout) {
    const char s = layout.separator;
    std::string base;
    if ((!os.GetEnv(layout.userCacheVariable, base) || base.empty()) && *layout.homeCacheFolder &&
        os.GetEnv("HOME", base) && !base.empty())
        base = WithTrailingSeparator(base, layout) + layout.homeCacheFolder;
    // A relative folder would change with the current folder.
    const bool absolute = s == '/' ? base[0] == '/' : base.size() > 2 && (base[1] == ':' || base[1] == s);
    if (!absolute) return std::string();
    return WithTrailingSeparator(base, layout) + "kx-launcher" + s;
}

std::string ApplicationFolderName(const RuntimeLayout& layout, const std::string& executable) {
    std::string application = executable.substr(executable.rfind(layout.separator) + 1);
    const size_t dot = application.rfind('.');
    if (dot != std::string::npos && dot > 0) application.erase(dot);
    return application + '-' + HexDigits(Fnv1a(executable), 16);
}

ErrorReport PlanErrorReport(Os& os, const RuntimeLayout& layout, const std::string& executable,
                            const std::vector<std::string>& parameters) {
    ErrorReport report;
    std::vector<std::string> options = parameters;
    std::string text;
    // The VM reads these after the options it is given, so that theirs win.
    for (const char* variable : {"JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS"})
        if (os.GetEnv(variable, text)) SplitVmParameters(text, 0, options);
    if (ErrorFileOf(options, report.file)) {
        report.why = "the options name it";
        return report;
    }
    const std::string root = LauncherDataRoot(os, layout);
    const std::string folder =
        root.empty() ? root : root + "logs" + layout.separator + ApplicationFolderName(layout, executable) + layout.separator;
    if (folder.empty() || !os.MakeFolders(folder)) {
        report.why = folder.empty() ? "the user has no folder for it" : "its folder cannot be made: " + folder;
        return report;
    }
    report.file = folder + "hs_err_pid%p.log";
    report.option = kErrorFileOption + report.file;
    return report;
}

std::string ReportFileOf(const std::string& file, uint32_t processId) {
    std::string name;
    for (size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '%' && i + 1 < file.size() && (file[i + 1] == 'p' || file[i + 1] == '%')) {
            name += file[i + 1] == 'p' ? std::to_string(processId) : "%";
            ++i;
        } else {
            name += file[i];
        }
    }
    return name;
}

}  // namespace launcher
