// Win32 only: a dialog's static text control turned into a link: underlined text in the browser's link colours, hand cursor, tooltip, opened by click, Enter or Space.
#pragma once

#include <windows.h>

#include <string>

#include "support/windows/Handles.h"
#include "ui/LinkLogic.h"
#include "ui/windows/Window.h"

namespace launcher {
namespace ui {

class HyperLinkLabel : public SubclassedWindow {
public:
    HyperLinkLabel() = default;

    // Takes over the static control: its text becomes label and target.
    // False when the control's procedure cannot be replaced; the control
    // then stays a plain static text.
    bool Attach(HWND control);

    // Both keep a copy, recompute where the text lies and return true.
    bool SetLabel(const std::string& text);
    bool SetTarget(const std::string& text);

    // Opens the target through the shell; true when the shell took it.
    bool Navigate();

    bool Visited() const { return visited_; }

protected:
    LRESULT ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The dialog's font and its underlined copy.
    void UseFont(HFONT font);
    // Where the text lies, for the mouse and the tooltip, after a new font or size.
    void Relayout();
    bool ComputeLinkRect();
    void ReadLinkColours();
    void Paint(HDC given);
    bool InLink(LPARAM lParam) const;
    const std::string& ShownText() const { return label_.empty() ? target_ : label_; }
    UINT AlignmentFlag() const;

    std::string label_;
    std::string target_;
    OwnedCursor handCursor_;
    // The text's font, underlined.
    OwnedFont linkFont_;
    // The dialog's font, which the dialog owns.
    HFONT textFont_ = nullptr;
    RECT linkRect_ = {0, 0, 0, 0};
    OwnedWindow toolTip_;
    COLORREF linkColour_ = kDefaultLinkColour;
    COLORREF visitedColour_ = kDefaultVisitedColour;
    bool visited_ = false;
};

}  // namespace ui
}  // namespace launcher
