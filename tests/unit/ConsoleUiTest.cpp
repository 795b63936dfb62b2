// Tests of the console's user interface: messages on standard error, no
// splash, and the not-found text with the download address instead of a
// dialog.
#include "ui/ConsoleUi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/strings.h"
#include "fakes/FakeOs.h"

namespace launcher {
namespace ui {
namespace {

std::string AnyFolderHoldsOne(void*, const std::string&) { return "C:\\jre\\bin\\client\\jvm.dll"; }

TEST(ConsoleUi, SaysEverythingOnStandardErrorAndNeverOpensAWindow) {
    FakeOs os;
    ConsoleUi ui(os, os);
    EXPECT_EQ(ui.LoadText(IDS_NO_MAIN_CLASS), BuiltInText(IDS_NO_MAIN_CLASS));

    ui.ShowError("first");
    EXPECT_FALSE(ui.StartSplash(SplashPicture{"C:\\splash.png", ""}, true));
    ui.StopSplash();
    EXPECT_FALSE(ui.SetApplicationId("Example.Editor"));
    std::string folder = "unchanged", jvmPath = "unchanged";
    // Even a finder that would accept any folder is never asked: no one
    // browses on a console.
    EXPECT_FALSE(ui.ShowJreNotFound("No Java runtime was found.", JvmLibraryFinder{&AnyFolderHoldsOne, nullptr}, folder,
                                    jvmPath));
    EXPECT_EQ(folder, "unchanged");
    EXPECT_EQ(jvmPath, "unchanged");

    EXPECT_EQ(os.errorLines,
              (std::vector<std::string>{"first", "No Java runtime was found.\n" DOWNLOAD_ADDRESS}));
}

}  // namespace
}  // namespace ui
}  // namespace launcher
