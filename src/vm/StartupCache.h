// The startup cache: an archive of the application's loaded and linked
// classes that current runtimes start from, made by one start and used by
// the next ones; one per user, application and runtime.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/Os.h"
#include "support/RuntimeLayout.h"
#include "support/Trace.h"
#include "discovery/JavaRuntime.h"
#include "vm/JavaVm.h"
#include "vm/VmOptions.h"

// Whether this build has the cache: no 32-bit runtime takes one, and so the
// 32-bit builds leave it out, with the system calls that only it makes.
#define LAUNCHER_STARTUP_CACHE (UINTPTR_MAX > 0xFFFFFFFFu)

namespace launcher {

// How a runtime makes and uses the cache.
enum class CacheKind {
    None,
    // 13 to 18: a dynamic archive written when one start ends
    // (-XX:ArchiveClassesAtExit), used by the next (-XX:SharedArchiveFile).
    DynamicArchive,
    // 19 to 23: the same with the runtime checking and remaking it
    // (-XX:+AutoCreateSharedArchive -XX:SharedArchiveFile).
    AutoArchive,
    // 24 and later: one start lists the classes it loads
    // (-XX:DumpLoadedClassList), with the runtime's own archive in use, so
    // that it starts as fast as without; once it has ended, the runtime's
    // java archives them, loaded and linked ahead of time, in the background
    // (-Xshare:dump -XX:+AOTClassLinking); the next starts use the cache:
    // 24 through -XX:SharedArchiveFile, 25 and later through -XX:AOTCache.
    // (A recording start, -XX:AOTMode=record, runs without the runtime's
    // archive: javac's took 2.7 times as long as without a cache.)
    LinkedArchive,
    AotCache,
};

// The chosen runtime, as far as it is known before its VM is created.
struct CacheRuntime {
    std::string version;  // JAVA_VERSION of its release file; empty when unknown
    std::string variant;  // JVM_VARIANT; most OpenJDK builds do not name one
    // The default class-data archives the dynamic archives build on lie
    // beside the JVM library (classes.jsa, and classes_nocoops.jsa for large
    // heaps).
    bool baseArchive = false;
};

// The feature version: 17 for "17.0.2", 8 for "1.8.0_381", 0 for none.
int FeatureVersion(const std::string& version);
// The kind the runtime takes, or None with the reason in `why`.
CacheKind CacheKindFor(const CacheRuntime& runtime, std::string& why);

// The first of `options` that sets up class data or an AOT cache itself
// (-Xshare:, -XX:SharedArchiveFile, -XX:AOTCache...), or one whose effect
// cannot be seen (-XX:Flags=, -XX:VMOptionsFile=); empty when none does.
std::string ClassDataOption(const std::vector<std::string>& options);

// A file name of a cache folder, taken apart:
//   <runtime>-<key>-<size>.jsa|aot          a complete cache of that size
//   <runtime>-<key>-p<process>.<extension>  a training's file (job, jsa,
//                                           classlist, aot, pid; none: a
//                                           training that made nothing), or
//                                           the mark of a start using the
//                                           cache (use; p0: its VM crashed)
//   <runtime>-<key>.crashed|bad             a start with the cache did not
//                                           end; bad: twice, none is made
// `runtime` is 8 hex digits naming the runtime, `key` 16 naming everything
// the cache depends on, the processor included.
struct CacheName {
    bool training = false;  // named by a process
    uint64_t number = 0;    // the size, or the process id
    std::string extension;
};
bool ParseCacheName(const std::string& name, CacheName& parsed);

// A file of the application's cache folder, as listed.
struct CacheFile {
    std::string name;
    uint64_t size = 0;
    int64_t modified = 0;
    // A file named by a start that is gone (killed, crashed, or its machine
    // switched off) and whose cache is not being made in the background: no
    // longer in progress, whatever its age.
    bool ended = false;
};

enum class CacheAction { None, Use, Train };

// What a start does about the cache.
struct CachePlan {
    CacheAction action = CacheAction::None;
    CacheKind kind = CacheKind::None;
    // The application's cache folder, ending in a separator.
    std::string folder;
    // Use: the cache's file name. Train: the training's names without
    // extension.
    std::string name;
    // Added to the VM's options.
    std::vector<std::string> options;
    // Names of the folder's files to remove before the VM starts, and the
    // mark to write then (<id>.crashed or <id>.bad), if any.
    std::vector<std::string> remove;
    std::string mark;
    // Why, for the trace.
    std::string why;
    // The runtime's java, which archives listed classes in the background.
    std::string javaProgram;
};

// Which cache of `listing` a start of the runtime `runtime` uses, which
// files go, or that it trains one: the pure decision. `now` and `process`
// are the time and this process's id. A start that used the key's cache and
// did not end (its .use mark is left, its process gone) has the cache
// removed and the key marked crashed: this start trains a new one. When a
// start of a crashed key dies too, training or using the new cache, the key
// is marked bad and gets no cache.
CachePlan DecideCache(CacheKind kind, const std::string& folder, const std::string& runtime, const std::string& key,
                      const std::vector<CacheFile>& listing, int64_t now, uint32_t process);

// What the launch sequence knows when it has built the VM's options.
struct CacheRequest {
    // The executable: each application has a cache folder of its own.
    const std::string& modulePath;
    const JavaRuntime& runtime;
    const std::string& mainClass;
    // The options as built, without the cache's own.
    const VmOptionSet& options;
};

// Gathers what the decision needs (the runtime's kind of cache, the class
// path's files, the cache folder), gives caches whose creation in the
// background has ended their final names, decides, removes what goes and,
// for a training, makes the folder and the training's job file (from 24 on,
// the options of the cache's creation: this start's, without those that act
// while an application runs, such as logs and agents). The plan's options
// are for the VM (VmOptionSet::cache); with None the launch goes on without
// a cache. 32-bit builds have none: 32-bit runtimes have no default
// class-data archive to build a dynamic archive on (the runtimes make theirs
// on 64-bit systems only), and no AOT cache (24 and later have no 32-bit
// Windows build).
CachePlan PrepareStartupCache(Os& os, const RuntimeLayout& layout, const CacheRequest& request, const Trace& trace);

// The application folders of the startup cache below `root` that a start
// looks after besides its own (`own`): one, picked by the time, whose
// executable (named by its "executable" file) is gone or whose folder has
// not changed for 30 days, is removed, unless a start of it still runs.
void KeepUpCacheFolders(Os& os, const std::string& root, const std::string& own, char separator,
                        const Trace& trace);

// After the VM was created: when its java.vm.info names no sharing, the
// runtime refused the cache, which is removed so that the next start trains
// a new one.
void CheckCacheTaken(Os& os, const CachePlan& plan, const JavaVm& vm, const Trace& trace);

// After the VM has gone, for a training: the archive written at exit takes
// its final name, or the runtime's java starts archiving the listed classes
// in the background (its process id goes into the training's .pid file; a
// later start gives the cache its final name once it has ended). A training
// that made nothing leaves a .none file, which keeps the next starts from
// training again for a while. A start whose application did not end
// normally (main threw, System.exit with another code than 0, its class
// was not found) trains nothing: what it made is removed, and the next
// start trains again.
// A start that used a cache removes its .use mark here, whatever its
// application did, and its key's crashed mark: the new cache served.
void FinishStartupCache(Os& os, CachePlan& plan, const Trace& trace, bool applicationFailed = false);

// The VM met a fatal error and the process is ending: a start that used a
// cache leaves its mark as that of no process, which the next start takes
// for a crash whatever process then has this one's id.
void StartupCacheCrashed(Os& os, CachePlan& plan, const Trace& trace);

}  // namespace launcher
