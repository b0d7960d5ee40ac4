#pragma once
// What the program does to make its output durable, as a sequence of events
// a test can watch: a file whose writing ended, a file flushed on its own, a
// whole file system flushed, a rename (written through or not). The order of
// these events is what decides whether a power cut can leave a final name on
// data that never reached the disk.

#include <string>

enum class TFlushEvent {
    feWritten,            // path: a file whose writing ended (its handle closed)
    feFileFlushed,        // path: a file whose data is on the disk
    feFileSystemFlushed,  // path: a folder; everything on its file system is on the disk
    feRenamed,            // path to target; durable after the next file-system flush
    feRenamedDurably,     // path to target; on the disk when the call returned
};

using TFlushObserver = void (*)(TFlushEvent event, const std::string& path, const std::string& target);

// Tells `observer` (nullptr: nobody) of every event from now on, on the
// thread where it happens. Set while no run is going on.
void SetFlushObserverForTesting(TFlushObserver observer);

// Called where the event happens.
void NoteFlushEvent(TFlushEvent event, const std::string& path, const std::string& target = std::string());
