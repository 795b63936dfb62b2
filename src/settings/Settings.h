// The settings file beside the executable, and the launch's settings read
// from it into typed values, each group at the step that needs it.
#pragma once

#include <string>
#include <vector>

#include "settings/JreVersion.h"
#include "support/Os.h"
#include "support/Result.h"
#include "support/RuntimeLayout.h"

namespace launcher {

constexpr const char* kJavaSection = "Java Runtime Environment";
constexpr const char* kApplicationSection = "Application";
constexpr const char* kClassPathSection = "Class Path";
constexpr const char* kDisplaySection = "Display";

// Which JVM variant the settings ask for ("JVM Type").
enum class JvmType { Default = 0, Server = 1, FavorServer = 2 };

// Which kinds of installed runtime are searched, and which is favoured
// ("JVM Source").
enum class JvmSource {
    Both,      // empty: JDKs and JREs alike
    FavorJre,  // "favor_JRE": both, JREs first
    FavorJdk,  // "favor_JDK": both, JDKs first
    OnlyJre,   // "only_JRE"
    OnlyJdk,   // "only_JDK"
    None,      // any other text: no installed runtime is searched
};

// Whether runtimes of the kind (a JDK, or a JRE) are searched at all.
bool Searches(JvmSource source, bool jdk);
// Whether the kind is the one "JVM Source" names.
bool Favours(JvmSource source, bool jdk);
// Whether both kinds are searched, so that the favoured one is ordered first.
bool SearchesBoth(JvmSource source);

// The settings file for an executable path: the extension replaced by "ini".
// False when there is no extension to replace (Windows: no '.' in the whole
// path); elsewhere ".ini" is appended to a file name without extension.
bool SettingsPathFor(Os& os, const RuntimeLayout& layout, const std::string& modulePath, std::string& settingsPath);

// Pieces of `text` between occurrences of `separator`, empty pieces kept.
std::vector<std::string> SplitList(const std::string& text, const std::string& separator);

JvmType JvmTypeFromSetting(const std::string& text);
const char* JvmTypeName(JvmType type);
JvmSource JvmSourceFromSetting(const std::string& text);

// The section "Application", as far as the single-instance set-up reads it.
struct InstanceSettings {
    // "Single Instance" is "yes" and "Application Type" is not "service".
    bool singleInstance = false;
};

// What the search for a runtime is given.
struct SearchCriteria {
    JreVersion minVersion;
    JreVersion maxVersion;
    std::vector<std::string> preferredVersions;
    std::string jrePath;
    JvmType jvmType = JvmType::Default;
    JvmSource jvmSource = JvmSource::Both;
};

struct JavaSettings {
    SearchCriteria criteria;
    // "Main Class" with every '.' replaced by '/'.
    std::string mainClass;
};

struct DisplaySettings {
    std::string splashImage;
    bool splashShadow = false;
};

// What the VM is started with, as written (not yet expanded).
struct VmSettings {
    std::string classPath;
    std::string parameters;
    std::string libraryPath;
    std::string outputFile;
    std::string errorFile;
    std::string systemPath;
    // "Startup Cache" is "auto": the runtime starts from a cache of the
    // application's classes that the launcher keeps.
    bool startupCache = false;
};

// One settings file. Values are read as the Windows profile functions read
// them: a missing file, section or key is empty.
class SettingsFile {
public:
    SettingsFile(Os& os, std::string path) : os_(os), path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    std::string Read(const char* section, const char* key) const;
    // Stores `folder` as "JRE Path"; a failure is ignored: the folder is then
    // not remembered.
    void WriteJrePath(const std::string& folder) const;

    InstanceSettings ReadInstanceSettings() const;
    // Fails with message 210 when no main class is set.
    Expected<JavaSettings> ReadJavaSettings() const;
    DisplaySettings ReadDisplaySettings() const;
    // Fails with message 209 when no class path is set.
    Expected<VmSettings> ReadVmSettings() const;

private:
    Os& os_;
    std::string path_;
};

}  // namespace launcher
