#pragma once
// Logout, shutdown, `kill` and Ctrl-C in the terminal that started the
// program (SIGTERM, SIGHUP, SIGINT) end the run as cleanly as a confirmed
// Cancel: the worker stops, removes what it made, and the program ends.
// The signals are taken as events of the UI thread's own loop, so nothing
// runs inside a signal handler.

#include <QObject>
#include <functional>

class QSocketNotifier;

class TEndSignals : public QObject {
public:
    // Blocks the signals in the calling thread and every thread it starts
    // later: first thing in main, before any other thread exists.
    static void BlockInEveryThread();

    // `onEnd` runs on the UI thread, once per signal. Without a way to take
    // them as events, the signals are unblocked again and end the program
    // as they would have.
    explicit TEndSignals(std::function<void()> onEnd);
    ~TEndSignals() override;

private:
    int FSignalFd = -1;
    QSocketNotifier* FNotifier = nullptr;
};
