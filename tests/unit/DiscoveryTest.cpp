// Tests of runtime discovery: registry candidates and their choice, the Linux installed-runtimes search, the search order and the requirement text.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "discovery/Candidates.h"
#include "discovery/Discovery.h"
#include "discovery/InstalledRuntimes.h"
#include "discovery/RegistrySearch.h"
#include "discovery/Release.h"
#include "fakes/FakeOs.h"
#include "fakes/WrittenSettings.h"
#include "settings/ProfileFile.h"
#include "settings/Settings.h"

namespace launcher {
namespace {

const std::string kJdk = "Software\\JavaSoft\\Java Development Kit";
const std::string kJre = "Software\\JavaSoft\\Java Runtime Environment";
const std::string kOpenedJdk = "RegistrySubKeys " + kJdk;
const std::string kOpenedJre = "RegistrySubKeys " + kJre;

const std::string kClient = "bin\\client\\jvm.dll";
const std::string kServer = "bin\\server\\jvm.dll";
const std::string kMarker = "bin\\java.dll";


// One registered runtime: a version sub-key with its "JavaHome", and the VM
// variants present in its home (for a JDK, in its jre\ folder).
struct Registered {
    bool jdk;
    std::string name;
    std::string javaHome;
    std::vector<std::string> vms;
};

void Register(FakeOs& os, const std::vector<Registered>& runtimes) {
    for (const Registered& r : runtimes) {
        const std::string& key = r.jdk ? kJdk : kJre;
        os.registryKeys[key].push_back(r.name);
        os.registryValues[key + "\\" + r.name + "|JavaHome"] = r.javaHome;
        std::string home = r.javaHome;
        if (home.back() != '\\') home += '\\';
        os.AddFiles(r.jdk ? home + "jre\\" : home, r.vms);
    }
}

// The search criteria that a settings file with the given lines in its Java
// section sets: the tables below speak the settings' language.
SearchCriteria CriteriaFrom(const std::string& lines) { return CriteriaFromLines(lines); }

// The library of the installed runtime the search chooses, or empty.
std::string ChosenLibrary(FakeOs& os, const RuntimeLayout& layout, const SearchCriteria& criteria) {
    Trace off;
    SearchLog log;
    log.trace = &off;
    const RuntimeSearch search = FindInstalledRuntime(os, layout, criteria, log);
    return search.Found() ? search.runtime.jvmLibrary : std::string();
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

std::vector<std::string> RegistryKeysOpened(const FakeOs& os) {
    std::vector<std::string> opened;
    for (const std::string& call : os.calls)
        if (call.rfind("RegistrySubKeys ", 0) == 0) opened.push_back(call);
    return opened;
}

TEST(RegistrySearch, SourceKindServerAndPreferredVersionsDecide) {
    struct Case {
        const char* name;
        std::string settings;
        std::vector<Registered> runtimes;
        std::string home;  // empty: nothing chosen
        std::vector<std::string> keysOpened;
    };
    const std::vector<std::string> both{kOpenedJdk, kOpenedJre};
    const Case cases[] = {
        {"only_JDK never opens the JRE key",
         "JVM Source=only_JDK\r\n",
         {{false, "1.5.0", "C:\\jre5", {kClient}}},
         "",
         {kOpenedJdk}},
        {"wrong-case source searches no key",
         "JVM Source=favor_jre\r\n",
         {{true, "1.5.0", "C:\\jdk5", {kClient}}, {false, "1.5.0", "C:\\jre5", {kClient}}},
         "",
         {}},
        {"unknown source searches no key",
         "JVM Source=registry\r\n",
         {{false, "1.5.0", "C:\\jre5", {kClient}}},
         "",
         {}},
        {"no preference: the JDK, collected first, wins a tie",
         "",
         {{false, "1.5.0", "C:\\jre5", {kClient}}, {true, "1.5.0", "C:\\jdk5", {kClient}}},
         "C:\\jdk5\\jre\\",
         both},
        {"no preference: the higher version wins over the JDK",
         "",
         {{true, "1.5.0", "C:\\jdk5", {kClient}}, {false, "1.6.0", "C:\\jre6", {kClient}}},
         "C:\\jre6\\",
         both},
        {"favor_JRE takes a lower JRE over a JDK",
         "JVM Source=favor_JRE\r\n",
         {{true, "1.5.0", "C:\\jdk5", {kClient}}, {false, "1.4.2", "C:\\jre142", {kClient}}},
         "C:\\jre142\\",
         both},
        {"favor_JDK takes a lower JDK over a JRE",
         "JVM Source=favor_JDK\r\n",
         {{false, "1.6.0", "C:\\jre6", {kClient}}, {true, "1.4.2", "C:\\jdk142", {kClient}}},
         "C:\\jdk142\\jre\\",
         both},
        {"only_JRE ignores a higher JDK",
         "JVM Source=only_JRE\r\n",
         {{true, "1.6.0", "C:\\jdk6", {kClient}}, {false, "1.4.2", "C:\\jre142", {kClient}}},
         "C:\\jre142\\",
         {kOpenedJre}},
        {"favor_server: a JDK with a server VM beats a higher client JRE",
         "JVM Type=favor_server\r\n",
         {{true, "1.4.2", "C:\\j2sdk1.4.2", {kServer}}, {false, "1.5.0", "C:\\jre5", {kClient}}},
         "C:\\j2sdk1.4.2\\jre\\",
         both},
        {"favor_server: a JRE with client and server counts as client",
         "JVM Type=favor_server\r\n",
         {{false, "1.6.0", "C:\\jre6", {kClient, kServer}}, {false, "1.5.0", "C:\\jre5", {kServer}}},
         "C:\\jre5\\",
         both},
        {"favor_server: a JDK with client and server counts as server",
         "JVM Type=favor_server\r\n",
         {{false, "1.6.0", "C:\\jre6", {kClient, kServer}}, {true, "1.5.0", "C:\\jdk5", {kClient, kServer}}},
         "C:\\jdk5\\jre\\",
         both},
        {"favor_server: the favoured kind still comes first",
         "JVM Type=favor_server\r\nJVM Source=favor_JRE\r\n",
         {{true, "1.5.0", "C:\\jdk5", {kServer}}, {false, "1.4.2", "C:\\jre142", {kClient}}},
         "C:\\jre142\\",
         both},
        {"server: only homes with a server VM qualify",
         "JVM Type=server\r\n",
         {{false, "1.6.0", "C:\\jre6", {kClient}}, {false, "1.5.0", "C:\\jre5", {kServer}}},
         "C:\\jre5\\",
         both},
        {"server: client VMs only give nothing",
         "JVM Type=server\r\n",
         {{true, "1.6.0", "C:\\jdk6", {kClient}}, {false, "1.5.0", "C:\\jre5", {kClient}}},
         "",
         both},
        {"preferred 1.4 takes the highest matching candidate",
         "Preferred versions=1.4\r\n",
         {{false, "1.4.2", "C:\\jre142", {kClient}},
          {false, "1.5.0", "C:\\jre150", {kClient}},
          {false, "1.4.2_06", "C:\\jre14206", {kClient}}},
         "C:\\jre14206\\",
         both},
        {"the first preferred entry that matches decides",
         "Preferred versions=1.3;1.4\r\n",
         {{false, "1.4.2", "C:\\jre142", {kClient}}, {false, "1.3.1", "C:\\jre131", {kClient}}},
         "C:\\jre131\\",
         both},
        {"an empty preferred entry matches nothing here",
         "Preferred versions=;1.4\r\n",
         {{false, "1.5.0", "C:\\jre150", {kClient}}, {false, "1.4.2", "C:\\jre142", {kClient}}},
         "C:\\jre142\\",
         both},
        {"no preferred match: the first of the sorted list",
         "Preferred versions=1.6\r\n",
         {{false, "1.4.2", "C:\\jre142", {kClient}}, {false, "1.5.0", "C:\\jre150", {kClient}}},
         "C:\\jre150\\",
         both},
        {"preferred versions override the favoured kind",
         "JVM Source=favor_JDK\r\nPreferred versions=1.4\r\n",
         {{true, "1.5.0", "C:\\jdk5", {kClient}}, {false, "1.4.2", "C:\\jre142", {kClient}}},
         "C:\\jre142\\",
         both},
        {"preferred versions never widen the range",
         "Maximum Version=1.5\r\nPreferred versions=1.6\r\n",
         {{false, "1.6.0", "C:\\jre6", {kClient}}, {false, "1.5.0", "C:\\jre5", {kClient}}},
         "C:\\jre5\\",
         both},
        {"preferred versions never bring in a home without a VM",
         "Preferred versions=1.6\r\n",
         {{false, "1.6.0", "C:\\jre6", {kMarker}}, {false, "1.5.0", "C:\\jre5", {kClient}}},
         "C:\\jre5\\",
         both},
        {"nothing inside the range",
         "Minimum Version=1.4\r\nMaximum Version=1.5\r\n",
         {{false, "1.3.1", "C:\\jre131", {kClient}}, {false, "1.6.0", "C:\\jre6", {kClient}}},
         "",
         both},
        {"no JavaSoft keys at all", "", {}, "", both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        Register(os, c.runtimes);
        const std::string jvmPath = ChosenLibrary(os, WindowsLayout(), CriteriaFrom(c.settings));
        if (c.home.empty()) {
            EXPECT_EQ(jvmPath, "");
        } else {
            EXPECT_TRUE(StartsWith(jvmPath, c.home + "bin\\")) << jvmPath;
        }
        // The JavaSoft keys are read first; the keys of current runtimes
        // only when those gave no candidate.
        const std::vector<std::string> opened = RegistryKeysOpened(os);
        if (!c.home.empty()) {
            EXPECT_EQ(opened, c.keysOpened);
        } else {
            ASSERT_GE(opened.size(), c.keysOpened.size());
            EXPECT_EQ(std::vector<std::string>(opened.begin(), opened.begin() + c.keysOpened.size()), c.keysOpened);
        }
        EXPECT_TRUE(os.errorLines.empty());
    }
}

TEST(CollectRegistryCandidates, RangeHomeAndKindInKeyOrder) {
    struct Expected {
        std::string version;  // as JreVersion::Text writes it
        std::string home;
        bool preferredKind;
    };
    struct Case {
        const char* name;
        std::string settings;
        bool jdkKey;
        std::vector<Registered> runtimes;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"inclusive range 1.4 to 1.5, in listing order",
         "Minimum Version=1.4\r\nMaximum Version=1.5\r\n",
         false,
         {{false, "1.3.1", "C:\\a", {kClient}},
          {false, "1.5.0_06", "C:\\b", {kClient}},
          {false, "1.4", "C:\\c", {kClient}},
          {false, "1.6", "C:\\d", {kClient}},
          {false, "1.4.2_06", "C:\\e", {kClient}},
          {false, "1.5", "C:\\f", {kClient}}},
         {{"1.5.0.6", "C:\\b\\", false}, {"1.4", "C:\\c\\", false}, {"1.4.2.6", "C:\\e\\", false},
          {"1.5", "C:\\f\\", false}}},
        {"a missing maximum sets no upper limit",
         "Minimum Version=1.4\r\n",
         false,
         {{false, "1.3", "C:\\a", {kClient}}, {false, "25", "C:\\b", {kClient}}},
         {{"25", "C:\\b\\", false}}},
        {"a name without digits is 0.0.0.0 and passes an open lower bound",
         "",
         false,
         {{false, "default", "C:\\a", {kClient}}},
         {{"0.0.0.0", "C:\\a\\", false}}},
        {"a name without digits fails a real lower bound",
         "Minimum Version=1.4\r\n",
         false,
         {{false, "default", "C:\\a", {kClient}}},
         {}},
        {"two sub-keys with the same home are two candidates",
         "",
         false,
         {{false, "1.5", "C:\\jre5", {kClient}}, {false, "1.5.0_06", "C:\\jre5", {kClient}}},
         {{"1.5", "C:\\jre5\\", false}, {"1.5.0.6", "C:\\jre5\\", false}}},
        {"JDK homes are their jre folder",
         "",
         true,
         {{true, "1.4.2", "C:\\j2sdk1.4.2", {kClient}}, {true, "1.5.0", "C:\\jdk5\\", {kClient}}},
         {{"1.4.2", "C:\\j2sdk1.4.2\\jre\\", false}, {"1.5", "C:\\jdk5\\jre\\", false}}},
        {"libraries are not looked at yet: a home without one is a candidate",
         "",
         false,
         {{false, "1.6", "C:\\a", {kMarker}}},
         {{"1.6", "C:\\a\\", false}}},
        {"favor_JDK marks JDK candidates", "JVM Source=favor_JDK\r\n", true,
         {{true, "1.6", "C:\\a", {kServer}}}, {{"1.6", "C:\\a\\jre\\", true}}},
        {"favor_JDK leaves JRE candidates unmarked", "JVM Source=favor_JDK\r\n", false,
         {{false, "1.6", "C:\\a", {kServer}}}, {{"1.6", "C:\\a\\", false}}},
        {"only_JRE marks JRE candidates", "JVM Source=only_JRE\r\n", false,
         {{false, "1.6", "C:\\a", {kClient}}}, {{"1.6", "C:\\a\\", true}}},
        {"a key that cannot be opened adds nothing", "", true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        Register(os, c.runtimes);
        // A candidate already in the list stays in front.
        JreCandidate first;
        first.home = "X:\\";
        std::vector<JreCandidate> list{first};
        SearchLog log;
        CollectRegistryCandidates(os, WindowsLayout(), CriteriaFrom(c.settings), kClassicRegistrySources[c.jdkKey ? 0 : 1],
                                  log, list);
        ASSERT_EQ(list.size(), c.expected.size() + 1);
        EXPECT_EQ(list[0].home, "X:\\");
        for (size_t k = 0; k < c.expected.size(); ++k) {
            SCOPED_TRACE("candidate " + std::to_string(k));
            EXPECT_EQ(list[k + 1].version.Text(), c.expected[k].version);
            EXPECT_EQ(list[k + 1].home, c.expected[k].home);
            EXPECT_EQ(list[k + 1].jdk, c.jdkKey);
            EXPECT_EQ(list[k + 1].preferredKind, c.expected[k].preferredKind);
            EXPECT_EQ(list[k + 1].check, JreCandidate::Check::Pending);
        }
    }
}

TEST(RegistrySearch, HomeIsTheValueUpToTheFirstNulAndMustHoldALibrary) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        bool jdkKey;
        const char* settings;
        bool hasValue;
        std::string data;
        std::vector<std::string> present;
        std::string jvmPath;  // empty: the runtime does not qualify
    };
    const Case cases[] = {
        {"plain text", false, "", true, "C:\\jre", {"C:\\jre\\" + kClient}, "C:\\jre\\" + kClient},
        {"terminating NUL", false, "", true, "C:\\jre\0"s, {"C:\\jre\\" + kClient}, "C:\\jre\\" + kClient},
        {"text after the first NUL is ignored", false, "", true, "C:\\jre\0D:\\other"s,
         {"C:\\jre\\" + kClient, "C:\\jre\\D:\\other\\" + kClient}, "C:\\jre\\" + kClient},
        {"a trailing backslash is not doubled", false, "", true, "C:\\jre\\\0"s, {"C:\\jre\\" + kClient},
         "C:\\jre\\" + kClient},
        {"DWORD bytes are text up to their NUL", false, "", true, "AB\0\0"s, {"AB\\" + kClient}, "AB\\" + kClient},
        {"data without any NUL is all text", false, "", true, "ABCD", {"ABCD\\" + kClient}, "ABCD\\" + kClient},
        {"environment references are not expanded", false, "", true, "%JAVA_HOME%", {"%JAVA_HOME%\\" + kClient},
         "%JAVA_HOME%\\" + kClient},
        {"a server VM alone", false, "", true, "C:\\jre", {"C:\\jre\\" + kServer}, "C:\\jre\\" + kServer},
        {"JDK key appends jre", true, "", true, "C:\\j2sdk1.4.2", {"C:\\j2sdk1.4.2\\jre\\" + kClient},
         "C:\\j2sdk1.4.2\\jre\\" + kClient},
        {"a JDK qualifies only through its jre folder", true, "", true, "C:\\jdk",
         {"C:\\jdk\\" + kClient, "C:\\jdk\\" + kMarker}, ""},
        {"JRE key under favor_server: loaded in the favor_server order", false, "JVM Type=favor_server\r\n", true,
         "C:\\jre", {"C:\\jre\\" + kClient, "C:\\jre\\" + kServer}, "C:\\jre\\" + kServer},
        {"JDK key under favor_server takes the server VM", true, "JVM Type=favor_server\r\n", true, "C:\\jdk",
         {"C:\\jdk\\jre\\" + kClient, "C:\\jdk\\jre\\" + kServer}, "C:\\jdk\\jre\\" + kServer},
        {"server type without a server VM", false, "JVM Type=server\r\n", true, "C:\\jre", {"C:\\jre\\" + kClient},
         ""},
        {"a home with the marker but no VM", false, "", true, "C:\\jre", {"C:\\jre\\" + kMarker}, ""},
        {"empty data", false, "", true, "", {"\\" + kClient, kClient}, ""},
        {"first byte NUL: empty text", false, "", true, "\0C:\\jre"s, {"\\" + kClient, kClient, "C:\\jre\\" + kClient},
         ""},
        {"no JavaHome value", false, "", false, "", {"C:\\jre\\" + kClient}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        os.environment["JAVA_HOME"] = "C:\\jre";
        os.AddFiles("", c.present);
        const std::string key = c.jdkKey ? kJdk : kJre;
        os.registryKeys[key] = {"1.5.0"};
        if (c.hasValue) os.registryValues[key + "\\1.5.0|JavaHome"] = c.data;
        EXPECT_EQ(ChosenLibrary(os, WindowsLayout(), CriteriaFrom(c.settings)), c.jvmPath);
    }
}

TEST(RegistrySearch, ChecksTheLibrariesOnlyOfTheCandidatesItReaches) {
    // Five runtimes; the highest has lost its library. The choice looks at
    // the two highest and leaves the other homes alone.
    FakeOs os;
    Register(os, {{false, "1.4", "C:\\jre4", {kClient}},
                  {false, "1.8", "C:\\jre8", {kMarker}},
                  {false, "1.6", "C:\\jre6", {kClient}},
                  {false, "1.7", "C:\\jre7", {kClient}},
                  {false, "1.5", "C:\\jre5", {kClient}}});
    EXPECT_EQ(ChosenLibrary(os, WindowsLayout(), CriteriaFrom("")), "C:\\jre7\\" + kClient);
    for (const std::string& asked : os.pathsAsked) {
        SCOPED_TRACE(asked);
        EXPECT_TRUE(StartsWith(asked, "C:\\jre8\\") || StartsWith(asked, "C:\\jre7\\"));
    }
}

TEST(TextOfValue, StopsAtTheFirstNul) {
    using namespace std::string_literals;
    struct Case {
        std::string data, expected;
    };
    const Case cases[] = {
        {"", ""}, {"C:\\jre", "C:\\jre"}, {"C:\\jre\0"s, "C:\\jre"}, {"a\0b\0"s, "a"}, {"\0abc"s, ""},
        {"\x01\x02\0\0"s, "\x01\x02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("data of " + std::to_string(c.data.size()) + " bytes");
        EXPECT_EQ(TextOfValue(c.data), c.expected);
    }
}

TEST(SortCandidates, KindThenServerThenVersionStable) {
    struct Entry {
        std::string home;
        const char* version;
        bool hasServerVm;
        bool preferredKind;
    };
    struct Case {
        const char* name;
        JvmSource source;
        JvmType type;
        std::vector<Entry> entries;
        std::vector<std::string> order;
    };
    // Enough equal entries that an unstable sort would reorder them.
    std::vector<Entry> many;
    std::vector<std::string> manyOrder;
    for (int k = 0; k < 40; ++k) many.push_back({"h" + std::to_string(k), k % 3 ? "1.5" : "1.6", false, false});
    for (const char* version : {"1.6", "1.5"})
        for (const Entry& e : many)
            if (std::string(e.version) == version) manyOrder.push_back(e.home);
    const Case cases[] = {
        {"many equal versions keep their order", JvmSource::Both, JvmType::Default, many, manyOrder},
        {"higher versions first, numerically", JvmSource::Both, JvmType::Default,
         {{"a", "1.9", false, false}, {"b", "1.10", false, false}, {"c", "1.4.2_06", false, false}},
         {"b", "a", "c"}},
        {"equal versions keep their order", JvmSource::Both, JvmType::Default,
         {{"a", "1.5", false, false}, {"b", "1.5.0", false, false}, {"c", "1.5.0_06", false, false},
          {"d", "1.5.0.0", false, false}},
         {"c", "a", "b", "d"}},
        {"favoured kind first when both kinds are searched", JvmSource::Both, JvmType::Default,
         {{"a", "1.6", false, false}, {"b", "1.4", false, true}, {"c", "1.5", false, true}},
         {"c", "b", "a"}},
        {"kind ignored when one kind is searched", JvmSource::OnlyJre, JvmType::Default,
         {{"a", "1.6", false, false}, {"b", "1.4", false, true}},
         {"a", "b"}},
        {"server first only for favor_server", JvmSource::Both, JvmType::FavorServer,
         {{"a", "1.6", false, false}, {"b", "1.4", true, false}, {"c", "1.5", true, false}},
         {"c", "b", "a"}},
        {"server flag ignored for server", JvmSource::Both, JvmType::Server,
         {{"a", "1.6", false, false}, {"b", "1.4", true, false}},
         {"a", "b"}},
        {"kind outranks server", JvmSource::Both, JvmType::FavorServer,
         {{"a", "1.6", true, false}, {"b", "1.4", false, true}},
         {"b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<JreCandidate> list;
        for (const Entry& e : c.entries) {
            JreCandidate candidate;
            candidate.version = JreVersion::Parse(e.version, 0);
            candidate.home = e.home;
            candidate.hasServerVm = e.hasServerVm;
            candidate.preferredKind = e.preferredKind;
            list.push_back(candidate);
        }
        SortCandidates(list, c.source, c.type);
        std::vector<std::string> order;
        for (const JreCandidate& candidate : list) order.push_back(candidate.home);
        EXPECT_EQ(order, c.order);
    }
}

bool NeverCalled(void*, JreCandidate&) {
    ADD_FAILURE() << "a library was checked";
    return false;
}

TEST(ChooseCandidate, EmptyListChoosesNothing) {
    std::vector<JreCandidate> none;
    EXPECT_EQ(ChooseCandidate(none, {""}, JvmSource::Both, JvmType::Default, CandidateCheck{&NeverCalled, nullptr}),
              nullptr);
}

TEST(ReleaseVersion, ReadsJavaVersionQuotedOrNot) {
    struct Case {
        const char* name;
        std::string contents;
        bool found;
        std::string version;
    };
    const Case cases[] = {
        {"quoted", "IMPLEMENTOR=\"Eclipse Adoptium\"\nJAVA_VERSION=\"17.0.2\"\n", true, "17.0.2"},
        {"unquoted, last line without newline", "JAVA_VERSION=21", true, "21"},
        {"CRLF line ends", "JAVA_VERSION=\"11.0.2\"\r\nOS_NAME=\"Linux\"\r\n", true, "11.0.2"},
        {"the first JAVA_VERSION counts", "JAVA_VERSION=\"1.8.0_392\"\nJAVA_VERSION=\"9\"\n", true, "1.8.0_392"},
        {"other keys ending in JAVA_VERSION", "IMPLEMENTOR_JAVA_VERSION=\"9\"\nJAVA_RUNTIME_VERSION=\"9+1\"\n", false,
         ""},
        {"empty quoted value", "JAVA_VERSION=\"\"\n", false, ""},
        {"empty value", "JAVA_VERSION=\n", false, ""},
        {"empty file", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string version = "unchanged";
        EXPECT_EQ(ReleaseVersion(c.contents, version), c.found);
        EXPECT_EQ(version, c.found ? c.version : "unchanged");
    }
}

// One runtime folder below /usr/lib/jvm/.
struct Installed {
    std::string folder;
    std::string release;  // the release file's text; empty: no release file
    bool javac;
    std::vector<std::string> vms;
};

void Install(FakeOs& os, const std::vector<Installed>& runtimes) {
    for (const Installed& r : runtimes) {
        const std::string home = "/usr/lib/jvm/" + r.folder + "/";
        os.paths.insert(home);
        if (!r.release.empty()) os.files[home + "release"] = r.release;
        if (r.javac) os.paths.insert(home + "bin/javac");
        os.AddFiles(home, r.vms);
    }
}

TEST(InstalledRuntimes, LinuxReleaseFilesAsCandidates) {
    const std::string server = "lib/server/libjvm.so", client = "lib/client/libjvm.so";
    const std::string v17 = "JAVA_VERSION=\"17.0.2\"\n", v21 = "JAVA_VERSION=\"21.0.1\"\n";
    struct Case {
        const char* name;
        std::string settings;
        std::vector<Installed> runtimes;
        std::string home;  // empty: none chosen
    };
    const Case cases[] = {
        {"a JDK is collected before a JRE of the same version",
         "",
         {{"a-jre", v17, false, {server}}, {"b-jdk", v17, true, {server}}},
         "/usr/lib/jvm/b-jdk/"},
        {"the higher version wins without a kind preference",
         "",
         {{"jdk-17", v17, true, {server}}, {"jre-21", v21, false, {server}}},
         "/usr/lib/jvm/jre-21/"},
        {"unquoted version",
         "",
         {{"jdk-17", v17, true, {server}}, {"old", "JAVA_VERSION=21\n", false, {server}}},
         "/usr/lib/jvm/old/"},
        {"folders without a usable release file are skipped",
         "",
         {{"jdk-17", v17, true, {server}},
          {"no-release", "", false, {server}},
          {"no-version", "IMPLEMENTOR=\"x\"\nJAVA_VERSION_DATE=\"2024\"\n", false, {server}},
          {"empty-version", "JAVA_VERSION=\"\"\n", false, {server}}},
         "/usr/lib/jvm/jdk-17/"},
        {"hidden folders are skipped",
         "",
         {{".hidden", v21, false, {server}}, {"jdk-17", v17, true, {server}}},
         "/usr/lib/jvm/jdk-17/"},
        {"a folder without a VM is skipped",
         "",
         {{"jre-21", v21, false, {"lib/libjava.so"}}, {"jdk-17", v17, true, {server}}},
         "/usr/lib/jvm/jdk-17/"},
        {"equal versions: the first folder by name",
         "",
         {{"zulu", v17, false, {server}}, {"temurin", v17, false, {server}}},
         "/usr/lib/jvm/temurin/"},
        {"minimum version", "Minimum Version=18\r\n",
         {{"jdk-17", v17, true, {server}}, {"jre-21", v21, false, {server}}}, "/usr/lib/jvm/jre-21/"},
        {"maximum version", "Maximum Version=17\r\n",
         {{"jdk-17", v17, true, {server}}, {"jre-21", v21, false, {server}}}, "/usr/lib/jvm/jdk-17/"},
        {"nothing inside the range", "Minimum Version=22\r\n",
         {{"jdk-17", v17, true, {server}}, {"jre-21", v21, false, {server}}}, ""},
        {"only_JRE skips JDKs", "JVM Source=only_JRE\r\n",
         {{"jdk-21", v21, true, {server}}, {"jre-17", v17, false, {server}}}, "/usr/lib/jvm/jre-17/"},
        {"only_JDK skips JREs", "JVM Source=only_JDK\r\n",
         {{"jdk-17", v17, true, {server}}, {"jre-21", v21, false, {server}}}, "/usr/lib/jvm/jdk-17/"},
        {"favor_JDK prefers a lower JDK", "JVM Source=favor_JDK\r\n",
         {{"jdk-17", v17, true, {server}}, {"jre-21", v21, false, {server}}}, "/usr/lib/jvm/jdk-17/"},
        {"unknown source finds nothing", "JVM Source=jvm\r\n", {{"jdk-17", v17, true, {server}}}, ""},
        {"server type needs a server VM", "JVM Type=server\r\n",
         {{"jre-21", v21, false, {client}}, {"jdk-17", v17, true, {server}}}, "/usr/lib/jvm/jdk-17/"},
        {"favor_server tests a JRE in the default order", "JVM Type=favor_server\r\n",
         {{"jre-21", v21, false, {client, server}}, {"jdk-17", v17, true, {server}}}, "/usr/lib/jvm/jdk-17/"},
        {"preferred version", "Preferred versions=17\r\n",
         {{"jdk-17", v17, true, {server}}, {"jre-21", v21, false, {server}}}, "/usr/lib/jvm/jdk-17/"},
        {"no runtimes folder", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        Install(os, c.runtimes);
        const std::string jvmPath = ChosenLibrary(os, PosixLayout(), CriteriaFrom(c.settings));
        if (c.home.empty()) {
            EXPECT_EQ(jvmPath, "");
        } else {
            EXPECT_TRUE(StartsWith(jvmPath, c.home + "lib/")) << jvmPath;
        }
    }
}

TEST(InstalledRuntimes, EachFolderIsReadOnceAndOneLibraryChecked) {
    FakeOs os;
    std::vector<Installed> runtimes;
    for (int k = 10; k < 30; ++k)
        runtimes.push_back({"jdk-" + std::to_string(k), "JAVA_VERSION=\"" + std::to_string(k) + "\"\n", k % 2 == 0,
                            {"lib/server/libjvm.so"}});
    Install(os, runtimes);
    os.calls.clear();
    EXPECT_EQ(ChosenLibrary(os, PosixLayout(), CriteriaFrom("")), "/usr/lib/jvm/jdk-29/lib/server/libjvm.so");
    std::map<std::string, int> releaseReads;
    for (const std::string& call : os.calls)
        if (call.rfind("ReadFilePrefix ", 0) == 0 && call.size() > 8 && call.compare(call.size() - 8, 8, "/release") == 0)
            ++releaseReads[call];
    EXPECT_EQ(releaseReads.size(), runtimes.size());
    for (const auto& read : releaseReads) EXPECT_EQ(read.second, 1) << read.first;
    // Only the chosen home's libraries are looked for.
    for (const std::string& asked : os.pathsAsked)
        if (asked.find("libjvm.so") != std::string::npos) {
            EXPECT_TRUE(StartsWith(asked, "/usr/lib/jvm/jdk-29/")) << asked;
        }
}

TEST(FindRuntime, SourcesInOrder) {
    const std::string beside = "C:\\Apps\\Tool\\";
    struct Case {
        const char* name;
        std::string settings;
        std::vector<std::string> present;
        std::vector<Registered> runtimes;
        std::string jvmPath;  // empty: none found
        bool registrySearched;
    };
    const Case cases[] = {
        {"JRE Path needs no java.dll", "JRE Path=C:\\Java\\jre\\\r\n", {"C:\\Java\\jre\\" + kClient},
         {{false, "1.6", "C:\\jre6", {kClient}}}, "C:\\Java\\jre\\" + kClient, false},
        {"JRE Path gets its backslash", "JRE Path=C:\\Java\\jre\r\n", {"C:\\Java\\jre\\" + kClient}, {},
         "C:\\Java\\jre\\" + kClient, false},
        {"a relative JRE Path is used unchanged", "JRE Path=runtime\r\n", {"runtime\\" + kClient}, {},
         "runtime\\" + kClient, false},
        {"JRE Path comes before the folder beside the executable", "JRE Path=D:\\jre\r\n",
         {"D:\\jre\\" + kClient, beside + kMarker, beside + kClient}, {}, "D:\\jre\\" + kClient,
         false},
        {"JRE Path gets no jre folder appended", "JRE Path=C:\\jdk\r\n", {"C:\\jdk\\jre\\" + kClient},
         {{false, "1.6", "C:\\jre6", {kClient}}}, "C:\\jre6\\" + kClient, true},
        {"JRE Path without a server VM goes on to the next source", "JRE Path=C:\\Java\\jre\r\nJVM Type=server\r\n",
         {"C:\\Java\\jre\\" + kClient, beside + "jre\\" + kMarker, beside + "jre\\" + kServer}, {},
         beside + "jre\\" + kServer, false},
        {"the executable's folder is a Java home", "",
         {beside + kMarker, beside + kClient, beside + "jre\\" + kMarker, beside + "jre\\" + kClient}, {},
         beside + kClient, false},
        {"the jre folder beside the executable", "", {beside + "jre\\" + kMarker, beside + "jre\\" + kClient}, {},
         beside + "jre\\" + kClient, false},
        {"java.dll alone picks the folder: its jre folder is not tried", "",
         {beside + kMarker, beside + "jre\\" + kMarker, beside + "jre\\" + kClient},
         {{false, "1.6", "C:\\jre6", {kClient}}}, "C:\\jre6\\" + kClient, true},
        {"a VM without java.dll beside the executable does not count", "", {beside + "jre\\" + kClient},
         {{false, "1.6", "C:\\jre6", {kClient}}}, "C:\\jre6\\" + kClient, true},
        {"registry JDK: its jre folder", "", {}, {{true, "1.5.0", "C:\\jdk5", {kClient}}},
         "C:\\jdk5\\jre\\" + kClient, true},
        {"registry JRE under favor_server: located with the favor_server order", "JVM Type=favor_server\r\n", {},
         {{false, "1.6", "C:\\jre6", {kClient, kServer}}}, "C:\\jre6\\" + kServer, true},
        {"nothing found", "JRE Path=C:\\missing\r\n", {}, {}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        os.AddFiles("", c.present);
        Register(os, c.runtimes);
        Trace off;
        const RuntimeSearch search = FindRuntime(os, WindowsLayout(), CriteriaFrom(c.settings), beside, off);
        EXPECT_EQ(search.runtime.jvmLibrary, c.jvmPath);
        EXPECT_EQ(search.Found(), !c.jvmPath.empty());
        EXPECT_EQ(!RegistryKeysOpened(os).empty(), c.registrySearched);
        // The search itself shows nothing and writes nothing.
        EXPECT_TRUE(os.errorLines.empty());
        EXPECT_TRUE(os.files.empty());
    }
}

TEST(FindRuntime, LinuxLayoutUsesInstalledRuntimes) {
    const std::string server = "lib/server/libjvm.so", marker = "lib/libjava.so";
    struct Case {
        const char* name;
        std::string settings;
        std::vector<std::string> present;
        bool found;
        std::string jvmPath;
    };
    const Case cases[] = {
        {"JRE Path gets its slash", "JRE Path=/opt/jdk\r\n", {"/opt/jdk/" + server}, true, "/opt/jdk/" + server},
        {"the executable's folder", "", {"/opt/app/" + marker, "/opt/app/" + server}, true, "/opt/app/" + server},
        {"the jre folder beside the executable", "", {"/opt/app/jre/" + marker, "/opt/app/jre/" + server}, true,
         "/opt/app/jre/" + server},
        {"installed runtimes", "",
         {"/usr/lib/jvm/jdk-17/release", "/usr/lib/jvm/jdk-17/bin/javac", "/usr/lib/jvm/jdk-17/" + server}, true,
         "/usr/lib/jvm/jdk-17/" + server},
        {"nothing", "", {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        os.AddFiles("", c.present);
        if (os.paths.count("/usr/lib/jvm/jdk-17/release")) os.files["/usr/lib/jvm/jdk-17/release"] = "JAVA_VERSION=17\n";
        Trace off;
        const RuntimeSearch search = FindRuntime(os, PosixLayout(), CriteriaFrom(c.settings), "/opt/app/", off);
        EXPECT_EQ(search.Found(), c.found);
        EXPECT_EQ(search.runtime.jvmLibrary, c.jvmPath);
        EXPECT_TRUE(RegistryKeysOpened(os).empty());
    }
}

TEST(FindRuntime, TheChosenRuntimeIsOneRecord) {
    const std::string beside = "C:\\Apps\\Tool\\";
    const std::string release = "JAVA_VERSION=\"17.0.9\"\nJVM_VARIANT=\"Hotspot\"\nMODULES=\"java.base app.core\"\n";
    struct Case {
        const char* name;
        const RuntimeLayout& layout;
        std::string settings;
        std::vector<std::string> present;
        std::string releaseFile;  // where the release file lies; empty: none
        std::vector<Registered> runtimes;
        std::string home, library, version;
        bool jdk, serverVm;
        RuntimeOrigin origin;
    };
    const Case cases[] = {
        {"JRE Path with a release file", WindowsLayout(), "JRE Path=C:\\jdk17\r\n",
         {"C:\\jdk17\\" + kServer, "C:\\jdk17\\bin\\javac.exe"}, "C:\\jdk17\\release", {}, "C:\\jdk17\\",
         "C:\\jdk17\\" + kServer, "17.0.9", true, true, RuntimeOrigin::JrePath},
        {"beside the executable, no release file", WindowsLayout(), "", {beside + "jre\\" + kMarker, beside + "jre\\" + kClient},
         "", {}, beside + "jre\\", beside + "jre\\" + kClient, "", false, false, RuntimeOrigin::BesideExecutable},
        {"a registered JDK through its jre folder: the key's version", WindowsLayout(), "", {}, "",
         {{true, "1.8.0_381", "C:\\jdk8", {kServer}}}, "C:\\jdk8\\jre\\", "C:\\jdk8\\jre\\" + kServer, "1.8.0.381",
         true, true, RuntimeOrigin::Installed},
        {"an installed Linux runtime: its release file, read once", PosixLayout(), "",
         {"/usr/lib/jvm/jdk-17/bin/javac", "/usr/lib/jvm/jdk-17/lib/server/libjvm.so"}, "/usr/lib/jvm/jdk-17/release", {},
         "/usr/lib/jvm/jdk-17/", "/usr/lib/jvm/jdk-17/lib/server/libjvm.so", "17.0.9", true, true,
         RuntimeOrigin::Installed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        os.AddFiles("", c.present);
        if (!c.releaseFile.empty()) os.files[c.releaseFile] = release;
        Register(os, c.runtimes);
        Trace off;
        const RuntimeSearch search =
            FindRuntime(os, c.layout, CriteriaFrom(c.settings), c.layout.separator == '\\' ? beside : "/opt/app/", off);
        ASSERT_TRUE(search.Found());
        const JavaRuntime& r = search.runtime;
        EXPECT_EQ(r.home, c.home);
        EXPECT_EQ(r.jvmLibrary, c.library);
        EXPECT_EQ(r.version.count == 0 ? std::string() : r.version.Text(), c.version);
        EXPECT_EQ(r.jdk, c.jdk);
        EXPECT_EQ(r.serverVm, c.serverVm);
        EXPECT_EQ(r.origin, c.origin);
        if (!c.releaseFile.empty()) {
            EXPECT_EQ(r.release.vmVariant, "Hotspot");
            EXPECT_TRUE(ListsModule(r.release, "app.core"));
            EXPECT_TRUE(ListsModule(r.release, "java.base"));
            EXPECT_FALSE(ListsModule(r.release, "app"));
            EXPECT_FALSE(ListsModule(r.release, "java"));
        }
        int releaseReads = 0;
        for (const std::string& call : os.calls) releaseReads += call == "ReadFilePrefix " + c.releaseFile;
        EXPECT_EQ(releaseReads, c.releaseFile.empty() ? 0 : 1);
    }
}

TEST(BuildRequirementText, WordsTheBounds) {
    struct Case {
        std::string minimum, maximum, expected;
    };
    const Case cases[] = {
        {"any", "any", "latest version"},
        {"", "", "latest version"},
        {"0", "", "latest version"},
        {"1.4", "any", "minimum version 1.4"},
        {"1.4", "", "minimum version 1.4"},
        {"1.4.2_06", "", "minimum version 1.4.2.6"},
        {"any", "1.4", "maximum version 1.4"},
        {"", "0", "maximum version 0.0.0.0"},
        {"1.5", "1.5", "version between 1.5 and 1.5"},
        {"1.4.2.6", "1.4.2.6", "version 1.4.2.6 is required"},
        {"1.4.2_06", "1.4.2.6", "version 1.4.2.6 is required"},
        {"1.4", "1.6", "version between 1.4 and 1.6"},
        {"1.6", "1.4", "version between 1.6 and 1.4"},
        {"1.4.0.0", "1.4.0.0.1", "version 1.4 is required"},  // counts play no part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("minimum \"" + c.minimum + "\", maximum \"" + c.maximum + "\"");
        FakeOs os;
        EXPECT_EQ(BuildRequirementText(os, JreVersion::MinimumFromSetting(c.minimum),
                                       JreVersion::MaximumFromSetting(c.maximum)),
                  c.expected);
    }
}

TEST(NotFoundText, NamesTheServerJvmOnlyForServer) {
    const std::string plain = "The Java Runtime Environment (JRE) was not found. Please  download and install a JRE (";
    const std::string server =
        "The Java Runtime Environment (JRE) was not found. Please  download and install a JRE with a server JVM (";
    struct Case {
        std::string settings, expected;
    };
    const Case cases[] = {
        {"Minimum Version=1.4\r\nMaximum Version=any\r\n", plain + "minimum version 1.4) from:"},
        {"JVM Type=server\r\nMinimum Version=1.4\r\n", server + "minimum version 1.4) from:"},
        {"JVM Type=favor_server\r\nMaximum Version=1.5\r\n", plain + "maximum version 1.5) from:"},
        {"JVM Type=Server\r\n", plain + "latest version) from:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        FakeOs os;
        EXPECT_EQ(NotFoundText(os, CriteriaFrom(c.settings), {}), c.expected);
    }
}

}  // namespace
}  // namespace launcher
