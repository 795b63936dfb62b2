// The settings file beside the executable, and the launch's settings read
// from it into typed values, each group at the step that needs it.
#pragma once

#include <string>
#include <vector>

#include "settings/JreVersion.h"
#include "settings/ProfileFile.h"
#include "support/Os.h"
#include "support/Result.h"
#include "support/RuntimeLayout.h"
#include "support/Texts.h"

namespace launcher {

constexpr const char* kJavaSection = "Java Runtime Environment";
constexpr const char* kApplicationSection = "Application";
constexpr const char* kClassPathSection = "Class Path";
constexpr const char* kDisplaySection = "Display";
constexpr const char* kEnvironmentSection = "Environment";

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
bool SettingsPathFor(const RuntimeLayout& layout, const std::string& modulePath, std::string& settingsPath);

// The user's own settings file, which only adds to the application's:
// <name>\<name>.ini in %APPDATA% on Windows, <name>/<name>.ini in
// $XDG_CONFIG_HOME (or ~/.config) elsewhere, <name> being the executable's
// file name without its extension. False when no such folder is known.
bool UserSettingsPathFor(Os& os, const RuntimeLayout& layout, const std::string& modulePath, std::string& settingsPath);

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
    // %NAME% references expanded.
    std::string jrePath;
    JvmType jvmType = JvmType::Default;
    JvmSource jvmSource = JvmSource::Both;
};

// The search's settings as written ("Minimum Version", "JVM Type"...), "JRE
// Path" expanded.
struct WrittenCriteria {
    std::string minimumVersion;
    std::string maximumVersion;
    std::string preferredVersions;
    std::string jrePath;
    std::string jvmType;
    std::string jvmSource;
};

// The criteria those settings give.
SearchCriteria CriteriaFrom(const WrittenCriteria& written);

struct JavaSettings {
    SearchCriteria criteria;
    // "Main Class" with every '.' replaced by '/'; empty when not set.
    std::string mainClass;
    // "Main Module" as written: "module" or "module/class"; empty when not
    // set. When set, "Main Class" is not used.
    std::string mainModule;
};

// "Main Module" taken apart: the module, and the class (slash form) when it
// names one after a '/'.
struct MainModule {
    std::string module;
    std::string mainClass;
};
MainModule MainModuleFrom(const std::string& text);

// What the section "Application" says about starting the application again.
struct RestartSettings {
    // "Restart Exit Code" is set to a number: the application ending with
    // it (through System.exit) is started again.
    bool on = false;
    int exitCode = 0;
};

// The section "Environment": each variable and its value, in file order,
// as written (the launch expands them as it sets them).
using EnvironmentSettings = std::vector<std::pair<std::string, std::string>>;

struct DisplaySettings {
    // %NAME% references expanded.
    std::string splashImage;
    bool splashShadow = false;
    // "Application ID" of the section "Application": the taskbar's identity
    // of the application's windows; empty when not set.
    std::string applicationId;
};

// What the VM is started with. The class path, the parameters and the paths
// are as written: each option is expanded once it is built. The output and
// error files have their %NAME% references expanded.
struct VmSettings {
    std::string classPath;
    // "Module Path" of the section "Class Path".
    std::string modulePath;
    std::string parameters;
    // "Virtual Machine Parameters" of the user's own settings file: they
    // follow the application's.
    std::string userParameters;
    std::string libraryPath;
    std::string outputFile;
    std::string errorFile;
    std::string systemPath;
    // "Startup Cache" is "auto": the runtime starts from a cache of the
    // application's classes that the launcher keeps.
    bool startupCache = false;
};

// Reading stops here: a settings file is a few kilobytes, and a larger one
// is no settings file (nor is it ever written to).
constexpr size_t kLongestSettingsFile = 64u * 1024 * 1024;

// The text of settings-file bytes in `encoding`, as launcher text.
std::string SettingsText(Os& os, const std::string& bytes, TextEncoding encoding);

// One settings file, read once, by its content (DetectEncoding). Values are
// read as the Windows profile functions read them: a missing file, section
// or key is empty.
class SettingsFile {
public:
    explicit SettingsFile(Os& os) : os_(os) {}
    SettingsFile(Os& os, std::string path) : os_(os) { Open(std::move(path)); }

    // Reads the file at `path`.
    void Open(std::string path);
    const std::string& Path() const { return path_; }
    std::string Read(const char* section, const char* key) const;
    // What is wrong with the file, as a line to show after a message: it
    // exists but cannot be read, with the system's reason (text 238), or a
    // line looks like a section but has no ']' (239, the first such line).
    // Empty when neither.
    std::string Mistake(Texts& texts) const;
    // Stores `folder` as "JRE Path", in the file's own encoding, every other
    // byte kept. A folder the file's code page cannot hold is stored by its
    // short (8.3) form when it has one; an ASCII file, or one whose folder
    // has no such form, becomes UTF-8 (the same text, every value reading
    // the same). False when nothing was written: the folder is then not
    // remembered, and the file is as it was.
    bool WriteJrePath(const std::string& folder);

    InstanceSettings ReadInstanceSettings() const;
    JavaSettings ReadJavaSettings() const;
    DisplaySettings ReadDisplaySettings() const;
    VmSettings ReadVmSettings() const;
    RestartSettings ReadRestartSettings() const;
    EnvironmentSettings ReadEnvironment() const;

private:
    // The file as it is now with "JRE Path" set to `folder`, in the first
    // form that reads back as `folder` (or as its short form).
    bool WithJrePath(const std::string& bytes, const std::string& folder, std::string& edited) const;
    bool Edit(const std::string& bytes, TextEncoding encoding, const std::string& value, const std::string& readBack,
              std::string& edited) const;

    Os& os_;
    std::string path_;
    ParsedProfile profile_;
    // Set when the file exists but could not be read.
    std::string unreadable_;
};

}  // namespace launcher
