// The desktop programs' run flow without any toolkit: a recording front end,
// the real worker and real protected executables. Each row starts a run, brings
// it to a state, sends one event and compares what the flow asked of the front
// end with what a person must see.

#include "flow/RecordingView.h"
#include "flow/RunFlow.h"

#include "extract/RunState.h"
#include "extract/WorkFolder.h"
#include "lang/LangText.h"
#include "platform/Paths.h"
#include "platform/PauseGate.h"
#include "platform/TempFolder.h"
#include "support/PayloadBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The catalogue of the tests' language, written where the run's end does not
// remove it.
std::string g_sCatalogue;

// A "{key}" in an expected call stands for that catalogue text.
std::string WithTexts(std::string call)
{
    // Replaces each "{key}" with the Main section's text for that key from the test catalogue;
    // open then moves past the inserted text, so a brace inside a catalogue text is not read as
    // another key. Example: "SetText pause {02000C12}" becomes "SetText pause " followed by that
    // key's text.
    for (size_t open = call.find('{'); open != std::string::npos; open = call.find('{', open)) {
        const size_t close = call.find('}', open);
        const std::string text = GetLangText(g_sCatalogue, "Main", call.substr(open + 1, close - open - 1));
        call.replace(open, close - open + 1, text);
        open += text.size();
    }
    return call;
}

// Applies the single-call form to every expected line, keeping their order, so a whole expected
// sequence can be written with keys.
std::vector<std::string> WithTexts(const std::vector<std::string>& calls)
{
    std::vector<std::string> result;
    for (const std::string& call : calls)
        result.push_back(WithTexts(call));
    return result;
}

class RunFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears run state a previous test may have left, and opens the worker's gate in case an
        // earlier test left it paused.
        ResetRunState();
        WorkerPauseGate().Resume();
        SetEnvironment("LC_ALL", "C");
        Temp = Scratch / "tmp/";
        ForceDirectories(Temp);
        // Sets the variable named by TEMP_FOLDER_VARIABLE to the scratch tmp folder; TearDown
        // clears it again.
        SetEnvironment(TEMP_FOLDER_VARIABLE, Temp);
        // Out is not created here: tests that need it to exist create it themselves, and the
        // refused-dialog tests check that it is never made.
        Out = Scratch / "out/";
        g_sCatalogue = Scratch / "catalogue.txt";
        WriteLanguageFile(g_sCatalogue);
        // The view forwards ticks and posted ends to this flow, so this must be set before
        // anything is ticked or pumped.
        View.Flow = &Flow;
        TPayloadSpec spec;
        spec.Files = {{"a.txt", "alpha"}, {"docs/b.txt", "bravo"}};
        // Two small files, one in a subfolder, make the default payload; tests that need a long
        // run replace Exe through UseBigPayload.
        Exe = BuildProtectedExecutable(Scratch / "small/", spec);
    }

    void TearDown() override
    {
        // The gate is opened before the cancel, so a worker held at it can go on and notice the
        // cancel instead of blocking the reset below.
        WorkerPauseGate().Resume();
        if (Flow.Worker) {
            Flow.Worker->Cancel();
            // A worker waiting for the UI thread gets it until it has ended.
            View.PumpUntil([&] { return View.Posted.load(); }, 30);
            // Reached once the end has been posted, or after 30 seconds without it.
            Flow.Worker.reset();
        }
        // Removes a work folder the run left behind, for example when a test failed before the
        // end.
        if (!g_sWorkDir.empty())
            DeleteFolderTree(g_sWorkDir);
        SetEnvironment(TEMP_FOLDER_VARIABLE, "");
        SetEnvironment("LC_ALL", "");
        ResetRunState();
    }

    // Four files of 8 MiB, stored: a run long enough to act on.
    void UseBigPayload()
    {
        Exe = BuildProtectedExecutable(Scratch / "big/", LongRunSpec());
    }

    // FormShow and the start timer's tick, with both dialogs answered.
    void StartRun(const std::string& password = "Secret pw")
    {
        // The answers are queued first: FormShow only shows the window unseen and starts the start
        // timer, and both dialogs are asked in that timer's tick, which takes them from the
        // script.
        View.SetOutputAnswers.push_back({true, Exe, Out});
        View.PasswordAnswers.push_back(password);
        Flow.FormShow();
        // Copied here so tests can check, after the end, that this run's own work folder is gone.
        WorkFolder = g_sWorkDir;
        View.Tick(TFlowTimer::ftStart);
    }

    // The worker held at its gate before the copy is done.
    void StartFrozenInTheCopy()
    {
        UseBigPayload();
        // The gate is closed while the password dialog is up, after the source dialog is answered
        // and before the tick goes on to start the worker, so the worker is held from its first
        // step.
        View.WhileModal = [](const std::string& call) {
            if (call == "ShowPassword")
                WorkerPauseGate().Pause();
        };
        StartRun();
        // Cleared so that later dialogs in the test are not affected.
        View.WhileModal = nullptr;
    }

    // The worker held at its gate once files have reached the output folder.
    void StartFrozenInTheExtraction()
    {
        StartFrozenInTheCopy();
        // Lets the worker go in 1 ms steps, running its synchronous calls between them, until it
        // is both extracting and writing below Out; each pass ends with the gate closed again, so
        // the loop leaves the worker held.
        while (!IsSet(g_bExtracting) || !WritingBelow(Out)) {
            WorkerPauseGate().Resume();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            View.PumpPending();  // the worker's synchronous calls
            WorkerPauseGate().Pause();
        }
    }

    // Lets the run go on to the end of the program; true when it ended.
    bool RunToTheEnd()
    {
        // A run the flow has paused is left paused; otherwise the gate is opened so the worker can
        // go on.
        if (Flow.State() != TRunFlow::rsPaused)
            WorkerPauseGate().Resume();
        // Pumps until the flow has either ended the program at once or started the end delay;
        // ticking the delay then ends it, as the rows where "StopTimer end delay" comes before
        // "EndProgram" show.
        if (!View.PumpUntil([&] { return View.Ended || View.RunningTimers.count(TFlowTimer::ftEndDelay); }))
            return false;
        View.Tick(TFlowTimer::ftEndDelay);
        return View.Ended;
    }

    TScratchFolder Scratch;
    std::string Temp, Out, Exe, WorkFolder;
    TRecordingView View;
    // Declared after View, so the flow is built with a view that already exists and is destroyed
    // before it.
    TRunFlow Flow{View};
};

TEST_F(RunFlow, StartUpAsksBothDialogsThenShowsTheWindowAndStartsTheWorker)
{
    View.SetOutputAnswers.push_back({true, Exe, Out});
    View.PasswordAnswers.push_back("Secret pw");
    Flow.FormShow();
    // FormShow alone sets the captions, shows the window unseen and starts the 50 ms start timer;
    // no dialog is asked yet.
    EXPECT_EQ(View.Calls, WithTexts({"SetApplicationTitle {01000000}", "SetText pause {02000C12}", "ShowWindowUnseen",
                                     "StartTimer start 50"}));
    EXPECT_EQ(View.Texts[TMainText::mtWindow], LangText("02000800"));
    EXPECT_EQ(View.Texts[TMainText::mtPause], LangText("02000C12"));
    EXPECT_EQ(View.Texts[TMainText::mtTimeLeftTip], LangText("02000C02"));
    EXPECT_TRUE(DirectoryExists(g_sWorkDir));
    const size_t shown = View.Calls.size();
    // Closed before the tick, so the worker the tick starts cannot get ahead of the checks below.
    WorkerPauseGate().Pause();
    View.Tick(TFlowTimer::ftStart);
    // The tick stops its own timer first, so it cannot fire again while the dialogs are up, and
    // asks both dialogs before the window is seen.
    EXPECT_EQ(View.CallsSince(shown), WithTexts({"StopTimer start", "ShowSetOutput", "ShowPassword", "ShowWindowSeen",
                                                 "StartTimer progress 1000", "SetTaskbarState running"}));
    EXPECT_EQ(View.Texts[TMainText::mtPercent], "0%");
    EXPECT_EQ(View.Texts[TMainText::mtFileName], LangText("02000105"));
    EXPECT_EQ(Flow.Settings.ExeFile, Exe);
    EXPECT_EQ(Flow.Settings.OutputDir, Out);
    EXPECT_EQ(Flow.Settings.PasswordText, "Secret pw");
    EXPECT_EQ(Flow.State(), TRunFlow::rsRunning);
    ASSERT_NE(Flow.Worker, nullptr);
}

// How a run ends: what the flow asks after the worker's end message, and what
// is left on disk.
struct TEndingRow {
    const char* Name;
    std::string Password;
    bool Conflict;  // a file of the archive exists already
    std::vector<TOverwriteChoice> Answers;
    std::vector<std::string> AfterEndMessage;  // up to and with the end of the program
    std::vector<std::string> FilesAfter;
};

class RunFlowEnding : public RunFlow, public ::testing::WithParamInterface<TEndingRow> {};

TEST_P(RunFlowEnding, EndsAsAPersonMustSeeIt)
{
    const TEndingRow& row = GetParam();
    // A file named like the archive's a.txt, with other content, makes the worker ask the
    // overwrite question.
    if (row.Conflict) {
        ForceDirectories(Out);
        WriteTextFile(Out + "a.txt", "mine");
    }
    View.OverWriteAnswers.assign(row.Answers.begin(), row.Answers.end());
    StartRun(row.Password);
    const size_t started = View.Calls.size();
    ASSERT_TRUE(RunToTheEnd());
    std::vector<std::string> calls = View.CallsSince(started);
    // The overwrite questions come before the end message.
    std::vector<std::string> questions;
    // Splits off the leading ShowOverWrite lines; the count check then shows one question per
    // scripted answer, and the rest must match the row from the worker's end message on.
    while (!calls.empty() && calls.front().rfind("ShowOverWrite ", 0) == 0) {
        questions.push_back(calls.front());
        calls.erase(calls.begin());
    }
    EXPECT_EQ(questions.size(), row.Answers.size());
    EXPECT_EQ(calls, WithTexts(row.AfterEndMessage));
    EXPECT_EQ(ListFiles(Out), row.FilesAfter);
    // Comparing with "mine" tells whether the user's file was kept: only ocYes replaces it, while
    // ocRename keeps it and puts the archive's copy in a(1).txt, as FilesAfter shows.
    if (row.Conflict && !row.Answers.empty()) {
        const bool replaced = row.Answers.front() == ocYes;
        EXPECT_EQ(ReadWholeFile(Out + "a.txt") == "mine", !replaced);
    }
    // However the run ended, its work folder is removed and the flow has released the worker.
    EXPECT_FALSE(DirectoryExists(WorkFolder));
    EXPECT_TRUE(ListWorkFolders().empty());
    EXPECT_EQ(Flow.Worker, nullptr);
}

// In these rows WM_EXTRACT_DONE is recorded as "1 0" for every run that went on to its end and as
// "0 2" for the wrong password, the only row with a message before EndProgram.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RunFlowEnding,
    ::testing::Values(
        TEndingRow{"Success",
                   "Secret pw",
                   false,
                   {},
                   {"WM_EXTRACT_DONE 1 0", "StopTimer progress", "SetBar 100", "StartTimer end delay 1000",
                    "StopTimer end delay", "SetTaskbarState none", "EndProgram"},
                   {"a.txt", "docs/b.txt"}},
        TEndingRow{"WrongPassword",
                   "not the password",
                   false,
                   {},
                   {"WM_EXTRACT_DONE 0 2", "StopTimer progress", "StartTimer end delay 1000", "StopTimer end delay",
                    "SetTaskbarState none", "ShowMessage warning {02000B10}", "EndProgram"},
                   {}},
        TEndingRow{"ConflictReplaced",
                   "Secret pw",
                   true,
                   {ocYes},
                   {"WM_EXTRACT_DONE 1 0", "StopTimer progress", "SetBar 100", "StartTimer end delay 1000",
                    "StopTimer end delay", "SetTaskbarState none", "EndProgram"},
                   {"a.txt", "docs/b.txt"}},
        TEndingRow{"ConflictSkipped",
                   "Secret pw",
                   true,
                   {ocNo},
                   {"WM_EXTRACT_DONE 1 0", "StopTimer progress", "SetBar 100", "StartTimer end delay 1000",
                    "StopTimer end delay", "SetTaskbarState none", "EndProgram"},
                   {"a.txt", "docs/b.txt"}},
        TEndingRow{"ConflictRenamed",
                   "Secret pw",
                   true,
                   {ocRename},
                   {"WM_EXTRACT_DONE 1 0", "StopTimer progress", "SetBar 100", "StartTimer end delay 1000",
                    "StopTimer end delay", "SetTaskbarState none", "EndProgram"},
                   {"a(1).txt", "a.txt", "docs/b.txt"}},
        // Cancel in the overwrite question stops the run: no message, no 100 %.
        TEndingRow{"ConflictCancelled",
                   "Secret pw",
                   true,
                   {ocCancel},
                   {"WM_EXTRACT_DONE 1 0", "StopTimer progress", "StartTimer end delay 1000", "StopTimer end delay",
                    "SetTaskbarState none", "EndProgram"},
                   {"a.txt"}}),
    [](const ::testing::TestParamInfo<TEndingRow>& info) { return std::string(info.param.Name); });

// One event in one state of a running run: what the flow asks at once, the
// state it leaves, and whether the files still arrive.
enum TStartState { ssCopying, ssExtracting, ssPausedInTheCopy, ssPausedInTheExtraction, ssInTheBackground };
enum TEvent { evPause, evHide, evTrayClick, evCloseAnsweredOk, evCloseAnsweredCancel, evEndRequested };

struct TEventRow {
    const char* Name;
    TStartState Start;
    TEvent Event;
    std::vector<std::string> Expected;
    TRunFlow::TState After;
    bool FilesArrive;  // all four files are delivered in the end
};

class RunFlowEvent : public RunFlow, public ::testing::WithParamInterface<TEventRow> {};

TEST_P(RunFlowEvent, AsksTheFrontEndForWhatAPersonMustSee)
{
    const TEventRow& row = GetParam();
    // Rows that start in the extraction freeze once files reach Out; all other rows freeze before
    // the copy is done.
    const bool inExtraction = row.Start == ssExtracting || row.Start == ssPausedInTheExtraction;
    if (inExtraction)
        StartFrozenInTheExtraction();
    else
        StartFrozenInTheCopy();
    // The pause or hide that sets up the start state comes before `before` is taken, so only the
    // calls caused by the event itself are compared.
    if (row.Start == ssPausedInTheCopy || row.Start == ssPausedInTheExtraction)
        Flow.btnPauseClick();
    if (row.Start == ssInTheBackground)
        Flow.btnHideClick();
    const size_t before = View.Calls.size();
    switch (row.Event) {
    case evPause: Flow.btnPauseClick(); break;
    case evHide: Flow.btnHideClick(); break;
    case evTrayClick: Flow.TrayIcon1Click(); break;
    case evCloseAnsweredOk:
        View.MessageAnswers.push_back(true);
        Flow.FormClose();
        break;
    case evCloseAnsweredCancel:
        View.MessageAnswers.push_back(false);
        Flow.FormClose();
        break;
    case evEndRequested: Flow.EndRequested(); break;
    }
    EXPECT_EQ(View.CallsSince(before), WithTexts(row.Expected));
    EXPECT_EQ(Flow.State(), row.After);

    // The run goes on to its end; a paused run needs Continue.
    if (Flow.State() == TRunFlow::rsPaused)
        Flow.btnPauseClick();
    const size_t event = View.Calls.size();
    ASSERT_TRUE(RunToTheEnd());
    bool messageAtTheEnd = false;
    for (const std::string& call : View.CallsSince(event))
        messageAtTheEnd = messageAtTheEnd || call.rfind("ShowMessage", 0) == 0;
    EXPECT_FALSE(messageAtTheEnd) << "no row ends in a failure";
    // FilesArrive is false where the run was cancelled or ended early; then fewer than four files
    // exist, and the loop below checks that each one present is whole, 8 * 1024 * 1024 = 8388608
    // bytes.
    EXPECT_EQ(ListFiles(Out).size() == 4, row.FilesArrive);
    for (const std::string& path : ListFiles(Out))
        EXPECT_EQ(FileSizeOf(Out + path), 8 * 1024 * 1024) << path << " is half written";
    EXPECT_FALSE(DirectoryExists(WorkFolder));
    EXPECT_TRUE(ListWorkFolders().empty());
}

// The tray tip while frozen: the window text with 0%, then the time-left text with 00:00:00; the
// keys are replaced when WithTexts is applied to a row's expected calls.
const std::string TIP = "{02000800} 0%\n{02000C02} 00:00:00";

INSTANTIATE_TEST_SUITE_P(
    States, RunFlowEvent,
    ::testing::Values(
        TEventRow{"PauseWhileRunning", ssCopying, evPause,
                  {"SetText pause {02000C13}", "StopTimer progress", "SetTaskbarState paused"},
                  TRunFlow::rsPaused, true},
        TEventRow{"ContinueWhilePaused", ssPausedInTheCopy, evPause,
                  {"SetText pause {02000C12}", "StartTimer progress 1000", "SetTaskbarState running"},
                  TRunFlow::rsRunning, true},
        TEventRow{"BackgroundWhileRunning", ssCopying, evHide, {"SendToBackground " + TIP}, TRunFlow::rsRunning,
                  true},
        TEventRow{"BackgroundWhilePaused", ssPausedInTheCopy, evHide, {"SendToBackground " + TIP},
                  TRunFlow::rsPaused, true},
        TEventRow{"TrayClickBringsTheWindowBack", ssInTheBackground, evTrayClick, {"BringBack"},
                  TRunFlow::rsRunning, true},
        TEventRow{"CloseRefusedInTheCopyGoesOn", ssCopying, evCloseAnsweredCancel,
                  {"ShowMessage question {02000C30}"}, TRunFlow::rsRunning, true},
        TEventRow{"CloseRefusedInTheBackgroundComesBackFirst", ssInTheBackground, evCloseAnsweredCancel,
                  {"BringBack", "ShowMessage question {02000C30}"}, TRunFlow::rsRunning, true},
        // Before the extraction nothing of the user's is touched: the window
        // goes at once and the program ends when the worker has stopped.
        TEventRow{"CloseConfirmedInTheCopyEndsAtOnce", ssCopying, evCloseAnsweredOk,
                  {"ShowMessage question {02000C30}", "StopTimer progress", "SetTaskbarState none",
                   "HideWindowForGood"},
                  TRunFlow::rsEnding, false},
        TEventRow{"CloseConfirmedInTheExtractionWaitsForTheWorker", ssExtracting, evCloseAnsweredOk,
                  {"ShowMessage question {02000C30}"}, TRunFlow::rsCancelling, false},
        // Paused: the cancel opens the pause, so the worker stops without Continue.
        TEventRow{"CloseConfirmedWhilePausedStopsAtOnce", ssPausedInTheExtraction, evCloseAnsweredOk,
                  {"ShowMessage question {02000C30}", "SetText pause {02000C12}", "SetTaskbarState running"},
                  TRunFlow::rsCancelling, false},
        TEventRow{"CloseConfirmedWhilePausedInTheCopy", ssPausedInTheCopy, evCloseAnsweredOk,
                  {"ShowMessage question {02000C30}", "SetTaskbarState none", "HideWindowForGood"},
                  TRunFlow::rsEnding, false},
        // The system ends the program: no question, nothing half written.
        TEventRow{"EndRequestedInTheExtraction", ssExtracting, evEndRequested,
                  {"CloseModalDialogs", "StopTimer progress", "SetTaskbarState none", "HideWindowForGood"},
                  TRunFlow::rsEnding, false},
        TEventRow{"EndRequestedWhilePaused", ssPausedInTheCopy, evEndRequested,
                  {"CloseModalDialogs", "SetTaskbarState none", "HideWindowForGood"}, TRunFlow::rsEnding, false}),
    [](const ::testing::TestParamInfo<TEventRow>& info) { return std::string(info.param.Name); });

TEST_F(RunFlow, RefusedDialogsEndTheProgramQuietly)
{
    // Pass 0 refuses the source and output dialog, pass 1 the password dialog; either way the
    // program ends without the window being seen, the work folder made by FormShow is removed and
    // no output folder is made.
    for (int refused = 0; refused < 2; ++refused) {
        SCOPED_TRACE(refused == 0 ? "source and output dialog" : "password dialog");
        TRecordingView view;
        TRunFlow flow(view);
        view.Flow = &flow;
        // Only the second pass answers the first dialog; in the first pass the empty script makes
        // it refuse.
        if (refused == 1)
            view.SetOutputAnswers.push_back({true, Exe, Out});
        flow.FormShow();
        const std::string workFolder = g_sWorkDir;
        const size_t shown = view.Calls.size();
        flow.TimerTick(TFlowTimer::ftStart);
        std::vector<std::string> expected = {"StopTimer start", "ShowSetOutput"};
        if (refused == 1)
            expected.push_back("ShowPassword");
        expected.push_back("EndProgram");
        EXPECT_EQ(view.CallsSince(shown), expected);
        EXPECT_FALSE(DirectoryExists(workFolder));
        EXPECT_EQ(flow.Worker, nullptr);
        EXPECT_FALSE(DirectoryExists(Out));
        // Each pass builds its own view and flow, and the shared run state is cleared before the
        // next one.
        ResetRunState();
    }
}

// Whatever the source and output dialog must say is said over the dialog
// itself, where the user is looking (the main window is not seen yet).
TEST_F(RunFlow, TheSourceDialogSaysWhatIsWrongOverItself)
{
    // An address ReadExeArgument refuses: a file address of another computer.
    const std::string address = "file://server/share/protected.exe";
    struct TRow {
        const char* Name;
        std::string RefusedAddress;
        std::vector<TSetOutputAnswer> Answers;
        std::vector<std::string> Expected;
    };
    // First row: "  \t " counts as a blank output folder, so the dialog is shown again with notice
    // 02000881, and the second answer's false first field ends the program. Second row: the
    // refused address fills the notice's placeholder at the first showing, and the second showing
    // carries only the blank-folder notice.
    const TRow rows[] = {
        {"a blank output folder asks again with the reason",
         "",
         {{true, Exe, "  \t "}, {false, Exe, ""}},
         WithTexts({"StopTimer start", "ShowSetOutput", "ShowSetOutput {02000881}", "EndProgram"})},
        {"a refused address is told at the first showing only",
         address,
         {{true, Exe, ""}, {false, Exe, ""}},
         {"StopTimer start", "ShowSetOutput " + ReplacePlaceholder(WithTexts("{02000D02}"), address),
          WithTexts("ShowSetOutput {02000881}"), "EndProgram"}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TRecordingView view;
        TRunFlow flow(view);
        view.Flow = &flow;
        view.SetOutputAnswers.assign(row.Answers.begin(), row.Answers.end());
        // Handed to the flow before FormShow, so the first showing of the dialog carries it.
        if (!row.RefusedAddress.empty())
            flow.RefuseExeArgument(row.RefusedAddress);
        flow.FormShow();
        const size_t shown = view.Calls.size();
        flow.TimerTick(TFlowTimer::ftStart);
        EXPECT_EQ(view.CallsSince(shown), row.Expected);
        ResetRunState();
    }
}

TEST_F(RunFlow, TheSystemEndingTheProgramWhileADialogIsUpEndsIt)
{
    // EndRequested arrives while the source dialog is up; its CloseModalDialogs sets the close
    // flag after Modal cleared it, so the dialog refuses, the scripted answer is never taken and
    // the program ends.
    View.WhileModal = [&](const std::string& call) {
        if (call == "ShowSetOutput")
            Flow.EndRequested();
    };
    View.SetOutputAnswers.push_back({true, Exe, Out});  // never taken: the dialog is closed
    Flow.FormShow();
    const std::string workFolder = g_sWorkDir;
    const size_t shown = View.Calls.size();
    Flow.TimerTick(TFlowTimer::ftStart);
    EXPECT_EQ(View.CallsSince(shown), (std::vector<std::string>{"StopTimer start", "ShowSetOutput",
                                                                "CloseModalDialogs", "EndProgram"}));
    EXPECT_FALSE(DirectoryExists(workFolder));
    EXPECT_FALSE(DirectoryExists(Out));
}

TEST_F(RunFlow, AQuestionInTheBackgroundBringsTheWindowBackFirst)
{
    // A conflicting a.txt makes the worker ask a question while the window is away, and the flow
    // must bring the window back before asking.
    ForceDirectories(Out);
    WriteTextFile(Out + "a.txt", "mine");
    View.OverWriteAnswers.push_back(ocNo);
    View.WhileModal = [&](const std::string& call) {
        if (call == "ShowPassword")
            WorkerPauseGate().Pause();
    };
    StartRun();
    View.WhileModal = nullptr;
    // Hidden while the worker is still held at its gate, so the question cannot come before the
    // window goes away.
    Flow.btnHideClick();
    const size_t away = View.Calls.size();
    ASSERT_TRUE(RunToTheEnd());
    const std::vector<std::string> calls = View.CallsSince(away);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "BringBack");
    EXPECT_EQ(calls[1], "ShowOverWrite " + Out + "a.txt");
    EXPECT_EQ(ReadWholeFile(Out + "a.txt"), "mine");
}

TEST_F(RunFlow, NothingToCancelPauseOrBringBackOnceTheRunIsOver)
{
    StartRun();
    ASSERT_TRUE(View.PumpUntil([&] { return View.RunningTimers.count(TFlowTimer::ftEndDelay) > 0; }));
    const size_t over = View.Calls.size();
    // Once the end delay runs, closing and pausing ask nothing and only hiding still acts, with a
    // tip that shows 100%; after EndProgram no event reaches the front end, not even a second
    // WMExtractDone.
    Flow.FormClose();
    Flow.btnPauseClick();
    Flow.btnHideClick();
    EXPECT_EQ(View.CallsSince(over), (std::vector<std::string>{"SendToBackground " + WithTexts(
        "{02000800} 100%\n{02000C02} 00:00:00")}));
    View.Tick(TFlowTimer::ftEndDelay);
    ASSERT_TRUE(View.Ended);
    const size_t ended = View.Calls.size();
    Flow.TrayIcon1Click();
    Flow.FormClose();
    Flow.btnPauseClick();
    Flow.EndRequested();
    Flow.WMExtractDone(1, 0);
    EXPECT_EQ(View.CallsSince(ended), std::vector<std::string>());
}

TEST_F(RunFlow, ProgressTicksShowTheFiguresAndTheTrayTip)
{
    StartFrozenInTheCopy();
    // One progress tick adds one second to the elapsed time, shown as 00:00:01, and renews the
    // tray tip, which starts with the window text and a space.
    View.Tick(TFlowTimer::ftProgress);
    EXPECT_EQ(View.Texts[TMainText::mtTimeUsed], "00:00:01");
    EXPECT_EQ(Flow.Settings.ElapsedSeconds, 1);
    EXPECT_EQ(View.LastTrayTip.substr(0, LangText("02000800").size() + 1), LangText("02000800") + " ");
    // Paused: the timer is off, the elapsed time stands still.
    Flow.btnPauseClick();
    // Tick does not forward a timer that is not running, so ElapsedSeconds stays at 1.
    View.Tick(TFlowTimer::ftProgress);
    EXPECT_EQ(Flow.Settings.ElapsedSeconds, 1);
    // Continue starts the progress timer again, and the next tick brings the time shown to
    // 00:00:02.
    Flow.btnPauseClick();
    View.Tick(TFlowTimer::ftProgress);
    EXPECT_EQ(View.Texts[TMainText::mtTimeUsed], "00:00:02");
}

}  // namespace
