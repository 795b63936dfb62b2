// The entry of the Linux launcher: the same launch sequence on the POSIX
// seam, with the console user interface (a POSIX build has no windows of its
// own). Only POSIX-specific code here.
#include <locale.h>

#include <string>
#include <vector>

#include "instance/InstanceChannel.h"
#include "launcher/Launch.h"
#include "launcher/SystemOs.h"
#include "ui/ConsoleUi.h"

int main(int argc, char** argv) {
    // The character type of the user's locale, so that the seam knows the
    // encoding of file names and arguments; numbers and messages stay as the
    // C locale has them (the Java runtime sets up its own).
    setlocale(LC_CTYPE, "");
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::unique_ptr<launcher::Os> os = launcher::CreateSystemOs(std::move(arguments));
    launcher::ui::ConsoleUi ui(*os, launcher::ExecutableTexts());
    return launcher::RunLaunch(*os, launcher::PosixLayout(), ui, launcher::SystemInstanceChannels());
}
