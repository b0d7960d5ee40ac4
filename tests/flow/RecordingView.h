#pragma once
// A front end for the run flow's tests, with no toolkit: it records what the
// flow asks of it as lines of text, answers the dialogs from a script, and
// plays the UI thread's message queue on the test's own thread. Timers never
// fire by themselves: a test ticks them.

#include "flow/RunFlow.h"
#include "flow/RunView.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TRecordingView : public IRunView {
public:
    TRunFlow* Flow = nullptr;

    // What the flow asked, in order ("ShowMessage question <text>", ...).
    std::vector<std::string> Calls;
    std::map<TMainText, std::string> Texts;
    std::map<TFlowTimer, int32_t> RunningTimers;  // timer -> interval
    bool Ended = false;
    bool Seen = false;
    bool Away = false;
    std::atomic<bool> Posted{false};  // the worker has posted its end

    // Scripted answers, taken in order. A dialog without an answer left is refused.
    std::deque<TSetOutputAnswer> SetOutputAnswers;
    std::deque<std::optional<std::string>> PasswordAnswers;  // empty: refused
    std::deque<bool> MessageAnswers;                         // true: OK
    std::deque<TOverwriteChoice> OverWriteAnswers;
    // Runs while a modal dialog or message box is up, before it answers:
    // events that reach the program meanwhile.
    std::function<void(const std::string& call)> WhileModal;

    void SetText(TMainText control, const std::string& text) override;
    void SetApplicationTitle(const std::string& title) override;
    void SetBar(int32_t percent) override;
    void SetTaskbarState(TTaskbarState state) override;
    std::string DecimalSeparator() override { return "."; }
    void StartTimer(TFlowTimer timer, int32_t milliseconds) override;
    void StopTimer(TFlowTimer timer) override;
    void ShowWindowUnseen() override;
    void ShowWindowSeen() override;
    void HideWindowForGood() override;
    void SendToBackground(const std::string& tip) override;
    void BringBack() override;
    bool IsAway() override { return Away; }
    void SetTrayTip(const std::string& tip) override;
    std::string LastTrayTip;
    TSetOutputAnswer ShowSetOutput(const std::string& notice) override;
    bool ShowPassword(std::string& password) override;
    TOverwriteChoice ShowOverWrite(const std::string& existsFile, const std::string& newFile) override;
    bool ShowMessage(const std::string& text, TMessageKind kind) override;
    void CloseModalDialogs() override;
    void EndProgram() override;
    void Synchronize(const std::function<void()>& work) override;
    void PostExtractDone(uintptr_t wParam, intptr_t lParam) override;

    // Runs what other threads queued for the UI thread, until `done` holds
    // or `seconds` pass; true when it held.
    bool PumpUntil(const std::function<bool()>& done, int seconds = 60);
    // Runs what is queued now, without waiting.
    void PumpPending();
    // Ticks a running timer as the front end would when it fires.
    void Tick(TFlowTimer timer);
    // The calls recorded since `from`.
    std::vector<std::string> CallsSince(size_t from) const;

private:
    void Modal(const std::string& call);

    std::thread::id FUiThread = std::this_thread::get_id();
    std::mutex FMutex;
    std::condition_variable FQueued;
    std::deque<std::function<void()>> FQueue;
    bool FCloseModal = false;  // CloseModalDialogs: the dialog that is up refuses
};

std::string TimerName(TFlowTimer timer);
