/*
 * Keeps one observer pointer, stored atomically, and passes each noted flush event to it whenever
 * one is set.
 */
#include "platform/FlushLog.h"

#include <atomic>

namespace {

std::atomic<TFlushObserver> g_pFlushObserver{nullptr};

}  // namespace

void SetFlushObserverForTesting(TFlushObserver observer)
{
    g_pFlushObserver = observer;
}

void NoteFlushEvent(TFlushEvent event, const std::string& path, const std::string& target)
{
    if (const TFlushObserver observer = g_pFlushObserver.load())
        observer(event, path, target);
}
