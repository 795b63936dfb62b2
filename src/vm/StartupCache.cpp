// The startup cache: the decision of each start, the cache folder's upkeep
// and the creation of an AOT cache in the background. Written with the
// executable's size in mind: one string built by appending rather than many
// joined, and no formatting beyond decimal numbers.
#include "vm/StartupCache.h"

#include <cstdint>

#include "settings/JreVersion.h"
#include "support/Text.h"
#include "support/Sort.h"
#include "vm/ErrorReport.h"
#include "vm/VmOptions.h"

namespace launcher {

#if LAUNCHER_STARTUP_CACHE

namespace {

// A training's files younger than this belong to a start that may still be
// running, or to its archiving in the background; older ones are left over
// from a start that never finished (killed, or its machine switched off), or
// keep a training that made nothing from being tried again at once.
constexpr int64_t kTrainingLifetime = 60 * 60;
// The cache of a runtime other than the one starting is removed once it is
// this old: the application has most likely moved on to another runtime. So
// is an application's folder that no start has changed for as long.
constexpr int64_t kOtherRuntimeLifetime = 30 * 24 * 60 * 60;
// A training needs room for its cache: javac's archive of linked classes
// takes 22 MB, its dynamic archive 10 MB, and large applications ten times
// that. A runtime that finds the disk full while it writes a dynamic archive
// at exit ends the process with exit code 1.
constexpr uint64_t kTrainingSpace = 1024ull * 1024 * 1024;

constexpr size_t kIdLength = 8 + 1 + 16;  // <runtime>-<key>

// The file of an application's cache folder that names its executable.
const char* const kExecutableFile = "executable";

std::string Decimal(uint64_t number) {
    char digits[20];
    size_t start = sizeof digits;
    do digits[--start] = static_cast<char>('0' + number % 10);
    while (number /= 10);
    return std::string(digits + start, digits + sizeof digits);
}

bool Digits(const std::string& text, size_t from, size_t to, uint64_t* number) {
    if (from >= to || to - from > 19) return false;
    uint64_t value = 0;
    for (size_t i = from; i < to; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number) *number = value;
    return true;
}

std::string Hash(const std::string& text, size_t digits) { return HexDigits(Fnv1a(text), digits); }

void Note(const Trace& trace, const char* what, const std::string& detail) {
    if (trace.On()) trace.Line(std::string("startup cache: ") + what + detail);
}

// One argument of a java argument file: quoted, with the file's escapes.
void AppendArgument(std::string& file, const std::string& argument) {
    file += '"';
    for (char c : argument) {
        if (c == '\\' || c == '"' || c == '\n' || c == '\r') file += '\\';
        file += c == '\n' ? 'n' : c == '\r' ? 'r' : c;
    }
    file += "\"\n";
}

// Options that act while a VM runs (logs, agents, debuggers, recordings) or
// name this start (its command line): the creation of an AOT cache runs none
// of the application, and with them it would write the application's log
// files or start its agents.
bool ForTheApplicationOnly(const std::string& option) {
    for (const char* prefix : {"-Xlog", "-Xloggc", "-verbose", "-javaagent", "-agent", "-Xrun", "-Xdebug",
                               "-XX:StartFlightRecording", "-Dsun.java.command="})
        if (option.compare(0, std::char_traits<char>::length(prefix), prefix) == 0) return true;
    return false;
}

// Removes a training's files. When `made` is false, the training made
// nothing: its job file becomes a .none file, which keeps the next starts
// from trying again at once (it goes once it is old); a job file is the mark
// of a training in progress, and one whose start has ended is removed.
void RemoveTraining(Os& os, const std::string& stem, bool made) {
    static const char* const kExtensions[] = {".jsa", ".classlist", ".aot", ".pid", ".job"};
    for (size_t i = 0; i < (made ? 5u : 4u); ++i) os.RemoveFile(stem + kExtensions[i]);
    if (!made && !os.RenameFile(stem + ".job", stem + ".none")) os.RemoveFile(stem + ".job");
}

// Gives a finished cache its final name, with the size it was made with,
// which tells a complete file from one cut short later; false when there is
// none or it cannot be renamed.
bool Complete(Os& os, const std::string& stem, const char* extension, const Trace& trace) {
    FileStatus status;
    const std::string path = stem + extension;
    if (!os.StatusOf(path, status) || status.folder || status.size == 0) return false;
    const std::string complete = stem.substr(0, stem.rfind('-') + 1) + Decimal(status.size) + extension;
    if (!os.RenameFile(path, complete)) return false;
    Note(trace, "created ", complete);
    return true;
}

// The mark of process `process`'s use of the plan's cache.
std::string UseMark(const CachePlan& plan, uint32_t process) {
    return plan.folder + plan.name.substr(0, kIdLength) + "-p" + Decimal(process) + ".use";
}

}  // namespace

int FeatureVersion(const std::string& version) { return JreVersion::Parse(version, 0).Feature(); }

CacheKind CacheKindFor(const CacheRuntime& runtime, std::string& why) {
    const int feature = FeatureVersion(runtime.version);
    const char* reason = nullptr;
    if (feature == 0)
        reason = "the runtime's version is unknown";
    // Other virtual machines (OpenJ9's release files name it) have options
    // and caches of their own.
    else if (!runtime.variant.empty() && runtime.variant != "Hotspot" && runtime.variant != "hotspot")
        reason = "the runtime's VM is not HotSpot";
    else if (feature >= 24)
        return feature == 24 ? CacheKind::LinkedArchive : CacheKind::AotCache;
    else if (feature < 13)
        reason = "runtimes before 13 have no dynamic class-data archive";
    // Without them 13 to 18 refuse to start with an archive to write, and
    // later ones warn and go on without.
    else if (!runtime.baseArchive)
        reason = "the runtime has no default class-data archive to build on";
    else
        return feature >= 19 ? CacheKind::AutoArchive : CacheKind::DynamicArchive;
    why = reason;
    return CacheKind::None;
}

std::string ClassDataOption(const std::vector<std::string>& options) {
    static const char* const kNames[] = {"Shared",          "AOT",          "ArchiveClassesAtExit",
                                         "AutoCreateShared", "DumpLoadedClassList", "UseSharedSpaces",
                                         "RequireSharedSpaces", "DynamicDumpSharedSpaces", "Flags=",
                                         "VMOptionsFile="};
    for (const std::string& option : options) {
        if (option.compare(0, 7, "-Xshare") == 0) return option;
        if (option.compare(0, 4, "-XX:") != 0) continue;
        const size_t name = option.size() > 4 && (option[4] == '+' || option[4] == '-') ? 5 : 4;
        for (const char* known : kNames)
            if (option.compare(name, std::char_traits<char>::length(known), known) == 0) return option;
    }
    return std::string();
}

bool ParseCacheName(const std::string& name, CacheName& parsed) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos || dot < kIdLength || name[8] != '-') return false;
    for (size_t i = 0; i < kIdLength; ++i) {
        const char c = name[i];
        if (i != 8 && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    parsed = CacheName();
    parsed.extension = name.substr(dot + 1);
    const std::string& e = parsed.extension;
    if (dot == kIdLength) return e == "crashed" || e == "bad";
    if (name[kIdLength] != '-') return false;
    parsed.training = name[kIdLength + 1] == 'p';
    if (!Digits(name, kIdLength + 1 + parsed.training, dot, &parsed.number)) return false;
    return e == "jsa" || e == "aot" ||
           (parsed.training && (e == "job" || e == "classlist" || e == "pid" || e == "none" || e == "use"));
}

CachePlan DecideCache(CacheKind kind, const std::string& folder, const std::string& runtime, const std::string& key,
                      const std::vector<CacheFile>& listing, int64_t now, uint32_t process) {
    CachePlan plan;
    plan.kind = kind;
    plan.folder = folder;
    // From 24 on: the runtime's java archives the classes a start listed.
    const bool listed = kind == CacheKind::LinkedArchive || kind == CacheKind::AotCache;
    const std::string id = runtime + "-" + key;
    const CacheFile* chosen = nullptr;
    bool training = false, crashed = false, bad = false, trainingDied = false;
    // The mark of a start that used this key's cache and did not end.
    std::string died;
    for (const CacheFile& file : listing) {
        CacheName name;
        if (!ParseCacheName(file.name, name)) continue;  // not ours: left alone
        const int64_t age = now - file.modified;
        const bool ours = file.name.compare(0, kIdLength, id) == 0;
        const bool mark = name.extension == "crashed" || name.extension == "bad";
        bool keep = false;
        if (name.extension == "use") {
            // A running start's mark stays, however long it runs.
            keep = !file.ended;
            if (ours && file.ended) died = file.name;
        } else if (name.training) {
            keep = age < kTrainingLifetime && age > -kTrainingLifetime && !file.ended;
            training = training || (keep && ours);
            trainingDied = trainingDied || (ours && file.ended);
        } else if (file.name.compare(0, 8, runtime) != 0) {
            keep = age < kOtherRuntimeLifetime;
        } else if (ours && mark) {
            keep = true;
            (name.extension == "bad" ? bad : crashed) = true;
        } else if (!ours || name.extension != (listed ? "aot" : "jsa")) {
            if (!mark) plan.why = "stale (made for other files, options, runtime or processor); ";
        } else if (file.size != name.number) {
            // Cut short or changed after it was made: a runtime may crash on
            // an archive shorter than its header says (17 does).
            plan.why = "cut short or changed; ";
        } else {
            if (chosen) plan.remove.push_back(chosen->name);
            chosen = &file;
            continue;
        }
        if (!keep) plan.remove.push_back(file.name);
    }
    // A start with the cache died: this one goes without it and trains a
    // new one, once; when a start dies again before one with the new cache
    // has ended, the key gets none.
    if (bad || (crashed && (trainingDied || !died.empty()))) {
        if (chosen) plan.remove.push_back(chosen->name);
        if (!bad) plan.remove.push_back(id + ".crashed");
        plan.mark = id + ".bad";
        plan.why = "none, starts with this cache did not end twice: " + folder + plan.mark;
        return plan;
    }
    if (!died.empty()) {
        if (chosen) plan.remove.push_back(chosen->name);
        chosen = nullptr;
        plan.mark = id + ".crashed";
        plan.why = "the last start with this cache did not end (" + folder + died + "); ";
    }
    const bool use = chosen != nullptr;
    std::string path = folder;
    if (use) {
        plan.name = chosen->name;
        path += plan.name;
        plan.why = "used: ";
    } else if (training) {
        plan.why += "another start is making it; none this time";
        return plan;
    } else {
        plan.name = id + "-p" + Decimal(process);
        path += plan.name + (listed ? ".classlist" : ".jsa");
        plan.why += "this start trains ";
    }
    plan.action = use ? CacheAction::Use : CacheAction::Train;
    plan.why += path;
    if (kind == CacheKind::AutoArchive) plan.options.push_back("-XX:+AutoCreateSharedArchive");
    const char* option = "-XX:SharedArchiveFile=";
    if (!use && kind == CacheKind::DynamicArchive) option = "-XX:ArchiveClassesAtExit=";
    if (!use && listed) option = "-XX:DumpLoadedClassList=";
    if (use && kind == CacheKind::AotCache) option = "-XX:AOTCache=";
    plan.options.push_back(option + path);
    return plan;
}

namespace {

// A character other than letters, digits, separators and "-._~:".
bool NeedsEscape(const std::string& path) {
    for (const char c : path)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '\\' ||
              c == '-' || c == '.' || c == '_' || c == '~' || c == ':'))
            return true;
    return false;
}

bool IsJarName(const std::string& name) {
    if (name.size() <= 4) return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return extension == ".jar";
}

}  // namespace

CachePlan PrepareStartupCache(Os& os, const RuntimeLayout& layout, const CacheRequest& request, const Trace& trace) {
    CachePlan none;
    const char s = layout.separator;
    const JavaRuntime& java = request.runtime;
    const std::string& jvm = java.jvmLibrary;
    const VmOptionSet& vmOptions = request.options;
    CacheRuntime runtime;
    std::string text, why;
    runtime.version = java.release.version;
    runtime.variant = java.release.vmVariant;
    FileStatus status;
    const std::string library = jvm.substr(0, jvm.rfind(s) + 1);
    runtime.baseArchive =
        os.StatusOf(library + "classes.jsa", status) && os.StatusOf(library + "classes_nocoops.jsa", status);
    const CacheKind kind = CacheKindFor(runtime, why);

    // The key: the runtime, the application's files and everything the
    // runtime checks a cache against, so that none is offered to a runtime
    // that would find it stale: the class path, the manifest's options and
    // "Virtual Machine Parameters", not the library path, which names the
    // current folder and the search path. Options the VM takes from the
    // environment count as the user's.
    std::vector<std::string> options;
    options.reserve(vmOptions.manifest.size() + vmOptions.parameters.size() + 1);
    options.push_back("-Djava.class.path=" + JoinClassPath(layout, vmOptions.classPath));
    if (!vmOptions.modulePath.empty())
        options.push_back(kModulePathOption + JoinClassPath(layout, vmOptions.modulePath));
    if (!vmOptions.mainModule.empty()) options.push_back("--add-modules=" + vmOptions.mainModule);
    options.insert(options.end(), vmOptions.manifest.begin(), vmOptions.manifest.end());
    options.insert(options.end(), vmOptions.parameters.begin(), vmOptions.parameters.end());
    for (const char* variable : {"JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS"})
        if (os.GetEnv(variable, text)) SplitVmParameters(text, 0, options);
    os.StatusOf(jvm, status);
    std::string key = jvm + '\n' + runtime.version + '\n' + Decimal(status.size) + ' ' +
                      Decimal(static_cast<uint64_t>(status.modified)) + '\n' + request.mainClass + '\n';
    for (const std::string& option : options) {
        key += option;
        key += '\n';
    }
    const std::string own = ClassDataOption(options);
    if (!own.empty()) why = "the options set class data up themselves: " + own;
    std::vector<std::string> names;
    for (size_t i = 0; kind != CacheKind::None && why.empty() && i < vmOptions.classPath.size(); ++i) {
        // An empty entry is the current folder.
        const std::string entry = vmOptions.classPath[i].empty() ? std::string(".") : vmOptions.classPath[i];
        key += entry;
        if (os.StatusOf(entry, status)) {
            if (status.folder && os.ListDirectory(entry, names) && !names.empty())
                why = "the class path's folder " + entry + " holds files; runtimes archive classes of jars only";
            key += ' ';
            key += Decimal(status.size);
            key += ' ';
            key += Decimal(static_cast<uint64_t>(status.modified));
        }
        key += '\n';
    }
    // The module path: its jars, each by its size and time; a folder stands
    // for the jars in it. Runtimes archive no class of an exploded module.
    for (size_t i = 0; kind != CacheKind::None && why.empty() && i < vmOptions.modulePath.size(); ++i) {
        const std::string& entry = vmOptions.modulePath[i];
        std::vector<std::string> jars{entry};
        if (os.StatusOf(entry, status) && status.folder) {
            jars.clear();
            names.clear();
            os.ListDirectory(entry, names);
            StableSort(names, [](const std::string& a, const std::string& b) { return a < b; });
            // Other files there are no modules (OpenJFX has its
            // javafx.properties beside its jars).
            for (const std::string& name : names) {
                const std::string path = WithTrailingSeparator(entry, layout) + name;
                const bool found = os.StatusOf(path, status);
                if (found && (status.folder || name == "module-info.class"))
                    why = "the module path's folder " + entry + " holds " + name +
                          ", which is no jar; runtimes archive classes of jars only";
                if (found && !status.folder && IsJarName(name)) jars.push_back(path);
            }
        }
        for (const std::string& jar : jars) {
            // Runtimes before 24 check a module path's jars against their
            // archive by their URI's text, whose escapes (a space is %20)
            // they do not undo: Java 17 then fails to start.
            if (kind != CacheKind::LinkedArchive && kind != CacheKind::AotCache && why.empty() && NeedsEscape(jar))
                why = "the module path's jar " + jar + " has a character a URI escapes, which Java " +
                      Decimal(static_cast<uint64_t>(FeatureVersion(runtime.version))) + "'s archive cannot take";
            key += jar;
            if (os.StatusOf(jar, status)) {
                key += ' ' + Decimal(status.size) + ' ' + Decimal(static_cast<uint64_t>(status.modified));
            }
            key += '\n';
        }
    }
    // The folder that holds every application's cache folder.
    const std::string launcherRoot = LauncherDataRoot(os, layout);
    const std::string root = launcherRoot.empty() ? launcherRoot : launcherRoot + "startup-cache" + s;
    if (why.empty() && root.empty()) why = "the user has no cache folder";
    if (!why.empty()) {
        Note(trace, "none, ", why);
        return none;
    }
    // A cache holds code for the processor it was made on, as the runtime
    // saw it: on another one (a virtual machine moved, a profile copied) the
    // runtime may crash with it.
    key += os.ProcessorSignature();

    const std::string application = ApplicationFolderName(layout, request.modulePath);
    KeepUpCacheFolders(os, root, application, s, trace);
    const std::string folder = root + application + s;
    names.clear();
    os.ListDirectory(folder, names);
    // Caches whose archiving in the background has ended take their final
    // names here: a training start leaves the archiving to the runtime's
    // java, which cannot rename.
    bool adopted = false;
    for (const std::string& name : names) {
        CacheName parsed;
        uint64_t process = 0;
        const std::string stem = folder + name.substr(0, name.find('.'));
        if (ParseCacheName(name, parsed) && parsed.extension == "pid" && os.ReadFilePrefix(folder + name, 20, text) &&
            Digits(text, 0, text.size(), &process) && !os.ProcessRunning(static_cast<uint32_t>(process))) {
            const bool made = Complete(os, stem, ".aot", trace);
            if (!made) Note(trace, "its creation failed: ", stem + ".aot");
            RemoveTraining(os, stem, made);
            adopted = true;
        }
    }
    if (adopted) {
        names.clear();
        os.ListDirectory(folder, names);
    }
    // A training's files are in progress while its start runs, or while its
    // cache is made in the background (a .pid file of a running process:
    // those of ended ones were taken in above); a start's .use mark while it
    // runs. A file of this process's id is one of an earlier process.
    std::vector<CacheFile> listing;
    bool recorded = false;
    const uint32_t self = os.ProcessId();
    for (const std::string& name : names) {
        recorded = recorded || name == kExecutableFile;
        if (!os.StatusOf(folder + name, status)) continue;
        CacheFile file{name, status.size, status.modified, false};
        CacheName parsed;
        const std::string stem = name.substr(0, name.find('.'));
        bool archiving = false;
        for (const std::string& other : names) archiving = archiving || other == stem + ".pid";
        if (ParseCacheName(name, parsed) && parsed.training && parsed.extension != "none" && !archiving &&
            (parsed.number == self || !os.ProcessRunning(static_cast<uint32_t>(parsed.number))))
            file.ended = true;
        listing.push_back(file);
    }
    CachePlan plan = DecideCache(kind, folder, Hash(jvm, 8), Hash(key, 16), listing, os.CurrentTime(), self);
    for (const std::string& name : plan.remove)
        Note(trace, os.RemoveFile(folder + name) ? "removed " : "could not remove ", folder + name);
    // The mark is written anew each time, which keeps the folder in use.
    if (!plan.mark.empty()) os.RewriteFile(folder + plan.mark, std::string());
    // Marks this start's use, which it removes when it ends; the next start
    // finds it left when this one died.
    if (plan.action == CacheAction::Use) os.WriteNewFile(UseMark(plan, self), std::string());
    if (plan.action == CacheAction::Train) {
        // The job file claims the training's names and shows that the folder
        // takes files; from 24 on it holds the options of the archiving,
        // those of this start, which the cache has to match.
        const std::string stem = folder + plan.name;
        std::string job;
        if (kind == CacheKind::LinkedArchive || kind == CacheKind::AotCache) {
            AppendArgument(job, "-Xshare:dump");
            AppendArgument(job, "-XX:SharedClassListFile=" + stem + ".classlist");
            AppendArgument(job, "-XX:SharedArchiveFile=" + stem + ".aot");
            AppendArgument(job, "-XX:+AOTClassLinking");
            for (const std::string& option : OptionTexts(vmOptions, layout))
                if (!ForTheApplicationOnly(option)) AppendArgument(job, option);
        }
        if (!os.MakeFolders(folder) || os.FreeSpace(folder) < kTrainingSpace || !os.WriteNewFile(stem + ".job", job)) {
            Note(trace, "none, no room for it in ", folder);
            return none;
        }
    }
    if (!recorded) os.WriteNewFile(folder + kExecutableFile, request.modulePath);
    Note(trace, "", plan.why);
    plan.javaProgram = java.home + layout.javaProgram;
    // The runtime prints its class-data warnings on standard output (17 on
    // reflection's generated classes: "[warning][cds] Pre JDK 6 class not
    // supported by CDS"): the cache must not add a line to the
    // application's streams, unless the user asked for the runtime's logs.
    // Its other warnings stay. 17 knows no "aot" tag and refuses it.
    bool logs = false;
    for (const std::string& option : options) logs = logs || option.compare(0, 6, "-Xlog:") == 0 || option == "-Xlog";
    if (!logs && plan.action != CacheAction::None)
        plan.options.insert(plan.options.begin(), kind == CacheKind::AotCache ? "-Xlog:cds*=off,aot*=off"
                                                                                    : "-Xlog:cds*=off");
    return plan;
}

void KeepUpCacheFolders(Os& os, const std::string& root, const std::string& own, char separator,
                        const Trace& trace) {
    std::vector<std::string> names;
    if (!os.ListDirectory(root, names) || names.empty()) return;
    // One folder per start, a different one each second.
    const int64_t now = os.CurrentTime();
    const std::string folder = root + names[static_cast<uint64_t>(now + os.ProcessId()) % names.size()];
    FileStatus status;
    std::string executable;
    if (folder == root + own || !os.StatusOf(folder, status) || !status.folder) return;
    const std::string inside = folder + separator;
    const bool gone = os.ReadFilePrefix(inside + kExecutableFile, 65536, executable) && !executable.empty() &&
                      !os.PathExists(executable);
    // Each start that uses or makes a cache changes its folder.
    if (!gone && now - status.modified < kOtherRuntimeLifetime) return;
    names.clear();
    os.ListDirectory(folder, names);
    CacheName parsed;
    for (const std::string& name : names)
        if (ParseCacheName(name, parsed) && parsed.training && parsed.extension != "none" &&
            os.ProcessRunning(static_cast<uint32_t>(parsed.number)))
            return;  // a start of it still runs
    for (const std::string& name : names) os.RemoveFile(inside + name);
    Note(trace, os.RemoveFile(folder) ? "removed " : "could not remove ",
         folder + (gone ? ", whose executable is gone: " + executable : std::string(", unused for 30 days")));
}

void CheckCacheTaken(Os& os, const CachePlan& plan, const JavaVm& vm, const Trace& trace) {
    std::string vmInfo;
    if (plan.action != CacheAction::Use || !vm.Property("java.vm.info", vmInfo) ||
        vmInfo.find("sharing") != std::string::npos)
        return;
    os.RemoveFile(plan.folder + plan.name);
    Note(trace, "refused by the runtime, removed ", plan.folder + plan.name);
}

void FinishStartupCache(Os& os, CachePlan& plan, const Trace& trace, bool applicationFailed) {
    if (plan.action == CacheAction::Use) {
        plan.action = CacheAction::None;
        os.RemoveFile(UseMark(plan, os.ProcessId()));
        if (os.RemoveFile(plan.folder + plan.name.substr(0, kIdLength) + ".crashed"))
            Note(trace, "a start with the new cache ended normally: ", plan.folder + plan.name);
        return;
    }
    if (plan.action != CacheAction::Train) return;
    plan.action = CacheAction::None;
    const std::string stem = plan.folder + plan.name;
    // Its classes are those of a failure (no display, a missing file): the
    // next start, which may run normally, trains again.
    if (applicationFailed) {
        Note(trace, "the application did not end normally; nothing kept of ", stem);
        RemoveTraining(os, stem, true);
        return;
    }
    if (plan.kind == CacheKind::LinkedArchive || plan.kind == CacheKind::AotCache) {
        // Archiving the classes takes about as long as the start did: in the
        // background, after this process has let go of the single-instance
        // objects, it delays neither this exit nor the next start. java
        // reads JDK_JAVA_OPTIONS, which the VM of this start did not.
        FileStatus list;
        const uint32_t process = os.StatusOf(stem + ".classlist", list) && list.size > 0
                                     ? os.StartBackgroundProcess(plan.javaProgram, {"@" + stem + ".job"},
                                                                 "JDK_JAVA_OPTIONS=")
                                     : 0;
        if (process != 0) {
            // Without it the creation's files go once they are old.
            os.WriteNewFile(stem + ".pid", Decimal(process));
            Note(trace, "classes listed; archiving them in the background: ", stem + ".aot");
            return;
        }
    } else if (Complete(os, stem, ".jsa", trace)) {
        RemoveTraining(os, stem, true);
        return;
    }
    Note(trace, "no cache was made from ", stem);
    RemoveTraining(os, stem, false);
}

void StartupCacheCrashed(Os& os, CachePlan& plan, const Trace& trace) {
    if (plan.action != CacheAction::Use) return;
    plan.action = CacheAction::None;
    os.RenameFile(UseMark(plan, os.ProcessId()), UseMark(plan, 0));
    Note(trace, "the VM crashed with ", plan.folder + plan.name);
}

#else

CachePlan PrepareStartupCache(Os&, const RuntimeLayout&, const CacheRequest&, const Trace& trace) {
    trace.Line("startup cache: none, a 32-bit runtime");
    return CachePlan();
}

void CheckCacheTaken(Os&, const CachePlan&, const JavaVm&, const Trace&) {}

void FinishStartupCache(Os&, CachePlan&, const Trace&, bool) {}

void StartupCacheCrashed(Os&, CachePlan&, const Trace&) {}

#endif

}  // namespace launcher
