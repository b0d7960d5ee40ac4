#pragma once
// Acts on the program's windows the way a user would, from a timer of the
// UI thread, so that it runs inside whatever modal loop is up: it waits for
// each window a step expects (the enabled, visible window of this thread
// that holds the step's control) and acts on it through window messages.

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// The text control of a message box, on Windows and under Wine alike.
constexpr int MESSAGE_BOX_TEXT = 0xFFFF;

class TWindowDriver {
public:
    using TAction = std::function<void(HWND)>;

    TWindowDriver();
    ~TWindowDriver();
    TWindowDriver(const TWindowDriver&) = delete;
    TWindowDriver& operator=(const TWindowDriver&) = delete;

    // Acts on the next window that holds control `id`.
    void Then(int id, TAction action);
    // Answers the next message box with `button` (IDOK, IDCANCEL), keeping
    // its text and caption.
    void ThenMessage(int button);

    bool Done() const { return FSteps.empty(); }
    std::vector<std::string> Messages;
    std::vector<std::string> Captions;

    // The enabled, visible top-level window of this thread that holds `id`.
    static HWND ActiveWindowWith(int id);

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Step();

    struct TStep {
        int Id;
        TAction Action;
    };
    std::deque<TStep> FSteps;
    UINT_PTR FTimer = 0;
};

// For a test that makes the main window outside a run: the window's end asks
// the message loop to end, which is not the next test's loops to do.
struct TQuitAfter {
    TQuitAfter() = default;
    TQuitAfter(const TQuitAfter&) = delete;
    TQuitAfter& operator=(const TQuitAfter&) = delete;
    ~TQuitAfter()
    {
        MSG message;
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
};

std::string WindowText(HWND window);
std::string ItemText(HWND dialog, int id);
void SetItemText(HWND dialog, int id, const std::string& text);
// A click as the button's own BM_CLICK gives it.
void Click(HWND dialog, int id);
