// Module launches, JavaFX applications, the section "Environment" and the
// restart on an agreed exit code, against the fake system and the fake JVM.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/Launch.h"
#include "launcher/Restart.h"
#include "resources/strings.h"
#include "settings/ProfileFile.h"
#include "vm/JarManifest.h"
#include "fakes/FakeJni.h"
#include "fakes/FakeOs.h"
#include "fakes/FakeUi.h"
#include "fakes/Zips.h"

namespace launcher {
namespace {

const char* const kSettingsFile = "C:\\Apps\\Tool\\tool.ini";
const char* const kJvm = "C:\\jre\\bin\\client\\jvm.dll";

// tool.exe with a modular application: the module "app" (main class
// com.example.Main) on the module path C:\Apps\Tool\mods.
struct ModularMachine {
    FakeOs os;
    FakeUi ui{os};
    FakeJvmWorld world;

    ModularMachine() {
        os.files[kSettingsFile] =
            "[Java Runtime Environment]\n"
            "Main Module=app\n"
            "JRE Path=C:\\jre\n"
            "[Class Path]\n"
            "Module Path=%KX_APP_HOME%\\mods\n";
        os.AddFiles("C:\\jre\\", {"bin\\java.dll", "bin\\client\\jvm.dll"});
        os.libraries[kJvm] = FakeJniSymbols();
        world.modules["app"] = FakeJavaModule{"com.example.Main"};
        FakeJavaClass main;
        main.module = "app";
        world.classes["com/example/Main"] = main;
        world.classes["com/example/Other"] = main;
        world.Install();
    }

    void Set(const std::string& section, const std::string& key, const std::string& value) {
        std::string edited;
        ASSERT_TRUE(EditProfile(os.files[kSettingsFile], TextEncoding::CodePage, section, key, value, edited));
        os.files[kSettingsFile] = edited;
    }

    int Launch() { return RunLaunch(os, WindowsLayout(), ui, os); }

    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const FakeUi::Shown& s : ui.shown) texts.push_back(s.text);
        return texts;
    }

    std::string MainCalledOn() const {
        const std::vector<FakeJniEvent> mains = world.EventsOf("main");
        return mains.empty() ? std::string() : mains[0].detail[0];
    }
};

// A module-info.class as javac writes it for `module <name> { requires x; }`:
// the constant pool names the required module too.
std::string ModuleInfo(const std::string& name) {
    auto u2 = [](size_t v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; };
    auto utf8 = [&u2](const std::string& text) { return std::string(1, '\x01') + u2(text.size()) + text; };
    std::string pool;
    pool += utf8("module-info");           // 1
    pool += std::string(1, '\x07') + u2(1);  // 2 Class module-info
    pool += utf8("x");                     // 3
    pool += std::string(1, '\x13') + u2(3);  // 4 Module x (required)
    pool += utf8(name);                    // 5
    pool += std::string(1, '\x13') + u2(5);  // 6 Module <name>
    pool += utf8("Module");                // 7
    pool += std::string(1, '\x05') + std::string(8, '\0');  // 8-9 a Long takes two slots
    std::string module = u2(6) + u2(0) + u2(0);  // name, flags, version; nothing else
    module += u2(0) + u2(0) + u2(0) + u2(0) + u2(0);
    return std::string("\xCA\xFE\xBA\xBE", 4) + u2(0) + u2(53) + u2(10) + pool + u2(0x8000) + u2(2) + u2(0) +
           u2(0) + u2(0) + u2(0) + u2(1) + u2(7) + std::string{0, 0, 0, static_cast<char>(module.size())} + module;
}

TEST(ModuleLaunch, TheModuleIsResolvedAtBootAndItsMainClassStarted) {
    struct Case {
        const char* name;
        std::function<void(ModularMachine&)> arrange;
        std::vector<std::string> options;
        std::string mainClass;
    };
    const Case cases[] = {
        {"the descriptor's main class", [](ModularMachine&) {},
         {"-Djava.class.path=C:\\Apps\\Tool\\tool.exe.no-class-path", "-Dsun.java.command=app", "--module-path=C:\\Apps\\Tool\\mods", "--add-modules=app"}, "com/example/Main"},
        {"module/class", [](ModularMachine& m) { m.Set("Java Runtime Environment", "Main Module", "app/com.example.Other"); },
         {"-Djava.class.path=C:\\Apps\\Tool\\tool.exe.no-class-path", "-Dsun.java.command=app/com.example.Other", "--module-path=C:\\Apps\\Tool\\mods",
          "--add-modules=app"},
         "com/example/Other"},
        {"\"Main Class\" is not used",
         [](ModularMachine& m) { m.Set("Java Runtime Environment", "Main Class", "com.example.Elsewhere"); },
         {"-Djava.class.path=C:\\Apps\\Tool\\tool.exe.no-class-path", "-Dsun.java.command=app", "--module-path=C:\\Apps\\Tool\\mods", "--add-modules=app"}, "com/example/Main"},
        // A jlink image holds the module: no module path is needed.
        {"no module path", [](ModularMachine& m) { m.Set("Class Path", "Module Path", ""); },
         {"-Djava.class.path=C:\\Apps\\Tool\\tool.exe.no-class-path", "-Dsun.java.command=app", "--add-modules=app"}, "com/example/Main"},
        // The VM takes only the last --module-path: every one joins the one
        // option, "Module Path" first.
        {"the parameters' module paths join it",
         [](ModularMachine& m) {
             m.Set("Java Runtime Environment", "Virtual Machine Parameters",
                   "-p C:\\fx\\lib;C:\\more -Xmx64m --module-path=C:\\last");
         },
         {"-Djava.class.path=C:\\Apps\\Tool\\tool.exe.no-class-path", "-Dsun.java.command=app", "--module-path=C:\\Apps\\Tool\\mods;C:\\fx\\lib;C:\\more;C:\\last",
          "--add-modules=app", "-Xmx64m"},
         "com/example/Main"},
        {"with a class path as well", [](ModularMachine& m) { m.Set("Class Path", "Class Path", "lib\\a.jar"); },
         {"-Djava.class.path=lib\\a.jar", "-Dsun.java.command=app", "--module-path=C:\\Apps\\Tool\\mods", "--add-modules=app"},
         "com/example/Main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModularMachine m;
        c.arrange(m);
        EXPECT_EQ(m.Launch(), 0);
        EXPECT_EQ(m.ShownTexts(), std::vector<std::string>{});
        EXPECT_EQ(m.world.Creation().options, c.options);
        EXPECT_EQ(m.MainCalledOn(), c.mainClass);
    }
}

TEST(ModuleLaunch, FailuresShowTheirMessageAndExitWithMinusOne) {
    struct Case {
        const char* name;
        std::function<void(ModularMachine&)> arrange;
        std::string shown;
        bool vmCreated;
    };
    const Case cases[] = {
        // Neither the module path nor the runtime's image holds it: the VM
        // cannot resolve its boot layer.
        {"the module is nowhere", [](ModularMachine& m) { m.world.modules.clear(); },
         "Could not find the main module app: it is neither on the module path nor in the Java runtime.\n", false},
        {"no main class of its own",
         [](ModularMachine& m) { m.world.modules["app"].mainClass.clear(); },
         "The module app does not name a main class: give it in \"Main Module\" as module/class.\n", true},
        {"the class is not in the module",
         [](ModularMachine& m) { m.Set("Java Runtime Environment", "Main Module", "app/com.example.Missing"); },
         "Could not find the main class com/example/Missing.\n", true},
        {"the class lies in another module",
         [](ModularMachine& m) {
             m.world.modules["lib"] = FakeJavaModule{};
             m.world.classes["com/example/Other"].module = "lib";
             m.Set("Java Runtime Environment", "Main Module", "app/com.example.Other");
         },
         "Could not find the main class com/example/Other.\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModularMachine m;
        c.arrange(m);
        EXPECT_EQ(m.Launch(), -1);
        EXPECT_EQ(m.ShownTexts(), std::vector<std::string>{c.shown});
        EXPECT_FALSE(m.world.MainCalled());
        EXPECT_EQ(m.world.Destroyed(), c.vmCreated);
    }
}

TEST(ModuleLaunch, AModuleOnThePathThatTheVmStillRefusesIsNoMissingModule) {
    // The module is there, but something else stops the boot layer: the
    // VM's failure is shown, not "could not find".
    ModularMachine m;
    m.world.modules.clear();
    m.os.files["C:\\Apps\\Tool\\mods\\app.jar"] = Archive({{"module-info.class", ModuleInfo("app"), 8}});
    EXPECT_EQ(m.Launch(), -1);
    EXPECT_EQ(m.ShownTexts(), std::vector<std::string>{"JNI exception: failed to create the Java VM.\n"});
}

TEST(ModuleLaunch, ModuleNamesAreReadFromTheirDescriptors) {
    std::string name;
    ASSERT_TRUE(ModuleInfoName(ModuleInfo("com.example.app"), name));
    EXPECT_EQ(name, "com.example.app");
    EXPECT_FALSE(ModuleInfoName("not a class", name));
    std::string cut = ModuleInfo("app");
    cut.resize(cut.size() - 20);
    EXPECT_FALSE(ModuleInfoName(cut, name));

    // A folder of modular jars and exploded modules; an automatic module
    // (no descriptor) leaves the answer open.
    FakeOs os;
    os.AddFiles("C:\\mods\\", {"a.jar", "b\\module-info.class", "notes.txt"});
    os.files["C:\\mods\\a.jar"] = Archive({{"module-info.class", ModuleInfo("alpha"), 8}});
    os.files["C:\\mods\\b\\module-info.class"] = ModuleInfo("beta");
    os.files["C:\\auto.jar"] = Archive({{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n", 8}});
    bool sure = false;
    EXPECT_TRUE(ModuleOnPath(os, WindowsLayout(), {"C:\\mods"}, "alpha", sure));
    EXPECT_TRUE(ModuleOnPath(os, WindowsLayout(), {"C:\\mods"}, "beta", sure));
    EXPECT_FALSE(ModuleOnPath(os, WindowsLayout(), {"C:\\mods"}, "gamma", sure));
    EXPECT_TRUE(sure);
    EXPECT_FALSE(ModuleOnPath(os, WindowsLayout(), {"C:\\mods", "C:\\auto.jar"}, "gamma", sure));
    EXPECT_FALSE(sure);
}

TEST(JavaFxLaunch, AnApplicationClassWithoutMainStartsThroughApplicationLaunch) {
    struct Case {
        const char* name;
        bool javaFx;             // JavaFX is on the module path or the class path
        bool extendsApplication;
        bool hasMain;
        const char* startedBy;   // "main", "javafx_launch" or none
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"an Application without main", true, true, false, "javafx_launch", {}},
        {"an Application with main", true, true, true, "main", {}},
        {"another class without main", true, false, false, "", {"No main method found in specified class.\n"}},
        {"no JavaFX at all", false, false, false, "", {"No main method found in specified class.\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        FakeUi ui{os};
        FakeJvmWorld world;
        os.files[kSettingsFile] =
            "[Java Runtime Environment]\nMain Class=com.example.Viewer\nJRE Path=C:\\jre\n"
            "[Class Path]\nClass Path=viewer.jar;C:\\fx\\javafx.graphics.jar\n";
        os.AddFiles("C:\\jre\\", {"bin\\java.dll", "bin\\client\\jvm.dll"});
        os.libraries[kJvm] = FakeJniSymbols();
        os.arguments = {"one", "two words"};
        FakeJavaClass viewer;
        viewer.hasMain = c.hasMain;
        viewer.javaFxApplication = c.extendsApplication;
        world.classes["com/example/Viewer"] = viewer;
        world.javaFx = c.javaFx;
        world.Install();

        EXPECT_EQ(RunLaunch(os, WindowsLayout(), ui, os), c.shown.empty() ? 0 : -1);

        std::vector<std::string> shown;
        for (const FakeUi::Shown& s : ui.shown) shown.push_back(s.text);
        EXPECT_EQ(shown, c.shown);
        const std::string startedBy = c.startedBy;
        for (const char* kind : {"main", "javafx_launch"}) {
            const std::vector<FakeJniEvent> events = world.EventsOf(kind);
            ASSERT_EQ(events.size(), startedBy == kind ? 1u : 0u) << kind;
            if (events.empty()) continue;
            EXPECT_EQ(events[0].detail[0], "com/example/Viewer");
            ASSERT_EQ(events[0].strings.size(), 2u);
            EXPECT_EQ(events[0].strings[1].text, "two words");
        }
        // The missing main is still reported as a real runtime reports it.
        if (!c.shown.empty()) {
            EXPECT_EQ(world.ExceptionsDescribed(), std::vector<std::string>{"java.lang.NoSuchMethodError: main"});
        }
        EXPECT_EQ(world.LiveLocalRefs(), 0u);
    }
}

TEST(EnvironmentSection, VariablesAreSetInFileOrderBeforeAnythingIsExpanded) {
    ModularMachine m;
    m.os.environment["OLD"] = "gone soon";
    m.os.environment["Path"] = "C:\\Windows";
    m.os.files[kSettingsFile] +=
        "[Environment]\n"
        "PLUGINS=%KX_APP_HOME%\\plugins\n"
        "TOOLKIT_SCALE=\"2\"\n"
        "plugins=ignored: the first of a name counts\n"
        "OLD=\n"
        "Path=%PLUGINS%;%Path%\n"
        "no value here\n";
    m.Set("Java Runtime Environment", "Virtual Machine Parameters", "-Dplugins=%PLUGINS% -Dscale=%TOOLKIT_SCALE%");

    EXPECT_EQ(m.Launch(), 0);

    EXPECT_EQ(m.os.environment["PLUGINS"], "C:\\Apps\\Tool\\plugins");
    EXPECT_EQ(m.os.environment["TOOLKIT_SCALE"], "2");
    EXPECT_EQ(m.os.environment.count("OLD"), 0u);
    EXPECT_EQ(m.os.environment["Path"], "C:\\Apps\\Tool\\plugins;C:\\Windows");
    const std::vector<std::string> options = m.world.Creation().options;
    EXPECT_EQ(std::vector<std::string>(options.end() - 2, options.end()),
              (std::vector<std::string>{"-Dplugins=C:\\Apps\\Tool\\plugins", "-Dscale=2"}));
}

TEST(Restart, TheRestartGuardAllowsAFewWithinThePeriod) {
    struct Case {
        const char* earlier;
        int64_t now;
        bool allowed;
        const char* next;
    };
    const Case cases[] = {
        {"", 1000, true, "1000"},
        {"990", 1000, true, "990,1000"},
        {"900,990", 1000, true, "990,1000"},             // 900 is over a minute ago
        {"980,990,995", 1000, false, ""},
        {"930,990,995", 1000, true, "990,995,1000"},
        {"x,,995,99999999999999999999", 1000, true, "995,1000"},  // what is no time is ignored
        {"2000,2001,2002", 1000, false, ""},             // a clock set back: all recent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earlier);
        std::string next;
        EXPECT_EQ(NextRestart(c.earlier, c.now, next), c.allowed);
        if (c.allowed) {
            EXPECT_EQ(next, c.next);
        }
    }
}

TEST(Restart, TheAgreedExitCodeStartsTheSameExecutableAgainOnceTheInstanceIsReleased) {
    struct Case {
        const char* name;
        const char* restartCode;
        int exitCode;
        const char* earlierRestarts;
        bool restarted;
    };
    const Case cases[] = {
        {"the agreed code", "75", 75, nullptr, true},
        {"another code", "75", 3, nullptr, false},
        {"no key", nullptr, 75, nullptr, false},
        {"not a number", "seventy-five", 75, nullptr, false},
        {"too many restarts just now", "75", 75, "1699999990,1699999995,1699999999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModularMachine m;
        m.Set("Application", "Single Instance", "yes");
        if (c.restartCode) m.Set("Application", "Restart Exit Code", c.restartCode);
        m.Set("Environment", "APP_MODE", "%Path%;x");
        m.Set("Java Runtime Environment", "System Path", "C:\\Tool\\bin");
        m.os.environment["Path"] = "C:\\Windows";
        if (c.earlierRestarts) m.os.environment[kRestartVariable] = c.earlierRestarts;
        m.os.arguments = {"open", "two words"};
        m.world.mainExitCode = c.exitCode;

        m.Launch();

        ASSERT_EQ(m.os.userStarts.size(), c.restarted ? 1u : 0u);
        if (!c.restarted) continue;
        const FakeOs::UserStart& start = m.os.userStarts[0];
        EXPECT_EQ(start.program, "C:\\Apps\\Tool\\tool.exe");
        EXPECT_EQ(start.arguments, (std::vector<std::string>{"open", "two words"}));
        // The single-instance objects went first: the new start is the first.
        EXPECT_FALSE(start.listening);
        // It finds the environment as this start found it, and the restart
        // counted.
        EXPECT_EQ(start.environment.at("Path"), "C:\\Windows");
        EXPECT_EQ(start.environment.count("APP_MODE"), 0u);
        EXPECT_EQ(start.environment.at(kRestartVariable), "1700000000");
    }
}

}  // namespace
}  // namespace launcher
