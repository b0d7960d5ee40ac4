// SIGTERM, SIGHUP and SIGINT reach the desktop program as events of its UI
// thread, one call each, instead of killing it with its work half done.

#include "qt/app/EndSignals.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

TEST(EndSignals, EachSignalEndsTheRunOnTheUiThread)
{
    TEndSignals::BlockInEveryThread();
    std::vector<std::thread::id> calledOn;
    {
        TEndSignals endSignals([&] { calledOn.push_back(std::this_thread::get_id()); });
        for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
            const size_t before = calledOn.size();
            raise(signal);  // blocked: it waits for the UI thread's loop
            EXPECT_EQ(calledOn.size(), before);
            for (int i = 0; i < 100 && calledOn.size() == before; ++i)
                QTest::qWait(10);
            EXPECT_EQ(calledOn.size(), before + 1) << "signal " << signal;
        }
    }
    for (const std::thread::id& id : calledOn)
        EXPECT_EQ(id, std::this_thread::get_id());
    sigset_t endSignals;
    sigemptyset(&endSignals);
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&endSignals, signal);
    pthread_sigmask(SIG_UNBLOCK, &endSignals, nullptr);
}
