// Where the settings file is, and the typed settings it holds.
#include "settings/Settings.h"

#include "resources/strings.h"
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

bool SettingsPathFor(Os& os, const RuntimeLayout& layout, const std::string& modulePath, std::string& settingsPath) {
    size_t nameStart = 0;
    if (layout.extensionOfFileNameOnly) {
        const size_t separator = FindLastCharacter(os, modulePath, layout.separator);
        nameStart = separator == std::string::npos ? 0 : separator + 1;
    }
    const size_t dot = FindLastCharacter(os, modulePath, '.', nameStart);
    if (dot != std::string::npos) {
        settingsPath = modulePath.substr(0, dot + 1) + "ini";
        return true;
    }
    if (!layout.extensionOfFileNameOnly || modulePath.empty()) return false;
    settingsPath = modulePath + ".ini";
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

std::string SettingsFile::Read(const char* section, const char* key) const {
    return os_.ReadProfileValue(path_, section, key);
}

void SettingsFile::WriteJrePath(const std::string& folder) const {
    os_.WriteProfileValue(path_, kJavaSection, "JRE Path", folder);
}

InstanceSettings SettingsFile::ReadInstanceSettings() const {
    InstanceSettings settings;
    // A service never keeps to one instance, whatever "Single Instance" says.
    if (Read(kApplicationSection, "Application Type") == "service") return settings;
    settings.singleInstance = Read(kApplicationSection, "Single Instance") == "yes";
    return settings;
}

Expected<JavaSettings> SettingsFile::ReadJavaSettings() const {
    JavaSettings settings;
    SearchCriteria& criteria = settings.criteria;
    criteria.minVersion = MinimumFromSetting(Read(kJavaSection, "Minimum Version"));
    criteria.maxVersion = MaximumFromSetting(Read(kJavaSection, "Maximum Version"));
    criteria.preferredVersions = SplitList(Read(kJavaSection, "Preferred versions"), ";");
    criteria.jrePath = Read(kJavaSection, "JRE Path");
    criteria.jvmType = JvmTypeFromSetting(Read(kJavaSection, "JVM Type"));
    criteria.jvmSource = JvmSourceFromSetting(Read(kJavaSection, "JVM Source"));
    const std::string mainClass = Read(kJavaSection, "Main Class");
    if (mainClass.empty()) return Fail(Plain(IDS_NO_MAIN_CLASS));
    settings.mainClass = ReplaceCharacter(os_, mainClass, '.', '/');
    return settings;
}

DisplaySettings SettingsFile::ReadDisplaySettings() const {
    DisplaySettings settings;
    settings.splashImage = Read(kDisplaySection, "Splash Screen");
    settings.splashShadow = Read(kDisplaySection, "Splash Screen Shadow") == "true";
    return settings;
}

Expected<VmSettings> SettingsFile::ReadVmSettings() const {
    VmSettings settings;
    settings.classPath = Read(kClassPathSection, "Class Path");
    if (settings.classPath.empty()) return Fail(Plain(IDS_NO_CLASS_PATH));
    settings.parameters = Read(kJavaSection, "Virtual Machine Parameters");
    settings.libraryPath = Read(kJavaSection, "Library Path");
    settings.outputFile = Read(kApplicationSection, "Output File");
    settings.errorFile = Read(kApplicationSection, "Error File");
    settings.systemPath = Read(kJavaSection, "System Path");
    settings.startupCache = Read(kJavaSection, "Startup Cache") == "auto";
    return settings;
}

}  // namespace launcher
