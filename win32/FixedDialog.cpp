/*
 * Runs dialogs from resource templates modally and keeps a chain of the open ones, each
 * remembering the dialog that was on top before it. DialogProc ties each dialog window to its
 * TFixedDialog object through DWLP_USER at WM_INITDIALOG, then hands every message to Dispatch.
 * Dispatch fits the texts, places the dialog and sends commands, closing and other messages to the
 * object's FormShow, Command, FrameClose and Message. The free helpers centre a window on a
 * monitor's work area or over its owner, clamped inside that work area.
 */
#include "win32/FixedDialog.h"

#include "win32/FitToTexts.h"
#include "platform/Win32Text.h"

#include <algorithm>
#include <vector>

namespace {

// The innermost open dialog; each dialog's FOuterDialog names the one that was on top when it
// opened, so the chain runs outward from here.
HWND g_hTopDialog = nullptr;

RECT WorkAreaOf(HWND reference)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    const HMONITOR monitor = reference ? MonitorFromWindow(reference, MONITOR_DEFAULTTONEAREST)
                                       : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    GetMonitorInfoW(monitor, &info);
    return info.rcWork;
}

void MoveInside(HWND window, int left, int top, const RECT& area)
{
    RECT rect;
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Example: area 0..1920, window 800 wide, left 1500 gives min(1500, 1120) = 1120, flush with
    // the right edge; a window wider than the area starts at area.left.
    left = std::max<int>(area.left, std::min<int>(left, area.right - width));
    top = std::max<int>(area.top, std::min<int>(top, area.bottom - height));
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void CentreOnMonitor(HWND window, HWND reference)
{
    const RECT area = WorkAreaOf(reference);
    RECT rect;
    GetWindowRect(window, &rect);
    // Example: area 0..1920 and a window 800 wide give left = (1920 - 800) / 2 = 560.
    MoveInside(window, area.left + (area.right - area.left - (rect.right - rect.left)) / 2,
               area.top + (area.bottom - area.top - (rect.bottom - rect.top)) / 2, area);
}

void CentreOverWindow(HWND window, HWND owner)
{
    RECT ownerRect;
    // A missing or hidden owner gives no place to centre over, so the dialog is centred on the
    // monitor instead.
    if (!owner || !IsWindowVisible(owner) || !GetWindowRect(owner, &ownerRect)) {
        CentreOnMonitor(window, owner);
        return;
    }
    RECT rect;
    GetWindowRect(window, &rect);
    MoveInside(window, ownerRect.left + (ownerRect.right - ownerRect.left - (rect.right - rect.left)) / 2,
               ownerRect.top + (ownerRect.bottom - ownerRect.top - (rect.bottom - rect.top)) / 2, WorkAreaOf(owner));
}

TFixedDialog::TFixedDialog(int templateId) : FTemplateId(templateId) {}

TFixedDialog::~TFixedDialog()
{
    if (FHandle)
        DestroyWindow(FHandle);
}

HWND TFixedDialog::TopDialog()
{
    return g_hTopDialog;
}

void TFixedDialog::CloseAll()
{
    std::vector<HWND> open;
    // The whole chain is read before any WM_CLOSE is sent, because closing a dialog can end it and
    // unlink it from g_hTopDialog.
    for (HWND dialog = g_hTopDialog; dialog;) {
        open.push_back(dialog);
        const auto* form = reinterpret_cast<const TFixedDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
        dialog = form ? form->FOuterDialog : nullptr;
    }
    for (HWND dialog : open)
        SendMessageW(dialog, WM_CLOSE, 0, 0);
}

void TFixedDialog::ShowModal(HWND owner)
{
    FOwner = owner;
    // Returns only when the dialog ends; `this` reaches WM_INITDIALOG as its lParam.
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(FTemplateId), owner, DialogProc,
                    reinterpret_cast<LPARAM>(this));
}

void TFixedDialog::Close()
{
    if (FHandle)
        EndDialog(FHandle, 0);
}

std::string TFixedDialog::ItemText(int id) const
{
    const HWND item = GetDlgItem(FHandle, id);
    // One more place for the terminating null.
    std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1);
    const int length = GetWindowTextW(item, text.data(), static_cast<int>(text.size()));
    return Narrow(text.data(), static_cast<size_t>(std::max(length, 0)));
}

void TFixedDialog::SetItemText(int id, const std::string& text)
{
    SetDlgItemTextW(FHandle, id, Widen(text).c_str());
}

void TFixedDialog::Place()
{
    CentreOnMonitor(FHandle, FOwner && IsWindowVisible(FOwner) ? FOwner : nullptr);
}

INT_PTR CALLBACK TFixedDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<TFixedDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->FHandle = window;
        dialog->FOuterDialog = g_hTopDialog;
        g_hTopDialog = window;
    }
    auto* dialog = reinterpret_cast<TFixedDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    // Messages that come before WM_INITDIALOG find DWLP_USER still 0 and get FALSE, the system's
    // default handling.
    return dialog ? dialog->Dispatch(message, wParam, lParam) : FALSE;
}

INT_PTR TFixedDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        FormShow();
        FitToTexts(FHandle);
        Place();
        ShowFocusFromTheStart(FHandle);
        return TRUE;  // the focus goes to the first control of the tab order
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // IDOK comes from Enter outside a button, IDCANCEL from Escape:
        // neither answers the dialog.
        if (id != IDOK && id != IDCANCEL)
            Command(id, HIWORD(wParam));
        return TRUE;
    }
    case WM_CLOSE:
        FrameClose();
        return TRUE;
    case WM_DPICHANGED:
        // The system scales the dialog and its font; the grown controls are
        // measured again in the new scale once it has.
        PostMessageW(FHandle, WM_REFIT, 0, 0);
        return FALSE;
    case WM_REFIT:
        FitToTexts(FHandle);
        return TRUE;
    case WM_DESTROY:
        // Only the top dialog moves the chain back; the chain is left as it is when another dialog
        // is destroyed.
        if (g_hTopDialog == FHandle)
            g_hTopDialog = FOuterDialog;
        return FALSE;
    case WM_NCDESTROY:
        // From here on the destructor and Close find no window and do nothing.
        FHandle = nullptr;
        return FALSE;
    default:
        return Message(message, wParam, lParam) ? TRUE : FALSE;
    }
}

void ShowFocusFromTheStart(HWND window)
{
    // Shows the focus rectangle from the start, not only after the first key press.
    PostMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}
