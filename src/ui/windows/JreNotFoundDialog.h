// Win32 only: the modal JRE Not Found dialog: the requirement text, the download link and a folder browser that accepts only a Java home with a JVM library of the wanted type.
#pragma once

#include <windows.h>

#include <string>

#include "ui/UserInterface.h"
#include "ui/windows/HyperLinkLabel.h"
#include "ui/windows/Window.h"

namespace launcher {
namespace ui {

class JreNotFoundDialog : public ModalDialog {
public:
    // `finder` tells which JVM library a browsed folder holds.
    JreNotFoundDialog(Texts& texts, const std::string& messageText, JvmLibraryFinder finder);

    // 1 after OK, 2 after Cancel, Escape or the close box; any other value
    // means the dialog could not be shown.
    INT_PTR ShowModal(HWND owner);

    // After OK: the folder (ending in a backslash) and its JVM library.
    const std::string& JreFolder() const { return jreFolder_; }
    const std::string& JvmPath() const { return jvmPath_; }

protected:
    bool ProcessDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

private:
    void OnInitDialog();
    void OnBrowse();
    void Centre();
    // Makes room for a message longer than the three lines the template
    // gives it: the controls below move down and the dialog grows.
    void FitMessage();

    Texts& texts_;
    std::string messageText_;
    JvmLibraryFinder finder_;
    std::string jreFolder_;
    std::string jvmPath_;
    HyperLinkLabel downloadLink_;
};

}  // namespace ui
}  // namespace launcher
