// Tests of the settings file: its path, the executable's folder, the list splitter, the typed settings and the write-back of "JRE Path".
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "settings/ProfileFile.h"
#include "fakes/FakeOs.h"

namespace launcher {
namespace {

constexpr const char* kFile = "C:\\Apps\\Tool\\tool.ini";

// A settings file holding the given lines in its Java section.
FakeOs WithJavaSection(const std::string& lines) {
    FakeOs os;
    os.files[kFile] = "[Java Runtime Environment]\r\n" + lines;
    return os;
}

JavaSettings ReadJava(FakeOs& os) { return SettingsFile(os, kFile).ReadJavaSettings(); }

const char* LayoutName(const RuntimeLayout& layout) { return &layout == &WindowsLayout() ? "Windows" : "Linux"; }

TEST(SettingsPathFor, ReplacesTheExtensionByLayout) {
    struct Case {
        const RuntimeLayout& layout;
        std::string modulePath;
        bool found;
        std::string expected;
    };
    const Case cases[] = {
        {WindowsLayout(), "C:\\Apps\\Tool\\tool.exe", true, "C:\\Apps\\Tool\\tool.ini"},
        {WindowsLayout(), "C:\\Apps\\tool.beta.exe", true, "C:\\Apps\\tool.beta.ini"},
        {WindowsLayout(), "C:\\my.apps\\tool", true, "C:\\my.ini"},
        {WindowsLayout(), "C:\\Apps\\tool.", true, "C:\\Apps\\tool.ini"},
        {WindowsLayout(), "C:\\Apps\\tool", false, ""},
        {WindowsLayout(), "", false, ""},
        // Names in any script, in UTF-8: no byte of them is a '.' or '\\'.
        {WindowsLayout(), "C:\\Users\\Δημήτρης\\AppData\\Εφαρμογή.exe", true,
         "C:\\Users\\Δημήτρης\\AppData\\Εφαρμογή.ini"},
        {WindowsLayout(), "C:\\Users\\张伟\\应用.程序\\工具", true, "C:\\Users\\张伟\\应用.ini"},
        {WindowsLayout(), "C:\\😀.app\\😀.exe", true, "C:\\😀.app\\😀.ini"},
        {PosixLayout(), "/opt/app/tool", true, "/opt/app/tool.ini"},
        {PosixLayout(), "/opt/app/tool.bin", true, "/opt/app/tool.ini"},
        {PosixLayout(), "/opt/app/tool.beta.bin", true, "/opt/app/tool.beta.ini"},
        {PosixLayout(), "/opt/my.app/tool", true, "/opt/my.app/tool.ini"},
        {PosixLayout(), "tool", true, "tool.ini"},
        {PosixLayout(), "", false, ""},
        {PosixLayout(), "/home/δημήτρης/λ.β/εργαλείο", true, "/home/δημήτρης/λ.β/εργαλείο.ini"},
        // ISO-8859-1 bytes of a single-byte locale.
        {PosixLayout(), "/home/jos\xe9/caf\xe9.bin", true, "/home/jos\xe9/caf\xe9.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(LayoutName(c.layout)) + " " + c.modulePath);
        std::string path = "unchanged";
        EXPECT_EQ(SettingsPathFor(c.layout, c.modulePath, path), c.found);
        EXPECT_EQ(path, c.found ? c.expected : "unchanged");
    }
}

TEST(FolderOf, EndsAtTheLastSeparator) {
    struct Case {
        const RuntimeLayout& layout;
        std::string modulePath;
        std::string expected;
    };
    const Case cases[] = {
        {WindowsLayout(), "C:\\Apps\\Tool\\tool.exe", "C:\\Apps\\Tool\\"},
        {WindowsLayout(), "tool.exe", ""},
        {WindowsLayout(), "C:\\Users\\张伟\\tool.exe", "C:\\Users\\张伟\\"},
        {WindowsLayout(), "C:\\Apps/tool.exe", "C:\\"},
        {PosixLayout(), "/opt/app/tool", "/opt/app/"},
        {PosixLayout(), "/home/δημήτρης/tool", "/home/δημήτρης/"},
        {PosixLayout(), "tool", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(LayoutName(c.layout)) + " " + c.modulePath);
        EXPECT_EQ(FolderOf(c.layout, c.modulePath), c.expected);
    }
}

TEST(SplitList, KeepsEveryPieceUntrimmed) {
    struct Case {
        std::string text, separator;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", ";", {""}},
        {"1.5", ";", {"1.5"}},
        {"1.5;1.4", ";", {"1.5", "1.4"}},
        {"1.4;", ";", {"1.4", ""}},
        {";", ";", {"", ""}},
        {";;1.6", ";", {"", "", "1.6"}},
        {" 1.5 ; 1.4", ";", {" 1.5 ", " 1.4"}},
        {"a::b", "::", {"a", "b"}},
        {"a:::b", "::", {"a", ":b"}},
        {"a:b", "::", {"a:b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" at \"" + c.separator + "\"");
        EXPECT_EQ(SplitList(c.text, c.separator), c.expected);
    }
}

// A settings file for C:\Apps\Tool\tool.exe holding the given Java lines.

TEST(ReadJavaSettings, VersionBoundsPreferredAndJrePath) {
    const std::string longPath = "D:\\" + std::string(300, 'j') + "\\";
    struct Case {
        const char* name;
        std::string lines;
        JreVersion minVersion, maxVersion;
        std::vector<std::string> preferred;
        std::string jrePath;
    };
    const Case cases[] = {
        {"nothing but the main class", "", {{0, 0, 0, 0}, 0}, {{0, 0, 0, 0}, 0}, {""}, ""},
        {"minimum 1.4, maximum any", "Minimum Version=1.4\r\nMaximum Version=any\r\n", {{1, 4, 0, 0}, 2},
         {{65535, 65535, 65535, 65535}, 4}, {""}, ""},
        {"minimum any, maximum 1.5", "Minimum Version=any\r\nMaximum Version=1.5\r\n", {{0, 0, 0, 0}, 4},
         {{1, 5, 65535, 65535}, 2}, {""}, ""},
        {"bounds with four groups", "Minimum Version=1.4.2_06\r\nMaximum Version=1.4.2.6\r\n", {{1, 4, 2, 6}, 4},
         {{1, 4, 2, 6}, 4}, {""}, ""},
        {"preferred with a trailing separator", "Preferred versions=1.4;\r\n", {{0, 0, 0, 0}, 0},
         {{0, 0, 0, 0}, 0}, {"1.4", ""}, ""},
        {"two preferred versions", "Preferred versions=1.6;1.5\r\n", {{0, 0, 0, 0}, 0}, {{0, 0, 0, 0}, 0},
         {"1.6", "1.5"}, ""},
        {"JRE Path taken as written", "JRE Path=D:\\Java\\jre\r\n", {{0, 0, 0, 0}, 0}, {{0, 0, 0, 0}, 0}, {""},
         "D:\\Java\\jre"},
        {"a value longer than 256 characters is read whole", "JRE Path=" + longPath + "\r\n", {{0, 0, 0, 0}, 0},
         {{0, 0, 0, 0}, 0}, {""}, longPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os = WithJavaSection(c.lines + "Main Class=App\r\n");
        const SearchCriteria criteria = ReadJava(os).criteria;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(criteria.minVersion.numbers[k], c.minVersion.numbers[k]) << "minimum component " << k;
            EXPECT_EQ(criteria.maxVersion.numbers[k], c.maxVersion.numbers[k]) << "maximum component " << k;
        }
        EXPECT_EQ(criteria.minVersion.count, c.minVersion.count);
        EXPECT_EQ(criteria.maxVersion.count, c.maxVersion.count);
        EXPECT_EQ(criteria.preferredVersions, c.preferred);
        EXPECT_EQ(criteria.jrePath, c.jrePath);
    }
}

TEST(ReadJavaSettings, JvmTypeIsComparedExactly) {
    struct Case {
        std::string lines;
        JvmType expected;
    };
    const Case cases[] = {
        {"", JvmType::Default},
        {"JVM Type=server\r\n", JvmType::Server},
        {"JVM Type=favor_server\r\n", JvmType::FavorServer},
        {"JVM Type=Server\r\n", JvmType::Default},
        {"JVM Type=client\r\n", JvmType::Default},
        {"jvm type=server\r\n", JvmType::Server},  // key names match without regard to case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        FakeOs os = WithJavaSection(c.lines + "Main Class=App\r\n");
        EXPECT_EQ(ReadJava(os).criteria.jvmType, c.expected);
    }
}

TEST(ReadJavaSettings, JvmSourceSaysWhichKindsAreSearchedAndFavoured) {
    struct Case {
        std::string value;
        JvmSource source;
        bool jdks, jres;              // searched at all
        bool favoursJdk, favoursJre;  // ordered first
        bool both;                    // the favoured kind is ordered first
    };
    const Case cases[] = {
        {"", JvmSource::Both, true, true, false, false, true},
        {"favor_JRE", JvmSource::FavorJre, true, true, false, true, true},
        {"favor_JDK", JvmSource::FavorJdk, true, true, true, false, true},
        {"only_JRE", JvmSource::OnlyJre, false, true, false, true, false},
        {"only_JDK", JvmSource::OnlyJdk, true, false, true, false, false},
        {"favor_jre", JvmSource::None, false, false, false, false, false},
        {"ONLY_JDK", JvmSource::None, false, false, false, false, false},
        {"both", JvmSource::None, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("JVM Source \"" + c.value + "\"");
        FakeOs os = WithJavaSection("JVM Source=" + c.value + "\r\nMain Class=App\r\n");
        const JvmSource source = ReadJava(os).criteria.jvmSource;
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(Searches(source, true), c.jdks);
        EXPECT_EQ(Searches(source, false), c.jres);
        EXPECT_EQ(Favours(source, true), c.favoursJdk);
        EXPECT_EQ(Favours(source, false), c.favoursJre);
        EXPECT_EQ(SearchesBoth(source), c.both);
    }
}

TEST(ReadJavaSettings, MainClassDotsBecomeSlashes) {
    struct Case {
        std::string value;
        std::string expected;
    };
    const Case cases[] = {
        {"App", "App"},
        {"com.example.App", "com/example/App"},
        {"com.example.App$Inner", "com/example/App$Inner"},
        {"a..b.", "a//b/"},
        {"gr.εταιρεία.Εφαρμογή", "gr/εταιρεία/Εφαρμογή"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        FakeOs os = WithJavaSection("Main Class=" + c.value + "\r\n");
        EXPECT_EQ(ReadJava(os).mainClass, c.expected);
        EXPECT_TRUE(os.errorLines.empty());
    }
}

TEST(ReadJavaSettings, ValuesThatNameFoldersAreExpanded) {
    FakeOs os = WithJavaSection("JRE Path=%KX_APP_HOME%\\jre\r\nMain Class=App\r\n");
    os.files[kFile] += "[Display]\r\nSplash Screen=%KX_APP_HOME%\\splash.bmp\r\n"
                       "[Application]\r\nOutput File=%TEMP%\\out.log\r\nError File=%UNDEFINED%\\err.log\r\n"
                       "[Class Path]\r\nClass Path=%KX_APP_HOME%\\app.jar\r\n";
    os.environment = {{"KX_APP_HOME", "C:\\Apps\\Tool"}, {"TEMP", "C:\\Temp"}};
    const SettingsFile settings(os, kFile);
    EXPECT_EQ(settings.ReadJavaSettings().criteria.jrePath, "C:\\Apps\\Tool\\jre");
    EXPECT_EQ(settings.ReadDisplaySettings().splashImage, "C:\\Apps\\Tool\\splash.bmp");
    const VmSettings vm = settings.ReadVmSettings();
    EXPECT_EQ(vm.outputFile, "C:\\Temp\\out.log");
    // Only defined names are replaced.
    EXPECT_EQ(vm.errorFile, "%UNDEFINED%\\err.log");
    // The class path is expanded once the runtime's variables are set.
    EXPECT_EQ(vm.classPath, "%KX_APP_HOME%\\app.jar");
}

TEST(UserSettingsPathFor, PerUserFolderNamedAfterTheExecutable) {
    struct Case {
        const char* name;
        const RuntimeLayout& layout;
        std::string modulePath;
        std::map<std::string, std::string> environment;
        std::string expected;  // empty: none
    };
    const Case cases[] = {
        {"Windows", WindowsLayout(), "C:\\Apps\\Tool\\MyApp.exe", {{"APPDATA", "C:\\Users\\u\\AppData\\Roaming"}},
         "C:\\Users\\u\\AppData\\Roaming\\MyApp\\MyApp.ini"},
        {"Windows without APPDATA", WindowsLayout(), "C:\\Apps\\Tool\\MyApp.exe", {{"HOME", "C:\\Users\\u"}}, ""},
        {"a dotted name keeps its dots", WindowsLayout(), "C:\\Apps\\my.app.exe", {{"APPDATA", "D:\\r\\"}},
         "D:\\r\\my.app\\my.app.ini"},
        {"Linux", PosixLayout(), "/opt/editor/editor", {{"XDG_CONFIG_HOME", "/home/u/cfg"}, {"HOME", "/home/u"}},
         "/home/u/cfg/editor/editor.ini"},
        {"Linux without XDG_CONFIG_HOME", PosixLayout(), "/opt/editor/editor.bin", {{"HOME", "/home/u"}},
         "/home/u/.config/editor/editor.ini"},
        {"Linux with neither", PosixLayout(), "/opt/editor/editor", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        os.environment = c.environment;
        std::string path = "unchanged";
        EXPECT_EQ(UserSettingsPathFor(os, c.layout, c.modulePath, path), !c.expected.empty());
        EXPECT_EQ(path, c.expected.empty() ? "unchanged" : c.expected);
    }
}

TEST(ReadVmSettings, AsWritten) {
    FakeOs os;
    EXPECT_EQ(SettingsFile(os, kFile).ReadVmSettings().classPath, "");

    os.files[kFile] =
        "[Java Runtime Environment]\r\nVirtual Machine Parameters=-Xmx1g  \"-Dx=a b\"\r\nLibrary Path=lib;%X%\r\n"
        "System Path=C:\\bin\r\n[Application]\r\nOutput File=out.txt\r\nError File=%TEMP%\\err.txt\r\n"
        "[Class Path]\r\nClass Path=a.jar;b.jar\r\n";
    const VmSettings vm = SettingsFile(os, kFile).ReadVmSettings();
    EXPECT_EQ(vm.classPath, "a.jar;b.jar");
    EXPECT_EQ(vm.parameters, "-Xmx1g  \"-Dx=a b\"");
    EXPECT_EQ(vm.libraryPath, "lib;%X%");
    EXPECT_EQ(vm.systemPath, "C:\\bin");
    EXPECT_EQ(vm.outputFile, "out.txt");
    EXPECT_EQ(vm.errorFile, "%TEMP%\\err.txt");
}

TEST(ReadInstanceAndDisplaySettings, ExactValuesOnly) {
    struct Case {
        std::string application, display;
        bool singleInstance;
        std::string splash;
        bool shadow;
    };
    const Case cases[] = {
        {"", "", false, "", false},
        {"Single Instance=yes\r\n", "Splash Screen=s.bmp\r\nSplash Screen Shadow=true\r\n", true, "s.bmp", true},
        {"Single Instance=Yes\r\n", "Splash Screen Shadow=TRUE\r\n", false, "", false},
        {"Single Instance=yes\r\nApplication Type=service\r\n", "", false, "", false},
        {"Single Instance=yes\r\nApplication Type=Service\r\n", "", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.application + c.display);
        FakeOs os;
        os.files[kFile] = "[Application]\r\n" + c.application + "[Display]\r\n" + c.display;
        const SettingsFile settings(os, kFile);
        EXPECT_EQ(settings.ReadInstanceSettings().singleInstance, c.singleInstance);
        const DisplaySettings display = settings.ReadDisplaySettings();
        EXPECT_EQ(display.splashImage, c.splash);
        EXPECT_EQ(display.splashShadow, c.shadow);
    }
}

TEST(WriteJrePath, StoresTheFolderInTheJavaSection) {
    struct Case {
        const char* name;
        std::string before;  // the settings file's text; empty: no file
    };
    const Case cases[] = {
        {"no settings file yet", ""},
        {"file with other keys",
         "[Java Runtime Environment]\r\nMain Class=App\r\nJRE Path=C:\\old\\\r\n[Class Path]\r\nClass Path=a.jar\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        const std::string file = kFile;
        if (!c.before.empty()) os.files[file] = c.before;
        EXPECT_TRUE(SettingsFile(os, file).WriteJrePath("D:\\Java\\jre\\"));
        const std::string after = os.files[file];
        EXPECT_EQ(ProfileValue(after, "Java Runtime Environment", "JRE Path"), "D:\\Java\\jre\\");
        EXPECT_EQ(ProfileValue(after, "Java Runtime Environment", "Main Class"),
                  ProfileValue(c.before, "Java Runtime Environment", "Main Class"));
        EXPECT_EQ(ProfileValue(after, "Class Path", "Class Path"), ProfileValue(c.before, "Class Path", "Class Path"));
    }
}

std::string Utf16Le(const std::u16string& text) {
    std::string bytes = "\xff\xfe";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Windows' view: launcher text is UTF-8, the code page is ISO-8859-1 (the
// fake's, standing in for 1252).
FakeOs WindowsLike() {
    FakeOs os;
    os.textUtf8 = true;
    return os;
}

TEST(SettingsFile, ReadsEachEncodingByItsContent) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string jrePath;  // UTF-8
    };
    const std::string greek = "C:\\Users\\\xce\x94\xce\xb7\xce\xbc\xce\xae\xcf\x84\xcf\x81\xce\xb7\xcf\x82\\jre";
    const Case cases[] = {
        {"UTF-16 LE with its mark", Utf16Le(u"[Java Runtime Environment]\r\nJRE Path=C:\\Users\\\u0394\u03b7\u03bc"
                                            u"\u03ae\u03c4\u03c1\u03b7\u03c2\\jre\r\n"),
         greek},
        {"UTF-8 with its mark", "\xef\xbb\xbf[Java Runtime Environment]\r\nJRE Path=" + greek + "\r\n", greek},
        {"UTF-8 as Notepad saves it: not M\xc3\x83\xc2\xbcller",
         "[Java Runtime Environment]\r\nJRE Path=C:\\Programme\\M\xc3\xbcller\\jre\r\n",
         "C:\\Programme\\M\xc3\xbcller\\jre"},
        {"the code page", "[Java Runtime Environment]\r\nJRE Path=C:\\Programme\\M\xfcller\\jre\r\n",
         "C:\\Programme\\M\xc3\xbcller\\jre"},
        {"ASCII", "[Java Runtime Environment]\r\nJRE Path=C:\\jre\r\n", "C:\\jre"},
        // Bad input: each reads as something definite.
        {"invalid UTF-8 is the code page", "[Java Runtime Environment]\r\nJRE Path=\xc3\xbc\xff\r\n",
         "\xc3\x83\xc2\xbc\xc3\xbf"},
        {"UTF-16 of odd length: the stray byte is ignored",
         Utf16Le(u"[Java Runtime Environment]\nJRE Path=C:\\\u03a9") + "\x41", "C:\\\xce\xa9"},
        {"a UTF-16 mark alone", "\xff\xfe", ""},
        {"a UTF-8 mark alone", "\xef\xbb\xbf", ""},
        {"an unpaired surrogate is kept for the file system",
         Utf16Le(u"[Java Runtime Environment]\nJRE Path=C:\\" + std::u16string(1, static_cast<char16_t>(0xD83D))),
         "C:\\\xed\xa0\xbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os = WindowsLike();
        os.files[kFile] = c.bytes;
        EXPECT_EQ(SettingsFile(os, kFile).Read(kJavaSection, "JRE Path"), c.jrePath);
    }
}

TEST(SettingsFile, IsReadOnceForEveryGroupOfSettings) {
    FakeOs os;
    os.files[kFile] = "[Java Runtime Environment]\r\nMain Class=App\r\n[Class Path]\r\nClass Path=a.jar\r\n";
    const SettingsFile settings(os, kFile);
    settings.ReadInstanceSettings();
    EXPECT_EQ(settings.ReadJavaSettings().mainClass, "App");
    settings.ReadDisplaySettings();
    EXPECT_EQ(settings.ReadVmSettings().classPath, "a.jar");
    EXPECT_EQ(os.calls, std::vector<std::string>{"ReadFilePrefix " + std::string(kFile)});
}

TEST(WriteJrePath, KeepsTheEncodingAndEveryOtherByteOrFindsAFormThatReadsBack) {
    struct Case {
        const char* name;
        std::string before;
        std::string folder;  // UTF-8
        std::string shortForm;  // of the folder; empty: none
        std::string after;
    };
    const std::string greek = "C:\\\xce\x94\xce\xb7\xce\xbc\\jre\\";  // C:\Δημ\jre\ (no code-page form)
    const std::string head = "; caf\xc3\xa9\r\n\r\n[Java Runtime Environment]\r\nMain Class=App\r\n";
    const std::string ansiHead = "; caf\xe9\r\n\r\n[Java Runtime Environment]\r\nMain Class=App\r\n";
    const std::string asciiHead = "; cafe\r\n\r\n[Java Runtime Environment]\r\nMain Class=App\r\n";
    const Case cases[] = {
        {"UTF-8 stays UTF-8", head + "JRE Path=C:\\old\r\n", greek, "", head + "JRE Path=" + greek + "\r\n"},
        {"UTF-8 with a mark keeps it", "\xef\xbb\xbf" + head, greek, "",
         "\xef\xbb\xbf" + head + "JRE Path=" + greek + "\r\n"},
        {"UTF-16 stays UTF-16",
         Utf16Le(u"[Java Runtime Environment]\r\nMain Class=\u0391\r\n"), greek, "",
         Utf16Le(u"[Java Runtime Environment]\r\nMain Class=\u0391\r\nJRE Path=C:\\\u0394\u03b7\u03bc\\jre\\\r\n")},
        {"the code page holds M\xc3\xbcller", ansiHead, "C:\\M\xc3\xbcller\\", "",
         ansiHead + "JRE Path=C:\\M\xfcller\\\r\n"},
        {"an ASCII file becomes UTF-8 with no other byte changed", asciiHead, greek, "C:\\DDD~1\\jre\\",
         asciiHead + "JRE Path=" + greek + "\r\n"},
        {"a code-page file keeps its bytes and gets the short form", ansiHead, greek, "C:\\DDD~1\\jre\\",
         ansiHead + "JRE Path=C:\\DDD~1\\jre\\\r\n"},
        {"a code-page file without a short form becomes UTF-8, its text the same", ansiHead, greek, "",
         head + "JRE Path=" + greek + "\r\n"},
        {"a name no UTF-8 holds (an unpaired surrogate) by its short form", asciiHead, "C:\\\xed\xa0\xbd\\",
         "C:\\DDD~1\\", asciiHead + "JRE Path=C:\\DDD~1\\\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os = WindowsLike();
        os.files[kFile] = c.before;
        if (!c.shortForm.empty()) os.shortPaths[c.folder] = c.shortForm;
        SettingsFile settings(os, kFile);
        const std::string mainClass = settings.Read(kJavaSection, "Main Class");
        EXPECT_TRUE(settings.WriteJrePath(c.folder));
        EXPECT_EQ(os.files[kFile], c.after);
        const std::string stored = c.after.find("DDD~1") != std::string::npos ? c.shortForm : c.folder;
        EXPECT_EQ(settings.Read(kJavaSection, "JRE Path"), stored);
        // The next start reads it, and every other value, the same.
        const SettingsFile again(os, kFile);
        EXPECT_EQ(again.Read(kJavaSection, "JRE Path"), stored);
        EXPECT_EQ(again.Read(kJavaSection, "Main Class"), mainClass);
    }
}

TEST(WriteJrePath, WritesNothingWhenNoFormReadsBack) {
    struct Case {
        const char* name;
        std::string before;
        std::string folder;
        bool exists;  // the file is there but cannot be read
    };
    const std::string lone = std::string("C:\\") + "\xed\xa0\xbd" + "\\";  // an unpaired surrogate
    const Case cases[] = {
        {"an unpaired surrogate fits no UTF-8 file", "[Java Runtime Environment]\r\nMain Class=\xc3\xa9\r\n", lone,
         false},
        {"... nor a code-page file without a short form", "[Java Runtime Environment]\r\nMain Class=\xe9\r\n", lone,
         false},
        {"UTF-16 of an odd length", Utf16Le(u"[Java Runtime Environment]\r\n") + "x", "D:\\jre\\", false},
        {"a value that would lose its quotes", "[Java Runtime Environment]\r\n", "\"D:\\jre\"", false},
        {"a value that would lose its white space", "[Java Runtime Environment]\r\n", "D:\\jre ", false},
        {"a file that is there but cannot be read", "", "D:\\jre\\", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os = WindowsLike();
        if (c.exists)
            os.paths.insert(kFile);
        else
            os.files[kFile] = c.before;
        EXPECT_FALSE(SettingsFile(os, kFile).WriteJrePath(c.folder));
        EXPECT_TRUE(os.replaced.empty());
        if (!c.exists) {
            EXPECT_EQ(os.files[kFile], c.before);
        }
    }
}

TEST(WriteJrePath, RereadsTheFileAndLeavesItAloneWhenNothingChanges) {
    FakeOs os = WindowsLike();
    os.files[kFile] = "[Java Runtime Environment]\r\nMain Class=App\r\n";
    SettingsFile settings(os, kFile);
    // Edited while the dialog was open: the edit stays.
    os.files[kFile] += "Minimum Version=11\r\n";
    EXPECT_TRUE(settings.WriteJrePath("D:\\jre\\"));
    EXPECT_EQ(os.files[kFile],
              "[Java Runtime Environment]\r\nMain Class=App\r\nMinimum Version=11\r\nJRE Path=D:\\jre\\\r\n");
    // The same folder again: nothing is written.
    os.replaced.clear();
    EXPECT_TRUE(settings.WriteJrePath("D:\\jre\\"));
    EXPECT_TRUE(os.replaced.empty());
    // A file that cannot be replaced keeps what it had.
    os.replaceFails = true;
    const std::string before = os.files[kFile];
    EXPECT_FALSE(settings.WriteJrePath("E:\\jre\\"));
    EXPECT_EQ(os.files[kFile], before);
}

}  // namespace
}  // namespace launcher
