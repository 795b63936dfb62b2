// The whole launch sequence against the fake system and the fake JVM: order
// of steps, exit codes, and which message is shown with which arguments.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/Launch.h"
#include "resources/strings.h"
#include "fakes/FakeJni.h"
#include "fakes/FakeOs.h"
#include "vm/ErrorReport.h"
#include "fakes/FakeUi.h"
#include "fakes/Zips.h"

namespace launcher {
namespace {

const char* const kSettingsFile = "C:\\Apps\\Tool\\tool.ini";
const char* const kHome = "C:\\jre\\";
const char* const kJvm = "C:\\jre\\bin\\client\\jvm.dll";

// A machine where tool.exe finds its runtime through "JRE Path".
struct Machine {
    FakeOs os;
    FakeUi ui{os};
    FakeJvmWorld world;

    Machine() {
        os.files[kSettingsFile] =
            "[Java Runtime Environment]\n"
            "Main Class=com.example.App\n"
            "JRE Path=C:\\jre\n"
            "[Class Path]\n"
            "Class Path=app.jar\n";
        os.AddFiles(kHome, {"bin\\java.dll", "bin\\client\\jvm.dll"});
        os.libraries[kJvm] = FakeJniSymbols();
        world.classes["com/example/App"] = FakeJavaClass{};
        world.Install();
    }

    void Set(const std::string& section, const std::string& key, const std::string& value) {
        std::string edited;
        ASSERT_TRUE(EditProfile(os.files[kSettingsFile], TextEncoding::CodePage, section, key, value, edited));
        os.files[kSettingsFile] = edited;
        os.calls.clear();
    }

    int Launch() { return RunLaunch(os, WindowsLayout(), ui, os); }

    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const FakeUi::Shown& s : ui.shown) texts.push_back(s.text);
        return texts;
    }
};

TEST(LaunchSequence, StartsTheMainClassWithTheArgumentsAndExitsWithZero) {
    Machine m;
    m.os.arguments = {"one", "two words", "-nosplash", "caf\xe9"};
    m.Set("Java Runtime Environment", "Virtual Machine Parameters", "-Xmx64m -Dapp.home=\"C:\\Program Files\\App\"");

    EXPECT_EQ(m.Launch(), 0);

    EXPECT_TRUE(m.ui.shown.empty());
    ASSERT_EQ(m.os.loaded, std::vector<std::string>{kJvm});
    // Current runtimes' jvm.dll imports the C runtime from the home's bin.
    EXPECT_EQ(m.os.dependencyFolders, std::vector<std::string>{"C:\\jre\\bin"});
    const FakeVmCreation creation = m.world.Creation();
    EXPECT_EQ(creation.version, JNI_VERSION_1_2);
    EXPECT_FALSE(creation.ignoreUnrecognized);
    // sun.java.command names the class and the arguments, as java's does
    // (in the code page: é is one byte).
    EXPECT_EQ(creation.options, (std::vector<std::string>{"-Djava.class.path=app.jar",
                                                         "-Dsun.java.command=com.example.App one two words "
                                                         "-nosplash caf\xe9",
                                                         "-Xmx64m", "-Dapp.home=C:\\Program Files\\App"}));
    const std::vector<FakeJavaString> args = m.world.MainArgs();
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[1].bytes, "two words");
    EXPECT_EQ(args[2].bytes, "-nosplash");
    // The bytes are decoded with the system's native encoding, not with the
    // runtime's default charset (UTF-8 since Java 18).
    EXPECT_EQ(args[3].bytes, "caf\xe9");
    EXPECT_EQ(args[3].charset, "Cp1252");
    EXPECT_EQ(args[3].text, "caf\xc3\xa9");
    EXPECT_EQ(m.os.environment["KX_JVM_PATH"], kJvm);
    EXPECT_EQ(m.os.environment["KX_JVM_HOME"], "C:\\jre");

    // main runs, the main thread detaches, and teardown destroys the VM last.
    const std::vector<std::string> kinds = m.world.Kinds();
    auto position = [&](const std::string& kind) {
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == kind) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(position("create_java_vm"), position("main"));
    EXPECT_LT(position("main"), position("detach_current_thread"));
    EXPECT_LT(position("detach_current_thread"), position("destroy_java_vm"));
    EXPECT_EQ(m.world.UnreleasedUtfChars(), 0u);
}

TEST(LaunchSequence, SplashFromStartUntilTeardownUnlessSwitchedOff) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* picture;
        const char* shadow;
        bool classPath;
        std::vector<std::string> splashes;
    };
    const Case cases[] = {
        {"picture with shadow", {}, "splash.bmp", "true", true, {"splash.bmp|shadow"}},
        {"shadow needs exactly true", {}, "splash.bmp", "True", true, {"splash.bmp|plain"}},
        {"no picture", {}, "", "true", true, {}},
        {"-nosplash", {"a", "-nosplash"}, "splash.bmp", "", true, {}},
        {"/nosplash", {"/nosplash"}, "splash.bmp", "", true, {}},
        {"other spelling is an ordinary argument", {"-NoSplash"}, "splash.bmp", "", true, {"splash.bmp|plain"}},
        {"failed launch still ends the splash", {}, "splash.bmp", "", false, {"splash.bmp|plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.os.arguments = c.arguments;
        m.ui.splashWindow = reinterpret_cast<void*>(0x1234);
        m.Set("Display", "Splash Screen", c.picture);
        m.Set("Display", "Splash Screen Shadow", c.shadow);
        if (!c.classPath) m.Set("Class Path", "Class Path", "");

        m.Launch();

        EXPECT_EQ(m.ui.splashes, c.splashes);
        EXPECT_FALSE(m.ui.splashRunning);
        // Every argument, the switches included, reaches main.
        if (c.classPath) {
            EXPECT_EQ(m.world.MainArgs().size(), c.arguments.size());
        }
        // A failure's box comes while the splash is up, and ends it.
        for (const FakeUi::Shown& s : m.ui.shown) EXPECT_EQ(s.splashBefore, m.ui.splashWindow);
    }
}

TEST(LaunchSequence, WithoutArgumentsMainGetsAnEmptyArray) {
    Machine m;
    ASSERT_EQ(m.Launch(), 0);
    ASSERT_TRUE(m.world.MainCalled());
    EXPECT_TRUE(m.world.MainArgs().empty());
}

TEST(LaunchSequence, FailuresShowTheirMessageAndExitWithMinusOne) {
    struct Case {
        const char* name;
        std::function<void(Machine&)> arrange;
        int exitCode;
        std::vector<std::string> shown;
        bool libraryLoaded;
        bool vmCreated;
    };
    const Case cases[] = {
        {"no settings file", [](Machine& m) { m.os.files.clear(); }, -1,
         {"Main class was not specified in INI file.\nSettings file not found: C:\\Apps\\Tool\\tool.ini"}, false,
         false},
        {"no main class", [](Machine& m) { m.Set("Java Runtime Environment", "Main Class", ""); }, -1,
         {"Main class was not specified in INI file."}, false, false},
        {"no class path", [](Machine& m) { m.Set("Class Path", "Class Path", ""); }, -1,
         {"Java Class Path was not specified in INI file."}, false, false},
        {"a section without its bracket",
         [](Machine& m) {
             m.os.files[kSettingsFile] =
                 "[Java Runtime Environment]\r\nMain Class=com.example.App\r\nJRE Path=C:\\jre\r\n"
                 "[Class Path\r\nClass Path=app.jar\r\n";
         },
         -1,
         {"Java Class Path was not specified in INI file.\nSettings file C:\\Apps\\Tool\\tool.ini, line 4: "
          "\"[Class Path\" looks like a section, but its ']' is missing."},
         false, false},
        {"a settings file that cannot be read",
         [](Machine& m) {
             m.os.files.erase(kSettingsFile);
             m.os.unreadable[kSettingsFile] = SystemError{13, "Permission denied"};
         },
         -1,
         {"Main class was not specified in INI file.\nSettings file cannot be read: C:\\Apps\\Tool\\tool.ini "
          "(Permission denied)"},
         false, false},
        {"executable path unavailable",
         [](Machine& m) {
             m.os.modulePathFails = true;
             m.os.modulePathError = 5;
         },
         -1, {"Windows exception: failed to get the module path (errno = 5).\n"}, false, false},
        {"executable path without a dot", [](Machine& m) { m.os.modulePath = "C:\\Apps\\Tool\\tool"; }, -1, {},
         false, false},
        {"library does not load", [](Machine& m) { m.os.libraries.clear(); }, -1,
         {"Failed to load Java VM library: C:\\jre\\bin\\client\\jvm.dll (errno = 126).\n"}, true, false},
        {"library without JNI_GetDefaultJavaVMInitArgs",
         [](Machine& m) { m.os.libraries[kJvm].erase("JNI_GetDefaultJavaVMInitArgs"); }, -1,
         {"Windows exception: cannot find CreateJavaVM JNI (errno = 127).\n"}, true, false},
        {"library without JNI_CreateJavaVM", [](Machine& m) { m.os.libraries[kJvm].erase("JNI_CreateJavaVM"); },
         -1, {"Windows exception: cannot find CreateJavaVM JNI (errno = 127).\n"}, true, false},
        {"VM refuses to start", [](Machine& m) { m.world.createResult = JNI_ENOMEM; }, -1,
         {"JNI exception: failed to create the Java VM.\n"}, true, false},
        {"unrecognised option",
         [](Machine& m) { m.Set("Java Runtime Environment", "Virtual Machine Parameters", "-Xfoo"); }, -1,
         {"JNI exception: failed to create the Java VM.\n"}, true, false},
        {"main class missing", [](Machine& m) { m.world.classes.clear(); }, -1,
         {"Could not find the main class com/example/App.\n"}, true, true},
        {"no main, exception pending", [](Machine& m) { m.world.classes["com/example/App"].hasMain = false; },
         -1, {"No main method found in specified class.\n"}, true, true},
        {"no main, nothing pending",
         [](Machine& m) {
             m.world.classes["com/example/App"].hasMain = false;
             m.world.missingMethodThrows = false;
         },
         -1, {"No main method found in specified class.\n"}, true, true},
        {"main throws", [](Machine& m) { m.world.mainThrows = "java/lang/IllegalStateException"; }, 1, {}, true,
         true},
        {"detach fails", [](Machine& m) { m.world.detachFails = true; }, -1, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        c.arrange(m);
        EXPECT_EQ(m.Launch(), c.exitCode);
        EXPECT_EQ(m.ShownTexts(), c.shown);
        EXPECT_EQ(!m.os.loaded.empty(), c.libraryLoaded);
        EXPECT_EQ(m.world.Destroyed(), c.vmCreated);
        // No box before the splash exists finds one up.
        for (const FakeUi::Shown& s : m.ui.shown) EXPECT_EQ(s.splashBefore, nullptr);
    }
}

TEST(LaunchSequence, PendingJavaExceptionsArePrinted) {
    struct Case {
        const char* name;
        std::function<void(Machine&)> arrange;
        std::vector<std::string> described;
    };
    const Case cases[] = {
        {"main class missing", [](Machine& m) { m.world.classes.clear(); },
         {"java.lang.NoClassDefFoundError: com/example/App"}},
        {"no main", [](Machine& m) { m.world.classes["com/example/App"].hasMain = false; },
         {"java.lang.NoSuchMethodError: main"}},
        {"main throws",
         [](Machine& m) {
             m.world.mainThrows = "java/lang/IllegalStateException";
             m.world.mainThrowsMessage = "boom";
         },
         {"java.lang.IllegalStateException: boom"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        c.arrange(m);
        m.Launch();
        EXPECT_EQ(m.world.ExceptionsDescribed(), c.described);
    }
}

TEST(LaunchSequence, RedirectsTheStandardStreamsBeforeMain) {
    Machine m;
    const std::string out = ::testing::TempDir() + "launch-sequence-unopenable.txt";
    const std::string err = ::testing::TempDir() + "launch-sequence-err.txt";
    m.Set("Application", "Output File", out);
    m.Set("Application", "Error File", err);
    m.world.unopenableFiles = {out};

    EXPECT_EQ(m.Launch(), 0);

    // The output file cannot be opened: its exception is printed, standard
    // output stays, and the error file is still applied.
    using Redirection = std::pair<std::string, std::string>;
    EXPECT_EQ(m.world.Redirections(), (std::vector<Redirection>{{"set_err", err}}));
    ASSERT_EQ(m.world.ExceptionsDescribed().size(), 1u);
    EXPECT_NE(m.world.ExceptionsDescribed()[0].find("FileNotFoundException"), std::string::npos);
    EXPECT_TRUE(m.world.MainCalled());
}

TEST(LaunchSequence, ARuntimeWithoutNativeEncodingPropertyUsesItsDefaultCharset) {
    Machine m;
    m.world.systemProperties.erase("sun.jnu.encoding");
    m.os.arguments = {"x"};
    ASSERT_EQ(m.Launch(), 0);
    ASSERT_EQ(m.world.MainArgs().size(), 1u);
    EXPECT_EQ(m.world.MainArgs()[0].charset, m.world.defaultCharset);
}

TEST(LaunchSequence, NoRuntimeFoundShowsTheRequirementAndTheDialogDecides) {
    const std::string chosen = "D:\\Java\\jre\\bin\\client\\jvm.dll";
    struct Case {
        const char* name;
        bool ok;
        bool folderHasLibrary;
        int exitCode;
    };
    // OK is only possible on a folder that holds a library.
    const Case cases[] = {{"cancel", false, true, -1}, {"a folder without a library", true, false, -1},
                          {"ok", true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.Set("Java Runtime Environment", "JRE Path", "");
        m.Set("Java Runtime Environment", "Minimum Version", "1.4");
        m.Set("Java Runtime Environment", "Maximum Version", "any");
        m.ui.dialogOk = c.ok;
        m.ui.dialogFolder = "D:\\Java\\jre\\";
        if (c.folderHasLibrary) m.os.AddFiles("D:\\Java\\jre\\", {"bin\\client\\jvm.dll"});
        m.os.libraries[chosen] = FakeJniSymbols();
        const std::string before = m.os.files[kSettingsFile];

        EXPECT_EQ(m.Launch(), c.exitCode);

        EXPECT_EQ(m.ui.dialogMessages,
                  std::vector<std::string>{"The Java Runtime Environment (JRE) was not found. Please  download and "
                                           "install a JRE (minimum version 1.4) from:"});
        EXPECT_TRUE(m.ui.shown.empty());
        if (c.exitCode == 0) {
            EXPECT_EQ(m.os.loaded, std::vector<std::string>{chosen});
            EXPECT_NE(m.os.files[kSettingsFile].find("JRE Path=D:\\Java\\jre\\"), std::string::npos);
        } else {
            EXPECT_TRUE(m.os.loaded.empty());
            EXPECT_EQ(m.os.files[kSettingsFile], before);
        }
    }
}

TEST(LaunchSequence, TheDialogsChoiceIsUsedFromTheNextStartOn) {
    Machine m;
    m.Set("Java Runtime Environment", "JRE Path", "");
    m.ui.dialogOk = true;
    m.ui.dialogFolder = "D:\\jre\\";
    m.os.AddFiles("D:\\jre\\", {"bin\\server\\jvm.dll"});
    m.os.libraries["D:\\jre\\bin\\server\\jvm.dll"] = FakeJniSymbols();
    ASSERT_EQ(m.Launch(), 0);
    ASSERT_EQ(m.ui.dialogMessages.size(), 1u);

    // The next start finds the folder through "JRE Path", without a dialog.
    Machine next;
    next.os.files = m.os.files;
    next.os.AddFiles("D:\\jre\\", {"bin\\server\\jvm.dll"});
    next.os.libraries["D:\\jre\\bin\\server\\jvm.dll"] = FakeJniSymbols();
    ASSERT_EQ(next.Launch(), 0);
    EXPECT_TRUE(next.ui.dialogMessages.empty());
    EXPECT_EQ(next.os.loaded, std::vector<std::string>{"D:\\jre\\bin\\server\\jvm.dll"});
}

TEST(LaunchSequence, PathsStartFromTheApplicationsFolderAndClassPathWildcardsAreResolved) {
    Machine m;
    m.Set("Class Path", "Class Path", "%KX_APP_HOME%\\lib\\*;%KX_APP_HOME%\\extra\\*.jar;%KX_APP_HOME%\\classes");
    m.os.AddFiles("C:\\Apps\\Tool\\lib\\", {"b.jar", "a.JAR", "readme.txt", "sub\\c.jar"});
    m.os.AddFiles("C:\\Apps\\Tool\\extra\\", {"notes.zip"});
    m.Set("Java Runtime Environment", "Virtual Machine Parameters",
          "--add-opens java.base/java.lang=ALL-UNNAMED -p %KX_APP_HOME%\\mods -Djvm=%KX_JVM_HOME%");
    m.os.environment["APPDATA"] = "C:\\Users\\u\\AppData\\Roaming";
    m.os.files["C:\\Users\\u\\AppData\\Roaming\\tool\\tool.ini"] =
        "[Java Runtime Environment]\r\nVirtual Machine Parameters=-Xmx2g\r\n";

    ASSERT_EQ(m.Launch(), 0);

    EXPECT_EQ(m.os.environment["KX_APP_HOME"], "C:\\Apps\\Tool");
    // The jars of lib in name order (not recursive, case ignored on
    // Windows), none from extra, then the folder; the module path, which
    // the VM takes once, after it; the options written as on a java command
    // line joined to their value; the user's own last.
    EXPECT_EQ(m.world.Creation().options,
              (std::vector<std::string>{
                  "-Djava.class.path=C:\\Apps\\Tool\\lib\\a.JAR;C:\\Apps\\Tool\\lib\\b.jar;C:\\Apps\\Tool\\classes",
                  "-Dsun.java.command=com.example.App", "--module-path=C:\\Apps\\Tool\\mods",
                  "--add-opens=java.base/java.lang=ALL-UNNAMED",
                  "-Djvm=C:\\jre", "-Xmx2g"}));
}

TEST(LaunchSequence, WithoutAMainClassTheJarsManifestNamesIt) {
    const std::string manifest =
        "Manifest-Version: 1.0\r\nMain-Class: org.example.Editor\r\nAdd-Opens: java.base/java.lang\r\n\r\n";
    struct Case {
        const char* name;
        std::string jar;  // empty: none
        std::vector<std::string> shown;
        std::string mainClass;
    };
    const Case cases[] = {
        {"a jar with Main-Class", Archive({{"META-INF/MANIFEST.MF", manifest, 8}}), {}, "org/example/Editor"},
        {"a jar without Main-Class", Archive({{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n", 8}}),
         {"Main class was not specified in INI file."}, ""},
        {"no jar", "", {"Main class was not specified in INI file."}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.Set("Java Runtime Environment", "Main Class", "");
        m.Set("Class Path", "Class Path", "%KX_APP_HOME%\\app.jar;%KX_APP_HOME%\\lib\\*");
        if (!c.jar.empty()) m.os.files["C:\\Apps\\Tool\\app.jar"] = c.jar;
        m.world.classes["org/example/Editor"] = FakeJavaClass{};

        EXPECT_EQ(m.Launch(), c.mainClass.empty() ? -1 : 0);

        EXPECT_EQ(m.ShownTexts(), c.shown);
        if (c.mainClass.empty()) continue;
        EXPECT_TRUE(m.world.MainCalled());
        EXPECT_EQ(m.world.Creation().options,
                  (std::vector<std::string>{"-Djava.class.path=C:\\Apps\\Tool\\app.jar",
                                            // In jar mode sun.java.command names the jar.
                                            "-Dsun.java.command=C:\\Apps\\Tool\\app.jar",
                                            "--add-opens=java.base/java.lang=ALL-UNNAMED"}));
    }
}

TEST(LaunchSequence, AJarsSplashPictureWhenTheSettingsNameNone) {
    const std::string picture = "\x89PNG\r\n\x1a\n" + std::string(300, 'p');
    const std::string manifest =
        "Manifest-Version: 1.0\r\nMain-Class: org.example.Editor\r\nSplashScreen-Image: img/splash.png\r\n\r\n";
    struct Case {
        const char* name;
        std::string setting;         // "Splash Screen"
        std::string mainClass;       // "Main Class": the jar is then not read for one
        std::vector<std::string> entries;  // besides the manifest: img/splash.png when not empty
        std::vector<std::string> arguments;
        std::vector<std::string> splashes;
    };
    const Case cases[] = {
        {"the manifest's picture, as bytes", "", "", {"img/splash.png"}, {}, {"<308 bytes>|plain"}},
        {"the settings' picture wins", "own.png", "", {"img/splash.png"}, {}, {"own.png|plain"}},
        {"a picture the jar lacks: no splash", "", "", {}, {}, {}},
        {"-nosplash", "", "", {"img/splash.png"}, {"-nosplash"}, {}},
        {"a main class of the settings: the jar is not the application's", "", "org.example.Editor",
         {"img/splash.png"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.os.arguments = c.arguments;
        m.Set("Java Runtime Environment", "Main Class", c.mainClass);
        m.Set("Class Path", "Class Path", "%KX_APP_HOME%\\app.jar");
        m.Set("Display", "Splash Screen", c.setting);
        std::vector<Member> entries = {{"META-INF/MANIFEST.MF", manifest, 8}};
        if (!c.entries.empty()) entries.push_back({"img/splash.png", picture, 8});
        m.os.files["C:\\Apps\\Tool\\app.jar"] = Archive(entries);
        m.world.classes["org/example/Editor"] = FakeJavaClass{};

        EXPECT_EQ(m.Launch(), 0);

        EXPECT_EQ(m.ui.splashes, c.splashes);
        if (c.splashes.size() == 1 && c.setting.empty()) {
            EXPECT_EQ(m.ui.splashBytes, std::vector<std::string>{picture});
        }
    }
}

TEST(LaunchSequence, TheApplicationIdIsSetBeforeAnyWindowWhenGiven) {
    for (const char* id : {"Example.Editor.2", ""}) {
        SCOPED_TRACE(id);
        Machine m;
        m.Set("Application", "Application ID", id);
        // Also before a JRE Not Found dialog, which has a taskbar button.
        m.Set("Java Runtime Environment", "JRE Path", "");
        EXPECT_EQ(m.Launch(), -1);
        EXPECT_EQ(m.ui.applicationIds, *id ? std::vector<std::string>{id} : std::vector<std::string>{});
        EXPECT_EQ(m.ui.dialogMessages.size(), 1u);
    }
}

TEST(LaunchSequence, TheClassPathIsExpandedOnceWithTheRuntimesVariables) {
    // The jar that names the main class lies in the runtime's folder: the
    // manifest step and the options see the same class path.
    Machine m;
    m.Set("Java Runtime Environment", "Main Class", "");
    m.Set("Class Path", "Class Path", "%KX_JVM_HOME%\\lib\\*");
    m.os.files["C:\\jre\\lib\\tool.jar"] =
        Archive({{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMain-Class: org.example.Tool\r\n\r\n", 8}});
    m.world.classes["org/example/Tool"] = FakeJavaClass{};

    ASSERT_EQ(m.Launch(), 0);

    EXPECT_EQ(m.world.Creation().options,
              (std::vector<std::string>{"-Djava.class.path=C:\\jre\\lib\\tool.jar",
                                        "-Dsun.java.command=C:\\jre\\lib\\tool.jar"}));
    int listings = 0;
    for (const std::string& call : m.os.calls) listings += call.compare(0, 13, "ListDirectory") == 0;
    EXPECT_EQ(listings, 1);
}

TEST(LaunchSequence, AClassPathWithoutEntriesNamesNothingRatherThanTheCurrentFolder) {
    // The runtime reads an empty class path, and none, as the current folder.
    const char* const settings[] = {"%KX_APP_HOME%\\lib\\*", "%EMPTY%", "%KX_APP_HOME%\\none\\*;%EMPTY%"};
    for (const char* classPath : settings) {
        SCOPED_TRACE(classPath);
        Machine m;
        m.os.AddFiles("C:\\Apps\\Tool\\lib\\", {"readme.txt"});
        m.os.environment["EMPTY"] = "";
        m.Set("Class Path", "Class Path", classPath);

        ASSERT_EQ(m.Launch(), 0);

        EXPECT_EQ(m.world.Creation().options.at(0), "-Djava.class.path=C:\\Apps\\Tool\\tool.exe.no-class-path");
    }
}

TEST(LaunchSequence, WhenTheVmCannotStartItsOwnWordsAreShown) {
    struct Case {
        const char* name;
        std::function<void(Machine&)> arrange;
        std::string shown;
        std::vector<int> exitedWith;  // the process ended from inside the VM
    };
    const Case cases[] = {
        {"the heap cannot be reserved: the VM aborts",
         [](Machine& m) { m.world.startFailsPrinting = "Could not reserve enough space for 9437184000000KB object heap"; },
         "JNI exception: failed to create the Java VM.\nError occurred during initialization of VM\n"
         "Could not reserve enough space for 9437184000000KB object heap" +
             std::string(sizeof(void*) == 4 ? "\n" TEXT_231 : ""),
         {-1}},
        {"the VM exits",
         [](Machine& m) {
             m.world.startFailsPrinting = "Initial heap size set to a larger value than the maximum heap size";
             m.world.startFailsWithExit = true;
         },
         "JNI exception: failed to create the Java VM.\nError occurred during initialization of VM\n"
         "Initial heap size set to a larger value than the maximum heap size",
         {-1}},
        {"an option the VM refuses",
         [](Machine& m) {
             m.Set("Java Runtime Environment", "Virtual Machine Parameters", "-XX:+Bogus");
             m.world.rejectedOptions = {"-XX:+Bogus"};
         },
         "JNI exception: failed to create the Java VM.\nUnrecognized option: -XX:+Bogus", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.ui.splashWindow = reinterpret_cast<void*>(0x1234);
        m.Set("Display", "Splash Screen", "splash.bmp");
        c.arrange(m);

        EXPECT_EQ(m.Launch(), -1);

        EXPECT_EQ(m.ShownTexts(), std::vector<std::string>{c.shown});
        ASSERT_EQ(m.ui.shown.size(), 1u);
        EXPECT_EQ(m.ui.shown[0].splashBefore, m.ui.splashWindow);
        EXPECT_EQ(m.os.exitCodes, c.exitedWith);
        // Said once: in the message, not printed as well.
        EXPECT_EQ(m.os.standardError, "");
        EXPECT_FALSE(m.world.MainCalled());
    }
}

TEST(LaunchSequence, WhatTheVmPrintsWhileItStartsWellIsPrinted) {
    Machine m;
    m.world.startWarns = "OpenJDK 64-Bit Server VM warning: Options -Xverify:none are deprecated\n";
    ASSERT_EQ(m.Launch(), 0);
    EXPECT_EQ(m.os.standardError, m.world.startWarns);
    EXPECT_TRUE(m.ui.shown.empty());
}

TEST(LaunchSequence, SystemExitIsTracedAndTheVmEndsTheProcess) {
    Machine m;
    m.os.environment[kTraceVariable] = "C:\\trace.txt";
    m.world.mainExitCode = 3;
    EXPECT_EQ(m.Launch(), 0);
    const std::string trace = m.os.files["C:\\trace.txt"];
    EXPECT_NE(trace.find("exit code 3 (System.exit)\n"), std::string::npos) << trace;
    EXPECT_TRUE(m.os.exitCodes.empty());
}

// A fatal error after the VM started: the report's place (the application's
// log folder, or the user's own file), the message saying where it is, the
// trace; the exit code stays the VM's (it ends the process itself).
TEST(LaunchSequence, AFatalErrorOfTheRunningVmIsToldWithItsReport) {
    const std::string logs = "C:\\Users\\u\\AppData\\Local\\kx-launcher\\logs\\tool-";
    struct Case {
        const char* name;
        std::string parameters;
        bool written;
        std::string reportStart;  // the report's file, without the process id and ".log"
        std::string shown;
    };
    const Case cases[] = {
        {"in the log folder", "", true, logs,
         "The application stopped unexpectedly: its Java VM met a fatal error. The VM's report is in " + logs},
        {"in the user's file", "-XX:ErrorFile=C:\\crash\\vm%p", true, "C:\\crash\\vm",
         "The application stopped unexpectedly: its Java VM met a fatal error. The VM's report is in "
         "C:\\crash\\vm"},
        {"not written", "", false, logs, "The application stopped unexpectedly: its Java VM met a fatal error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.os.environment["LOCALAPPDATA"] = "C:\\Users\\u\\AppData\\Local";
        m.os.environment[kTraceVariable] = "C:\\trace.txt";
        if (!c.parameters.empty()) m.Set("Java Runtime Environment", "Virtual Machine Parameters", c.parameters);
        std::string report;
        m.world.mainWork = [&] {
            std::string pattern;
            for (const std::string& option : m.world.Options())
                if (option.compare(0, 14, "-XX:ErrorFile=") == 0) pattern = option.substr(14);
            report = ReportFileOf(pattern, m.os.processId);
            if (c.written) m.os.files[report] = "# A fatal error has been detected";
            m.world.FatalError(report);
        };
        ASSERT_EQ(m.Launch(), 0);
        EXPECT_EQ(report.compare(0, c.reportStart.size(), c.reportStart), 0) << report;
        EXPECT_EQ(m.ShownTexts(), std::vector<std::string>{c.shown + (c.written ? report.substr(c.reportStart.size()) : "")});
        const std::string trace = m.os.files["C:\\trace.txt"];
        EXPECT_NE(trace.find("the VM met a fatal error; its report: " + report + (c.written ? "\n" : " (not written)\n")),
                  std::string::npos)
            << trace;
        EXPECT_TRUE(m.os.exitCodes.empty());
    }
}

TEST(LaunchSequence, LoadersThatExplainThemselvesInWordsAreQuoted) {
    struct Case {
        const char* name;
        std::function<void(Machine&)> arrange;
        std::string shown;
    };
    const Case cases[] = {
        {"the library does not load", [](Machine& m) { m.os.libraries.clear(); },
         "Failed to load Java VM library: C:\\jre\\bin\\client\\jvm.dll (cannot open shared object file).\n"},
        {"an entry point is missing", [](Machine& m) { m.os.libraries[kJvm].erase("JNI_CreateJavaVM"); },
         "System error: cannot find CreateJavaVM JNI (undefined symbol: JNI_CreateJavaVM).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.os.loadReason = "cannot open shared object file";
        c.arrange(m);
        EXPECT_EQ(m.Launch(), -1);
        EXPECT_EQ(m.ShownTexts(), std::vector<std::string>{c.shown});
    }
}

TEST(LaunchSequence, TheTraceSaysWhereItLookedAndWhatItFound) {
    Machine m;
    m.os.environment[kTraceVariable] = "C:\\trace.txt";
    m.os.currentDirectory = "D:\\Work";
    m.Set("Class Path", "Class Path", "app.jar;%KX_APP_HOME%\\lib\\*;missing.jar");
    m.os.AddFiles("", {"app.jar"});
    m.os.AddFiles("C:\\Apps\\Tool\\lib\\", {"x.jar"});
    m.Set("Java Runtime Environment", "Minimum Version", "11");
    m.Set("Java Runtime Environment", "JRE Path", "");
    ASSERT_EQ(m.Launch(), -1);  // no runtime: the dialog is cancelled
    const std::string trace = m.os.files["C:\\trace.txt"];
    for (const char* expected :
         {"current directory D:\\Work\n", "range 11 to no upper limit",
          "not found: The Java Runtime Environment (JRE) was not found. Please  download and install a JRE "
          "(minimum version 11) from: " DOWNLOAD_ADDRESS "\n",
          "exit code -1\n"})
        EXPECT_NE(trace.find(expected), std::string::npos) << "missing: " << expected << "\nin:\n" << trace;

    // With a runtime, each class-path entry and whether it is there.
    Machine found;
    found.os.environment[kTraceVariable] = "C:\\trace.txt";
    found.Set("Class Path", "Class Path", "app.jar;%KX_APP_HOME%\\lib\\*;missing.jar");
    found.os.AddFiles("", {"app.jar"});
    found.os.AddFiles("C:\\Apps\\Tool\\lib\\", {"x.jar"});
    ASSERT_EQ(found.Launch(), 0);
    const std::string second = found.os.files["C:\\trace.txt"];
    EXPECT_NE(second.find("class path:\n  app.jar\n  C:\\Apps\\Tool\\lib\\x.jar\n  missing.jar (does not exist)\n"),
              std::string::npos)
        << second;
    EXPECT_NE(second.find("range no lower limit to no upper limit"), std::string::npos) << second;
}

}  // namespace
}  // namespace launcher
