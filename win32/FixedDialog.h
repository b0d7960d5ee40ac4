#pragma once
// A modal dialog of the program, made from its template in the resources.
// Every showing starts afresh with FormShow (captions from the catalogue,
// the fields), then the dialog grows where a translation needs more room and
// is placed. Enter acts only on a focused button, Escape does nothing, and
// the frame's close box means what the dialog's Cancel means.

#include <windows.h>

#include <string>

class TFixedDialog {
public:
    explicit TFixedDialog(int templateId);
    virtual ~TFixedDialog();
    TFixedDialog(const TFixedDialog&) = delete;
    TFixedDialog& operator=(const TFixedDialog&) = delete;

    // Shows the dialog over `owner` and returns when it has closed.
    void ShowModal(HWND owner);
    // The dialog's window while it is up, else null.
    HWND Handle() const { return FHandle; }

    // The innermost dialog of the program that is up, else null: the window
    // the user is looking at, which owns a message box.
    static HWND TopDialog();
    // Closes every dialog of the program that is up, innermost first, as its
    // close box would: each answers as if refused.
    static void CloseAll();

    std::string ItemText(int id) const;
    void SetItemText(int id, const std::string& text);

protected:
    virtual void FormShow() = 0;
    // A button was pressed (BN_CLICKED) or a control notified the dialog.
    virtual void Command(int /*id*/, int /*notification*/) {}
    // The close box and Alt+F4.
    virtual void FrameClose() = 0;
    // Any other message; true when handled.
    virtual bool Message(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return false; }
    // Where the dialog appears: centred on the work area of its owner's
    // monitor; the overwrite question centres itself over its owner.
    virtual void Place();
    void Close();

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    int FTemplateId;
    HWND FHandle = nullptr;
    HWND FOwner = nullptr;
    HWND FOuterDialog = nullptr;  // the dialog that was on top before this one
};

// Centres `window` on the work area of the monitor that `reference` is on
// (the primary monitor when `reference` is null).
void CentreOnMonitor(HWND window, HWND reference);
// Centres `window` over `owner`, kept inside the owner's monitor.
void CentreOverWindow(HWND window, HWND owner);

// The dialog's private message that lays it out again after a change of
// scale (WM_DPICHANGED).
constexpr UINT WM_REFIT = WM_APP + 10;

// Windows draws the focus frame only once the keyboard has been used in a
// window; the control that has the focus shows it from the moment the window
// opens. Posted, so that the dialog manager's own start of the window's
// keyboard cues comes first.
void ShowFocusFromTheStart(HWND window);
