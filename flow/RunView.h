#pragma once
// What the run flow asks of a desktop front end. The front end owns the
// windows, the timers, the tray icon and the message loop; the flow decides
// what happens and when. Everything here is called on the UI thread, except
// Synchronize and PostExtractDone, which the worker calls from its own.

#include "extract/OverwriteChoice.h"

#include <cstdint>
#include <functional>
#include <string>

// The controls of the main window whose text the flow sets.
enum class TMainText {
    mtWindow,         // the window's caption
    mtFileName,       // the status line
    mtPercent,
    mtTotalSizeTip,
    mtTotalSize,
    mtTimeUsedTip,
    mtTimeUsed,
    mtSpeedTip,
    mtSpeed,
    mtTimeLeftTip,
    mtTimeLeft,
    mtHide,           // the buttons
    mtPause,
    mtCancel,
};

enum class TFlowTimer {
    ftStart,     // one-shot, 50 ms after the show: the dialogs, then the worker
    ftProgress,  // every second: the progress figures
    ftEndDelay,  // one-shot, one second after the worker's end
};

enum class TMessageKind { mkInformation, mkQuestion, mkWarning };

// What the taskbar button shows of the run, where the system can show it.
enum class TTaskbarState { tsNone, tsRunning, tsPaused };

struct TSetOutputAnswer {
    bool Accepted = false;
    std::string ExeFile;
    std::string OutputDir;
};

class IRunView {
public:
    virtual ~IRunView() = default;

    // Texts of the main window, the application title (the caption of
    // every message box) and the bar.
    virtual void SetText(TMainText control, const std::string& text) = 0;
    virtual void SetApplicationTitle(const std::string& title) = 0;
    virtual void SetBar(int32_t percent) = 0;
    virtual void SetTaskbarState(TTaskbarState state) = 0;
    // The user's decimal separator, for the sizes.
    virtual std::string DecimalSeparator() = 0;

    virtual void StartTimer(TFlowTimer timer, int32_t milliseconds) = 0;
    virtual void StopTimer(TFlowTimer timer) = 0;

    // The main window while the dialogs are up: it exists (on the taskbar
    // where the system has one) but nobody sees it.
    virtual void ShowWindowUnseen() = 0;
    // The run starts: the window is seen, centred on the screen.
    virtual void ShowWindowSeen() = 0;
    // The window leaves the screen for good (a cancel before the extraction:
    // the program ends as soon as the worker has stopped).
    virtual void HideWindowForGood() = 0;

    // Background: the tray icon with `tip` and no window; or, where there is
    // no tray, the window minimised. BringBack undoes either and puts the
    // window in front. IsAway: hidden in the tray or minimised.
    virtual void SendToBackground(const std::string& tip) = 0;
    virtual void BringBack() = 0;
    virtual bool IsAway() = 0;
    virtual void SetTrayTip(const std::string& tip) = 0;

    // The modal dialogs. ShowSetOutput: `notice`, when not empty, is shown as
    // an information message over the dialog as soon as it is up, and the
    // dialog keeps its fields as the user left them.
    virtual TSetOutputAnswer ShowSetOutput(const std::string& notice) = 0;
    // True with the typed password, false when the dialog was refused.
    virtual bool ShowPassword(std::string& password) = 0;
    virtual TOverwriteChoice ShowOverWrite(const std::string& existsFile, const std::string& newFile) = 0;
    // A message box over the main window with the application title as its
    // caption: OK alone, or OK and Cancel for a question. True for OK.
    virtual bool ShowMessage(const std::string& text, TMessageKind kind) = 0;

    // The system ends the program: every modal dialog that is up closes as if
    // refused (the overwrite question answers ocCancel).
    virtual void CloseModalDialogs() = 0;

    // The run is over: close the main window for good and end the message loop.
    virtual void EndProgram() = 0;

    // For the worker's thread: runs `work` on the UI thread and returns when
    // it has run; posts WM_EXTRACT_DONE with the two numbers to the main
    // window, whose handler hands them to TRunFlow::WMExtractDone.
    virtual void Synchronize(const std::function<void()>& work) = 0;
    virtual void PostExtractDone(uintptr_t wParam, intptr_t lParam) = 0;
};
