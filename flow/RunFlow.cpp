#include "flow/RunFlow.h"

#include "extract/Progress.h"
#include "extract/RunPreparation.h"
#include "extract/WorkFolder.h"
#include "lang/FailureText.h"
#include "lang/LangText.h"
#include "platform/PauseGate.h"
#include "platform/TextTrim.h"

namespace {

constexpr int32_t START_DELAY_MS = 50;
constexpr int32_t PROGRESS_INTERVAL_MS = 1000;
constexpr int32_t END_DELAY_MS = 1000;

}  // namespace

TRunFlow::TRunFlow(IRunView& view) : FView(view) {}

TRunFlow::~TRunFlow()
{
    if (Worker) {
        Worker->Cancel();
        Worker.reset();
    }
}

void TRunFlow::FormShow()
{
    FState = rsStarting;
    PrepareWorkFolder();  // the work folder and the catalogue that LoadLanguage reads
    LoadLanguage();
    Worker.reset();
    Settings.DllFile = LibraryFileIn(g_sWorkDir);
    FView.ShowWindowUnseen();
    SetFlag(g_bCancel, false);
    Settings.ElapsedSeconds = 0;
    FView.StartTimer(TFlowTimer::ftStart, START_DELAY_MS);
}

void TRunFlow::LoadLanguage()
{
    FTitle = LangText("02000800");
    FTimeLeftTip = LangText("02000C02");
    FView.SetText(TMainText::mtWindow, FTitle);
    FView.SetApplicationTitle(LangText("01000000"));
    FView.SetText(TMainText::mtHide, LangText("02000C10"));
    FView.SetText(TMainText::mtPause, LangText("02000C12"));
    FView.SetText(TMainText::mtCancel, LangText("02000710"));
    FView.SetText(TMainText::mtTotalSizeTip, LangText("02000C03"));
    FView.SetText(TMainText::mtSpeedTip, LangText("02000C04"));
    FView.SetText(TMainText::mtTimeUsedTip, LangText("02000C01"));
    FView.SetText(TMainText::mtTimeLeftTip, FTimeLeftTip);
}

void TRunFlow::TimerTick(TFlowTimer timer)
{
    switch (timer) {
    case TFlowTimer::ftStart: Timer1Timer(); break;
    case TFlowTimer::ftProgress: TimerProcessTimer(); break;
    case TFlowTimer::ftEndDelay:
        FView.StopTimer(TFlowTimer::ftEndDelay);
        FinishRun();
        break;
    }
}

void TRunFlow::Timer1Timer()
{
    FView.StopTimer(TFlowTimer::ftStart);
    if (FState != rsStarting)
        return;  // a late tick of the one-shot timer
    FState = rsAsking;
    std::string notice;
    for (;;) {
        const TSetOutputAnswer answer = FView.ShowSetOutput(notice);
        if (FEnded)
            return;  // the system ended the program while the dialog was up
        if (!answer.Accepted) {
            EndProgram();
            return;
        }
        Settings.OutputDir = answer.OutputDir;
        Settings.ExeFile = answer.ExeFile;
        if (!IsBlank(Settings.OutputDir))
            break;
        // A blank output folder: the dialog comes back as the user left it and
        // says why over itself, where the user is looking (the main window is
        // not seen yet).
        notice = LangText("02000881");
    }
    std::string password;
    const bool accepted = FView.ShowPassword(password);
    if (FEnded)
        return;
    if (!accepted) {
        EndProgram();
        return;
    }
    FView.SetText(TMainText::mtPercent, FPercentText);
    FView.SetText(TMainText::mtSpeed, std::string());
    FView.SetText(TMainText::mtFileName, LangText("02000105"));
    FView.ShowWindowSeen();
    Settings.PasswordText = password;
    Worker = std::make_unique<TThreaEncryptFile>(Settings, *this);
    FState = rsRunning;
    FView.StartTimer(TFlowTimer::ftProgress, PROGRESS_INTERVAL_MS);
    FView.SetTaskbarState(TTaskbarState::tsRunning);
    Worker->Resume();
}

void TRunFlow::TimerProcessTimer()
{
    const TProgressTick tick = TimerProcessTick(Settings.ElapsedSeconds, FView.DecimalSeparator());
    if (tick.StopTimer) {
        FView.StopTimer(TFlowTimer::ftProgress);
        return;
    }
    FView.SetText(TMainText::mtTimeUsed, tick.TimeUsed);
    if (tick.Speed)
        FView.SetText(TMainText::mtSpeed, *tick.Speed);
    if (tick.TimeLeft) {
        FTimeLeftText = *tick.TimeLeft;
        FView.SetText(TMainText::mtTimeLeft, FTimeLeftText);
    }
    if (tick.Percent) {
        FPercentText = std::to_string(*tick.Percent) + "%";
        FView.SetBar(*tick.Percent);
        FView.SetText(TMainText::mtPercent, FPercentText);
    }
    FView.SetTrayTip(TrayTip());
}

void TRunFlow::btnPauseClick()
{
    // A cancelled run must reach its end: pausing it would only hold it up.
    if (!Worker || FRunOver || IsSet(g_bCancel))
        return;
    if (FState == rsRunning) {
        Worker->Pause();
        FState = rsPaused;
        FView.SetText(TMainText::mtPause, LangText("02000C13"));
        FView.StopTimer(TFlowTimer::ftProgress);
        FView.SetTaskbarState(TTaskbarState::tsPaused);
    } else if (FState == rsPaused) {
        Worker->Continue();
        FState = rsRunning;
        FView.SetText(TMainText::mtPause, LangText("02000C12"));
        FView.StartTimer(TFlowTimer::ftProgress, PROGRESS_INTERVAL_MS);
        FView.SetTaskbarState(TTaskbarState::tsRunning);
    }
}

void TRunFlow::btnHideClick()
{
    if (FEnded || FEndWhenWorkerStops)
        return;
    FView.SendToBackground(TrayTip());
}

void TRunFlow::TrayIcon1Click()
{
    // A click that arrives after the window went for good brings nothing back.
    if (FEnded || FEndWhenWorkerStops)
        return;
    FView.BringBack();
}

std::string TRunFlow::TrayTip() const
{
    return FTitle + " " + FPercentText + "\n" + FTimeLeftTip + " " + FTimeLeftText;
}

void TRunFlow::ComeBack()
{
    // A question under a tray icon or a minimised window would go unseen.
    // A window closed by a cancel before the extraction stays gone.
    if (!FEndWhenWorkerStops && FView.IsAway())
        FView.BringBack();
}

void TRunFlow::FormClose()
{
    if (FEnded)
        return;
    if (!Worker) {
        // While the dialogs are up (a close from the taskbar) the open dialog
        // is refused, which ends the program as its Cancel does.
        if (FState == rsAsking)
            FView.CloseModalDialogs();
        else
            EndProgram();
        return;
    }
    // In the second between the worker's end and the window's own close there
    // is nothing left to cancel: asking would only put a question over the
    // outcome's message.
    if (FRunOver || FEndWhenWorkerStops)
        return;
    ComeBack();  // a close from the taskbar may come while minimised
    if (!FView.ShowMessage(LangText("02000C30"), TMessageKind::mkQuestion))
        return;
    if (!Worker || FRunOver)
        return;  // the run ended while the question was open
    const bool wasPaused = FState == rsPaused;
    Worker->Cancel();  // also opens a pause, so the cancel is seen at once
    if (IsSet(g_bExtracting)) {
        // The worker stops at its next check and posts its end; the window
        // waits for it. The work folder goes when the window closes: until
        // then the catalogue in it still gives the texts of another close
        // attempt's question.
        FState = rsCancelling;
        if (wasPaused) {
            FView.SetText(TMainText::mtPause, LangText("02000C12"));
            FView.SetTaskbarState(TTaskbarState::tsRunning);
        }
        return;
    }
    // Before the extraction nothing of the user's is touched yet: the window
    // goes at once and the program ends as soon as the worker has stopped.
    FEndWhenWorkerStops = true;
    FState = rsEnding;
    FView.StopTimer(TFlowTimer::ftProgress);
    FView.SetTaskbarState(TTaskbarState::tsNone);
    FView.HideWindowForGood();
}

void TRunFlow::EndRequested()
{
    if (FEnded)
        return;
    FEndRequested = true;
    // A dialog that is up answers as if refused; the worker's overwrite
    // question thereby cancels the run.
    FView.CloseModalDialogs();
    if (!Worker) {
        EndProgram();
        return;
    }
    if (FRunOver) {
        FinishRun();
        return;
    }
    // No question: the system is going. The worker stops at its next check,
    // removes what it made and posts its end, which ends the program.
    Worker->Cancel();
    FEndWhenWorkerStops = true;
    FState = rsEnding;
    FView.StopTimer(TFlowTimer::ftProgress);
    FView.SetTaskbarState(TTaskbarState::tsNone);
    FView.HideWindowForGood();
}

void TRunFlow::WMExtractDone(uintptr_t wParam, intptr_t lParam)
{
    if (FEnded || FRunOver || !Worker)
        return;
    if (wParam == 1)
        FOutcome = FPostedOutcome.load();
    else if (lParam == OutcomeLParam(TExtractOutcome::eoOutputFolderFailed))
        FOutcome = TExtractOutcome::eoOutputFolderFailed;
    else if (lParam == OutcomeLParam(TExtractOutcome::eoWrongPassword))
        FOutcome = TExtractOutcome::eoWrongPassword;
    else
        FOutcome = TExtractOutcome::eoFailed;
    FRunOver = true;
    FState = rsEnding;
    FView.StopTimer(TFlowTimer::ftProgress);
    if (FOutcome == TExtractOutcome::eoDone)
        ShowRunComplete();
    // A refused password ends the program as a refused dialog does.
    if (FOutcome == TExtractOutcome::eoPasswordRefused)
        FEndWhenWorkerStops = true;
    if (FEndWhenWorkerStops) {
        FinishRun();
        return;
    }
    FView.StartTimer(TFlowTimer::ftEndDelay, END_DELAY_MS);
}

void TRunFlow::ShowRunComplete()
{
    // The last tick may have come long before the last file: without this
    // a run that succeeded would vanish at 79 % and look like a crash.
    FPercentText = "100%";
    FTimeLeftText = SecondsToText(0);
    FView.SetBar(100);
    FView.SetText(TMainText::mtPercent, FPercentText);
    FView.SetText(TMainText::mtTimeLeft, FTimeLeftText);
    FView.SetTrayTip(TrayTip());
}

void TRunFlow::FinishRun()
{
    if (FEnded)
        return;
    std::string message;
    if (FOutcome == TExtractOutcome::eoOutputFolderFailed)
        message = ReplacePlaceholder(LangText("02000603"), TrimText(Settings.OutputDir, " \t\r\n\v\f"));
    else if (FOutcome == TExtractOutcome::eoWrongPassword)
        message = LangText("02000B10");
    else if (FOutcome == TExtractOutcome::eoFailed && Worker)
        message = FailureText(Worker->Failure());
    FView.SetTaskbarState(TTaskbarState::tsNone);
    if (!message.empty() && !FEndRequested) {
        // The program ends when the message is answered, so it must be seen.
        ComeBack();
        FView.ShowMessage(message, TMessageKind::mkWarning);
    }
    Worker.reset();
    EndProgram();
}

void TRunFlow::EndProgram()
{
    if (FEnded)
        return;
    FEnded = true;
    FState = rsEnding;
    FView.StopTimer(TFlowTimer::ftStart);
    FView.StopTimer(TFlowTimer::ftProgress);
    FView.StopTimer(TFlowTimer::ftEndDelay);
    DeleteFolderTree(g_sWorkDir);
    FView.EndProgram();
}

void TRunFlow::Synchronize(const std::function<void()>& work)
{
    FView.Synchronize(work);
}

void TRunFlow::PostExtractDone(TExtractOutcome outcome)
{
    FPostedOutcome.store(outcome);
    FView.PostExtractDone(OutcomeWParam(outcome), OutcomeLParam(outcome));
}

void TRunFlow::ShowTotalSize(int64_t totalSize)
{
    FView.SetText(TMainText::mtTotalSize, SizeToText(totalSize, FView.DecimalSeparator()));
}

TOverwriteChoice TRunFlow::AskOverWrite(const std::string& existsFile, const std::string& newFile)
{
    // The run waits for this answer.
    ComeBack();
    return FView.ShowOverWrite(existsFile, newFile);
}

bool TRunFlow::AskPassword(std::string& password)
{
    return FView.ShowPassword(password);
}
