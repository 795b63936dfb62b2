// Tests of what a Java runtime is given in its code page: options and library paths with short forms for the paths the code page cannot hold, and the launches that rely on them.
#include "vm/RuntimeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeJni.h"
#include "fakes/FakeOs.h"
#include "fakes/FakeUi.h"
#include "launcher/Launch.h"
#include "support/Messages.h"

namespace launcher {
namespace {

// Greek, Chinese and emoji names (UTF-8), which the fake's code page
// (ISO-8859-1, standing in for 1252) cannot hold, and names it can.
const std::string kGreek = "C:\\Users\\\xce\x94\xce\xb7\xce\xbc\xce\xae\xcf\x84\xcf\x81\xce\xb7\xcf\x82";  // Δημήτρης
const std::string kChinese = "C:\\\xe5\xbc\xa0\xe4\xbc\x9f";                                          // 张伟
const std::string kEmoji = "C:\\\xf0\x9f\x98\x80";                                                    // 😀
const std::string kGreekShort = "C:\\Users\\DDD~1";

// Windows' view, with the folders above and their short forms.
FakeOs Machine() {
    FakeOs os;
    os.textUtf8 = true;
    os.shortPaths[kGreek] = kGreekShort;
    os.shortPaths[kGreek + "\\app.jar"] = kGreekShort + "\\app.jar";
    os.shortPaths[kGreek + "\\lib"] = kGreekShort + "\\lib";
    os.shortPaths[kChinese] = "C:\\ZW~1";
    os.paths = {kGreek, kGreek + "\\app.jar", kGreek + "\\lib", kChinese, kEmoji};
    return os;
}

// Options as the VM takes them: the class path and the library path go in
// their fields, entry by entry, the rest as parameters.
Expected<std::vector<std::string>> Given(Os& os, const RuntimeLayout& layout, const std::vector<std::string>& texts,
                                         const Trace& trace) {
    VmOptionSet set;
    const std::string list(1, layout.pathListSeparator);
    for (const std::string& text : texts) {
        if (text.compare(0, 18, "-Djava.class.path=") == 0)
            set.classPath = SplitList(text.substr(18), list);
        else if (text.compare(0, 20, "-Djava.library.path=") == 0)
            set.libraryPath = SplitList(text.substr(20), list);
        else
            set.parameters.push_back(text);
    }
    Expected<VmOptionSet> carried = RuntimeOptions(os, layout, set, trace);
    if (!carried) return Fail(carried.Error());
    std::vector<std::string> given = OptionTexts(*carried, layout);
    // Without a class path in the texts, its option is none of the test's.
    if (set.classPath.empty()) given.erase(given.begin());
    return given;
}

TEST(RuntimeOptions, PathsTheCodePageCannotHoldGoByTheirShortForm) {
    struct Case {
        const char* name;
        std::string option;  // UTF-8
        std::string given;   // code-page bytes
    };
    const Case cases[] = {
        {"ASCII as it is", "-Djava.class.path=lib\\a.jar;b.jar", "-Djava.class.path=lib\\a.jar;b.jar"},
        {"what the code page holds, in its bytes", "-Dapp.home=C:\\M\xc3\xbcller", "-Dapp.home=C:\\M\xfcller"},
        {"a class-path entry", "-Djava.class.path=" + kGreek + "\\app.jar;lib\\b.jar",
         "-Djava.class.path=" + kGreekShort + "\\app.jar;lib\\b.jar"},
        {"a wildcard entry: its folder", "-Djava.class.path=" + kGreek + "\\lib\\*",
         "-Djava.class.path=" + kGreekShort + "\\lib\\*"},
        {"a file not made yet, in such a folder", "-Djava.class.path=" + kGreek + "\\later.jar",
         "-Djava.class.path=" + kGreekShort + "\\later.jar"},
        {"a library-path entry of which nothing exists is left out",
         "-Djava.library.path=C:\\native;" + kGreek + "x\\bin;.", "-Djava.library.path=C:\\native;."},
        {"an empty entry stays", "-Djava.library.path=;" + kChinese, "-Djava.library.path=;C:\\ZW~1"},
        {"a system property", "-Dapp.data=" + kGreek, "-Dapp.data=" + kGreekShort},
        {"an agent with its options", "-javaagent:" + kGreek + "\\app.jar=trace,level=2",
         "-javaagent:" + kGreekShort + "\\app.jar=trace,level=2"},
        {"a log file after 'file='", "-Xlog:gc*:file=" + kGreek + "\\gc.log", "-Xlog:gc*:file=" + kGreekShort + "\\gc.log"},
        {"each entry of a list", "-Xbootclasspath/a:" + kGreek + "\\app.jar;" + kChinese,
         "-Xbootclasspath/a:" + kGreekShort + "\\app.jar;C:\\ZW~1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os = Machine();
        Trace trace;
        const Expected<std::vector<std::string>> given = Given(os, WindowsLayout(), {c.option}, trace);
        ASSERT_TRUE(bool(given)) << MessageText(os, given.Error());
        EXPECT_EQ(*given, std::vector<std::string>{c.given});
    }
}

TEST(RuntimeOptions, APathWithNoFormFailsNamingIt) {
    struct Case {
        const char* name;
        std::string option;
        std::string named;
    };
    const Case cases[] = {
        {"a folder without a short name", "-Djava.class.path=a.jar;" + kEmoji + "\\app.jar", kEmoji + "\\app.jar"},
        {"a class-path entry that exists is never left out", "-Djava.class.path=" + kEmoji, kEmoji},
        {"a property of a folder not made yet", "-Dapp.data=C:\\\xce\xa9", "-Dapp.data=C:\\\xce\xa9"},
        {"text that is no path", "-Duser.name=\xce\x94\xce\xb7\xce\xbc", "-Duser.name=\xce\x94\xce\xb7\xce\xbc"},
        {"an unpaired surrogate", "-Dx=" + kGreek + "\\\xed\xa0\x80", "-Dx=" + kGreek + "\\\xed\xa0\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os = Machine();
        Trace trace;
        const Expected<std::vector<std::string>> given =
            Given(os, WindowsLayout(), {"-Xmx64m", c.option}, trace);
        ASSERT_FALSE(bool(given));
        EXPECT_EQ(MessageText(os, given.Error()),
                  "Java cannot be given the path " + c.named +
                      ": its name has characters outside the system's code page, and it has no short (8.3) "
                      "name. Move it to a folder whose name has none of them, or turn on 8.3 names for its drive "
                      "(fsutil 8dot3name) and create the folder again.");
    }
}

TEST(RuntimeOptions, AShortFormTheCodePageCannotHoldEither) {
    FakeOs os = Machine();
    os.shortPaths[kEmoji] = kEmoji;  // what the system gives when the volume makes no short names
    Trace trace;
    EXPECT_FALSE(bool(Given(os, WindowsLayout(), {"-Dx=" + kEmoji}, trace)));
}

TEST(RuntimeOptions, LongTextIsGivenUpOnQuickly) {
    // A megabyte of names with a character the code page lacks at each end:
    // a bounded number of look-ups, then a failure.
    FakeOs os = Machine();
    std::string option = "-Dx=\xce\xa9";
    for (int i = 0; i < 100000; ++i) option += "\\a=b:c,d;";
    option += "\xce\xa9";
    Trace trace;
    EXPECT_FALSE(bool(Given(os, WindowsLayout(), {option}, trace)));
}

TEST(RuntimeOptions, TheCommandIsGivenWholeOrNotAtAll) {
    struct Case {
        const char* name;
        std::vector<std::string> command;  // UTF-8
        std::vector<std::string> given;    // code-page bytes; none: left out
    };
    const Case cases[] = {
        {"in the code page's bytes", {"org.example.App", "caf\xc3\xa9", "two words"},
         {"org.example.App", "caf\xe9", "two words"}},
        {"the jar in short form", {kGreek + "\\app.jar", "a"}, {kGreekShort + "\\app.jar", "a"}},
        // Only the name of the launch is lost, never the launch itself.
        {"an argument the code page cannot hold", {"org.example.App", "a", "\xce\xa9"}, {}},
        {"a jar without a short form", {kEmoji + "\\app.jar"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os = Machine();
        VmOptionSet set;
        set.command = c.command;
        Trace trace;
        const Expected<VmOptionSet> carried = RuntimeOptions(os, WindowsLayout(), set, trace);
        ASSERT_TRUE(bool(carried));
        EXPECT_EQ(carried->command, c.given);
    }
}

TEST(RuntimeOptions, OnPosixTheBytesAreTheRuntimes) {
    FakeOs os;  // text is the locale's bytes
    const std::vector<std::string> options = {"-Djava.class.path=/home/jos\xe9/app.jar",
                                              "-Dx=/home/\xce\x94/\xff"};
    Trace trace;
    const Expected<std::vector<std::string>> given = Given(os, PosixLayout(), options, trace);
    ASSERT_TRUE(bool(given));
    EXPECT_EQ(*given, options);
}

TEST(CarriedPath, TheLibraryIsLoadedByAFormTheRuntimeCanRead) {
    FakeOs os = Machine();
    EXPECT_EQ(*CarriedPath(os, "C:\\jre\\bin\\client\\jvm.dll"), "C:\\jre\\bin\\client\\jvm.dll");
    EXPECT_EQ(*CarriedPath(os, kGreek + "\\jre\\bin\\client\\jvm.dll"), kGreekShort + "\\jre\\bin\\client\\jvm.dll");
    EXPECT_FALSE(bool(CarriedPath(os, kEmoji + "\\jre\\bin\\client\\jvm.dll")));
}

// ---------------------------------------------------------------- launches

struct Launch {
    FakeOs os = Machine();
    FakeUi ui{os};
    FakeJvmWorld world;
    std::string home;
    std::string settingsFile;

    // The launcher in `folder`, its settings file in UTF-8 as Notepad saves it.
    Launch(const std::string& folder, const std::string& java) : home(folder + "\\jre\\") {
        os.modulePath = folder + "\\tool.exe";
        settingsFile = folder + "\\tool.ini";
        os.files[settingsFile] = "[Java Runtime Environment]\r\nMain Class=gr.\xce\xb5\xcf\x86.App\r\n" + java +
                                 "[Class Path]\r\nClass Path=" + folder + "\\app.jar\r\n"
                                 "[Application]\r\nOutput File=" + folder + "\\\xce\xad\xce\xbe\xce\xbf\xce\xb4\xce\xbf\xcf\x82.txt\r\n";
        os.AddFiles(home, {"bin\\java.dll", "bin\\client\\jvm.dll"});
        world.anyClassExists = true;
        // No file is made in the test's folder.
        world.systemProperties["sun.jnu.encoding"] = "UTF-8";
        world.unopenableFiles = {folder + "\\\xce\xad\xce\xbe\xce\xbf\xce\xb4\xce\xbf\xcf\x82.txt"};
        world.Install();
    }
};

TEST(UnicodeLaunch, AnApplicationInAGreekFolderStartsWithShortFormsForTheRuntime) {
    Launch l(kGreek, "");
    const std::string jvm = kGreekShort + "\\jre\\bin\\client\\jvm.dll";
    l.os.libraries[jvm] = FakeJniSymbols();

    ASSERT_EQ(RunLaunch(l.os, WindowsLayout(), l.ui, l.os), 0);

    EXPECT_TRUE(l.ui.shown.empty());
    EXPECT_EQ(l.os.loaded, std::vector<std::string>{jvm});
    EXPECT_EQ(l.world.Options(), std::vector<std::string>{"-Djava.class.path=" + kGreekShort + "\\app.jar"});
    // Java's own strings keep every character.
    bool mainClassFound = false;
    for (const FakeJniEvent& e : l.world.EventsOf("find_class"))
        mainClassFound = mainClassFound || (e.detail.at(0) == "gr/\xce\xb5\xcf\x86/App" && e.result == 1);
    EXPECT_TRUE(mainClassFound);
    EXPECT_TRUE(l.world.MainCalled());
    // The output file's name as Java got it (the fake opens no file of it).
    bool named = false;
    for (const FakeJniEvent& e : l.world.EventsOf("new_object"))
        for (const FakeJavaString& s : e.strings)
            named = named || s.text == kGreek + "\\\xce\xad\xce\xbe\xce\xbf\xce\xb4\xce\xbf\xcf\x82.txt";
    EXPECT_TRUE(named);
    // The application learns where its runtime is, in full.
    EXPECT_EQ(l.os.environment["KX_JVM_HOME"], kGreek + "\\jre");
}

TEST(UnicodeLaunch, AFolderWithNoShortFormIsNamedBeforeTheRuntimeLoads) {
    Launch l(kEmoji, "JRE Path=" + kEmoji + "\\jre\r\n");
    l.os.libraries[kEmoji + "\\jre\\bin\\client\\jvm.dll"] = FakeJniSymbols();

    EXPECT_EQ(RunLaunch(l.os, WindowsLayout(), l.ui, l.os), -1);

    ASSERT_EQ(l.ui.shown.size(), 1u);
    EXPECT_EQ(l.ui.shown[0].text.find("Java cannot be given the path " + kEmoji + "\\app.jar:"), 0u)
        << l.ui.shown[0].text;
    EXPECT_TRUE(l.os.loaded.empty());
    EXPECT_FALSE(l.world.Creation().called);
}

}  // namespace
}  // namespace launcher
