/*
 * Drives a test's windows from a queue of steps. Each step pairs a control id with an action, and
 * a thread timer tries the front step every 10 ms. Tick runs in whichever message loop the thread
 * is in, modal ones included. It finds a visible, enabled top-level window of the thread that
 * holds the control and passes that window to the action. A step whose window is not up yet waits
 * for a later tick. The free helpers read, set and click controls by id.
 */
#include "WindowDriver.h"

#include "platform/Win32Text.h"

#include <vector>

namespace {

// Only the newest driver is stepped, and any driver's destructor clears this pointer.
TWindowDriver* g_pDriver = nullptr;

struct TSearch {
    int Id;
    HWND Found;
};

BOOL CALLBACK FindWith(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<TSearch*>(data);
    // Disabled windows are skipped, so a dialog under a message box waits until the box closes.
    if (IsWindowVisible(window) && IsWindowEnabled(window) && GetDlgItem(window, search->Id)) {
        search->Found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

TWindowDriver::TWindowDriver()
{
    g_pDriver = this;
    FTimer = SetTimer(nullptr, 0, 10, Tick);
}

TWindowDriver::~TWindowDriver()
{
    KillTimer(nullptr, FTimer);
    g_pDriver = nullptr;
}

void TWindowDriver::Then(int id, TAction action)
{
    FSteps.push_back({id, std::move(action)});
}

void TWindowDriver::ThenMessage(int button)
{
    Then(MESSAGE_BOX_TEXT, [this, button](HWND box) {
        Messages.push_back(ItemText(box, MESSAGE_BOX_TEXT));
        Captions.push_back(WindowText(box));
        Click(box, button);
    });
}

HWND TWindowDriver::ActiveWindowWith(int id)
{
    TSearch search{id, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindWith, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

void CALLBACK TWindowDriver::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_pDriver)
        g_pDriver->Step();
}

void TWindowDriver::Step()
{
    // An action that opens a modal loop (a message box over a dialog) gets
    // the next ticks inside it: the next step acts there.
    if (FSteps.empty())
        return;
    const HWND window = ActiveWindowWith(FSteps.front().Id);
    if (!window)
        return;
    // The step is removed before it runs, so ticks inside a modal loop the action opens move on to
    // the next step.
    const TAction action = std::move(FSteps.front().Action);
    FSteps.pop_front();
    action(window);
}

std::string WindowText(HWND window)
{
    std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1);
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return Narrow(text.data());
}

std::string ItemText(HWND dialog, int id)
{
    return WindowText(GetDlgItem(dialog, id));
}

void SetItemText(HWND dialog, int id, const std::string& text)
{
    // The widened temporary lives until the call returns, and the call is synchronous.
    SendDlgItemMessageW(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

void Click(HWND dialog, int id)
{
    // A button of a dialog that is not active may miss the click.
    SetActiveWindow(dialog);
    SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0);
}
