// The startup cache: the kind each runtime takes, the user's own class-data
// options, the cache folder's names, the decision, the upkeep of the folder,
// the work after exit and the background job; then the launch sequence with
// the cache on.
#include "vm/StartupCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/Launch.h"
#include "fakes/FakeJni.h"
#include "fakes/FakeOs.h"
#include "fakes/FakeUi.h"

namespace launcher {
namespace {

using Strings = std::vector<std::string>;

constexpr int64_t kNow = 1700000000;
constexpr int64_t kHour = 60 * 60;
constexpr int64_t kDay = 24 * kHour;

const char* const kRuntime = "0123abcd";
const char* const kKey = "00112233445566ff";
const char* const kFolder = "/cache/app-1/";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(StartupCache, FeatureVersionOfReleaseVersions) {
    struct Case {
        const char* version;
        int feature;
    };
    const Case cases[] = {
        {"17.0.15", 17}, {"25", 25}, {"1.8.0_381", 8}, {"21-ea", 21}, {"24.0.1+9", 24}, {"", 0}, {"abc", 0}, {"1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(FeatureVersion(c.version), c.feature);
    }
}

TEST(StartupCache, KindByTheRuntimesVersionVariantAndBaseArchive) {
    struct Case {
        const char* name;
        CacheRuntime runtime;
        CacheKind kind;
    };
    const Case cases[] = {
        {"25 lists its classes for an AOT cache", {"25.0.3", "", true}, CacheKind::AotCache},
        {"24 for an archive of linked classes", {"24", "", true}, CacheKind::LinkedArchive},
        {"an AOT cache needs no base archive", {"26", "Hotspot", false}, CacheKind::AotCache},
        {"23 lets the runtime create the archive", {"23.0.1", "", true}, CacheKind::AutoArchive},
        {"19 as well", {"19", "", true}, CacheKind::AutoArchive},
        {"18 writes a dynamic archive at exit", {"18.0.2", "", true}, CacheKind::DynamicArchive},
        {"13 as well", {"13", "", true}, CacheKind::DynamicArchive},
        {"17 without a base archive would refuse to start", {"17.0.2", "", false}, CacheKind::None},
        {"21 without a base archive would only warn, but gains nothing", {"21", "", false}, CacheKind::None},
        {"12 has no dynamic archive", {"12.0.2", "", true}, CacheKind::None},
        {"1.8", {"1.8.0_381", "", true}, CacheKind::None},
        {"unknown version", {"", "", true}, CacheKind::None},
        {"OpenJ9", {"21.0.2", "Openj9", true}, CacheKind::None},
        {"HotSpot named in lower case", {"21.0.2", "hotspot", true}, CacheKind::AutoArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(CacheKindFor(c.runtime, why), c.kind);
        // A runtime without a cache always says why.
        EXPECT_EQ(why.empty(), c.kind != CacheKind::None) << why;
    }
}

TEST(StartupCache, TheUsersOwnClassDataOptions) {
    struct Case {
        Strings options;
        std::string found;
    };
    const Case cases[] = {
        {{"-Xmx64m", "-Xshare:off"}, "-Xshare:off"},
        {{"-Xshare:auto"}, "-Xshare:auto"},
        {{"-XX:SharedArchiveFile=/x.jsa"}, "-XX:SharedArchiveFile=/x.jsa"},
        {{"-XX:ArchiveClassesAtExit=a.jsa"}, "-XX:ArchiveClassesAtExit=a.jsa"},
        {{"-XX:+AutoCreateSharedArchive"}, "-XX:+AutoCreateSharedArchive"},
        {{"-XX:AOTCache=app.aot"}, "-XX:AOTCache=app.aot"},
        {{"-XX:AOTMode=off"}, "-XX:AOTMode=off"},
        {{"-XX:+AOTClassLinking"}, "-XX:+AOTClassLinking"},
        {{"-XX:-UseSharedSpaces"}, "-XX:-UseSharedSpaces"},
        {{"-XX:DumpLoadedClassList=x"}, "-XX:DumpLoadedClassList=x"},
        {{"-XX:Flags=.hotspotrc"}, "-XX:Flags=.hotspotrc"},
        {{"-XX:VMOptionsFile=opts"}, "-XX:VMOptionsFile=opts"},
        {{"-Djava.class.path=a.jar", "-Xmx25P", "-XX:+UseG1GC", "-Dx=-Xshare:off"}, ""},
        {{"-XX:MaxRAMPercentage=50", "-Xss1m"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found.empty() ? "none" : c.found);
        EXPECT_EQ(ClassDataOption(c.options), c.found);
    }
}

TEST(StartupCache, NamesOfTheCacheFolder) {
    struct Case {
        std::string name;
        bool ours;
        bool training;
        uint64_t number;
        const char* extension;
    };
    const std::string id = std::string(kRuntime) + "-" + kKey;
    const Case cases[] = {
        {id + "-10342400.aot", true, false, 10342400, "aot"},
        {id + "-143360.jsa", true, false, 143360, "jsa"},
        {id + "-p4242.job", true, true, 4242, "job"},
        {id + "-p77.classlist", true, true, 77, "classlist"},
        {id + "-p77.aot", true, true, 77, "aot"},
        {id + "-p77.jsa", true, true, 77, "jsa"},
        {id + "-p77.pid", true, true, 77, "pid"},
        {id + "-p77.use", true, true, 77, "use"},
        {id + "-p0.use", true, true, 0, "use"},
        {id + ".crashed", true, false, 0, "crashed"},
        {id + ".bad", true, false, 0, "bad"},
        {id + "-77.use", false, false, 0, ""},
        {id + ".aot", false, false, 0, ""},
        {id + ".use", false, false, 0, ""},
        {id + "x.bad", false, false, 0, ""},
        {id + "-77.pid", false, false, 0, ""},
        {id + "-123.job", false, false, 0, ""},
        {id + "-123.classlist", false, false, 0, ""},
        {id + "-123.txt", false, false, 0, ""},
        {id + "-.aot", false, false, 0, ""},
        {id + "-p.aot", false, false, 0, ""},
        {id + "-12a.aot", false, false, 0, ""},
        {id + "-12345678901234567890.aot", false, false, 0, ""},
        {id + "-123", false, false, 0, ""},
        {"0123ABCD-00112233445566ff-1.aot", false, false, 0, ""},
        {"0123abcd_00112233445566ff-1.aot", false, false, 0, ""},
        {"0123abcd-00112233445566f-1.aot", false, false, 0, ""},
        {"notes.txt", false, false, 0, ""},
        {"", false, false, 0, ""},
        {".aot", false, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheName parsed;
        ASSERT_EQ(ParseCacheName(c.name, parsed), c.ours);
        if (!c.ours) continue;
        EXPECT_EQ(parsed.training, c.training);
        EXPECT_EQ(parsed.number, c.number);
        EXPECT_EQ(parsed.extension, c.extension);
    }
}

TEST(StartupCache, DecisionFromTheFolder) {
    const std::string id = std::string(kRuntime) + "-" + kKey;
    const std::string other = std::string("99999999-") + kKey;
    const std::string oldKey = std::string(kRuntime) + "-ffffffffffffffff";
    const std::string folder = kFolder;
    struct Case {
        const char* name;
        CacheKind kind;
        std::vector<CacheFile> listing;
        CacheAction action;
        Strings options;
        Strings removed;
        std::string mark = {};
    };
    // A file of a start that is gone.
    auto ended = [](const std::string& name) { return CacheFile{name, 0, kNow, true}; };
    const Case cases[] = {
        {"empty folder: a training lists its classes", CacheKind::AotCache, {}, CacheAction::Train,
         {"-XX:DumpLoadedClassList=" + folder + id + "-p4242.classlist"}, {}},
        {"empty folder: a dynamic archive at exit", CacheKind::DynamicArchive, {}, CacheAction::Train,
         {"-XX:ArchiveClassesAtExit=" + folder + id + "-p4242.jsa"}, {}},
        {"empty folder: the runtime creates it", CacheKind::AutoArchive, {}, CacheAction::Train,
         {"-XX:+AutoCreateSharedArchive", "-XX:SharedArchiveFile=" + folder + id + "-p4242.jsa"}, {}},
        {"a complete AOT cache is used", CacheKind::AotCache, {{id + "-500.aot", 500, kNow - kDay}}, CacheAction::Use,
         {"-XX:AOTCache=" + folder + id + "-500.aot"}, {}},
        {"24 uses it as a shared archive", CacheKind::LinkedArchive, {{id + "-500.aot", 500, kNow}}, CacheAction::Use,
         {"-XX:SharedArchiveFile=" + folder + id + "-500.aot"}, {}},
        {"24 lists its classes too", CacheKind::LinkedArchive, {}, CacheAction::Train,
         {"-XX:DumpLoadedClassList=" + folder + id + "-p4242.classlist"}, {}},
        {"a complete dynamic archive is used", CacheKind::DynamicArchive, {{id + "-500.jsa", 500, kNow}},
         CacheAction::Use, {"-XX:SharedArchiveFile=" + folder + id + "-500.jsa"}, {}},
        {"the runtime checks and keeps it", CacheKind::AutoArchive, {{id + "-500.jsa", 500, kNow}}, CacheAction::Use,
         {"-XX:+AutoCreateSharedArchive", "-XX:SharedArchiveFile=" + folder + id + "-500.jsa"}, {}},
        {"cut short: removed, trained anew", CacheKind::DynamicArchive, {{id + "-500.jsa", 499, kNow}},
         CacheAction::Train, {"-XX:ArchiveClassesAtExit=" + folder + id + "-p4242.jsa"}, {id + "-500.jsa"}},
        {"grown: removed as well", CacheKind::AotCache, {{id + "-500.aot", 501, kNow}}, CacheAction::Train,
         {"-XX:DumpLoadedClassList=" + folder + id + "-p4242.classlist"}, {id + "-500.aot"}},
        {"another key of this runtime is stale", CacheKind::AotCache,
         {{oldKey + "-500.aot", 500, kNow}, {oldKey + "-p12.job", 0, kNow}}, CacheAction::Train,
         {"-XX:DumpLoadedClassList=" + folder + id + "-p4242.classlist"}, {oldKey + "-500.aot"}},
        {"the other kind's file of the same key is stale", CacheKind::AotCache, {{id + "-500.jsa", 500, kNow}},
         CacheAction::Train, {"-XX:DumpLoadedClassList=" + folder + id + "-p4242.classlist"},
         {id + "-500.jsa"}},
        {"another runtime's recent cache stays", CacheKind::AotCache, {{other + "-500.aot", 500, kNow - 29 * kDay}},
         CacheAction::Train, {"-XX:DumpLoadedClassList=" + folder + id + "-p4242.classlist"}, {}},
        {"another runtime's old cache goes", CacheKind::AotCache, {{other + "-500.aot", 500, kNow - 31 * kDay}},
         CacheAction::Train, {"-XX:DumpLoadedClassList=" + folder + id + "-p4242.classlist"},
         {other + "-500.aot"}},
        {"a training under way: none this time", CacheKind::AotCache,
         {{id + "-p12.job", 10, kNow - 60}, {id + "-p12.classlist", 10, kNow - 50}}, CacheAction::None, {}, {}},
        {"a training's left-overs go", CacheKind::AotCache,
         {{id + "-p12.job", 10, kNow - 2 * kHour}, {id + "-p12.classlist", 10, kNow - 2 * kHour}}, CacheAction::Train,
         {"-XX:DumpLoadedClassList=" + folder + id + "-p4242.classlist"},
         {id + "-p12.job", id + "-p12.classlist"}},
        {"a training dated in the future goes too", CacheKind::DynamicArchive, {{id + "-p12.job", 0, kNow + 2 * kHour}},
         CacheAction::Train, {"-XX:ArchiveClassesAtExit=" + folder + id + "-p4242.jsa"}, {id + "-p12.job"}},
        {"another key's training stays", CacheKind::DynamicArchive, {{oldKey + "-p12.job", 0, kNow}},
         CacheAction::Train, {"-XX:ArchiveClassesAtExit=" + folder + id + "-p4242.jsa"}, {}},
        {"a training under way does not stop using a complete cache", CacheKind::AotCache,
         {{id + "-p12.job", 10, kNow}, {id + "-500.aot", 500, kNow}}, CacheAction::Use,
         {"-XX:AOTCache=" + folder + id + "-500.aot"}, {}},
        {"two complete caches of one key: one goes", CacheKind::AotCache,
         {{id + "-500.aot", 500, kNow}, {id + "-600.aot", 600, kNow}}, CacheAction::Use,
         {"-XX:AOTCache=" + folder + id + "-600.aot"}, {id + "-500.aot"}},
        {"files that are not ours are left alone", CacheKind::AotCache,
         {{"notes.txt", 5, 0}, {"app.aot", 5, 0}, {id + "-1.tmp", 1, 0}}, CacheAction::Train,
         {"-XX:DumpLoadedClassList=" + folder + id + "-p4242.classlist"}, {}},
        // A start that used a cache and did not end.
        {"a running start's use stays, however long it runs", CacheKind::AotCache,
         {{id + "-500.aot", 500, kNow - 40 * kDay}, {id + "-p12.use", 0, kNow - 40 * kDay}}, CacheAction::Use,
         {"-XX:AOTCache=" + folder + id + "-500.aot"}, {}},
        {"a start with the cache died: the cache goes, the key is marked, a start trains", CacheKind::AotCache,
         {{id + "-500.aot", 500, kNow}, ended(id + "-p12.use")}, CacheAction::Train,
         {"-XX:DumpLoadedClassList=" + folder + id + "-p4242.classlist"}, {id + "-p12.use", id + "-500.aot"},
         id + ".crashed"},
        {"so on Java 17", CacheKind::DynamicArchive, {ended(id + "-p0.use"), {id + "-500.jsa", 500, kNow}},
         CacheAction::Train, {"-XX:ArchiveClassesAtExit=" + folder + id + "-p4242.jsa"},
         {id + "-p0.use", id + "-500.jsa"}, id + ".crashed"},
        {"a start of another key died: its mark goes, nothing else", CacheKind::AotCache,
         {{id + "-500.aot", 500, kNow}, ended(oldKey + "-p12.use")}, CacheAction::Use,
         {"-XX:AOTCache=" + folder + id + "-500.aot"}, {oldKey + "-p12.use"}},
        {"marked crashed: the cache made anew is used", CacheKind::AotCache,
         {{id + ".crashed", 0, kNow - kDay}, {id + "-600.aot", 600, kNow}}, CacheAction::Use,
         {"-XX:AOTCache=" + folder + id + "-600.aot"}, {}},
        {"marked crashed, a start with the new cache died: bad", CacheKind::AotCache,
         {{id + ".crashed", 0, kNow}, {id + "-600.aot", 600, kNow}, ended(id + "-p13.use")}, CacheAction::None, {},
         {id + "-p13.use", id + "-600.aot", id + ".crashed"}, id + ".bad"},
        {"marked crashed, the training start died: bad", CacheKind::DynamicArchive,
         {{id + ".crashed", 0, kNow}, ended(id + "-p13.job"), ended(id + "-p13.jsa")}, CacheAction::None, {},
         {id + "-p13.job", id + "-p13.jsa", id + ".crashed"}, id + ".bad"},
        {"a training start that died without a crash before: trained again", CacheKind::DynamicArchive,
         {ended(id + "-p13.job")}, CacheAction::Train, {"-XX:ArchiveClassesAtExit=" + folder + id + "-p4242.jsa"},
         {id + "-p13.job"}},
        {"bad: none, and the mark is kept in use", CacheKind::AotCache, {{id + ".bad", 0, kNow - 20 * kDay}},
         CacheAction::None, {}, {}, id + ".bad"},
        {"marks of another key are stale", CacheKind::AotCache,
         {{oldKey + ".bad", 0, kNow}, {oldKey + ".crashed", 0, kNow}}, CacheAction::Train,
         {"-XX:DumpLoadedClassList=" + folder + id + "-p4242.classlist"}, {oldKey + ".bad", oldKey + ".crashed"}},
        {"another runtime's mark stays as its cache would", CacheKind::AotCache, {{other + ".bad", 0, kNow - kDay}},
         CacheAction::Train, {"-XX:DumpLoadedClassList=" + folder + id + "-p4242.classlist"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CachePlan plan = DecideCache(c.kind, folder, kRuntime, kKey, c.listing, kNow, 4242);
        EXPECT_EQ(plan.action, c.action);
        EXPECT_EQ(plan.options, c.options);
        EXPECT_EQ(plan.remove, c.removed);
        EXPECT_EQ(plan.mark, c.mark);
        EXPECT_FALSE(plan.why.empty());
    }
}

// A Linux machine with a runtime, an application and a user's cache folder.
struct CacheMachine {
    FakeOs os;
    std::string module = "/opt/app/tool";
    std::string home = "/jdk/";
    std::string jvm = "/jdk/lib/server/libjvm.so";
    // The runtime's release file, as discovery read it.
    std::string release;
    std::string mainClass = "app/Main";
    VmOptionSet options;
    const RuntimeLayout* layout = &PosixLayout();
    Trace trace;

    explicit CacheMachine(const std::string& version = "25.0.3") {
        os.modulePath = module;
        Release(version);
        options.classPath = {"/opt/app/app.jar", "/opt/app/lib.jar"};
        options.parameters = {"-Xmx64m"};
        os.paths.insert(jvm);
        os.paths.insert("/jdk/lib/server/classes.jsa");
        os.paths.insert("/jdk/lib/server/classes_nocoops.jsa");
        os.files["/opt/app/app.jar"] = "the application";
        os.files["/opt/app/lib.jar"] = "a library";
        os.fileTimes["/opt/app/app.jar"] = kNow - kDay;
        os.environment["HOME"] = "/home/user";
        os.environment[kTraceVariable] = "/trace";
        os.now = kNow;
        trace.Start(os);
    }
    void Release(const std::string& version) { release = "JAVA_VERSION=\"" + version + "\"\n"; }
    // The options without the cache's, as the VM takes them.
    Strings Texts() const { return OptionTexts(options, *layout); }
    // Prepares a start; the VM's options as they then are.
    CachePlan Prepare(Strings* vmOptions = nullptr) {
        JavaRuntime runtime;
        runtime.home = home;
        runtime.jvmLibrary = jvm;
        runtime.release = ParseRelease(release);
        CachePlan plan = PrepareStartupCache(os, *layout, CacheRequest{module, runtime, mainClass, options}, trace);
        VmOptionSet built = options;
        built.cache = plan.options;
        if (vmOptions) *vmOptions = OptionTexts(built, *layout);
        return plan;
    }
    std::string Traced() { return os.files["/trace"]; }
    // The files of the application's cache folder, but the one that names
    // the executable.
    Strings Folder(const std::string& folder) {
        Strings names, cache;
        os.ListDirectory(folder, names);
        for (const std::string& name : names)
            if (name != "executable") cache.push_back(name);
        return cache;
    }
};

TEST(StartupCache, TrainingThenUse) {
    CacheMachine m;
    // Acted on by the application's start, not by the cache's creation.
    const Strings running{"-Xlog:class+load:file=/tmp/classes.log", "-javaagent:/opt/agent.jar",
                          "-agentlib:jdwp=transport=dt_socket", "-verbose:gc", "-XX:StartFlightRecording=x.jfr"};
    m.options.parameters.insert(m.options.parameters.end(), running.begin(), running.end());
    Strings vmOptions;
    const CachePlan training = m.Prepare(&vmOptions);

    ASSERT_EQ(training.action, CacheAction::Train);
    EXPECT_EQ(training.kind, CacheKind::AotCache);
    // Per user, per application (the executable's path), per runtime.
    ASSERT_TRUE(Contains(training.folder, "/home/user/.cache/kx-launcher/startup-cache/tool-")) << training.folder;
    const std::string stem = training.folder + training.name;
    // The options the VM starts with: its own, then the cache's.
    Strings expected = m.Texts();
    expected.push_back("-XX:DumpLoadedClassList=" + stem + ".classlist");
    EXPECT_EQ(vmOptions, expected);
    // The job file holds the creation's options, quoted for java's argument
    // files: the same options as this start's.
    EXPECT_EQ(m.os.files[stem + ".job"],
              "\"-Xshare:dump\"\n\"-XX:SharedClassListFile=" + stem + ".classlist\"\n\"-XX:SharedArchiveFile=" + stem +
                  ".aot\"\n\"-XX:+AOTClassLinking\"\n\"" + m.Texts()[0] + "\"\n\"-Xmx64m\"\n");
    EXPECT_TRUE(Contains(m.Traced(), "startup cache: this start trains " + stem + ".classlist"));

    // The runtime lists the classes; after its exit java archives them in
    // the background, with the job file's options.
    m.os.files[stem + ".classlist"] = "java/lang/Object id: 0";
    CachePlan finishing = training;
    FinishStartupCache(m.os, finishing, m.trace);
    ASSERT_EQ(m.os.started.size(), 1u);
    const FakeOs::Started& java = m.os.started[0];
    EXPECT_EQ(java.program, "/jdk/bin/java");
    EXPECT_EQ(java.arguments, Strings{"@" + stem + ".job"});
    // java reads JDK_JAVA_OPTIONS; the training start's VM did not.
    EXPECT_EQ(java.variable, "JDK_JAVA_OPTIONS=");
    EXPECT_EQ(m.os.files[stem + ".pid"], "9000");
    // Finishing twice (the exit hook, then a teardown) does the work once.
    FinishStartupCache(m.os, finishing, m.trace);
    EXPECT_EQ(m.os.started.size(), 1u);

    // While java runs, a start goes without.
    m.os.files[stem + ".aot"] = std::string(1234, 'c');
    EXPECT_EQ(m.Prepare(&vmOptions).action, CacheAction::None);
    EXPECT_EQ(vmOptions, m.Texts());

    // Once it has ended, the next start gives the cache its final name and
    // uses it; nothing of the training is left, and the start marks its use
    // until it ends.
    m.os.running.clear();
    m.os.processId = 5151;
    CachePlan use = m.Prepare(&vmOptions);
    const std::string complete = stem.substr(0, stem.rfind('-')) + "-1234.aot";
    const std::string mark = stem.substr(0, stem.rfind('-')) + "-p5151.use";
    EXPECT_EQ(use.action, CacheAction::Use);
    EXPECT_EQ(vmOptions.back(), "-XX:AOTCache=" + complete);
    EXPECT_EQ(m.Folder(training.folder),
              (Strings{complete.substr(training.folder.size()), mark.substr(training.folder.size())}));
    FinishStartupCache(m.os, use, m.trace);
    EXPECT_EQ(m.Folder(training.folder), Strings{complete.substr(training.folder.size())});
    // The folder names the executable whose cache it holds.
    EXPECT_EQ(m.os.files[training.folder + "executable"], m.module);
    EXPECT_TRUE(Contains(m.Traced(), "startup cache: created " + complete));
    EXPECT_TRUE(Contains(m.Traced(), "startup cache: used: " + complete));
}

TEST(StartupCache, TheRuntimesClassDataWarningsStayOffTheApplicationsStreams) {
    struct Case {
        const char* name;
        const char* version;
        Strings parameters;
        Strings logging;  // the cache's options before its own
    };
    const Case cases[] = {
        {"17: the cds tags", "17.0.9", {}, {"-Xlog:cds*=off"}},
        {"25: the aot tags too", "25.0.1", {}, {"-Xlog:cds*=off,aot*=off"}},
        {"the user's own logging", "17.0.9", {"-Xlog:gc"}, {}},
        {"a GC log file is no logging of the runtime's", "17.0.9", {"-Xloggc:/tmp/gc.log"}, {"-Xlog:cds*=off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheMachine m(c.version);
        m.options.parameters = c.parameters;
        for (int start = 0; start < 2; ++start) {
            const CachePlan plan = m.Prepare();
            ASSERT_NE(plan.action, CacheAction::None);
            // Training and use alike.
            EXPECT_EQ(plan.action, start == 0 ? CacheAction::Train : CacheAction::Use);
            EXPECT_EQ(Strings(plan.options.begin(), plan.options.end() - 1), c.logging);
            // The runtime writes the cache (17), or lists the classes that
            // java archives (25).
            if (start == 0)
                for (const char* made : {".jsa", ".classlist", ".aot"})
                    m.os.files[plan.folder + plan.name + made] = std::string(100, 'c');
            CachePlan finishing = plan;
            FinishStartupCache(m.os, finishing, m.trace);
            m.os.running.clear();
        }
    }
}

TEST(StartupCache, DynamicArchiveRenamedWithItsSizeAfterExit) {
    struct Case {
        const char* name;
        const char* version;
        bool written;
        Strings folder;
    };
    const Case cases[] = {
        {"17: written at exit", "17.0.15", true, {"-500.jsa"}},
        {"21: created by the runtime at exit", "21.0.4", true, {"-500.jsa"}},
        // Its .none file keeps the next starts from training again at once.
        {"17: the runtime wrote nothing (it crashed, say)", "17.0.15", false, {"-p4242.none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheMachine m(c.version);
        CachePlan plan = m.Prepare();
        ASSERT_EQ(plan.action, CacheAction::Train);
        const std::string stem = plan.folder + plan.name;
        if (c.written) m.os.files[stem + ".jsa"] = std::string(500, 'a');
        FinishStartupCache(m.os, plan, m.trace);
        Strings expected;
        for (const std::string& suffix : c.folder)
            expected.push_back(plan.name.substr(0, plan.name.rfind('-')) + suffix);
        EXPECT_EQ(m.Folder(plan.folder), expected);
        EXPECT_TRUE(m.os.started.empty());
        EXPECT_TRUE(Contains(m.Traced(), c.written ? "startup cache: created " : "startup cache: no cache was made"));
    }
}

TEST(StartupCache, ACreationThatCannotBeginOrFailsIsNotTriedAgainAtOnce) {
    struct Case {
        const char* name;
        bool listed;
        bool javaStarts;
    };
    const Case cases[] = {
        {"no classes listed: no java", false, true},
        {"java does not start", true, false},
        {"java ended without a cache", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheMachine m;
        CachePlan plan = m.Prepare();
        ASSERT_EQ(plan.action, CacheAction::Train);
        const std::string stem = plan.folder + plan.name;
        if (c.listed) m.os.files[stem + ".classlist"] = "java/lang/Object id: 0";
        m.os.processesStart = c.javaStarts;
        FinishStartupCache(m.os, plan, m.trace);
        EXPECT_EQ(m.os.started.size(), c.listed ? 1u : 0u);
        m.os.running.clear();
        // The next start finds nothing but the training's mark, and goes
        // without.
        EXPECT_EQ(m.Prepare().action, CacheAction::None);
        EXPECT_EQ(m.Folder(plan.folder), Strings{plan.name + ".none"});
        // An hour later the mark is a left-over, and a start trains.
        m.os.now += 2 * kHour;
        EXPECT_EQ(m.Prepare().action, CacheAction::Train);
    }
}

TEST(StartupCache, ATrainingWhoseStartIsGoneIsNotInProgress) {
    // Killed from outside (End Task, SIGKILL): its files stay, its process
    // does not.
    for (const char* version : {"17.0.15", "25.0.1"}) {
        SCOPED_TRACE(version);
        CacheMachine m(version);
        const CachePlan killed = m.Prepare();
        ASSERT_EQ(killed.action, CacheAction::Train);
        const std::string stem = killed.folder + killed.name;
        m.os.files[stem + ".classlist"] = "java/lang/Object id: 0";
        // While it runs, another start leaves it alone.
        m.os.running.insert(4242);
        m.os.processId = 5151;
        EXPECT_EQ(m.Prepare().action, CacheAction::None);
        // Once it is gone, the next start clears its files and trains.
        m.os.running.clear();
        const CachePlan next = m.Prepare();
        EXPECT_EQ(next.action, CacheAction::Train);
        EXPECT_EQ(m.Folder(killed.folder), Strings{next.name + ".job"});
    }
}

// Starts one after the other, each of its own process: the runtime makes
// what a training asks for, and a start either ends (normally, or its
// application failed: the process ends on its own) or dies (killed, or its
// VM crashed: nothing after it was prepared).
TEST(StartupCache, AStartThatDiedWithItsCacheIsFollowedByOneThatTrainsOnce) {
    struct Step {
        bool dies;
        CacheAction action;
        const char* traced;  // in this start's trace
    };
    const char* const died = "startup cache: the last start with this cache did not end (";
    const char* const twice = "startup cache: none, starts with this cache did not end twice";
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the training after it dies too",
         {{false, CacheAction::Train, "this start trains"},
          {true, CacheAction::Use, "used: "},
          {true, CacheAction::Train, died},
          {false, CacheAction::None, twice},
          {false, CacheAction::None, twice}}},
        {"a start with the cache made anew dies too",
         {{false, CacheAction::Train, "this start trains"},
          {true, CacheAction::Use, "used: "},
          {false, CacheAction::Train, died},
          {true, CacheAction::Use, "used: "},
          {false, CacheAction::None, twice},
          {false, CacheAction::None, twice}}},
        {"once a start with the cache made anew has ended, a later death heals again",
         {{false, CacheAction::Train, "this start trains"},
          {true, CacheAction::Use, "used: "},
          {false, CacheAction::Train, died},
          {false, CacheAction::Use, "startup cache: a start with the new cache ended normally"},
          {true, CacheAction::Use, "used: "},
          {false, CacheAction::Train, died},
          {false, CacheAction::Use, "used: "}}},
    };
    for (const char* version : {"17.0.15", "25.0.1"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(version) + ": " + c.name);
            CacheMachine m(version);
            CachePlan plan;
            for (size_t i = 0; i < c.steps.size(); ++i) {
                SCOPED_TRACE("start " + std::to_string(i + 1));
                const Step& step = c.steps[i];
                m.os.processId = 100 + static_cast<uint32_t>(i);
                const size_t before = m.Traced().size();
                plan = m.Prepare();
                ASSERT_EQ(plan.action, step.action);
                if (plan.action == CacheAction::Train)
                    for (const char* made : {".jsa", ".classlist", ".aot"})
                        m.os.files[plan.folder + plan.name + made] = std::string(100, 'c');
                if (!step.dies) FinishStartupCache(m.os, plan, m.trace);
                EXPECT_TRUE(Contains(m.Traced().substr(before), step.traced)) << m.Traced().substr(before);
                // The cache's creation in the background has ended.
                m.os.running.clear();
            }
            if (plan.action != CacheAction::None) continue;
            // Once the application changes, its new cache has its chance.
            m.os.files["/opt/app/app.jar"] += ", updated";
            EXPECT_EQ(m.Prepare().action, CacheAction::Train);
        }
    }
}

TEST(StartupCache, AMarkOfThisProcesssIdIsOneOfAnEarlierProcess) {
    // In a container each start may have the same process id: the one that
    // died with the cache had this start's.
    CacheMachine m;
    CachePlan plan = m.Prepare();
    m.os.files[plan.folder + plan.name + ".classlist"] = "java/lang/Object id: 0";
    FinishStartupCache(m.os, plan, m.trace);
    m.os.files[plan.folder + plan.name + ".aot"] = "12345";
    m.os.running.clear();
    ASSERT_EQ(m.Prepare().action, CacheAction::Use);
    m.os.running.insert(m.os.processId);
    EXPECT_EQ(m.Prepare().action, CacheAction::Train);
    EXPECT_TRUE(Contains(m.Traced(), "startup cache: the last start with this cache did not end")) << m.Traced();
}

TEST(StartupCache, AnotherApplicationsFolderGoesWhenItsExecutableIsGoneOrItIsUnused) {
    const std::string root = "/home/user/.cache/kx-launcher/startup-cache/";
    const std::string name = "other-0123456789abcdef";
    const std::string folder = root + name;
    const std::string cache = folder + "/" + kRuntime + "-" + kKey + "-5.aot";
    struct Case {
        const char* name;
        const char* executable;  // as the folder names it; null: not named
        bool exists;
        int64_t unusedDays;
        bool running;  // a start of it that has the cache in use
        bool own;      // the folder of the start that looks
        const char* traced;  // null: kept
    };
    const Case cases[] = {
        {"its executable is there, used today", "/opt/other/other", true, 0, false, false, nullptr},
        {"used 29 days ago", "/opt/other/other", true, 29, false, false, nullptr},
        {"its executable is gone", "/opt/other/other", false, 0, false, false,
         ", whose executable is gone: /opt/other/other"},
        {"unused for 31 days", "/opt/other/other", true, 31, false, false, ", unused for 30 days"},
        {"made by a launcher that did not name the executable, used today", nullptr, false, 0, false, false, nullptr},
        {"the same, unused for 31 days", nullptr, false, 31, false, false, ", unused for 30 days"},
        {"its executable is gone, but a start of it still runs", "/opt/other/other", false, 40, true, false, nullptr},
        {"the start's own folder is not looked at", "/opt/other/other", false, 40, false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheMachine m;
        m.os.folders.insert(folder);
        m.os.files[cache] = "12345";
        m.os.fileTimes[folder] = kNow - c.unusedDays * kDay;
        if (c.executable) m.os.files[folder + "/executable"] = c.executable;
        if (c.exists) m.os.paths.insert(c.executable);
        if (c.running) {
            m.os.files[folder + "/" + kRuntime + "-" + kKey + "-p77.use"] = "";
            m.os.running.insert(77);
        }
        KeepUpCacheFolders(m.os, root, c.own ? name : "tool-0000000000000000", '/', m.trace);
        EXPECT_EQ(m.os.folders.count(folder), c.traced ? 0u : 1u);
        EXPECT_EQ(m.os.files.count(cache), c.traced ? 0u : 1u);
        if (c.traced) {
            EXPECT_TRUE(Contains(m.Traced(), "startup cache: removed " + folder + c.traced)) << m.Traced();
        }
    }
}

TEST(StartupCache, EachStartLooksAfterOneOtherApplicationsFolder) {
    const std::string root = "/home/user/.cache/kx-launcher/startup-cache/";
    CacheMachine m;
    for (const char* gone : {"a-0000000000000001", "b-0000000000000002"}) {
        m.os.folders.insert(root + gone);
        m.os.files[root + gone + "/executable"] = "/opt/gone/" + std::string(gone);
    }
    // The start's own training makes its folder; one of the two goes.
    ASSERT_EQ(m.Prepare().action, CacheAction::Train);
    Strings left;
    m.os.ListDirectory(root, left);
    EXPECT_EQ(left.size(), 2u);
    EXPECT_TRUE(Contains(m.Traced(), ", whose executable is gone: /opt/gone/")) << m.Traced();
    // Later starts find the other.
    for (int second = 1; second < 4; ++second) {
        m.os.now = kNow + second;
        m.Prepare();
    }
    left.clear();
    m.os.ListDirectory(root, left);
    EXPECT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].compare(0, 5, "tool-"), 0) << left[0];
}

TEST(StartupCache, OnlyAStartThatRanNormallyTrains) {
    struct Case {
        const char* name;
        const char* version;
        bool failed;
        bool keptACache;
    };
    const Case cases[] = {
        {"17: ran normally", "17.0.15", false, true},
        {"17: the application failed", "17.0.15", true, false},
        {"25: ran normally", "25.0.1", false, true},
        {"25: the application failed", "25.0.1", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheMachine m(c.version);
        CachePlan plan = m.Prepare();
        ASSERT_EQ(plan.action, CacheAction::Train);
        const std::string stem = plan.folder + plan.name;
        // What the runtime made: the archive at exit, or the class list.
        m.os.files[stem + ".jsa"] = std::string(500, 'a');
        m.os.files[stem + ".classlist"] = "java/lang/Object id: 0";
        FinishStartupCache(m.os, plan, m.trace, c.failed);
        EXPECT_EQ(!m.Folder(plan.folder).empty(), c.keptACache);
        // The next start, which may run normally, trains again.
        m.os.running.clear();
        if (c.failed) {
            EXPECT_EQ(m.Prepare().action, CacheAction::Train);
        }
    }
}

TEST(StartupCache, ACreationIsFinishedOnceItsProcessHasEnded) {
    struct Case {
        const char* name;
        std::string pid;
        bool running;
        CacheAction action;
    };
    const Case cases[] = {
        {"ended", "9000", false, CacheAction::Use},
        {"still running", "9000", true, CacheAction::None},
        {"a process id that is no number: left until it is old", "x9", false, CacheAction::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheMachine m;
        const CachePlan plan = m.Prepare();
        const std::string stem = plan.folder + plan.name;
        m.os.files[stem + ".aot"] = "12345";
        m.os.files[stem + ".pid"] = c.pid;
        if (c.running) m.os.running.insert(9000);
        EXPECT_EQ(m.Prepare().action, c.action);
    }
}

TEST(StartupCache, NoCacheAndTheLaunchGoesOn) {
    struct Case {
        const char* name;
        std::function<void(CacheMachine&)> arrange;
        const char* why;
    };
    const Case cases[] = {
        {"the user's -Xshare:off", [](CacheMachine& m) { m.options.parameters.push_back("-Xshare:off"); }, "-Xshare:off"},
        {"the user's own archive",
         [](CacheMachine& m) { m.options.parameters.push_back("-XX:SharedArchiveFile=/my.jsa"); }, "-XX:SharedArchiveFile"},
        {"an option from JAVA_TOOL_OPTIONS",
         [](CacheMachine& m) { m.os.environment["JAVA_TOOL_OPTIONS"] = "-Dx=1 -Xshare:off"; }, "-Xshare:off"},
        {"an option from _JAVA_OPTIONS",
         [](CacheMachine& m) { m.os.environment["_JAVA_OPTIONS"] = "-XX:AOTCache=x.aot"; }, "AOTCache"},
        {"a class-path folder with classes",
         [](CacheMachine& m) {
             m.options.classPath = {"/opt/app/classes", "/opt/app/app.jar"};
             m.os.folders.insert("/opt/app/classes");
             m.os.files["/opt/app/classes/Main.class"] = "class";
         },
         "folder /opt/app/classes holds files"},
        {"an empty class-path entry is the current folder, which holds files",
         [](CacheMachine& m) {
             m.options.classPath = {"/opt/app/app.jar", ""};
             m.os.folders.insert(".");
             m.os.files["./Main.class"] = "class";
         },
         "folder . holds files"},
        {"no release file", [](CacheMachine& m) { m.release.clear(); }, "version is unknown"},
        {"Java 11", [](CacheMachine& m) { m.Release("11.0.22"); }, "before 13"},
        {"OpenJ9",
         [](CacheMachine& m) { m.release = "JAVA_VERSION=\"21.0.1\"\nJVM_VARIANT=\"Openj9\"\n"; },
         "not HotSpot"},
        {"17 without the large-heap base archive",
         [](CacheMachine& m) {
             m.Release("17.0.2");
             m.os.paths.erase("/jdk/lib/server/classes_nocoops.jsa");
         },
         "no default class-data archive"},
        {"no cache folder at all", [](CacheMachine& m) { m.os.environment.erase("HOME"); }, "no cache folder"},
        {"a relative XDG_CACHE_HOME and no HOME",
         [](CacheMachine& m) {
             m.os.environment.erase("HOME");
             m.os.environment["XDG_CACHE_HOME"] = "cache";
         },
         "no cache folder"},
        {"a read-only cache folder", [](CacheMachine& m) { m.os.readOnlyFolders.insert("/home/user"); }, "no room"},
        {"a full disk", [](CacheMachine& m) { m.os.freeSpace = 500u << 20; }, "no room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheMachine m;
        c.arrange(m);
        Strings vmOptions;
        const CachePlan plan = m.Prepare(&vmOptions);
        EXPECT_EQ(plan.action, CacheAction::None);
        EXPECT_EQ(vmOptions, m.Texts());
        EXPECT_TRUE(Contains(m.Traced(), "startup cache: none, ")) << m.Traced();
        EXPECT_TRUE(Contains(m.Traced(), c.why)) << m.Traced();
        // Nothing was written, nothing started.
        for (const std::string& call : m.os.calls) EXPECT_NE(call.compare(0, 12, "WriteNewFile"), 0) << call;
        EXPECT_TRUE(m.os.started.empty());
    }
}

TEST(StartupCache, EmptyClassPathFoldersAndMissingEntriesAreCached) {
    CacheMachine m;
    m.options.classPath = {"/opt/app/app.jar", "/opt/app/empty", "/opt/app/missing.jar"};
    m.os.folders.insert("/opt/app/empty");
    EXPECT_EQ(m.Prepare().action, CacheAction::Train);
}

TEST(StartupCache, ReadOnlyFolderStillServesItsCache) {
    CacheMachine m;
    CachePlan plan = m.Prepare();
    const std::string complete = plan.folder + plan.name.substr(0, plan.name.rfind('-')) + "-9.aot";
    m.os.files.erase(plan.folder + plan.name + ".job");
    m.os.files[complete] = "123456789";
    m.os.files[plan.folder + "ffffffff-0000000000000000-9.aot"] = "123456789";
    m.os.fileTimes[plan.folder + "ffffffff-0000000000000000-9.aot"] = kNow - 60 * kDay;
    m.os.readOnlyFolders.insert(plan.folder);
    Strings vmOptions;
    EXPECT_EQ(m.Prepare(&vmOptions).action, CacheAction::Use);
    EXPECT_EQ(vmOptions.back(), "-XX:AOTCache=" + complete);
    EXPECT_TRUE(Contains(m.Traced(), "could not remove " + plan.folder + "ffffffff"));
}

TEST(StartupCache, TheKeyFollowsWhatTheCacheDependsOn) {
    struct Case {
        const char* name;
        std::function<void(CacheMachine&)> change;
        bool sameKey;
    };
    const Case cases[] = {
        {"nothing changed", [](CacheMachine&) {}, true},
        {"a jar's size", [](CacheMachine& m) { m.os.files["/opt/app/lib.jar"] += "more"; }, false},
        {"a jar's time", [](CacheMachine& m) { m.os.fileTimes["/opt/app/app.jar"] += 1; }, false},
        {"a jar appears", [](CacheMachine& m) { m.os.files["/opt/app/extra.jar"] = "x"; }, true},
        {"the class path",
         [](CacheMachine& m) { m.options.classPath = {"/opt/app/app.jar"}; }, false},
        {"a VM parameter", [](CacheMachine& m) { m.options.parameters[0] = "-Xmx128m"; }, false},
        {"JAVA_TOOL_OPTIONS", [](CacheMachine& m) { m.os.environment["JAVA_TOOL_OPTIONS"] = "-Xmx1g"; }, false},
        {"the main class", [](CacheMachine& m) { m.mainClass = "app/Other"; }, false},
        {"the runtime's version", [](CacheMachine& m) { m.Release("25.0.4"); }, false},
        {"the JVM library's time", [](CacheMachine& m) { m.os.fileTimes[m.jvm] = 5; }, false},
        {"the processor", [](CacheMachine& m) { m.os.processor = "AuthenticAMD 26 2 sse sse2 avx avx2"; }, false},
        {"the library path, not part of the key",
         [](CacheMachine& m) {
             m.options.libraryPath = {"/somewhere", "/usr/bin"};
         },
         true},
    };
    CacheMachine reference;
    const std::string name = reference.Prepare().name;
    const std::string id = name.substr(0, name.rfind('-'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheMachine m;
        c.change(m);
        const CachePlan plan = m.Prepare();
        ASSERT_EQ(plan.action, CacheAction::Train);
        EXPECT_EQ(plan.name.substr(0, plan.name.rfind('-')) == id, c.sameKey) << plan.name;
        // The same runtime: the same first part.
        EXPECT_EQ(plan.name.substr(0, 8), id.substr(0, 8));
    }
}

TEST(StartupCache, AChangedJarMakesANewCacheAndRemovesTheOld) {
    CacheMachine m;
    const CachePlan first = m.Prepare();
    const std::string old = first.folder + first.name.substr(0, first.name.rfind('-')) + "-4.aot";
    m.os.files.erase(first.folder + first.name + ".job");
    m.os.files[old] = "1234";
    m.os.files["/opt/app/app.jar"] = "the application, updated";
    const CachePlan second = m.Prepare();
    EXPECT_EQ(second.action, CacheAction::Train);
    EXPECT_EQ(m.os.files.count(old), 0u);
    EXPECT_TRUE(Contains(m.Traced(), "removed " + old));
    EXPECT_TRUE(Contains(m.Traced(), "stale"));
}

TEST(StartupCache, TheUsersCacheFolder) {
    struct Case {
        const char* name;
        const RuntimeLayout* layout;
        std::map<std::string, std::string> environment;
        const char* module;
        const char* folder;
    };
    const Case cases[] = {
        {"XDG_CACHE_HOME", &PosixLayout(), {{"XDG_CACHE_HOME", "/xdg/"}, {"HOME", "/home/user"}}, "/opt/app/tool",
         "/xdg/kx-launcher/startup-cache/tool-"},
        {"~/.cache", &PosixLayout(), {{"HOME", "/home/user"}}, "/opt/app/tool",
         "/home/user/.cache/kx-launcher/startup-cache/tool-"},
        {"an empty XDG_CACHE_HOME is unset", &PosixLayout(), {{"XDG_CACHE_HOME", ""}, {"HOME", "/h"}}, "/opt/app/tool",
         "/h/.cache/kx-launcher/startup-cache/tool-"},
        {"the extension leaves the application's name", &PosixLayout(), {{"HOME", "/h"}}, "/opt/app/my.app.bin",
         "/h/.cache/kx-launcher/startup-cache/my.app-"},
        {"%LOCALAPPDATA%", &WindowsLayout(), {{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"}},
         "C:\\Program Files\\App\\App.exe", "C:\\Users\\u\\AppData\\Local\\kx-launcher\\startup-cache\\App-"},
        {"a network share", &WindowsLayout(), {{"LOCALAPPDATA", "\\\\server\\u\\Local"}}, "C:\\App\\App.exe",
         "\\\\server\\u\\Local\\kx-launcher\\startup-cache\\App-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheMachine m;
        m.layout = c.layout;
        m.module = c.module;
        m.os.environment = c.environment;
        if (c.layout == &WindowsLayout()) {
            m.home = "C:\\jdk\\";
            m.jvm = "C:\\jdk\\bin\\server\\jvm.dll";
            m.release = "JAVA_VERSION=\"25\"\n";
            m.options.classPath = {"C:\\App\\app.jar"};
        }
        const CachePlan plan = m.Prepare();
        ASSERT_EQ(plan.action, CacheAction::Train);
        EXPECT_EQ(plan.folder.compare(0, std::string(c.folder).size(), c.folder), 0) << plan.folder;
        // The application's part: its name and 16 hex digits of its path.
        EXPECT_EQ(plan.folder.size(), std::string(c.folder).size() + 17);
    }
    // Two executables of one name in two folders get two cache folders.
    CacheMachine a, b;
    b.module = "/other/tool";
    EXPECT_NE(a.Prepare().folder, b.Prepare().folder);
}

// --- the launch sequence with the cache on ---

const char* const kSettingsFile = "C:\\Apps\\Tool\\tool.ini";
const char* const kJvm = "C:\\jre\\bin\\server\\jvm.dll";

// A Windows machine whose runtime, Java 25, takes an AOT cache.
struct LaunchMachine {
    FakeOs os;
    FakeUi ui{os};
    FakeJvmWorld world;

    explicit LaunchMachine(const char* cacheSetting = "auto") {
        os.files[kSettingsFile] =
            std::string("[Java Runtime Environment]\nMain Class=com.example.App\nJRE Path=C:\\jre\nStartup Cache=") +
            cacheSetting + "\n[Class Path]\nClass Path=C:\\Apps\\Tool\\app.jar\n";
        os.AddFiles("C:\\jre\\", {"bin\\java.dll", "bin\\server\\jvm.dll"});
        os.files["C:\\jre\\release"] = "JAVA_VERSION=\"25.0.1\"\n";
        os.files["C:\\Apps\\Tool\\app.jar"] = "jar";
        os.environment["LOCALAPPDATA"] = "C:\\Users\\u\\AppData\\Local";
        os.libraries[kJvm] = FakeJniSymbols();
        world.classes["com/example/App"] = FakeJavaClass{};
        world.Install();
    }
    int Launch() { return RunLaunch(os, WindowsLayout(), ui, os); }
    // The VM's options but where a fatal error's report goes, which every
    // start with a %LOCALAPPDATA% has (ErrorReportTest.cpp).
    Strings VmOptions() const {
        Strings options;
        for (const std::string& option : world.Creation().options)
            if (option.compare(0, 14, "-XX:ErrorFile=") != 0) options.push_back(option);
        return options;
    }
    // Files of the cache folder, by name.
    Strings CacheFiles() {
        Strings found;
        for (const auto& file : os.files)
            if (Contains(file.first, "\\kx-launcher\\startup-cache\\") && !Contains(file.first, "\\executable"))
                found.push_back(file.first.substr(file.first.rfind('\\') + 1));
        return found;
    }
};

TEST(StartupCacheLaunch, OffUnlessSetToAuto) {
    for (const char* setting : {"", "off", "Auto", "on", "yes"}) {
        SCOPED_TRACE(setting);
        LaunchMachine m(setting);
        ASSERT_EQ(m.Launch(), 0);
        // Today's options exactly, and nothing of the cache looked at.
        EXPECT_EQ(m.VmOptions(),
                  (Strings{"-Djava.class.path=C:\\Apps\\Tool\\app.jar", "-Dsun.java.command=com.example.App"}));
        for (const std::string& call : m.os.calls) {
            EXPECT_FALSE(Contains(call, "startup-cache")) << call;
            EXPECT_FALSE(Contains(call, "classes.jsa")) << call;
        }
        EXPECT_TRUE(m.os.started.empty());
    }
}

// The training's names, from the options a training start's VM got.
std::string TrainingStem(const Strings& options) {
    const std::string list = "-XX:DumpLoadedClassList=";
    for (const std::string& option : options)
        // The path without ".classlist".
        if (option.compare(0, list.size(), list) == 0)
            return option.substr(list.size(), option.size() - list.size() - 10);
    return std::string();
}

TEST(StartupCacheLaunch, TrainingStartsTheJobOnceTheInstanceIsReleased) {
    LaunchMachine m;
    m.os.files[kSettingsFile] += "[Application]\nSingle Instance=yes\n";
    // The VM lists the classes it loads.
    m.world.onEvent = [&](const FakeJniEvent& event) {
        if (event.kind == "create_java_vm") m.os.files[TrainingStem(event.detail) + ".classlist"] = "listed";
    };
    m.os.arguments = {"secret"};
    ASSERT_EQ(m.Launch(), 0);
    const Strings options = m.VmOptions();
    ASSERT_EQ(options.size(), 4u);
    const std::string folder = "C:\\Users\\u\\AppData\\Local\\kx-launcher\\startup-cache\\tool-";
    // The runtime's class-data warnings would land on the application's
    // standard output.
    EXPECT_EQ(options[2], "-Xlog:cds*=off,aot*=off");
    EXPECT_TRUE(Contains(options[3], "-XX:DumpLoadedClassList=" + folder)) << options[3];
    // The archiving is given this start's class path, not its command line.
    const std::string job = m.os.files[TrainingStem(options) + ".job"];
    EXPECT_TRUE(Contains(job, "-Djava.class.path=")) << job;
    EXPECT_FALSE(Contains(job, "secret")) << job;
    ASSERT_EQ(m.os.started.size(), 1u);
    EXPECT_EQ(m.os.started[0].program, "C:\\jre\\bin\\java.exe");
    EXPECT_EQ(m.os.started[0].arguments, Strings{"@" + TrainingStem(options) + ".job"});
    // A later start that arrives while the cache is made starts the
    // application itself instead of handing over to a process without a VM.
    EXPECT_FALSE(m.os.started[0].listening);
}

TEST(StartupCacheLaunch, AnApplicationThatEndsTheProcessItselfStillStartsTheJob) {
    LaunchMachine m;
    m.world.onEvent = [&](const FakeJniEvent& event) {
        if (event.kind == "create_java_vm") m.os.files[TrainingStem(event.detail) + ".classlist"] = "listed";
    };
    // System.exit: the teardown never runs, only the VM's exit hook does.
    m.world.mainExitCode = 0;
    std::vector<size_t> startedAtExit;
    static std::vector<size_t>* seen = nullptr;
    static FakeOs* os = nullptr;
    seen = &startedAtExit;
    os = &m.os;
    m.world.exitProcess = [](int) { seen->push_back(os->started.size()); };
    ASSERT_EQ(m.Launch(), 0);
    ASSERT_EQ(startedAtExit, std::vector<size_t>{1u});
    EXPECT_EQ(m.os.started.size(), 1u);
}

TEST(StartupCacheLaunch, AnApplicationThatFailsLeavesNoTraining) {
    struct Case {
        const char* name;
        std::function<void(LaunchMachine&)> arrange;
        int exitCode;
    };
    const Case cases[] = {
        {"main throws", [](LaunchMachine& m) { m.world.mainThrows = "java/lang/IllegalStateException"; }, 1},
        {"System.exit(2)", [](LaunchMachine& m) { m.world.mainExitCode = 2; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchMachine m;
        m.world.onEvent = [&](const FakeJniEvent& event) {
            if (event.kind == "create_java_vm") m.os.files[TrainingStem(event.detail) + ".classlist"] = "listed";
        };
        c.arrange(m);
        // The fake's System.exit returns: the exit hook has run.
        EXPECT_EQ(m.Launch(), c.exitCode);
        EXPECT_EQ(m.CacheFiles(), Strings{});
        EXPECT_TRUE(m.os.started.empty());
    }
}

TEST(StartupCacheLaunch, AFailedVmCreationKeepsTheNextStartsFromTraining) {
    // Should the runtime ever refuse a cache's option, the next starts go
    // without: only the training's mark is left, for an hour.
    LaunchMachine m;
    m.world.createResult = JNI_ERR;
    EXPECT_EQ(m.Launch(), -1);
    const Strings left = m.CacheFiles();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].substr(left[0].size() - 5), ".none");
    EXPECT_TRUE(m.os.started.empty());

    LaunchMachine next;
    next.os.files = m.os.files;
    EXPECT_EQ(next.Launch(), 0);
    EXPECT_EQ(next.VmOptions(),
              (Strings{"-Djava.class.path=C:\\Apps\\Tool\\app.jar", "-Dsun.java.command=com.example.App"}));
}

TEST(StartupCacheLaunch, AFatalErrorWithACacheLeavesTheNextStartWithoutIt) {
    LaunchMachine training;
    ASSERT_EQ(training.Launch(), 0);
    const std::string stem = TrainingStem(training.VmOptions());
    const std::string id = stem.substr(0, stem.rfind('-'));
    LaunchMachine crashing;
    crashing.os.environment[kTraceVariable] = "C:\\trace.txt";
    crashing.os.MakeFolders(id.substr(0, id.rfind('\\')));
    crashing.os.files[id + "-3.aot"] = "aot";
    crashing.world.mainWork = [&] { crashing.world.FatalError("C:\\hs_err.log"); };
    crashing.Launch();
    EXPECT_EQ(crashing.VmOptions().back(), "-XX:AOTCache=" + id + "-3.aot");
    EXPECT_TRUE(Contains(crashing.os.files["C:\\trace.txt"], "startup cache: the VM crashed with " + id + "-3.aot"))
        << crashing.os.files["C:\\trace.txt"];
    // Its mark names no process: another process that has its id by now
    // does not make it look running.
    EXPECT_EQ(crashing.CacheFiles(), (Strings{id.substr(id.rfind('\\') + 1) + "-3.aot",
                                              id.substr(id.rfind('\\') + 1) + "-p0.use"}));

    LaunchMachine next;
    next.os.files = crashing.os.files;
    next.os.processId = 5151;
    next.os.running.insert(crashing.os.processId);
    ASSERT_EQ(next.Launch(), 0);
    EXPECT_FALSE(TrainingStem(next.VmOptions()).empty());
    EXPECT_EQ(next.os.files.count(id + "-3.aot"), 0u);
    EXPECT_EQ(next.os.files.count(id + ".crashed"), 1u);
}

TEST(StartupCacheLaunch, ACacheTheRuntimeRefusesIsRemoved) {
    struct Case {
        const char* name;
        const char* vmInfo;  // null: the property is absent
        bool kept;
    };
    const Case cases[] = {
        {"mapped", "mixed mode, sharing", true},
        {"refused", "mixed mode", false},
        {"a runtime that does not say", nullptr, true},
    };
    LaunchMachine training;
    ASSERT_EQ(training.Launch(), 0);
    const std::string stem = TrainingStem(training.VmOptions());
    const std::string complete = stem.substr(0, stem.rfind('-')) + "-3.aot";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchMachine m;
        m.os.files[complete] = "aot";
        if (c.vmInfo) m.world.systemProperties["java.vm.info"] = c.vmInfo;
        ASSERT_EQ(m.Launch(), 0);
        EXPECT_EQ(m.VmOptions().back(), "-XX:AOTCache=" + complete);
        EXPECT_EQ(m.os.files.count(complete), c.kept ? 1u : 0u);
    }
}

}  // namespace
}  // namespace launcher
