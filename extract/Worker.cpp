#include "extract/Worker.h"

#include "extract/Payload.h"
#include "extract/WorkFolder.h"
#include "platform/DebugOutput.h"
#include "platform/DiskSpace.h"
#include "platform/Error.h"
#include "platform/FileStream.h"
#include "platform/HeldFile.h"
#include "platform/Paths.h"
#include "platform/PauseGate.h"
#include "platform/Resources.h"
#include "platform/SystemText.h"
#include "platform/TempFolder.h"
#include "platform/TextTrim.h"
#include "sevenzip/SevenZip.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <map>
#include <set>

namespace {

constexpr int32_t OPERATION_OK = 0;
constexpr int OUTPUT_FOLDER_ATTEMPTS = 7;
constexpr auto OUTPUT_FOLDER_WAIT = std::chrono::milliseconds(500);
constexpr int64_t MIB = 1024 * 1024;

constexpr TExtractOutcome DONE = TExtractOutcome::eoDone;
constexpr TExtractOutcome FOLDER_FAILED = TExtractOutcome::eoOutputFolderFailed;
constexpr TExtractOutcome WRONG_PASSWORD = TExtractOutcome::eoWrongPassword;
constexpr TExtractOutcome FAILED = TExtractOutcome::eoFailed;

// A work folder that goes with everything in it whichever way the stage ends.
class TWorkFolderGuard {
public:
    explicit TWorkFolderGuard(std::string path) : Path(std::move(path)) {}
    ~TWorkFolderGuard() { DeleteFolderTree(Path); }
    TWorkFolderGuard(const TWorkFolderGuard&) = delete;
    TWorkFolderGuard& operator=(const TWorkFolderGuard&) = delete;
    const std::string Path;
};

// Whether the file system of `folder` has room for `bytes`, counted in
// whole MiB as the work folders are chosen, rounded up.
bool HasRoomFor(const std::string& folder, int64_t bytes)
{
    return static_cast<int64_t>(GetDiskFreeMB(folder)) >= (bytes + MIB - 1) / MIB;
}

// The output folder and each folder of the archive's items that is already
// there, reached through real folders only, never through a link: where a
// killed run may have left part files and work folders.
void RemoveStaleWorkWhereItemsGo(const std::string& out, const std::set<std::string>& folders)
{
    RemoveStaleWork(out, TStalePlace::spOutput);
    for (const std::string& folder : folders) {
        bool real = !folder.empty();
        for (size_t at = 0; real && at < folder.size(); ++at) {
            if (IsPathDelimiter(folder[at]))
                real = IsRealDirectory(out + folder.substr(0, at));
        }
        if (real)
            RemoveStaleWork(out + folder, TStalePlace::spOutput);
    }
}

// The six bytes every 7z archive begins with.
bool StartsLikeAnArchive(const std::string& payloadFile)
{
    static const char SIGNATURE[6] = {'7', 'z', '\xBC', '\xAF', '\x27', '\x1C'};
    char start[sizeof SIGNATURE] = {};
    try {
        TFileStream payload(payloadFile, TFileMode::fmOpenRead);
        return payload.Read(start, sizeof start) == static_cast<int64_t>(sizeof start) &&
               std::equal(start, start + sizeof start, SIGNATURE);
    } catch (const EVarnholdError&) {
        return false;
    }
}

[[noreturn]] void Raise(TFailure failure)
{
    const std::string diagnostic = FailureDiagnostic(failure);
    throw EVarnholdError(std::move(failure), diagnostic);
}

// No base folder has room for `bytes`: said before anything is written.
[[noreturn]] void RaiseNoRoom(int64_t bytes)
{
    TFailure failure;
    failure.Kind = TFailureKind::fkNoRoomForWork;
    failure.Path = GetSystemTempFolder();
    failure.Bytes = bytes;
    failure.Reason = TSystemReason::srNoSpace;
    Raise(failure);
}

// The same failure with its kind and path set by what the caller was doing.
[[noreturn]] void RaiseAs(const EVarnholdError& error, TFailureKind kind, const std::string& path)
{
    TFailure failure = error.Failure();
    failure.Kind = kind;
    if (!path.empty())
        failure.Path = path;
    throw EVarnholdError(failure, error.what());
}

std::mutex g_libraryHookMutex;
TLibraryWrittenHook g_libraryWrittenHook;

void LibraryWritten(const std::string& libraryFile)
{
    std::lock_guard lock(g_libraryHookMutex);
    if (g_libraryWrittenHook)
        g_libraryWrittenHook(libraryFile);
}

TComPtr<I7zArchiveReader> LoadLibraryWeWrote(const std::string& libraryFile)
{
    // The library file is held, so that nobody can change or swap it, from
    // the look at its bytes until it is loaded: code that someone else put
    // there never runs inside the program.
    const TResourceData resource = FindResource("7z_dll", "FILE");
    THeldFile library(libraryFile);
    if (!library.HoldsExactly(resource.Data, resource.Size)) {
        TFailure failure = MakeFailure(TFailureKind::fkLibraryNotLoaded, libraryFile, library.Error());
        failure.Detail = "not the library this run wrote";
        Raise(failure);
    }
    try {
        return CreateArchiveReader(Format7zClassId, libraryFile);
    } catch (const EVarnholdError& error) {
        RaiseAs(error, TFailureKind::fkLibraryNotLoaded, libraryFile);
    }
}

}  // namespace

void SetLibraryWrittenHookForTesting(TLibraryWrittenHook hook)
{
    std::lock_guard lock(g_libraryHookMutex);
    g_libraryWrittenHook = std::move(hook);
}

struct TThreaEncryptFile::TSurvey {
    std::vector<uint32_t> Files;  // file items but the marker, in archive order
    std::set<std::string> Folders;  // the folders of Files, relative to the output folder
    std::vector<bool> Present;    // per entry of Files: something is at its name in the output
    std::vector<uint32_t> Markers;
    int64_t Total = 0;
    bool Conflict = false;
};

TThreaEncryptFile::TThreaEncryptFile(TRunSettings& settings, IWorkerUi& ui) : FSettings(settings), FUi(ui) {}

TThreaEncryptFile::~TThreaEncryptFile()
{
    WaitFor();
}

void TThreaEncryptFile::Resume()
{
    if (!FThread.joinable())
        FThread = std::thread([this] { Execute(); });
}

void TThreaEncryptFile::WaitFor()
{
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
}

std::string TThreaEncryptFile::ErrorText() const
{
    std::lock_guard lock(FFailureMutex);
    return FFailure.Kind == TFailureKind::fkNone ? std::string() : FailureDiagnostic(FFailure);
}

TFailure TThreaEncryptFile::Failure() const
{
    std::lock_guard lock(FFailureMutex);
    return FFailure;
}

void TThreaEncryptFile::Execute()
{
    TOutcome outcome = FAILED;
    try {
        outcome = Run();
    } catch (const EVarnholdError& error) {
        outcome = Ended(error.Failure());
    } catch (const std::exception& error) {
        TFailure failure;
        failure.Kind = TFailureKind::fkUnexpected;
        failure.Detail = error.what();
        outcome = Ended(failure);
    }
    // Folders this run made and left empty go: a failed or cancelled run
    // leaves the output folder as it found it.
    if (FOutput) {
        FOutput->RemoveEmptyFolders();
        // What a failed or cancelled run delivered is on the disk too before
        // the end is told (a done run flushed before its accounting).
        if (outcome != DONE)
            FOutput->Flush();
        FOutput.reset();
    }
    RemoveEmptyFolders(FCreatedFolders);
    FUi.PostExtractDone(outcome);
}

TThreaEncryptFile::TOutcome TThreaEncryptFile::Stopped()
{
    FCancelled = true;
    return FPasswordRefused ? TExtractOutcome::eoPasswordRefused : TExtractOutcome::eoCancelled;
}

void TThreaEncryptFile::Cancel()
{
    SetFlag(g_bCancel, true);
    WorkerPauseGate().Resume();
}

void TThreaEncryptFile::Pause()
{
    if (!IsSet(g_bCancel))
        WorkerPauseGate().Pause();
}

void TThreaEncryptFile::Continue()
{
    WorkerPauseGate().Resume();
}

TThreaEncryptFile::TOutcome TThreaEncryptFile::Ended(const TFailure& failure)
{
    // A cancel makes the library give up with an error of its own; that is
    // the cancel the user asked for, not a failure to report.
    if (IsSet(g_bCancel) || FPasswordRefused)
        return Stopped();
    if (failure.Kind == TFailureKind::fkWrongPassword)
        return WRONG_PASSWORD;
    if (failure.Kind == TFailureKind::fkOutputFolderNotCreated)
        return FOLDER_FAILED;
    std::lock_guard lock(FFailureMutex);
    FFailure = failure;
    if (DebugOutputEnabled())
        OutputDebugString(FailureDiagnostic(failure));
    return FAILED;
}

TThreaEncryptFile::TOutcome TThreaEncryptFile::Run()
{
    // 1. Output folder; whether it could be made is decided after the password test.
    const std::string out = IncludeTrailingPathDelimiter(FSettings.OutputDir);
    if (!DirectoryExists(out))
        ForceDirectories(out, FCreatedFolders);

    // 2. Payload copy, into a folder with room for it and the library.
    std::string extraWorkFolder;
    const std::string payloadFolder = ChoosePayloadFolder(out, extraWorkFolder);
    // Declared before the reader, so it goes after the library is unloaded.
    std::optional<TWorkFolderGuard> extraFolderGuard;
    if (!extraWorkFolder.empty())
        extraFolderGuard.emplace(extraWorkFolder);
    // The library stays in the main work folder, in the user's own temporary
    // folder, whenever it fits there, even when the payload must go elsewhere.
    const int64_t librarySize = static_cast<int64_t>(FindResource("7z_dll", "FILE").Size);
    const bool libraryAtHome = payloadFolder == g_sWorkDir || HasRoomFor(g_sWorkDir, librarySize);
    FLibraryFile = libraryAtHome ? FSettings.DllFile : payloadFolder + "7z.dll";
    try {
        CopyPayload(FSettings.ExeFile, payloadFolder, FSettings.PayloadFile, [this] { ShowTotalSize(); });
    } catch (const EVarnholdError& error) {
        if (error.Failure().Kind != TFailureKind::fkUnexpected)
            throw;
        const bool executable = error.Failure().Path == FSettings.ExeFile;
        RaiseAs(error, executable ? TFailureKind::fkCannotReadExecutable : TFailureKind::fkWorkFolderFailed, "");
    }
    if (IsSet(g_bCancel))
        return Stopped();

    // 3. Archive library.
    try {
        SaveResourceToFile("7z_dll", "FILE", FLibraryFile);
    } catch (const EVarnholdError& error) {
        RaiseAs(error, TFailureKind::fkWorkFolderFailed, FLibraryFile);
    }
    LibraryWritten(FLibraryFile);
    if (IsSet(g_bCancel))
        return Stopped();

    // 4. Open. The reader is released on every way out of this function.
    TComPtr<I7zArchiveReader> reader = LoadLibraryWeWrote(FLibraryFile);
    return RunWithReader(*reader.Get(), out);
}

std::string TThreaEncryptFile::ChoosePayloadFolder(const std::string& out, std::string& workFolderToRemove)
{
    const int64_t payload = std::max<int64_t>(FileSizeOf(FSettings.ExeFile) - PAYLOAD_OFFSET, 0);
    const int64_t needed = payload + static_cast<int64_t>(FindResource("7z_dll", "FILE").Size);
    // The main work folder was made before the executable was known; the
    // copy goes where there is room for what it will hold. It is as large as
    // the executable and lives for the whole run, so a folder held in memory
    // (a tmpfs /tmp) would take that much RAM: any disk with room comes
    // first, memory only when no disk has room.
    struct TCandidate {
        std::string Asked, Base, Prefix;
    };
    std::vector<TCandidate> candidates = {{g_sWorkDir, g_sWorkDir, ""},
                                          {GetSystemTempFolder(), GetSystemTempFolder(), WORK_FOLDER_PREFIX}};
    for (const auto& [asked, base] : WorkFolderCandidates())
        candidates.push_back({asked, base, WORK_FOLDER_PREFIX});
    candidates.push_back({out, out, HIDDEN_WORK_FOLDER_PREFIX});  // hidden, as a staging folder there is
    for (const bool inMemory : {false, true}) {
        for (const TCandidate& candidate : candidates) {
            if (candidate.Asked.empty() || IsMemoryBacked(candidate.Asked) != inMemory ||
                !HasRoomFor(candidate.Asked, needed))
                continue;
            if (candidate.Base == g_sWorkDir)
                return g_sWorkDir;
            try {
                workFolderToRemove = CreateLockedUniqueFolder(candidate.Base, candidate.Prefix);
                return workFolderToRemove;
            } catch (const EVarnholdError&) {
                // Not writable after all: the next one.
            }
        }
    }
    RaiseNoRoom(needed);
}

TOutputFolder* TThreaEncryptFile::OpenOutput(const std::string& out)
{
    FOutput = std::make_unique<TOutputFolder>(out);
    return FOutput->IsOpen() ? FOutput.get() : nullptr;
}

TThreaEncryptFile::TSurvey TThreaEncryptFile::Survey(I7zArchiveReader& reader, const std::string& out)
{
    TSurvey survey;
    std::vector<std::string> unsafe;
    // The names this run will give, as the file system tells them apart.
    std::set<std::string> names;
    // Not there yet: nothing is at any name in it.
    TOutputFolder* output = DirectoryExists(out) ? OpenOutput(out) : nullptr;
    // Whether each folder of the items is a real folder of the output; below
    // one that is not, nothing is there, and nothing need be looked at.
    std::map<std::string, bool> folderThere;
    const auto isThere = [&](const std::string& target) {
        if (!output)
            return false;
        const std::string folder = ExtractFilePath(target);
        if (!folder.empty()) {
            auto [known, added] = folderThere.try_emplace(folder, false);
            if (added)
                known->second = output->EntryKind(ExcludeTrailingPathDelimiter(folder)) == TEntryKind::ekFolder;
            if (!known->second)
                return false;
        }
        return output->EntryKind(target) != TEntryKind::ekNone;
    };
    g_nFileCount = 0;
    const uint32_t count = reader.ItemCount();
    for (uint32_t i = 0; i < count; ++i) {
        const std::string path = reader.ItemPath(i);
        const bool isDirectory = reader.ItemIsDirectory(i);
        // A name that would leave the output folder, or no name at all, is
        // refused before anything is written there. A name this system
        // cannot hold as it is has already been made one it can.
        const std::string target = OutputItemPath(path);
        if (PathLeavesFolder(target) || (path.empty() && !isDirectory)) {
            unsafe.push_back(path);
            continue;
        }
        if (isDirectory)
            continue;
        if (IsSet(g_bCancel))
            break;
        g_nFileCount.fetch_add(1);
        survey.Total += reader.ItemSize(i);
        if (path == MARKER_NAME) {
            survey.Markers.push_back(i);
            continue;
        }
        // Anything at the name counts: a file, a folder, a link, dangling or
        // not; and so does an earlier item of the archive that takes the same
        // name here (letter case aside on Windows).
        const bool taken = !names.insert(PathIdentity(target)).second;
        const bool present = taken || isThere(target);
        survey.Files.push_back(i);
        survey.Folders.insert(ExtractFilePath(path));
        survey.Present.push_back(present);
        survey.Conflict = survey.Conflict || present;
    }
    if (!unsafe.empty()) {
        TFailure failure;
        failure.Kind = TFailureKind::fkUnsafeItems;
        failure.Names = unsafe;
        Raise(failure);
    }
    return survey;
}

TThreaEncryptFile::TOutcome TThreaEncryptFile::RunWithReader(I7zArchiveReader& reader, const std::string& out)
{
    reader.SetProgressSink(this, OnArchiveProgress);
    try {
        reader.OpenFromFile(FSettings.PayloadFile);
    } catch (const EVarnholdError& error) {
        // "Not this format" is what the library says of bytes that hold no
        // archive at all, and also of an archive cut short: its signature
        // tells the two apart.
        const bool noArchive =
            error.Failure().ResultCode == static_cast<uint32_t>(S_FALSE) && !StartsLikeAnArchive(FSettings.PayloadFile);
        RaiseAs(error, noArchive ? TFailureKind::fkNotProtectedExecutable : TFailureKind::fkArchiveUnreadable,
                FSettings.ExeFile);
    }
    reader.SetPasswordProvider(this, OnArchivePassword);
    reader.SetPassword(FSettings.PasswordText);

    // 5. Survey, and what killed runs left where this one will write.
    const TSurvey survey = Survey(reader, out);
    if (IsSet(g_bCancel))
        return Stopped();
    RemoveStaleWorkWhereItemsGo(out, survey.Folders);
    const int32_t answerForAll = FUi.AnswerForAllConflicts();
    if (survey.Conflict && answerForAll == NO_ANSWER_FOR_ALL) {
        std::string refusal;
        FUi.Synchronize([&] { refusal = FUi.ConflictRefusal(); });
        if (!refusal.empty()) {
            TFailure failure;
            failure.Kind = TFailureKind::fkUnexpected;
            failure.Detail = refusal;
            Raise(failure);
        }
    }

    // 6. Password test.
    const TMarkerVerdict verdict = TestPassword(reader, survey);
    if (verdict == mvWrongPassword)
        return WRONG_PASSWORD;
    if (IsSet(g_bCancel))
        return Stopped();

    // 7. Output folder check: it may take a moment to appear (a network share).
    for (int attempts = 0; !DirectoryExists(out);) {
        ForceDirectories(out, FCreatedFolders);
        if (++attempts >= OUTPUT_FOLDER_ATTEMPTS || IsSet(g_bCancel))
            break;
        std::this_thread::sleep_for(OUTPUT_FOLDER_WAIT);
    }
    // Opened afresh: the folder that is there now is the one written into.
    TOutputFolder* output = DirectoryExists(out) ? OpenOutput(out) : nullptr;
    if (!output)
        return FOLDER_FAILED;

    // 8. Extraction. The marker is never extracted again: it is not one of the user's files.
    SetFlag(g_bStageDone, false);
    g_nFilesPlaced = 0;
    SetFlag(g_bExtracting, true);
    std::vector<uint32_t> items;
    for (size_t k = 0; k < survey.Files.size(); ++k) {
        // Files that will be left alone anyway are not extracted at all.
        if (!(answerForAll == ocNoAll && survey.Present[k]))
            items.push_back(survey.Files[k]);
    }
    if (!survey.Conflict || answerForAll != NO_ANSWER_FOR_ALL) {
        // Straight into the output folder; what took a name meanwhile is a
        // conflict like any other.
        if (answerForAll != NO_ANSWER_FOR_ALL)
            FOverWriteMode = answerForAll;
        FReader = &reader;
        reader.SetCollisionSink(this, OnFolderCollision);
        ExtractInto(reader, items, *output);
        reader.SetCollisionSink(nullptr, nullptr);
        SetFlag(g_bStageDone, true);
        PlaceCollisions(reader);
    } else {
        TWorkFolderGuard staging(ChooseStagingFolder(out, survey.Total));
        // Declared after its guard: let go of before the folder is deleted.
        TOutputFolder stagingFolder(staging.Path);
        SetFlag(g_bExtractToTemp, true);
        ExtractInto(reader, items, stagingFolder);
        SetFlag(g_bExtractToTemp, false);
        SetFlag(g_bStageDone, true);
        // 9.
        if (IsSet(g_bCancel))
            return Stopped();
        // 10. Placement; the staging folder goes when `staging` does.
        PlaceFiles(reader, items, stagingFolder);
    }
    if (FCancelled || IsSet(g_bCancel))
        return Stopped();
    // The last renames are on the disk before the run says it is done. A
    // run that extracted nothing (every file left as it was) has nothing of
    // its own to put there.
    if (!items.empty() && !output->Flush())
        Raise(MakeFailure(TFailureKind::fkCannotWriteOutput, out, LastSystemError()));
    return Account(reader, items, out);
}

TMarkerVerdict TestMarker(I7zArchiveReader& reader, uint32_t index, const std::string& trialFile)
{
    const int64_t size = reader.ItemSize(index);
    int64_t written = 0;
    {
        TFileStream stream(trialFile, TFileMode::fmCreate);
        reader.ExtractItemToStream(index, &stream, false);
        written = stream.Size();
        stream.Close();
    }
    DeleteFile(trialFile);
    // The library may write undecodable bytes for a wrong password (a stored
    // item, say); only a clean result of the declared size passes.
    const int32_t result = reader.ItemOperationResult(index);
    const bool garbled = result != OPERATION_OK && result != -1;
    if (size != 0 && (written == 0 || garbled))
        return mvWrongPassword;
    if (size != 0 && written == size)
        return mvPassed;
    return mvUndecided;
}

TMarkerVerdict TThreaEncryptFile::TestPassword(I7zArchiveReader& reader, const TSurvey& survey)
{
    if (survey.Markers.empty())
        return mvUndecided;
    // The trial folder holds the marker and nothing else.
    int64_t markerBytes = 0;
    for (const uint32_t marker : survey.Markers)
        markerBytes = std::max(markerBytes, reader.ItemSize(marker));
    TWorkFolderGuard trial(CreateWorkFolder(markerBytes));
    for (const uint32_t marker : survey.Markers) {
        if (IsSet(g_bCancel))
            break;
        const TMarkerVerdict verdict = TestMarker(reader, marker, trial.Path + MARKER_NAME);
        if (verdict != mvUndecided)
            return verdict;
    }
    return mvUndecided;
}

void TThreaEncryptFile::ExtractInto(I7zArchiveReader& reader, const std::vector<uint32_t>& items,
                                    TOutputFolder& folder)
{
    if (items.empty())
        return;
    try {
        reader.ExtractSelectedInto(items.data(), static_cast<uint32_t>(items.size()), folder);
    } catch (const EVarnholdError& error) {
        // The library's own result: the archive itself could not be read on.
        if (error.Failure().Kind == TFailureKind::fkUnexpected && error.Failure().ResultCode != 0)
            RaiseAs(error, TFailureKind::fkArchiveUnreadable, FSettings.ExeFile);
        throw;
    }
    const std::vector<TItemFailure> failed = reader.ItemFailures();
    FNotDelivered.insert(FNotDelivered.end(), failed.begin(), failed.end());
}

void TThreaEncryptFile::NoteNotDelivered(const std::string& itemPath, const std::string& dest)
{
    const int error = LastSystemError();
    if (DoomsEveryLaterItem(SystemReasonOf(error)))
        Raise(MakeFailure(TFailureKind::fkCannotWriteOutput, dest, error));
    FNotDelivered.push_back({itemPath, SystemReasonOf(error), error});
}

void TThreaEncryptFile::PlaceCollisions(I7zArchiveReader& reader)
{
    const std::vector<TFolderCollision> collisions = reader.Collisions();
    // The run's locks on the waiting files go first: Windows would refuse
    // their moves and deletions while they are held.
    for (const TFolderCollision& collision : collisions)
        if (collision.Lock)
            collision.Lock->ReleaseForRenameOrDelete();
    for (size_t k = 0; k < collisions.size(); ++k) {
        try {
            PlaceCollision(reader, collisions[k]);
        } catch (...) {
            // The run ends here: no waiting data stays behind in the output.
            for (size_t rest = k + 1; rest < collisions.size(); ++rest)
                FOutput->DeleteFile(collisions[rest].TempFile);
            throw;
        }
    }
}

void TThreaEncryptFile::PlaceCollision(I7zArchiveReader& reader, const TFolderCollision& collision)
{
    if (collision.Lock)
        collision.Lock->ReleaseForRenameOrDelete();
    try {
        if (!IsSet(g_bCancel)) {
            OutputDebugString(FOutput->FullPath(collision.Target));
            if (!PlaceConflict(*FOutput, collision.TempFile, collision.Target))
                NoteNotDelivered(reader.ItemPath(collision.Index), FOutput->FullPath(collision.Target));
        }
    } catch (...) {
        FOutput->DeleteFile(collision.TempFile);
        throw;
    }
    // Left alone or cancelled: the waiting data is ours to remove.
    FOutput->DeleteFile(collision.TempFile);
}

std::string TThreaEncryptFile::ChooseStagingFolder(const std::string& out, int64_t total)
{
    // On the output's own file system a staged file is placed by a rename:
    // no second copy of the data, on disk or in time.
    if (!SameFileSystem(out, GetSystemTempFolder()) && HasRoomFor(out, total)) {
        try {
            return CreateLockedUniqueFolder(out, HIDDEN_WORK_FOLDER_PREFIX);
        } catch (const EVarnholdError&) {
            // Not writable there after all: a work folder elsewhere.
        }
    }
    const std::string folder = CreateWorkFolder(total);
    if (!HasRoomFor(folder, total) && !SameFileSystem(folder, out)) {
        DeleteFolderTree(folder);
        RaiseNoRoom(total);
    }
    return folder;
}

TThreaEncryptFile::TOutcome TThreaEncryptFile::Account(I7zArchiveReader& reader, const std::vector<uint32_t>& items,
                                                       const std::string& out)
{
    // Every file the archive lists and this run did not deliver whole ends
    // the run as a failure that names it.
    std::vector<std::string> damaged;
    for (const uint32_t i : items) {
        if (reader.ItemOperationResult(i) != OPERATION_OK)
            damaged.push_back(reader.ItemPath(i));
    }
    if (!damaged.empty()) {
        TFailure failure;
        failure.Kind = TFailureKind::fkDamagedItems;
        failure.Path = FSettings.ExeFile;
        failure.Names = damaged;
        Raise(failure);
    }
    if (!FNotDelivered.empty()) {
        TFailure failure;
        failure.Kind = TFailureKind::fkFileNotPlaced;
        failure.Path = out;
        failure.Items = FNotDelivered;
        for (const TItemFailure& item : FNotDelivered)
            failure.Names.push_back(item.Name);
        Raise(failure);
    }
    return DONE;
}

void TThreaEncryptFile::ShowTotalSize()
{
    const int64_t total = g_nTotalSize;
    FUi.Synchronize([this, total] { FUi.ShowTotalSize(total); });
}

void TThreaEncryptFile::AskOverWrite()
{
    FUi.Synchronize([this] { FOverWriteMode = FUi.AskOverWrite(FExistsFile, FNewFile); });
}

int32_t OnArchiveProgress(void*, bool isTotal, int64_t value)
{
    PausePoint();
    if (IsSet(g_bCancel))
        return 1;
    (isTotal ? g_nTotalSize : g_nCurrentSize) = value;
    if (DebugOutputEnabled())
        OutputDebugString((isTotal ? "g_nTotalSize-------------***" : "g_nCurrentSize-------------***") +
                          std::to_string(value));
    return 0;
}

int32_t OnArchivePassword(void* sender, std::string& password)
{
    auto* worker = static_cast<TThreaEncryptFile*>(sender);
    bool accepted = false;
    std::string typed;
    worker->FUi.Synchronize([&] { accepted = worker->FUi.AskPassword(typed); });
    if (accepted) {
        OutputDebugString("password-------------***" + password);
        password = TrimText(typed, " \t\r\n");
        return 0;
    }
    // The run ends as refused; the front end decides what that means for its window.
    worker->FPasswordRefused = true;
    return 1;
}

bool OnFolderCollision(void* sender, const TFolderCollision& collision)
{
    auto* worker = static_cast<TThreaEncryptFile*>(sender);
    // With an answer for all there is nobody to ask: the file is placed
    // now, rather than held open until the extraction ends, which a run of
    // many files that replaces many could not do.
    const int32_t mode = worker->FOverWriteMode;
    if (mode != ocYesAll && mode != ocNoAll && mode != ocRename)
        return false;
    worker->PlaceCollision(*worker->FReader, collision);
    return true;
}
