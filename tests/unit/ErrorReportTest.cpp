// Where the VM's report of a fatal error goes, and the application's
// per-user folders it shares with the startup cache.
#include "vm/ErrorReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeOs.h"
#include "support/Text.h"

namespace launcher {
namespace {

using Strings = std::vector<std::string>;

TEST(ErrorReport, TheLogFolderUnlessTheUserNamedAFile) {
    const std::string logs = "C:\\Users\\u\\AppData\\Local\\kx-launcher\\logs\\";
    struct Case {
        const char* name;
        const RuntimeLayout& layout;
        std::string executable;
        std::map<std::string, std::string> environment;
        Strings parameters;
        std::string readOnly;
        std::string option, file;  // empty option: none of ours
    };
    const Case cases[] = {
        {"the application's log folder", WindowsLayout(), "C:\\Apps\\My Tool.exe",
         {{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"}}, {"-Xmx1g"}, "",
         "-XX:ErrorFile=" + logs + "My Tool-" + HexDigits(Fnv1a("C:\\Apps\\My Tool.exe"), 16) + "\\hs_err_pid%p.log",
         logs + "My Tool-" + HexDigits(Fnv1a("C:\\Apps\\My Tool.exe"), 16) + "\\hs_err_pid%p.log"},
        {"the user's parameter, the last one", WindowsLayout(), "C:\\Apps\\tool.exe",
         {{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"}},
         {"-XX:ErrorFile=C:\\a.log", "-XX:ErrorFile=D:\\crash %p.log"}, "", "", "D:\\crash %p.log"},
        {"JAVA_TOOL_OPTIONS", WindowsLayout(), "C:\\Apps\\tool.exe",
         {{"LOCALAPPDATA", "C:\\L"}, {"JAVA_TOOL_OPTIONS", "-Xss1m -XX:ErrorFile=C:\\t.log"}}, {}, "", "",
         "C:\\t.log"},
        {"_JAVA_OPTIONS after JAVA_TOOL_OPTIONS", WindowsLayout(), "C:\\Apps\\tool.exe",
         {{"LOCALAPPDATA", "C:\\L"}, {"JAVA_TOOL_OPTIONS", "-XX:ErrorFile=C:\\t.log"},
          {"_JAVA_OPTIONS", "-XX:ErrorFile=C:\\j.log"}},
         {"-XX:ErrorFile=C:\\p.log"}, "", "", "C:\\j.log"},
        {"no per-user folder", WindowsLayout(), "C:\\Apps\\tool.exe", {}, {}, "", "", ""},
        {"a relative per-user folder", WindowsLayout(), "C:\\Apps\\tool.exe", {{"LOCALAPPDATA", "Local"}}, {}, "",
         "", ""},
        {"a folder that cannot be made", WindowsLayout(), "C:\\Apps\\tool.exe", {{"LOCALAPPDATA", "C:\\L"}}, {},
         "C:\\L", "", ""},
        {"Linux: XDG_CACHE_HOME", PosixLayout(), "/opt/app/tool", {{"XDG_CACHE_HOME", "/home/u/.c"}}, {}, "",
         "-XX:ErrorFile=/home/u/.c/kx-launcher/logs/tool-" + HexDigits(Fnv1a("/opt/app/tool"), 16) +
             "/hs_err_pid%p.log",
         "/home/u/.c/kx-launcher/logs/tool-" + HexDigits(Fnv1a("/opt/app/tool"), 16) + "/hs_err_pid%p.log"},
        {"Linux: HOME's .cache", PosixLayout(), "/opt/app/tool", {{"HOME", "/home/u"}}, {}, "",
         "-XX:ErrorFile=/home/u/.cache/kx-launcher/logs/tool-" + HexDigits(Fnv1a("/opt/app/tool"), 16) +
             "/hs_err_pid%p.log",
         "/home/u/.cache/kx-launcher/logs/tool-" + HexDigits(Fnv1a("/opt/app/tool"), 16) + "/hs_err_pid%p.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        os.environment = c.environment;
        if (!c.readOnly.empty()) os.readOnlyFolders.insert(c.readOnly);
        const ErrorReport report = PlanErrorReport(os, c.layout, c.executable, c.parameters);
        EXPECT_EQ(report.option, c.option);
        EXPECT_EQ(report.file, c.file);
        EXPECT_EQ(report.why.empty(), !c.option.empty()) << report.why;
        // The folder is there for the VM, which makes none.
        const std::string folder = c.file.substr(0, c.file.rfind(c.layout.separator));
        EXPECT_EQ(os.folders.count(folder), c.option.empty() ? 0u : 1u) << folder;
    }
}

TEST(ErrorReport, TheFileOfAProcess) {
    const struct {
        std::string file, expected;
    } cases[] = {
        {"C:\\logs\\hs_err_pid%p.log", "C:\\logs\\hs_err_pid4242.log"},
        {"/tmp/%p/%p.log", "/tmp/4242/4242.log"},
        {"C:\\100%% sure %p", "C:\\100% sure 4242"},
        {"C:\\%x %", "C:\\%x %"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportFileOf(c.file, 4242), c.expected) << c.file;
}

// The startup cache's folder of an application and its log folder share the
// application's name.
TEST(ErrorReport, ApplicationFolderNameAndDataRoot) {
    EXPECT_EQ(ApplicationFolderName(WindowsLayout(), "C:\\Apps\\tool.exe"),
              "tool-" + HexDigits(Fnv1a("C:\\Apps\\tool.exe"), 16));
    EXPECT_EQ(ApplicationFolderName(PosixLayout(), "/opt/app/tool.sh"), "tool-" + HexDigits(Fnv1a("/opt/app/tool.sh"), 16));
    EXPECT_EQ(ApplicationFolderName(PosixLayout(), "/opt/app/.tool"), ".tool-" + HexDigits(Fnv1a("/opt/app/.tool"), 16));
    FakeOs os;
    os.environment = {{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local\\"}};
    EXPECT_EQ(LauncherDataRoot(os, WindowsLayout()), "C:\\Users\\u\\AppData\\Local\\kx-launcher\\");
}

}  // namespace
}  // namespace launcher
