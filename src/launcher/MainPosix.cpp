// The entry of the Linux launcher: the same launch sequence on the POSIX seam.
#include <locale.h>

#include <string>
#include <vector>

#include "launcher/Launch.h"
#include "launcher/SystemOs.h"

int main(int argc, char** argv) {
    // The character type of the user's locale, so that the seam knows the
    // encoding of file names and arguments; numbers and messages stay as the
    // C locale has them (the Java runtime sets up its own).
    setlocale(LC_CTYPE, "");
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::unique_ptr<launcher::Os> os =
        launcher::CreateSystemOs(std::move(arguments), launcher::UserInterface::Console);
    return launcher::RunLaunch(*os, launcher::NativeLayout());
}
