// Tests of the JVM option list: parameter splitting, quotes, memory percentages, the settings read, the library path, Path and the KX_ variables.
#include "vm/VmOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeOs.h"

namespace launcher {
namespace {

using Options = std::vector<std::string>;

constexpr uint64_t kMiB = 1024ull * 1024;
constexpr uint64_t kGiB = 1024 * kMiB;

TEST(SplitVmParameters, SpacesQuotesAndPercentages) {
    struct Case {
        const char* name;
        std::string text;
        Options expected;
    };
    const Case cases[] = {
        {"empty text gives no parameter", "", {}},
        {"two spaces between two parameters", "-Xmx256m  -Dx=1", {"-Xmx256m", "-Dx=1"}},
        {"trailing spaces add nothing", "-Da   ", {"-Da"}},
        {"a leading space gives an empty first option", " -Da", {"", "-Da"}},
        {"a tab does not separate", "-Da\t-Db", {"-Da\t-Db"}},
        {"quoted value with a space stays one option, unquoted", "-Dapp.home=\"C:\\Program Files\\App\" -Dy=2",
         {"-Dapp.home=C:\\Program Files\\App", "-Dy=2"}},
        {"whole parameter quoted", "\"-Dname=a b\" -X", {"-Dname=a b", "-X"}},
        {"text goes on after the closing quote", "-Da=\"x y\"z -Db", {"-Da=x yz", "-Db"}},
        {"two quoted parts in one parameter", "\"a b\"c\"d e\"", {"a bcd e"}},
        // The doubled quote ends the first pair and leaves one quote; the
        // last quote then has no partner and stays as well.
        {"two quotes in a row inside a quoted part", "-Dq=\"a\"\"b\" -Dz", {"-Dq=a\"b\"", "-Dz"}},
        // The second quote of a doubled pair closes the quoted part, so the
        // space after it separates.
        {"a doubled quote closes the quoted part", "\"a\"\" b\" c", {"a\"", "b\"", "c"}},
        {"an unclosed quote stays and the next space ends the option", "-Dx=\"abc def -Dy",
         {"-Dx=\"abc", "def", "-Dy"}},
        {"an empty pair of quotes", "-Dq=\"\" -Dr", {"-Dq=", "-Dr"}},
        {"a quote after the first space does not join", "-Da -Db=\"c d\"", {"-Da", "-Db=c d"}},
        {"memory percentages are rewritten", "-Xmx25P -Xms10p -Xss2.5P",
         {"-Xmx131072K", "-Xms52428K", "-Xss131072K"}},
        {"quotes are stripped before the percentage test", "\"-Xmx25P\"", {"-Xmx131072K"}},
        {"other sizes and look-alikes pass unchanged", "-Xmx256m -XX:MaxPermSize=20P -Dsize=5P -xmx25P -Xmx25",
         {"-Xmx256m", "-XX:MaxPermSize=20P", "-Dsize=5P", "-xmx25P", "-Xmx25"}},
        {"a percentage without digits", "-XmxP", {"-XmxP0K"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options parameters{"kept"};
        SplitVmParameters(c.text, 512 * kMiB, parameters);
        Options expected{"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(parameters, expected);
    }
}

TEST(IsMemoryPercentage, PrefixAndFinalLetter) {
    struct Case {
        std::string parameter;
        bool expected;
    };
    const Case cases[] = {
        {"-Xmx25P", true},  {"-Xms10p", true},   {"-Xss1P", true},    {"-XmxP", true},
        {"-Xmx256m", false}, {"-Xmn25P", false}, {"-xmx25P", false},  {"-XMX25P", false},
        {"-Xmx25P ", false}, {"-Xmx", false},    {"P", false},        {"", false},
        {"-XX:MaxPermSize=20P", false},          {"-Dsize=5P", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.parameter + "\"");
        EXPECT_EQ(IsMemoryPercentage(c.parameter), c.expected);
    }
}

TEST(ApplyMemoryPercentage, ShareOfPhysicalMemoryInKilobytes) {
    struct Case {
        const char* name;
        std::string parameter;
        uint64_t memory;
        std::string expected;
    };
    const Case cases[] = {
        {"a quarter of 512 MiB", "-Xmx25P", 512 * kMiB, "-Xmx131072K"},
        {"fraction truncated", "-Xms10p", 512 * kMiB, "-Xms52428K"},
        {"a dot is skipped: 2.5 reads as 25", "-Xmx2.5P", 512 * kMiB, "-Xmx131072K"},
        {"other characters between digits are skipped", "-Xmx1x2P", 512 * kMiB, "-Xmx62914K"},
        {"text before the first digit is kept", "-Xss-5P", 512 * kMiB, "-Xss-26214K"},
        {"no digit", "-XmxP", 512 * kMiB, "-XmxP0K"},
        {"zero percent", "-Xmx0P", 512 * kMiB, "-Xmx0K"},
        {"more than all of it", "-Xmx200P", 512 * kMiB, "-Xmx1048576K"},
        {"memory above 4 GiB", "-Xmx50P", 8 * kGiB, "-Xmx4194304K"},
        {"a quarter of 64 GiB", "-Xmx25P", 64 * kGiB, "-Xmx16777216K"},
        {"less than a kilobyte of memory", "-Xmx50P", 1023, "-Xmx0K"},
        {"a huge percentage saturates", "-Xmx99999999999999999999999P", 64 * kGiB, "-Xmx9223372036854775807K"},
        {"more digits than a double holds", "-Xmx" + std::string(400, '9') + "P", 64 * kGiB,
         "-Xmx9223372036854775807K"},
        {"empty parameter", "", 512 * kMiB, "0K"},
        {"more digits than a double holds, no memory", "-Xmx" + std::string(400, '9') + "P", 0, "-Xmx0K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplyMemoryPercentage(c.parameter, c.memory), c.expected);
    }
}

// The options as the launch builds them: the class path expanded and listed
// once, then the set built and flattened.
Options BuiltOptions(FakeOs& os, const RuntimeLayout& layout, const VmSettings& settings, const std::string& home,
                     const std::string& executableFolder) {
    JavaRuntime runtime;
    runtime.home = home;
    const std::vector<std::string> classPath = ClassPathEntries(os, layout, os.ExpandEnvironment(settings.classPath));
    const std::vector<std::string> manifest;
    return OptionTexts(BuildVmOptions(os, layout, OptionSources{settings, classPath, runtime, executableFolder, manifest}),
                       layout);
}

TEST(BuildVmOptions, ClassPathThenParametersExpanded) {
    struct Case {
        const char* name;
        std::string classPath, parameters;
        Options options;
    };
    const Case cases[] = {
        {"class path alone", "lib\\app.jar", "", {"-Djava.class.path=lib\\app.jar"}},
        {"class path entries joined as written", "lib\\a b.jar;lib\\c.jar", "",
         {"-Djava.class.path=lib\\a b.jar;lib\\c.jar"}},
        {"class path expanded, undefined names kept", "%APP%\\a.jar;%NOPE%\\b.jar", "",
         {"-Djava.class.path=C:\\App\\a.jar;%NOPE%\\b.jar"}},
        {"parameters follow the class path, expanded", "a.jar",
         "-Xmx25P -Djava.io.tmpdir=%TEMP% \"-Dhome=%APP%\\x y\"",
         {"-Djava.class.path=a.jar", "-Xmx131072K", "-Djava.io.tmpdir=C:\\Temp", "-Dhome=C:\\App\\x y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        os.environment = {{"APP", "C:\\App"}, {"TEMP", "C:\\Temp"}};
        VmSettings settings;
        settings.classPath = c.classPath;
        settings.parameters = c.parameters;
        EXPECT_EQ(BuiltOptions(os, WindowsLayout(), settings, "C:\\jre\\", "C:\\Apps\\Tool\\"), c.options);
        EXPECT_TRUE(os.errorLines.empty());
    }
}

TEST(OptionTexts, EachFieldInItsPlace) {
    VmOptionSet set;
    set.classPath = {"a.jar", "b.jar"};
    set.manifest = {"--add-opens=java.base/java.lang=ALL-UNNAMED"};
    set.parameters = {"-Xmx1g", "-Dx=y"};
    set.libraryPath = {"C:\\native", "."};
    set.cache = {"-XX:SharedArchiveFile=C:\\cache\\a.jsa"};
    set.command = JavaCommand("C:\\Apps\\app.jar", {"two words", ""});
    // The command joined by spaces as java joins it, before the parameters.
    EXPECT_EQ(OptionTexts(set, WindowsLayout()),
              (Options{"-Djava.class.path=a.jar;b.jar", "-Dsun.java.command=C:\\Apps\\app.jar two words ",
                       "--add-opens=java.base/java.lang=ALL-UNNAMED", "-Xmx1g", "-Dx=y",
                       "-Djava.library.path=C:\\native;.", "-XX:SharedArchiveFile=C:\\cache\\a.jsa"}));
}

TEST(BuildVmOptionsAndExtendSearchPath, LibraryPathOptionAndSearchPath) {
    struct Case {
        const char* name;
        const RuntimeLayout& layout;
        std::string executableFolder, home, libraryPath, systemPath;
        std::string pathBefore;
        std::string libraryOption;  // empty: none appended
        std::string pathAfter;
        Options libraryFolders;  // joined the search for native libraries' dependencies
    };
    const Case cases[] = {
        {"neither setting", WindowsLayout(), "C:\\Apps\\Tool\\", "C:\\jre\\", "", "", "C:\\Windows", "",
         "C:\\Windows", {}},
        {"library path pieces in order", WindowsLayout(), "C:\\Apps\\Tool\\", "C:\\jre\\", "C:\\native", "",
         "C:\\Windows", "-Djava.library.path=C:\\native;C:\\Apps\\Tool\\;.;C:\\Windows;C:\\jre\\lib",
         "C:\\Windows", {}},
        {"library path expanded", WindowsLayout(), "C:\\Apps\\Tool\\", "C:\\jre\\", "%APP%\\native", "",
         "C:\\Windows", "-Djava.library.path=C:\\App\\native;C:\\Apps\\Tool\\;.;C:\\Windows;C:\\jre\\lib",
         "C:\\Windows", {}},
        {"system path extends Path after the library path took it", WindowsLayout(), "C:\\Apps\\Tool\\",
         "C:\\jre\\", "C:\\native", "%APP%\\bin;D:\\tools", "C:\\Windows",
         "-Djava.library.path=C:\\native;C:\\Apps\\Tool\\;.;C:\\Windows;C:\\jre\\lib",
         "C:\\Windows;C:\\App\\bin;D:\\tools", {"C:\\App\\bin", "D:\\tools"}},
        {"system path alone", WindowsLayout(), "C:\\Apps\\Tool\\", "C:\\jre\\", "", "D:\\tools",
         "C:\\Windows", "", "C:\\Windows;D:\\tools", {"D:\\tools"}},
        // Linux: split like the class path; then what the runtime takes
        // without the option (no LD_LIBRARY_PATH here), not . nor PATH.
        {"Linux: both separators, the system's folders after", PosixLayout(), "/opt/app/", "/usr/lib/jvm/jdk/",
         "/opt/native;/opt/more:%APP%", "/opt/app/bin", "/usr/bin",
         "-Djava.library.path=/opt/native:/opt/more:C:\\App:/opt/app/:" + std::string(PosixLayout().systemLibraryFolders),
         "/usr/bin:/opt/app/bin", {"/opt/app/bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        const std::string pathVariable = c.layout.pathVariable;
        os.environment = {{pathVariable, c.pathBefore}, {"APP", "C:\\App"}};
        VmSettings settings;
        settings.classPath = "a.jar";
        settings.libraryPath = c.libraryPath;
        settings.systemPath = c.systemPath;
        const Options options = BuiltOptions(os, c.layout, settings, c.home, c.executableFolder);
        EXPECT_EQ(ExtendSearchPath(os, c.layout, settings), Options{});
        EXPECT_EQ(os.libraryFolders, c.libraryFolders);
        Options expected{"-Djava.class.path=a.jar"};
        if (!c.libraryOption.empty()) expected.push_back(c.libraryOption);
        EXPECT_EQ(options, expected);
        EXPECT_EQ(os.environment[pathVariable], c.pathAfter);
        int pathWrites = 0;
        for (const std::string& call : os.calls) pathWrites += call == "SetEnv " + pathVariable;
        EXPECT_EQ(pathWrites, c.systemPath.empty() ? 0 : 1);
    }
}

TEST(BuildVmOptions, OnLinuxTheLibraryPathKeepsWhatTheRuntimeWouldTake) {
    // Debian's 17 and Temurin's 25 take LD_LIBRARY_PATH's folders, then
    // their own system folders; an empty entry stays, as they keep it.
    struct Case {
        const char* name;
        bool set;
        std::string inherited;
        std::string between;  // after the executable's folder, before the system's folders
    };
    const Case cases[] = {
        {"LD_LIBRARY_PATH unset", false, "", ""},
        {"its folders in order", true, "/opt/a:/opt/b", "/opt/a:/opt/b:"},
        {"set but empty", true, "", ":"},
    };
    const std::string system = PosixLayout().systemLibraryFolders;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        os.environment = {{"PATH", "/usr/bin"}};
        if (c.set) os.environment["LD_LIBRARY_PATH"] = c.inherited;
        VmSettings settings;
        settings.classPath = "a.jar";
        settings.libraryPath = "/opt/native";
        EXPECT_EQ(BuiltOptions(os, PosixLayout(), settings, "/jdk/", "/opt/app/"),
                  (Options{"-Djava.class.path=a.jar",
                           "-Djava.library.path=/opt/native:/opt/app/:" + c.between + system}));
    }
#if defined(__x86_64__)
    // Every folder of either runtime's own list.
    for (const char* folder : {"/usr/java/packages/lib", "/usr/lib/x86_64-linux-gnu/jni", "/lib/x86_64-linux-gnu",
                               "/usr/lib/x86_64-linux-gnu", "/usr/lib/jni", "/usr/lib64", "/lib64", "/lib", "/usr/lib"})
        EXPECT_NE((":" + system + ":").find(std::string(":") + folder + ":"), std::string::npos) << folder;
#endif
}

// A "System Path" folder that cannot join the search (it does not exist) is
// said, and the others still join it and the search path.
TEST(BuildVmOptionsAndExtendSearchPath, SystemPathFolderThatCannotServeLibraries) {
    FakeOs os;
    os.environment = {{"Path", "C:\\Windows"}};
    os.unaddableFolders = {"C:\\gone"};
    VmSettings settings;
    settings.systemPath = "C:\\gone;;D:\\tools";
    EXPECT_EQ(ExtendSearchPath(os, WindowsLayout(), settings), Options{"C:\\gone"});
    EXPECT_EQ(os.libraryFolders, Options{"D:\\tools"});
    EXPECT_EQ(os.environment["Path"], "C:\\Windows;C:\\gone;;D:\\tools");
}

TEST(SetRuntimeVariables, LibraryAndHomeOfTheRecord) {
    struct Case {
        std::string home, jvmLibrary, homeVariable;
    };
    const Case cases[] = {
        {"C:\\Java\\jre\\", "C:\\Java\\jre\\bin\\client\\jvm.dll", "C:\\Java\\jre"},
        {"C:\\jdk5\\jre\\", "C:\\jdk5\\jre\\bin\\server\\jvm.dll", "C:\\jdk5\\jre"},
        {"runtime\\", "runtime\\bin\\client\\jvm.dll", "runtime"},
        // A home written with forward slashes keeps them.
        {"C:/Java/jdk/", "C:/Java/jdk/bin\\server\\jvm.dll", "C:/Java/jdk"},
        {"/usr/lib/jvm/jdk-17/", "/usr/lib/jvm/jdk-17/lib/server/libjvm.so", "/usr/lib/jvm/jdk-17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jvmLibrary);
        FakeOs os;
        JavaRuntime runtime;
        runtime.home = c.home;
        runtime.jvmLibrary = c.jvmLibrary;
        SetRuntimeVariables(os, runtime);
        EXPECT_EQ(os.environment["KX_JVM_PATH"], c.jvmLibrary);
        EXPECT_EQ(os.environment["KX_JVM_HOME"], c.homeVariable);
    }
}

TEST(ClassPathEntries, SeparatorsAndWildcardsBySystem) {
    struct Case {
        const char* name;
        const RuntimeLayout& layout;
        std::string classPath;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"Windows: ';' only, a drive's ':' stays", WindowsLayout(), "C:\\a.jar;D:\\b", {"C:\\a.jar", "D:\\b"}},
        {"Windows: empty entries stay", WindowsLayout(), "a.jar;;b.jar;", {"a.jar", "", "b.jar", ""}},
        {"Windows: the pattern and the names without case", WindowsLayout(), "C:\\lib\\*.JAR",
         {"C:\\lib\\A.jar", "C:\\lib\\b.JaR"}},
        {"Windows: forward slashes too", WindowsLayout(), "C:/lib/*", {"C:/lib/A.jar", "C:/lib/b.JaR"}},
        {"Windows: no jars, nothing", WindowsLayout(), "x;C:\\empty\\*;y", {"x", "y"}},
        {"Windows: a folder that does not exist, nothing", WindowsLayout(), "C:\\none\\*", {}},
        {"Windows: other patterns are names", WindowsLayout(), "C:\\lib\\a*.jar;C:\\lib\\*.zip",
         {"C:\\lib\\a*.jar", "C:\\lib\\*.zip"}},
        {"Linux: ':' and ';' both separate", PosixLayout(), "/a.jar:/b.jar;/c", {"/a.jar", "/b.jar", "/c"}},
        {"Linux: names keep their case", PosixLayout(), "/lib/*", {"/lib/a.jar", "/lib/z.jar"}},
        {"Linux: '*.JAR' is not '*.jar'", PosixLayout(), "/lib/*.JAR", {"/lib/*.JAR"}},
        {"Linux: '*' alone is the current folder", PosixLayout(), "*", {"a.jar"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        os.AddFiles("C:\\lib\\", {"b.JaR", "A.jar", "notes.txt", "a.jar.txt"});
        os.AddFiles("C:/lib/", {"b.JaR", "A.jar"});
        os.AddFiles("C:\\empty\\", {"readme.txt"});
        os.AddFiles("/lib/", {"z.jar", "a.jar", "b.JAR"});
        os.AddFiles("./", {"a.jar"});
        EXPECT_EQ(ClassPathEntries(os, c.layout, c.classPath), c.entries);
    }
    EXPECT_EQ(JoinClassPath(PosixLayout(), {"/a.jar", "/b"}), "/a.jar:/b");
}

TEST(JoinSpacedOptions, TheJavaCommandLineFormBecomesTheVmForm) {
    struct Case {
        Options parameters, expected;
    };
    const Case cases[] = {
        {{"--add-opens", "java.base/java.lang=ALL-UNNAMED"}, {"--add-opens=java.base/java.lang=ALL-UNNAMED"}},
        {{"-p", "mods", "--add-modules", "app"}, {"--module-path=mods", "--add-modules=app"}},
        {{"--add-exports=a/b=c", "--limit-modules", "x", "--patch-module", "m=p"},
         {"--add-exports=a/b=c", "--limit-modules=x", "--patch-module=m=p"}},
        {{"--add-reads", "a=b", "--upgrade-module-path", "u", "--enable-native-access", "ALL-UNNAMED"},
         {"--add-reads=a=b", "--upgrade-module-path=u", "--enable-native-access=ALL-UNNAMED"}},
        // At the end there is no value to join: the VM says what is wrong.
        {{"-Xmx1g", "--add-opens"}, {"-Xmx1g", "--add-opens"}},
        // Only whole words are option names.
        {{"-pX", "--add-opensX", "y"}, {"-pX", "--add-opensX", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.front());
        EXPECT_EQ(JoinSpacedOptions(c.parameters), c.expected);
    }
}

}  // namespace
}  // namespace launcher
