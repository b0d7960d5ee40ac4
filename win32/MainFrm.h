#pragma once
// The main window: it draws the run's progress, runs the run's timers and
// relays every event to the shared run flow, which decides what each does.
// It is a modeless dialog made from its template, on the taskbar, fully
// transparent while the first dialogs are up.

#include "flow/RunFlow.h"
#include "flow/RunView.h"

#include <windows.h>
#include <shobjidl.h>

#include <atomic>
#include <memory>
#include <string>

class TfrmSetOutput;
class TfrmPassword;

// The main window's private messages.
constexpr UINT WM_SYNCHRONIZE = WM_APP + 1;  // lParam: the work to run, the worker waits
constexpr UINT WM_TRAYICON = WM_APP + 2;     // the tray icon's mouse events, in lParam
constexpr UINT WM_TRAYCLICK = WM_APP + 3;    // a plain click on the tray icon, after its own event

class TfrmMain : public IRunView {
public:
    TfrmMain(TfrmSetOutput& setOutput, TfrmPassword& password);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // Makes the window (not shown yet) and the run flow over it.
    void Create();
    // What the program's command line names: the executable the first
    // dialog starts with, or an address the run refuses over that dialog.
    // After Create, before FormShow.
    void UseCommandLine(const wchar_t* commandLine);
    // The flow's first show; false when it failed, after telling the user.
    bool FormShow();
    HWND Handle() const { return FHandle.load(); }
    TRunFlow& Flow() { return *FFlow; }
    // Whether the tray icon is up.
    bool InTray() const { return FInTray; }

    // The program's message loop; returns when the main window is gone.
    static int RunMessageLoop(HWND mainWindow);

    // IRunView
    void SetText(TMainText control, const std::string& text) override;
    void SetApplicationTitle(const std::string& title) override;
    void SetBar(int32_t percent) override;
    void SetTaskbarState(TTaskbarState state) override;
    std::string DecimalSeparator() override;
    void StartTimer(TFlowTimer timer, int32_t milliseconds) override;
    void StopTimer(TFlowTimer timer) override;
    void ShowWindowUnseen() override;
    void ShowWindowSeen() override;
    void HideWindowForGood() override;
    void SendToBackground(const std::string& tip) override;
    void BringBack() override;
    bool IsAway() override;
    void SetTrayTip(const std::string& tip) override;
    TSetOutputAnswer ShowSetOutput(const std::string& notice) override;
    bool ShowPassword(std::string& password) override;
    TOverwriteChoice ShowOverWrite(const std::string& existsFile, const std::string& newFile) override;
    bool ShowMessage(const std::string& text, TMessageKind kind) override;
    void CloseModalDialogs() override;
    void EndProgram() override;
    void Synchronize(const std::function<void()>& work) override;
    void PostExtractDone(uintptr_t wParam, intptr_t lParam) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void TrayIconEvent(UINT mouseMessage);
    // The system's session ends: the run ends, cleanly, before this returns.
    void EndSession();
    bool AddTrayIcon();
    void RemoveTrayIcon();
    void ShowTaskbarProgress();

    TfrmSetOutput& FSetOutput;
    TfrmPassword& FPassword;
    // Read by the worker's thread to reach the window; null once it is gone.
    std::atomic<HWND> FHandle{nullptr};
    DWORD FUiThread = 0;
    HICON FIcon = nullptr;
    HICON FSmallIcon = nullptr;
    bool FInTray = false;
    bool FSetOutputShown = false;
    std::wstring FTrayTip;
    UINT FTaskbarCreated = 0;
    UINT FTaskbarButtonCreated = 0;
    ITaskbarList3* FTaskbar = nullptr;
    TTaskbarState FTaskbarState = TTaskbarState::tsNone;
    int32_t FPercent = 0;
    // Last: the flow goes first, and with it a worker that still reports here.
    std::unique_ptr<TRunFlow> FFlow;
};
