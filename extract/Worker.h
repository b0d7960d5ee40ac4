#pragma once
// The extraction worker: one run on its own thread, from the protected
// executable to files in the output folder. It reaches the user interface
// only through IWorkerUi and ends by posting WM_EXTRACT_DONE:
//   (1, 0) done, or stopped by a cancel (Cancelled() tells which);  (0, 1)
//   the output folder cannot be created;  (0, 2) wrong password;  (0, 3) a
//   failure ended the run, described by Failure().
//
// What the user had is never lost: every file is written under a temporary
// name and takes its own name only when it is complete and OK, without
// replacing anything unless the user's answer says so; a run removes only
// what it created itself.

#include "extract/OverwriteChoice.h"
#include "extract/RunState.h"
#include "extract/UiBridge.h"
#include "platform/Failure.h"
#include "platform/OutputFolder.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct I7zArchiveReader;
struct TFolderCollision;

enum TMarkerVerdict { mvPassed, mvWrongPassword, mvUndecided };

// For tests: runs on the worker's thread after it has written the archive
// library and before it loads it, with the library's path: the moment a
// neighbour who could reach the work folder would strike. Empty: nothing.
using TLibraryWrittenHook = std::function<void(const std::string& libraryFile)>;
void SetLibraryWrittenHookForTesting(TLibraryWrittenHook hook);

class TThreaEncryptFile {
public:
    // Created suspended: nothing happens before Resume.
    TThreaEncryptFile(TRunSettings& settings, IWorkerUi& ui);
    // Waits for the thread to end.
    ~TThreaEncryptFile();
    TThreaEncryptFile(const TThreaEncryptFile&) = delete;
    TThreaEncryptFile& operator=(const TThreaEncryptFile&) = delete;

    void Resume();
    void WaitFor();
    // The text of the error that ended the run with (0, 3), for diagnostics;
    // empty otherwise.
    std::string ErrorText() const;
    // What ended the run with (0, 3); kind fkNone otherwise.
    TFailure Failure() const;
    // True when the run stopped at a cancel before its work was done.
    bool Cancelled() const { return FCancelled.load(); }

    using TOutcome = TExtractOutcome;

    // The run's controls, for the UI thread. A cancel also ends a pause, so
    // a paused run stops at once.
    void Cancel();
    void Pause();
    void Continue();

protected:
    void Execute();

private:
    struct TSurvey;

    TOutcome Run();
    TOutcome RunWithReader(I7zArchiveReader& reader, const std::string& out);
    TOutcome Ended(const TFailure& failure);
    TOutcome Stopped();
    std::string ChoosePayloadFolder(const std::string& out, std::string& workFolderToRemove);
    TSurvey Survey(I7zArchiveReader& reader, const std::string& out);
    TMarkerVerdict TestPassword(I7zArchiveReader& reader, const TSurvey& survey);
    // Opens the output folder (FOutput); nullptr when it cannot be.
    TOutputFolder* OpenOutput(const std::string& out);
    void ExtractInto(I7zArchiveReader& reader, const std::vector<uint32_t>& items, TOutputFolder& folder);
    void PlaceCollisions(I7zArchiveReader& reader);
    // Places, or leaves alone, one file of the output folder whose name was
    // taken during the extraction, and removes what is left of it.
    void PlaceCollision(I7zArchiveReader& reader, const TFolderCollision& collision);
    void PlaceFiles(I7zArchiveReader& reader, const std::vector<uint32_t>& items, TOutputFolder& staging);
    // Acts on one taken name `dest` of the output folder for the file `src`
    // of `from` (the staging folder, or the output folder itself).
    bool PlaceConflict(TOutputFolder& from, const std::string& src, const std::string& dest);
    std::string ChooseStagingFolder(const std::string& out, int64_t total);
    TOutcome Account(I7zArchiveReader& reader, const std::vector<uint32_t>& items, const std::string& out);
    void ShowTotalSize();
    void AskOverWrite();

    friend int32_t OnArchivePassword(void* sender, std::string& password);
    friend bool OnFolderCollision(void* sender, const TFolderCollision& collision);

    // Fields the overwrite question hands over.
    std::string FExistsFile;
    std::string FNewFile;
    int32_t FOverWriteMode = ocYes;

    TRunSettings& FSettings;
    IWorkerUi& FUi;
    std::thread FThread;
    mutable std::mutex FFailureMutex;
    TFailure FFailure;
    std::atomic<bool> FCancelled{false};
    std::atomic<bool> FPasswordRefused{false};
    std::string FLibraryFile;                // where the library is written and loaded from
    // Records a file this run could not deliver, with the system's last
    // error as its reason; raises when that reason fails every later file too.
    void NoteNotDelivered(const std::string& itemPath, const std::string& dest);

    std::vector<TItemFailure> FNotDelivered;  // files this run could not deliver, each with its reason
    std::vector<std::string> FCreatedFolders;  // the output folder and its parents, where this run made them
    // Everything below the output folder is reached through it; it notes the folders made there.
    std::unique_ptr<TOutputFolder> FOutput;
    I7zArchiveReader* FReader = nullptr;  // the run's, while it extracts
};

// Callbacks the archive binding calls on the worker's thread.
int32_t OnArchiveProgress(void* sender, bool isTotal, int64_t value);
int32_t OnArchivePassword(void* sender, std::string& password);
bool OnFolderCollision(void* sender, const TFolderCollision& collision);

// The password test on the marker item: extracted into `trialFile` (removed
// again), it passes only when the library reports no error and the bytes
// match its declared size; a marker of size 0 decides nothing.
TMarkerVerdict TestMarker(I7zArchiveReader& reader, uint32_t index, const std::string& trialFile);

// "report.txt" -> "report(1).txt", or the first free number after it;
// ".profile" -> ".profile(1)", "data.tar.gz" -> "data.tar(1).gz".
std::string GetRenameName(const std::string& path);
// The file-name part of a path without its extension ("data.tar.gz" ->
// "data.tar"); a leading or final dot starts no extension (".profile").
std::string ExtractFileNameNoExt(const std::string& path);
