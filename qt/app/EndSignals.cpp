/*
 * Turns SIGINT, SIGTERM and SIGHUP, blocked in every thread beforehand, into reads from a signalfd
 * that a QSocketNotifier watches on the UI thread, calling onEnd once for each signal read.
 */
#include "qt/app/EndSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t EndSignalSet()
{
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGHUP);
    return endSignals;
}

}  // namespace

void TEndSignals::BlockInEveryThread()
{
    const sigset_t endSignals = EndSignalSet();
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
}

TEndSignals::TEndSignals(std::function<void()> onEnd)
{
    const sigset_t endSignals = EndSignalSet();
    FSignalFd = signalfd(-1, &endSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (FSignalFd < 0) {
        // Unblocked here, a signal takes its default action and ends the program.
        pthread_sigmask(SIG_UNBLOCK, &endSignals, nullptr);
        return;
    }
    FNotifier = new QSocketNotifier(FSignalFd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this, onEnd] {
        signalfd_siginfo info;
        // The descriptor is non-blocking, so this drains every pending signal and stops once read
        // finds none.
        while (read(FSignalFd, &info, sizeof info) == sizeof info)
            onEnd();
    });
}

TEndSignals::~TEndSignals()
{
    delete FNotifier;
    if (FSignalFd >= 0)
        close(FSignalFd);
}
