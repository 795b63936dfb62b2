// Win32 only: the JRE Not Found dialog's initialisation, placement, folder browsing and commands.
#include "ui/windows/JreNotFoundDialog.h"

#include <objbase.h>
#include <shlobj.h>

#include "resources/resource.h"
#include "resources/strings.h"
#include "support/windows/Handles.h"
#include "support/windows/SystemLibraries.h"
#include "support/windows/WideText.h"
#include "ui/DialogLogic.h"

namespace launcher {
namespace ui {

JreNotFoundDialog::JreNotFoundDialog(Texts& texts, const std::string& messageText, JvmLibraryFinder finder)
    : texts_(texts), messageText_(messageText), finder_(finder) {}

INT_PTR JreNotFoundDialog::ShowModal(HWND owner) { return ShowModalDialog(IDD_JRE_NOT_FOUND, owner); }

bool JreNotFoundDialog::ProcessDialogMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        result = FALSE;  // the system is not asked to set the focus
        return true;
    case WM_COMMAND:
        // Matched on the id alone: Escape and the close box arrive as IDCANCEL.
        switch (LOWORD(wParam)) {
        case IDOK:
            End(IDOK);
            return true;
        case IDCANCEL:
            End(IDCANCEL);
            return true;
        case IDC_BROWSE:
            OnBrowse();
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

void JreNotFoundDialog::OnInitDialog() {
    // The control's text, the download address, is label and target at once.
    downloadLink_.Attach(GetDlgItem(window_, IDC_DOWNLOAD_LINK));
    SetDlgItemTextW(window_, IDC_MESSAGE, WideText(messageText_));
    SendDlgItemMessageW(window_, IDC_ERROR_ICON, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(32513))), 0);  // IDI_ERROR
    EnableWindow(GetDlgItem(window_, IDOK), FALSE);
    FitMessage();
    Centre();
}

void JreNotFoundDialog::FitMessage() {
    HWND message = GetDlgItem(window_, IDC_MESSAGE);
    RECT box;
    if (!message || !GetWindowRect(message, &box)) return;
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&box), 2);
    RECT needed = {0, 0, box.right - box.left, 0};
    {
        const WindowDc dc(message);
        if (!dc) return;
        HGDIOBJ previous = SelectObject(dc.Get(), reinterpret_cast<HFONT>(SendMessageW(message, WM_GETFONT, 0, 0)));
        DrawTextW(dc.Get(), WideText(messageText_), -1, &needed, DT_CALCRECT | DT_WORDBREAK);
        SelectObject(dc.Get(), previous);
    }
    const int extra = (needed.bottom - needed.top) - (box.bottom - box.top);
    if (extra <= 0) return;
    for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
        if (child == message || (r.top < box.bottom && r.bottom >= box.bottom)) {
            // The message itself and the group box around it grow.
            SetWindowPos(child, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + extra,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (r.top >= box.bottom) {
            SetWindowPos(child, nullptr, r.left, r.top + extra, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    RECT dialog;
    GetWindowRect(window_, &dialog);
    SetWindowPos(window_, nullptr, 0, 0, dialog.right - dialog.left, dialog.bottom - dialog.top + extra,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void JreNotFoundDialog::Centre() {
    RECT dialog;
    if (!GetWindowRect(window_, &dialog)) return;
    RECT workArea;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0)) {
        workArea.left = workArea.top = 0;
        workArea.right = GetSystemMetrics(SM_CXSCREEN);
        workArea.bottom = GetSystemMetrics(SM_CYSCREEN);
    }
    RECT reference = workArea;
    HWND owner = GetWindow(window_, GW_OWNER);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &reference);
    const Rect place = CentreDialog(FromRECT(reference), FromRECT(workArea), dialog.right - dialog.left,
                                    dialog.bottom - dialog.top);
    SetWindowPos(window_, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void JreNotFoundDialog::OnBrowse() {
    const std::string title = texts_.LoadText(IDS_BROWSE_TITLE);
    // The browser with the new dialog style hosts COM objects and needs an
    // apartment-threaded thread; the launcher itself uses no COM, so the
    // thread leaves COM again once the browser is closed.
    // shell32 and ole32 are loaded here, from the system folder, rather than
    // imported: shell32 brings in libraries of its own, which a program
    // importing it would look for beside itself before its first line runs.
    const auto coInitializeEx = SystemFunctionOf<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    const auto coUninitialize = SystemFunctionOf<decltype(&CoUninitialize)>(L"ole32.dll", "CoUninitialize");
    const auto coTaskMemFree = SystemFunctionOf<decltype(&CoTaskMemFree)>(L"ole32.dll", "CoTaskMemFree");
    const auto browseForFolder = SystemFunctionOf<decltype(&SHBrowseForFolderW)>(L"shell32.dll", "SHBrowseForFolderW");
    const auto pathFromIdList =
        SystemFunctionOf<decltype(&SHGetPathFromIDListW)>(L"shell32.dll", "SHGetPathFromIDListW");
    if (!coInitializeEx || !coUninitialize || !coTaskMemFree || !browseForFolder || !pathFromIdList) return;
    const HRESULT com = coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const WideText wideTitle(title);
    BROWSEINFOW browse;
    ZeroMemory(&browse, sizeof browse);
    browse.hwndOwner = window_;
    browse.pidlRoot = nullptr;
    browse.pszDisplayName = nullptr;
    browse.lpszTitle = wideTitle;
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    browse.lpfn = nullptr;
    LPITEMIDLIST item = browseForFolder(&browse);
    bool chosen = false;
    std::string path;
    if (item) {
        chosen = true;
        // The wide form: a folder named in any script comes back whole.
        wchar_t buffer[MAX_PATH];
        buffer[0] = L'\0';
        if (pathFromIdList(item, buffer)) path = Utf8Of(buffer);
        coTaskMemFree(item);
    }
    if (SUCCEEDED(com)) coUninitialize();
    // A cancelled browse changes nothing.
    if (!chosen) return;

    SetDlgItemTextW(window_, IDC_JRE_PATH, WideText(path));
    const JreChoice choice = ChooseJreFolder(path, finder_);
    jreFolder_ = choice.folder;
    jvmPath_ = choice.jvmPath;
    EnableWindow(GetDlgItem(window_, IDOK), jvmPath_.empty() ? FALSE : TRUE);
}

}  // namespace ui
}  // namespace launcher
