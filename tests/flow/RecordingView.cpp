/*
 * Implements the recording front end. Each IRunView call either stores state the tests inspect
 * (Texts, RunningTimers, Seen, Away, Ended, LastTrayTip) or appends a line of text to Calls, and
 * the dialog methods take their answers from the scripted queues. Work from other threads goes
 * through one queue guarded by FMutex: Synchronize and PostExtractDone push closures onto it, and
 * PumpUntil or PumpPending run them on the thread that built the view, which stands for the UI
 * thread. Timers fire only when a test calls Tick, which forwards to Flow, so Flow must be set
 * before a tick or a posted end is run.
 */
#include "flow/RecordingView.h"

#include <chrono>

namespace {

const char* KindName(TMessageKind kind)
{
    switch (kind) {
    case TMessageKind::mkInformation: return "information";
    case TMessageKind::mkQuestion: return "question";
    case TMessageKind::mkWarning: return "warning";
    }
    return "?";
}

const char* TaskbarName(TTaskbarState state)
{
    switch (state) {
    case TTaskbarState::tsNone: return "none";
    case TTaskbarState::tsRunning: return "running";
    case TTaskbarState::tsPaused: return "paused";
    }
    return "?";
}

}  // namespace

// Kept outside the anonymous namespace so tests can name timers in the same words; ftEndDelay
// gives "end delay", as in the recorded "StartTimer end delay 1000".
std::string TimerName(TFlowTimer timer)
{
    switch (timer) {
    case TFlowTimer::ftStart: return "start";
    case TFlowTimer::ftProgress: return "progress";
    case TFlowTimer::ftEndDelay: return "end delay";
    }
    return "?";
}

void TRecordingView::SetText(TMainText control, const std::string& text)
{
    Texts[control] = text;
    // Captions are looked at through Texts; the button that changes with the
    // state is worth a line.
    if (control == TMainText::mtPause)
        Calls.push_back("SetText pause " + text);
}

void TRecordingView::SetApplicationTitle(const std::string& title)
{
    Calls.push_back("SetApplicationTitle " + title);
}

void TRecordingView::SetBar(int32_t percent)
{
    Calls.push_back("SetBar " + std::to_string(percent));
}

void TRecordingView::SetTaskbarState(TTaskbarState state)
{
    Calls.push_back(std::string("SetTaskbarState ") + TaskbarName(state));
}

void TRecordingView::StartTimer(TFlowTimer timer, int32_t milliseconds)
{
    // Tick and StopTimer use this entry to tell whether the timer runs; starting a running timer
    // again replaces its interval and records a second line.
    RunningTimers[timer] = milliseconds;
    Calls.push_back("StartTimer " + TimerName(timer) + " " + std::to_string(milliseconds));
}

void TRecordingView::StopTimer(TFlowTimer timer)
{
    // Stopping a timer that does not run changes nothing a person could see.
    if (RunningTimers.erase(timer))
        Calls.push_back("StopTimer " + TimerName(timer));
}

void TRecordingView::ShowWindowUnseen()
{
    Calls.push_back("ShowWindowUnseen");
}

void TRecordingView::ShowWindowSeen()
{
    Seen = true;
    Calls.push_back("ShowWindowSeen");
}

void TRecordingView::HideWindowForGood()
{
    Seen = false;
    Calls.push_back("HideWindowForGood");
}

void TRecordingView::SendToBackground(const std::string& tip)
{
    Away = true;
    Calls.push_back("SendToBackground " + tip);
}

void TRecordingView::BringBack()
{
    Away = false;
    Calls.push_back("BringBack");
}

void TRecordingView::SetTrayTip(const std::string& tip)
{
    LastTrayTip = tip;
}

// All four dialogs go through here. It clears any earlier close so each new dialog starts open,
// then runs WhileModal, which may call CloseModalDialogs (for example through the flow's
// EndRequested) and so make this dialog refuse.
void TRecordingView::Modal(const std::string& call)
{
    Calls.push_back(call);
    FCloseModal = false;
    if (WhileModal)
        WhileModal(call);
}

TSetOutputAnswer TRecordingView::ShowSetOutput(const std::string& notice)
{
    Modal("ShowSetOutput" + (notice.empty() ? std::string() : " " + notice));
    if (FCloseModal || SetOutputAnswers.empty())
        return TSetOutputAnswer();
    TSetOutputAnswer answer = SetOutputAnswers.front();
    SetOutputAnswers.pop_front();
    return answer;
}

bool TRecordingView::ShowPassword(std::string& password)
{
    Modal("ShowPassword");
    if (FCloseModal || PasswordAnswers.empty())
        return false;
    // An empty optional in the script stands for the user cancelling the dialog; running out of
    // answers also returns false.
    const std::optional<std::string> answer = PasswordAnswers.front();
    PasswordAnswers.pop_front();
    if (!answer)
        return false;
    password = *answer;
    return true;
}

TOverwriteChoice TRecordingView::ShowOverWrite(const std::string& existsFile, const std::string&)
{
    Modal("ShowOverWrite " + existsFile);
    if (FCloseModal || OverWriteAnswers.empty())
        return ocCancel;
    const TOverwriteChoice answer = OverWriteAnswers.front();
    OverWriteAnswers.pop_front();
    return answer;
}

bool TRecordingView::ShowMessage(const std::string& text, TMessageKind kind)
{
    Modal(std::string("ShowMessage ") + KindName(kind) + " " + text);
    if (FCloseModal || MessageAnswers.empty())
        return false;
    const bool answer = MessageAnswers.front();
    MessageAnswers.pop_front();
    return answer;
}

void TRecordingView::CloseModalDialogs()
{
    FCloseModal = true;
    Calls.push_back("CloseModalDialogs");
}

void TRecordingView::EndProgram()
{
    Ended = true;
    Seen = false;
    Calls.push_back("EndProgram");
}

void TRecordingView::Synchronize(const std::function<void()>& work)
{
    // Work from the UI thread runs at once, because waiting would deadlock: no other thread pumps
    // the queue. From any other thread the closure is queued and the caller blocks until a pump
    // runs it; the locals it captures by reference stay alive because this frame waits for done.
    if (std::this_thread::get_id() == FUiThread) {
        work();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FQueue.push_back([&] {
            work();
            std::lock_guard<std::mutex> doneLock(doneMutex);
            done = true;
            doneSignal.notify_one();
        });
    }
    FQueued.notify_one();
    std::unique_lock<std::mutex> lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

void TRecordingView::PostExtractDone(uintptr_t wParam, intptr_t lParam)
{
    // Posted is set before the message is queued, so TearDown's wait can end once the worker has
    // posted; the closure records the message and hands it to the flow on the pumping thread.
    Posted.store(true);
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FQueue.push_back([this, wParam, lParam] {
            Calls.push_back("WM_EXTRACT_DONE " + std::to_string(wParam) + " " + std::to_string(lParam));
            Flow->WMExtractDone(wParam, lParam);
        });
    }
    FQueued.notify_one();
}

// done is checked before each closure, so it returns true without running anything when done
// already holds; when the deadline passes with an empty queue, done() is asked one last time.
bool TRecordingView::PumpUntil(const std::function<bool()>& done, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        std::function<void()> next;
        {
            std::unique_lock<std::mutex> lock(FMutex);
            if (!FQueued.wait_until(lock, deadline, [this] { return !FQueue.empty(); }))
                return done();
            next = std::move(FQueue.front());
            FQueue.pop_front();
        }
        // Runs outside the lock, so the closure may queue more work without blocking on FMutex.
        next();
    }
    return true;
}

void TRecordingView::PumpPending()
{
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            if (FQueue.empty())
                return;
            next = std::move(FQueue.front());
            FQueue.pop_front();
        }
        next();
    }
}

void TRecordingView::Tick(TFlowTimer timer)
{
    // Only a timer the flow has started and not stopped reaches TimerTick.
    if (RunningTimers.count(timer))
        Flow->TimerTick(timer);
}

std::vector<std::string> TRecordingView::CallsSince(size_t from) const
{
    return std::vector<std::string>(Calls.begin() + static_cast<std::ptrdiff_t>(from), Calls.end());
}
