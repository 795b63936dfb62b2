// Win32 only: the hyperlink label's attachment, message handling, painting, colours, tooltip and navigation.
#include "ui/windows/HyperLinkLabel.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <vector>

#include "support/windows/SystemLibraries.h"
#include "support/windows/WideText.h"
#include "ui/LinkLogic.h"

namespace launcher {
namespace ui {

namespace {

const char kBrowserSettingsKey[] = "Software\\Microsoft\\Internet Explorer\\Settings";

// WM_DPICHANGED_AFTERPARENT (Windows 10 1607), which older headers lack.
constexpr UINT kDpiChangedAfterParent = 0x02E3;

// The mouse messages relayed to the tooltip: WM_MOUSEFIRST to WM_MOUSEWHEEL.
constexpr UINT kLastRelayedMouseMessage = 0x020A;

// The colours are numbers ("0,0,255"): the ANSI functions give their text
// exactly.
void ReadColour(HKEY key, const char* name, COLORREF& colour) {
    BYTE buffer[kColourValueBufferSize];
    DWORD size = sizeof buffer, type = 0;
    // A value longer than the buffer fails with ERROR_MORE_DATA and is ignored.
    if (RegQueryValueExA(key, name, nullptr, &type, buffer, &size) != ERROR_SUCCESS) return;
    uint32_t parsed = 0;
    if (ColourFromRegistryValue(type, std::string(reinterpret_cast<const char*>(buffer), size), parsed))
        colour = parsed;
}

}  // namespace

bool HyperLinkLabel::Attach(HWND control) {
    if (!Subclass(control)) return false;

    // A static control takes part in mouse input only with SS_NOTIFY.
    wchar_t className[8] = {0};
    GetClassNameW(window_, className, 8);
    if (lstrcmpiW(className, L"static") == 0)
        SetWindowLongW(window_, GWL_STYLE, GetWindowLongW(window_, GWL_STYLE) | SS_NOTIFY);

    const CursorPlanes& planes = HandCursorPlanes();
    handCursor_.Reset(CreateCursor(ModuleInstance(), kHandHotspotX, kHandHotspotY, kCursorSize, kCursorSize,
                                   planes.andPlane.data(), planes.xorPlane.data()));

    UseFont(reinterpret_cast<HFONT>(SendMessageW(GetParent(window_), WM_GETFONT, 0, 0)));

    toolTip_.Reset(CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, window_, nullptr, ModuleInstance(), nullptr));

    if (label_.empty()) {
        const int length = GetWindowTextLengthW(window_);
        if (length > 0) {
            std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
            const int got = GetWindowTextW(window_, text.data(), length + 1);
            if (got > 0) SetLabel(Utf8Of(text.data(), static_cast<size_t>(got)));
        }
    }
    ComputeLinkRect();
    if (target_.empty() && !label_.empty()) SetTarget(label_);
    ReadLinkColours();
    return true;
}

void HyperLinkLabel::UseFont(HFONT font) {
    textFont_ = font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    linkFont_.Reset();
    LOGFONTW description;
    if (textFont_ && GetObjectW(textFont_, sizeof description, &description) == sizeof description) {
        description.lfUnderline = 1;
        linkFont_.Reset(CreateFontIndirectW(&description));
    }
}

void HyperLinkLabel::Relayout() {
    ComputeLinkRect();
    if (toolTip_) {
        TOOLINFOW tool;
        ZeroMemory(&tool, sizeof tool);
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = window_;
        tool.uId = 1;
        tool.rect = linkRect_;
        SendMessageW(toolTip_.Get(), TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    InvalidateRect(window_, nullptr, TRUE);
}

bool HyperLinkLabel::SetLabel(const std::string& text) {
    label_ = text;
    ComputeLinkRect();
    if (window_) SetWindowTextW(window_, WideText(label_));
    return true;
}

bool HyperLinkLabel::SetTarget(const std::string& text) {
    target_ = text;
    if (label_.empty()) ComputeLinkRect();
    if (toolTip_) {
        SendMessageW(toolTip_.Get(), TTM_ACTIVATE, TRUE, 0);
        const WideText text(target_);
        TOOLINFOW tool;
        ZeroMemory(&tool, sizeof tool);
        // The record up to lParam: 44 bytes on 32-bit Windows.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.uFlags = 0;
        tool.hwnd = window_;
        tool.uId = 1;
        tool.rect = linkRect_;
        tool.hinst = ModuleInstance();
        tool.lpszText = const_cast<wchar_t*>(static_cast<const wchar_t*>(text));
        tool.lParam = 0;
        SendMessageW(toolTip_.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return true;
}

bool HyperLinkLabel::Navigate() {
    // shell32 from the system folder, when first needed (see SystemLibraries.h).
    const auto shellExecute = SystemFunctionOf<decltype(&ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (!shellExecute) return false;
    const HINSTANCE result = shellExecute(nullptr, L"open", WideText(target_), nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(result) <= 32) return false;
    visited_ = true;
    if (window_) InvalidateRect(window_, nullptr, TRUE);
    return true;
}

UINT HyperLinkLabel::AlignmentFlag() const {
    switch (AlignmentOfStaticStyle(static_cast<uint32_t>(GetWindowLongW(window_, GWL_STYLE)))) {
    case TextAlignment::Centre: return DT_CENTER;
    case TextAlignment::Right: return DT_RIGHT;
    default: return DT_LEFT;
    }
}

bool HyperLinkLabel::ComputeLinkRect() {
    if (!window_ || (label_.empty() && target_.empty())) return false;
    RECT client;
    GetClientRect(window_, &client);
    RECT measured = client;
    const UINT alignment = AlignmentFlag();
    {
        const WindowDc dc(window_);
        if (!dc) return false;
        HGDIOBJ previous = linkFont_ ? SelectObject(dc.Get(), linkFont_.Get()) : nullptr;
        DrawTextW(dc.Get(), WideText(ShownText()), -1, &measured, DT_CALCRECT | DT_WORDBREAK | alignment);
        if (previous) SelectObject(dc.Get(), previous);
    }
    const TextAlignment which =
        alignment == DT_CENTER ? TextAlignment::Centre : alignment == DT_RIGHT ? TextAlignment::Right : TextAlignment::Left;
    linkRect_ = ToRECT(PlaceLinkRect(FromRECT(measured), FromRECT(client), which));
    return true;
}

void HyperLinkLabel::ReadLinkColours() {
    OwnedKey key;
    // Read and write access, as the browser settings have always been
    // opened; a key that cannot be opened so leaves the defaults.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kBrowserSettingsKey, 0, KEY_READ | KEY_WRITE, key.Receive()) !=
        ERROR_SUCCESS)
        return;
    ReadColour(key.Get(), "Anchor Color", linkColour_);
    ReadColour(key.Get(), "Anchor Color Visited", visitedColour_);
}

bool HyperLinkLabel::InLink(LPARAM lParam) const {
    POINT point;
    point.x = GET_X_LPARAM(lParam);
    point.y = GET_Y_LPARAM(lParam);
    return PtInRect(&linkRect_, point) != 0;
}

void HyperLinkLabel::Paint(HDC given) {
    PAINTSTRUCT paint;
    HDC dc = given ? given : BeginPaint(window_, &paint);
    if (!dc) return;
    RECT client;
    GetClientRect(window_, &client);
    HBRUSH background = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(window_), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window_)));
    if (background) FillRect(dc, &client, background);

    SetBkMode(dc, TRANSPARENT);
    const COLORREF colour =
        !IsWindowEnabled(window_) ? GetSysColor(COLOR_GRAYTEXT) : visited_ ? visitedColour_ : linkColour_;
    const COLORREF previousColour = SetTextColor(dc, colour);
    HGDIOBJ previousFont = SelectObject(dc, linkFont_ ? linkFont_.Get() : textFont_);
    RECT box = linkRect_;
    DrawTextW(dc, WideText(ShownText()), -1, &box, DT_WORDBREAK | AlignmentFlag());
    if (GetFocus() == window_) DrawFocusRect(dc, &linkRect_);
    SetTextColor(dc, previousColour);
    if (previousFont) SelectObject(dc, previousFont);
    if (!given) EndPaint(window_, &paint);
}

LRESULT HyperLinkLabel::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        toolTip_.Reset();
        return CallPrevious(message, wParam, lParam);
    }
    if (message >= WM_MOUSEFIRST && message <= kLastRelayedMouseMessage && toolTip_) {
        // The tool has no TTF_SUBCLASS: the tooltip learns of the mouse only here.
        MSG relayed;
        ZeroMemory(&relayed, sizeof relayed);
        relayed.hwnd = window_;
        relayed.message = message;
        relayed.wParam = wParam;
        relayed.lParam = lParam;
        SendMessageW(toolTip_.Get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(window_, nullptr, TRUE);
        return 0;
    case WM_MOUSEMOVE:
        if (InLink(lParam) && !target_.empty()) {
            SetCursor(handCursor_.Get());
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        if (InLink(lParam)) {
            SetFocus(window_);
            SetCapture(window_);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == window_) {
            ReleaseCapture();
            if (InLink(lParam)) Navigate();
        }
        return 0;
    case WM_CHAR:
        if (wParam == 13 || wParam == 32) Navigate();
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS;
    case WM_SETCURSOR: {
        POINT point;
        if (GetCursorPos(&point) && ScreenToClient(window_, &point) && PtInRect(&linkRect_, point) &&
            !target_.empty())
            return TRUE;
        break;
    }
    case WM_ENABLE:
        InvalidateRect(window_, nullptr, TRUE);
        UpdateWindow(window_);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(textFont_);
    case WM_SETFONT:
        // Also how a dialog hands its controls the font of a new DPI: the
        // underlined copy and the link's place follow it.
        UseFont(reinterpret_cast<HFONT>(wParam));
        Relayout();
        if (lParam) UpdateWindow(window_);
        return 0;
    case kDpiChangedAfterParent:
        // The dialog moved to a monitor of another scale and resized this control.
        Relayout();
        break;
    case WM_UPDATEUISTATE:
        // The static would repaint itself in its own way.
        return 0;
    default:
        break;
    }
    return CallPrevious(message, wParam, lParam);
}

}  // namespace ui
}  // namespace launcher
