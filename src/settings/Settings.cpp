// Where the settings file is, and the typed settings it holds.
#include "settings/Settings.h"

#include <cstdint>

#include "resources/strings.h"
#include "support/Messages.h"
#include "support/Text.h"

namespace launcher {

bool Searches(JvmSource source, bool jdk) {
    switch (source) {
    case JvmSource::Both:
    case JvmSource::FavorJre:
    case JvmSource::FavorJdk: return true;
    case JvmSource::OnlyJre: return !jdk;
    case JvmSource::OnlyJdk: return jdk;
    case JvmSource::None: break;
    }
    return false;
}

bool Favours(JvmSource source, bool jdk) {
    switch (source) {
    case JvmSource::FavorJre:
    case JvmSource::OnlyJre: return !jdk;
    case JvmSource::FavorJdk:
    case JvmSource::OnlyJdk: return jdk;
    case JvmSource::Both:
    case JvmSource::None: break;
    }
    return false;
}

bool SearchesBoth(JvmSource source) {
    return source == JvmSource::Both || source == JvmSource::FavorJre || source == JvmSource::FavorJdk;
}

bool SettingsPathFor(const RuntimeLayout& layout, const std::string& modulePath, std::string& settingsPath) {
    size_t nameStart = 0;
    if (layout.extensionOfFileNameOnly) {
        const size_t separator = FindLastCharacter(modulePath, layout.separator);
        nameStart = separator == std::string::npos ? 0 : separator + 1;
    }
    const size_t dot = FindLastCharacter(modulePath, '.', nameStart);
    if (dot != std::string::npos) {
        settingsPath = modulePath.substr(0, dot + 1) + "ini";
        return true;
    }
    if (!layout.extensionOfFileNameOnly || modulePath.empty()) return false;
    settingsPath = modulePath + ".ini";
    return true;
}

bool UserSettingsPathFor(Os& os, const RuntimeLayout& layout, const std::string& modulePath, std::string& settingsPath) {
    std::string folder;
    if (!os.GetEnv(layout.userSettingsVariable, folder) || folder.empty()) {
        std::string home;
        if (!*layout.userSettingsFallback || !os.GetEnv("HOME", home) || home.empty()) return false;
        folder = WithTrailingSeparator(home, layout) + layout.userSettingsFallback;
    }
    const size_t separator = FindLastCharacter(modulePath, layout.separator);
    std::string name = modulePath.substr(separator == std::string::npos ? 0 : separator + 1);
    const size_t dot = FindLastCharacter(name, '.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    if (name.empty()) return false;
    settingsPath = WithTrailingSeparator(folder, layout) + name + layout.separator + name + ".ini";
    return true;
}

std::vector<std::string> SplitList(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (;;) {
        const size_t found = text.find(separator, start);
        if (found == std::string::npos) break;
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

JvmType JvmTypeFromSetting(const std::string& text) {
    if (text == "server") return JvmType::Server;
    if (text == "favor_server") return JvmType::FavorServer;
    return JvmType::Default;
}

const char* JvmTypeName(JvmType type) {
    switch (type) {
    case JvmType::Server: return "server";
    case JvmType::FavorServer: return "favor_server";
    case JvmType::Default: break;
    }
    return "default";
}

JvmSource JvmSourceFromSetting(const std::string& text) {
    if (text.empty()) return JvmSource::Both;
    if (text == "favor_JRE") return JvmSource::FavorJre;
    if (text == "favor_JDK") return JvmSource::FavorJdk;
    if (text == "only_JRE") return JvmSource::OnlyJre;
    if (text == "only_JDK") return JvmSource::OnlyJdk;
    return JvmSource::None;
}

namespace {

constexpr const char* kJrePath = "JRE Path";

// The file's bytes, when it can be read whole; a missing file has none.
bool ReadSettingsBytes(Os& os, const std::string& path, std::string& bytes) {
    if (!os.ReadFilePrefix(path, kLongestSettingsFile + 1, bytes)) {
        bytes.clear();
        return !os.PathExists(path);
    }
    return bytes.size() <= kLongestSettingsFile;
}

}  // namespace

std::string SettingsText(Os& os, const std::string& bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::CodePage) return os.TextFrom(Charset::CodePage, bytes);
    return os.TextFrom(Charset::Utf8, ProfileText(bytes, encoding));
}

void SettingsFile::Open(std::string path) {
    path_ = std::move(path);
    std::string bytes;
    // A file too large to be one is read as far as the limit, as it always was.
    SystemError error;
    if (!ReadSettingsBytes(os_, path_, bytes) && bytes.empty() && os_.ReadFailure(path_, error))
        unreadable_ = error.reason;
    if (bytes.size() > kLongestSettingsFile) bytes.resize(kLongestSettingsFile);
    profile_ = ParsedProfile(SettingsText(os_, bytes, DetectEncoding(bytes)));
}

std::string SettingsFile::Read(const char* section, const char* key) const { return profile_.Value(section, key); }

std::string SettingsFile::Mistake(Texts& texts) const {
    if (!unreadable_.empty()) return FormatText(texts.LoadText(IDS_SETTINGS_UNREADABLE), {path_, unreadable_});
    const UnclosedSection& unclosed = profile_.Unclosed();
    if (unclosed.line == 0) return std::string();
    return FormatText(texts.LoadText(IDS_SETTINGS_SECTION_UNCLOSED), {path_, unclosed.text},
                      static_cast<int32_t>(unclosed.line));
}

bool SettingsFile::Edit(const std::string& bytes, TextEncoding encoding, const std::string& value,
                        const std::string& readBack, std::string& edited) const {
    if (!EditProfile(bytes, encoding, kJavaSection, kJrePath, value, edited)) return false;
    // What the next start will read: the same encoding is found again, and
    // the value comes back exactly (no quotes or white space lost).
    const TextEncoding found = DetectEncoding(edited);
    return found == encoding && ParsedProfile(SettingsText(os_, edited, found)).Value(kJavaSection, kJrePath) == readBack;
}

bool SettingsFile::WithJrePath(const std::string& bytes, const std::string& folder, std::string& edited) const {
    const TextEncoding encoding = DetectEncoding(bytes);
    std::string value, utf8;
    const bool unicode = os_.TextTo(Charset::Utf8, folder, utf8);
    if (encoding != TextEncoding::CodePage) return unicode && Edit(bytes, encoding, utf8, folder, edited);
    if (os_.TextTo(Charset::CodePage, folder, value) && Edit(bytes, encoding, value, folder, edited)) return true;
    // A file of ASCII alone is UTF-8 too: only the new value is not ASCII.
    if (!HasNonAscii(bytes) && unicode && Edit(bytes, TextEncoding::Utf8, utf8, folder, edited)) return true;
    std::string shortPath;
    if (os_.ShortPath(folder, shortPath) && os_.TextTo(Charset::CodePage, shortPath, value) &&
        Edit(bytes, encoding, value, shortPath, edited))
        return true;
    // The whole text in UTF-8, which holds every value as it read before.
    std::string converted;
    return unicode && os_.TextTo(Charset::Utf8, SettingsText(os_, bytes, encoding), converted) &&
           Edit(converted, TextEncoding::Utf8, utf8, folder, edited);
}

bool SettingsFile::WriteJrePath(const std::string& folder) {
    // Read again: the user may have edited the file while the dialog was open.
    std::string bytes, edited;
    if (!ReadSettingsBytes(os_, path_, bytes)) return false;
    if (ParsedProfile(SettingsText(os_, bytes, DetectEncoding(bytes))).Value(kJavaSection, kJrePath) == folder)
        return true;
    if (!WithJrePath(bytes, folder, edited) || !os_.RewriteFile(path_, edited)) return false;
    profile_ = ParsedProfile(SettingsText(os_, edited, DetectEncoding(edited)));
    return true;
}

InstanceSettings SettingsFile::ReadInstanceSettings() const {
    InstanceSettings settings;
    // A service never keeps to one instance, whatever "Single Instance" says.
    if (Read(kApplicationSection, "Application Type") == "service") return settings;
    settings.singleInstance = Read(kApplicationSection, "Single Instance") == "yes";
    return settings;
}

SearchCriteria CriteriaFrom(const WrittenCriteria& written) {
    SearchCriteria criteria;
    criteria.minVersion = JreVersion::MinimumFromSetting(written.minimumVersion);
    criteria.maxVersion = JreVersion::MaximumFromSetting(written.maximumVersion);
    criteria.preferredVersions = SplitList(written.preferredVersions, ";");
    criteria.jrePath = written.jrePath;
    criteria.jvmType = JvmTypeFromSetting(written.jvmType);
    criteria.jvmSource = JvmSourceFromSetting(written.jvmSource);
    return criteria;
}

JavaSettings SettingsFile::ReadJavaSettings() const {
    JavaSettings settings;
    WrittenCriteria written;
    written.minimumVersion = Read(kJavaSection, "Minimum Version");
    written.maximumVersion = Read(kJavaSection, "Maximum Version");
    written.preferredVersions = Read(kJavaSection, "Preferred versions");
    written.jrePath = os_.ExpandEnvironment(Read(kJavaSection, kJrePath));
    written.jvmType = Read(kJavaSection, "JVM Type");
    written.jvmSource = Read(kJavaSection, "JVM Source");
    settings.criteria = CriteriaFrom(written);
    settings.mainClass = ReplaceCharacter(Read(kJavaSection, "Main Class"), '.', '/');
    settings.mainModule = Read(kJavaSection, "Main Module");
    return settings;
}

MainModule MainModuleFrom(const std::string& text) {
    MainModule main;
    const size_t slash = text.find('/');
    main.module = text.substr(0, slash);
    if (slash != std::string::npos) main.mainClass = ReplaceCharacter(text.substr(slash + 1), '.', '/');
    return main;
}

DisplaySettings SettingsFile::ReadDisplaySettings() const {
    DisplaySettings settings;
    settings.splashImage = os_.ExpandEnvironment(Read(kDisplaySection, "Splash Screen"));
    settings.splashShadow = Read(kDisplaySection, "Splash Screen Shadow") == "true";
    settings.applicationId = Read(kApplicationSection, "Application ID");
    return settings;
}

VmSettings SettingsFile::ReadVmSettings() const {
    VmSettings settings;
    settings.classPath = Read(kClassPathSection, "Class Path");
    settings.modulePath = Read(kClassPathSection, "Module Path");
    settings.parameters = Read(kJavaSection, "Virtual Machine Parameters");
    settings.libraryPath = Read(kJavaSection, "Library Path");
    settings.outputFile = os_.ExpandEnvironment(Read(kApplicationSection, "Output File"));
    settings.errorFile = os_.ExpandEnvironment(Read(kApplicationSection, "Error File"));
    settings.systemPath = Read(kJavaSection, "System Path");
    settings.startupCache = Read(kJavaSection, "Startup Cache") == "auto";
    return settings;
}

RestartSettings SettingsFile::ReadRestartSettings() const {
    RestartSettings settings;
    const std::string text = Read(kApplicationSection, "Restart Exit Code");
    // A whole number in the range of an exit code; anything else is no code.
    size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (i == text.size() || text.size() - i > 10) return settings;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return settings;
        value = value * 10 + (text[i] - '0');
    }
    if (text[0] == '-') value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return settings;
    settings.on = true;
    settings.exitCode = static_cast<int>(value);
    return settings;
}

EnvironmentSettings SettingsFile::ReadEnvironment() const { return profile_.Entries(kEnvironmentSection); }

}  // namespace launcher
