// The console's JRE Not Found text.
#include "ui/ConsoleUi.h"

#include "resources/strings.h"

namespace launcher {
namespace ui {

bool ConsoleUi::ShowJreNotFound(const std::string& message, JvmLibraryFinder, std::string&, std::string&) {
    // The words of the dialog, where a console user reads them.
    os_.WriteErrorLine(message + "\n" DOWNLOAD_ADDRESS);
    return false;
}

}  // namespace ui
}  // namespace launcher
