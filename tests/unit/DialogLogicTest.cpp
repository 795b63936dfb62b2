// Tests of the JRE Not Found dialog's portable logic: its place and the browsed folder.
#include "ui/DialogLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discovery/JvmLibrary.h"
#include "fakes/FakeOs.h"
#include "unit/RectText.h"

namespace launcher {
namespace ui {
namespace {

// ---------------------------------------------------------------- placement

TEST(CentreDialog, CentresOnTheReferenceAndStaysInTheWorkArea) {
    const Rect screen{0, 0, 1024, 768}, withTaskbar{0, 0, 1024, 738};
    struct Case {
        const char* name;
        Rect reference, workArea;
        int32_t width, height;
        Rect expected;
    };
    const Case cases[] = {
        {"on the work area", withTaskbar, withTaskbar, 331, 251, {347, 244, 678, 495}},
        {"on an owner", {100, 100, 500, 400}, screen, 300, 200, {150, 150, 450, 350}},
        {"odd sums truncate", {0, 0, 1025, 769}, screen, 331, 251, {347, 259, 678, 510}},
        {"owner off the left and top edges", {-400, -300, 100, 100}, screen, 300, 200, {0, 0, 300, 200}},
        {"owner off the right and bottom edges", {900, 700, 1200, 900}, withTaskbar, 300, 200,
         {724, 538, 1024, 738}},
        // The left edge is checked first, and only when it is inside is the
        // right edge checked: a larger dialog ends flush with the right.
        {"larger than the work area, centred inside it", screen, {0, 0, 200, 100}, 300, 200,
         {-100, -100, 200, 100}},
        {"larger than the work area, centred left of it", {-500, -500, 0, 0}, {0, 0, 200, 100}, 300, 200,
         {0, 0, 300, 200}},
        {"a work area left of the primary screen", {-1281, 0, 0, 768}, {-1280, 0, 0, 768}, 100, 100,
         {-690, 334, -590, 434}},
        {"exactly fitting", screen, screen, 1024, 768, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect r = CentreDialog(c.reference, c.workArea, c.width, c.height);
        EXPECT_EQ(r, c.expected) << Describe(r);
    }
}

// ---------------------------------------------------------------- JRE folder

TEST(ChooseJreFolder, AcceptsAFolderHoldingTheLibraryOfTheType) {
    const std::string client = "bin\\client\\jvm.dll", server = "bin\\server\\jvm.dll";
    struct Case {
        const char* name;
        std::string home;  // where the files below lie
        std::vector<std::string> present;
        std::string browsed;
        JvmType type;
        std::string folder, jvmPath;
    };
    const Case cases[] = {
        {"a runtime folder", "C:\\Java\\jre1.5\\", {client}, "C:\\Java\\jre1.5", JvmType::Default,
         "C:\\Java\\jre1.5\\", "C:\\Java\\jre1.5\\bin\\client\\jvm.dll"},
        {"a drive root keeps its one backslash", "C:\\", {client}, "C:\\", JvmType::Default, "C:\\",
         "C:\\bin\\client\\jvm.dll"},
        {"the bin folder is no Java home", "C:\\Java\\jre1.5\\", {client}, "C:\\Java\\jre1.5\\bin",
         JvmType::Default, "C:\\Java\\jre1.5\\bin\\", ""},
        {"server refuses a client-only runtime", "D:\\jre\\", {client}, "D:\\jre", JvmType::Server, "D:\\jre\\",
         ""},
        {"favor_server takes a client-only runtime", "D:\\jre\\", {client}, "D:\\jre", JvmType::FavorServer,
         "D:\\jre\\", "D:\\jre\\bin\\client\\jvm.dll"},
        {"favor_server takes the server VM first", "D:\\jre\\", {client, server}, "D:\\jre", JvmType::FavorServer,
         "D:\\jre\\", "D:\\jre\\bin\\server\\jvm.dll"},
        {"an empty path chooses nothing, not the current directory", "", {client}, "", JvmType::Default, "", ""},
        {"a folder named in Chinese gets its backslash", "C:\\Users\\张伟\\jre\\", {client}, "C:\\Users\\张伟\\jre",
         JvmType::Default, "C:\\Users\\张伟\\jre\\", "C:\\Users\\张伟\\jre\\bin\\client\\jvm.dll"},
        {"a folder named with an emoji keeps its one backslash", "C:\\😀\\", {client}, "C:\\😀\\",
         JvmType::Default, "C:\\😀\\", "C:\\😀\\bin\\client\\jvm.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        os.AddFiles(c.home, c.present);
        // The finder the launch gives the dialog: the library of the type.
        struct Finder {
            FakeOs& os;
            JvmType type;
            static std::string Find(void* self, const std::string& folder) {
                Finder& f = *static_cast<Finder*>(self);
                return LocateJvmLibrary(f.os, WindowsLayout(), folder, f.type);
            }
        } finder{os, c.type};
        const JreChoice choice = ChooseJreFolder(c.browsed, JvmLibraryFinder{&Finder::Find, &finder});
        EXPECT_EQ(choice.folder, c.folder);
        EXPECT_EQ(choice.jvmPath, c.jvmPath);
    }
}

}  // namespace
}  // namespace ui
}  // namespace launcher
