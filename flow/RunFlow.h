#pragma once
// The desktop programs' run, free of any toolkit: one run per start, from the
// two dialogs through the worker to the end of the program. A front end
// draws the windows (IRunView) and relays their events to the handlers
// below, all on the UI thread; the flow decides what each event does in each
// state of the run.
//
// States: Starting (FormShow) -> Asking (the dialogs, window unseen) ->
// Running <-> Paused -> Cancelling (a cancel confirmed during the
// extraction: the window waits for the worker's end) -> Ending. A cancel
// confirmed before the extraction, a refused dialog and the worker's end
// lead to Ending. Background (the tray) is independent of the states.

#include "extract/RunState.h"
#include "extract/UiBridge.h"
#include "extract/Worker.h"
#include "flow/RunView.h"

#include <atomic>
#include <memory>
#include <string>

class TRunFlow : public IWorkerUi {
public:
    explicit TRunFlow(IRunView& view);
    // The worker must not outlive the view it reports to.
    ~TRunFlow() override;
    TRunFlow(const TRunFlow&) = delete;
    TRunFlow& operator=(const TRunFlow&) = delete;

    // The main window's first show: the work folder with the catalogue, the
    // captions, and the start 50 ms later. Raises EVarnholdError when the work
    // folder or the catalogue cannot be made; no catalogue text can be
    // trusted then, so the front end shows the error's own text.
    void FormShow();
    // Sets the main window's captions and the application title from the
    // catalogue written by FormShow.
    void LoadLanguage();

    // The front end's events.
    void TimerTick(TFlowTimer timer);
    void btnPauseClick();
    void btnHideClick();
    // A plain click on the tray icon; other clicks are not relayed.
    void TrayIcon1Click();
    // Every attempt to close the main window: its Cancel button, the title
    // bar, the taskbar. The window never closes by itself: the flow ends the
    // program through IRunView::EndProgram.
    void FormClose();
    // The system asks the program to end (logout, shutdown, a signal): open
    // dialogs are refused, a running worker is cancelled without a question
    // and removes what it made, and the program ends once it has stopped.
    void EndRequested();
    // The handler of WM_EXTRACT_DONE.
    void WMExtractDone(uintptr_t wParam, intptr_t lParam);

    // Where the run stands, for the front ends and the tests.
    enum TState { rsStarting, rsAsking, rsRunning, rsPaused, rsCancelling, rsEnding };
    TState State() const { return FState; }

    TRunSettings Settings;  // ElapsedSeconds, DllFile, PayloadFile, OutputDir, PasswordText, ExeFile
    std::unique_ptr<TThreaEncryptFile> Worker;

    // IWorkerUi, for the worker.
    void Synchronize(const std::function<void()>& work) override;
    void PostExtractDone(TExtractOutcome outcome) override;
    void ShowTotalSize(int64_t totalSize) override;
    TOverwriteChoice AskOverWrite(const std::string& existsFile, const std::string& newFile) override;
    bool AskPassword(std::string& password) override;

private:
    void Timer1Timer();
    void TimerProcessTimer();
    void FinishRun();
    void EndProgram();
    // Brings the window back from the background before it asks or tells.
    void ComeBack();
    std::string TrayTip() const;
    // The worker has placed every file: the figures say so for the last second.
    void ShowRunComplete();

    IRunView& FView;
    TState FState = rsStarting;
    std::string FTitle;            // the window's caption, for the tray tip
    std::string FPercentText = "0%";
    std::string FTimeLeftTip;
    std::string FTimeLeftText = "00:00:00";
    bool FEndWhenWorkerStops = false;  // closed before the extraction: end quietly
    bool FRunOver = false;             // the worker's end has arrived; the window closes by itself
    bool FEnded = false;
    bool FEndRequested = false;        // the system ends the program: no more questions
    std::atomic<TExtractOutcome> FPostedOutcome{TExtractOutcome::eoDone};
    TExtractOutcome FOutcome = TExtractOutcome::eoDone;
};
