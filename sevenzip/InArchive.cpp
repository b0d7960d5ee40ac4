#include "sevenzip/InArchive.h"

#include "platform/Error.h"
#include "platform/FileStream.h"
#include "platform/OpenFileLimit.h"
#include "platform/Paths.h"
#include "platform/ReadOnceFile.h"
#include "platform/SystemText.h"
#include "sevenzip/SevenZipStream.h"
#include "sevenzip/WideText.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr uint64_t OPEN_SCAN_LIMIT = 1048576;
constexpr uint32_t ALL_ITEMS = 0xFFFFFFFF;

// Complete items wait without their names until a group is full; then one
// flush of the file system puts the whole group on the disk before any of
// it takes its name. A flush costs about as much for a thousand small files
// as for one, so groups are large; the bounds keep the files waiting, and
// the data a flush has to write, within reason. A waiting file is held open,
// so a group is also no larger than the open files allowed leave room for.
constexpr size_t GROUP_FILES = 4096;
constexpr int64_t GROUP_BYTES = 256 * 1024 * 1024;
// Open files kept for everything else: the folders held, the library, the
// payload copy, the desktop program's own.
constexpr size_t OPEN_FILES_KEPT = 512;
constexpr size_t SMALLEST_GROUP = 16;

size_t GroupFilesAllowed()
{
    const size_t allowed = RaiseOpenFileLimit();
    const size_t room = allowed > 2 * OPEN_FILES_KEPT ? (allowed - OPEN_FILES_KEPT) / 2 : allowed / 4;
    return std::clamp(room, SMALLEST_GROUP, GROUP_FILES);
}

// An item's output file: created new, unnamed or under its temporary name,
// it takes the item's modification time when the library lets go of it, as
// archivers do (the overwrite question compares times). A write that fails
// (a full disk) is remembered, so the user hears the system's reason rather
// than the library's generic one. An unnamed file is not closed but handed
// to the item's state: closing it would throw it away.
class TItemFileStream final : public TFileStream {
public:
    TItemFileStream(intptr_t handle, const std::string& fileName, const std::string& target, const PROPVARIANT& modified,
                    std::string& writeError, int& writeErrno, std::shared_ptr<TItemFileState> state, bool unnamed)
        : TFileStream(handle, fileName, true), FTarget(target), FModified(modified.vt == VT_FILETIME),
          FTime(modified.filetime), FWriteError(writeError), FWriteErrno(writeErrno), FState(std::move(state)),
          FUnnamed(unnamed)
    {
    }
    int64_t Write(const void* buffer, int64_t count) override
    {
        const int64_t done = TFileStream::Write(buffer, count);
        if (done != count)
            NoteWriteError(LastError());  // the code for a full disk when the system gave none
        return done;
    }
    ~TItemFileStream() override
    {
        if (FModified)
            SetModificationTime((static_cast<uint64_t>(FTime.dwHighDateTime) << 32) | FTime.dwLowDateTime);
        // A file that could not be flushed or closed is not whole on the
        // disk, and never takes its name.
        if (!FlushUnlessGrouped())
            NoteWriteError(LastSystemError());
        if (FUnnamed) {
            FState->Unnamed = ReleaseHandle();
            return;
        }
        try {
            Close();
        } catch (const EVarnholdError& error) {
            NoteWriteError(error.Failure().SystemCode);
        }
    }

private:
    void NoteWriteError(int error)
    {
        FState->Failed = true;
        if (!FWriteError.empty())
            return;
        FWriteErrno = error;
        FWriteError = FTarget;
    }

    std::string FTarget;
    bool FModified;
    FILETIME FTime;
    std::string& FWriteError;
    int& FWriteErrno;
    std::shared_ptr<TItemFileState> FState;  // shared with the item's pending entry
    bool FUnnamed;
};

// The archive keeps a Unix mode in the high 16 bits of an item's attributes
// when this flag is set.
constexpr uint32_t ATTRIBUTE_UNIX_EXTENSION = 0x8000;

// What an item's file asks for: the execute bits its archive stored, and
// read and write as any new file (the umask applies to both). Never setuid,
// setgid or sticky, never a right taken from the owner.
unsigned ItemPermissions(const PROPVARIANT& attributes)
{
    if (attributes.vt != VT_UI4 || !(attributes.ulVal & ATTRIBUTE_UNIX_EXTENSION))
        return DEFAULT_PERMISSIONS;
    return DEFAULT_PERMISSIONS | ((attributes.ulVal >> 16) & 0111);
}

[[noreturn]] void RaiseCannotCreate(const std::string& target, int error)
{
    throw EVarnholdError(MakeFailure(TFailureKind::fkCannotWriteOutput, target, error),
                         FormatText("Cannot create file \"%s\". %s", {target, SystemErrorText(error)}));
}

// A hidden name beside `target` for its data until the item is complete.
std::string TemporaryNameBeside(const std::string& target, unsigned attempt)
{
    // Seeded once per process, so two programs extracting into one folder
    // start far apart; the counter keeps one program's names apart.
    static const unsigned s_seed = std::random_device{}();
    static std::atomic<unsigned> s_counter{0};
    const unsigned number = (s_seed * 2654435761u) ^ (s_counter.fetch_add(1) + attempt * 7919u);
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".vx%08X.part", number);
    return ExtractFilePath(target) + "." + ExtractFileName(target).substr(0, 64) + suffix;
}

constexpr unsigned NAME_ATTEMPTS = 100;

// Tries `make` on temporary names beside `target` until one is free: the
// name made, or "" when a name was refused for any reason but being taken
// (LastSystemError() tells it) or every attempt met a taken one.
template <class TMake>
std::string MakeUnderTemporaryName(const std::string& target, TMake make)
{
    for (unsigned attempt = 0;; ++attempt) {
        const std::string name = TemporaryNameBeside(target, attempt);
        if (make(name))
            return name;
        if (SystemReasonOf(LastSystemError()) != TSystemReason::srExists || attempt >= NAME_ATTEMPTS)
            return std::string();
    }
}

// Clears a transient field whichever way the call ends.
template <class T>
class TResetOnExit {
public:
    TResetOnExit(T& field, T value) : FField(field) { FField = value; }
    ~TResetOnExit() { FField = T(); }
    TResetOnExit(const TResetOnExit&) = delete;
    TResetOnExit& operator=(const TResetOnExit&) = delete;

private:
    T& FField;
};

}  // namespace

T7zInArchive::~T7zInArchive()
{
    // The handler goes before the library that holds its code.
    Handler.Reset();
}

HRESULT T7zInArchive::QueryInterface(const GUID& iid, void** object) noexcept
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_I7zArchiveReader)
        *object = static_cast<I7zArchiveReader*>(this);
    else if (iid == IID_IArchiveOpenCallback)
        *object = static_cast<IArchiveOpenCallback*>(this);
    else if (iid == IID_IArchiveExtractCallback || iid == IID_IProgress)
        *object = static_cast<IArchiveExtractCallback*>(this);
    else if (iid == IID_ICryptoGetTextPassword)
        *object = static_cast<ICryptoGetTextPassword*>(this);
    else if (iid == IID_IArchiveOpenVolumeCallback)
        *object = static_cast<IArchiveOpenVolumeCallback*>(this);
    else if (iid == IID_IArchiveOpenSetSubArchiveName)
        *object = static_cast<IArchiveOpenSetSubArchiveName*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

void T7zInArchive::OpenFromFile(const std::string& fileName)
{
    // The payload copy is read through once and deleted after the run.
    auto file = std::make_unique<TReadOnceFile>(fileName);
    TComPtr<IInStream> stream(static_cast<IInStream*>(new T7zStream(file.get(), soOwned)));
    file.release();  // the stream owns the file now
    OpenFromStream(stream.Get());
}

void T7zInArchive::OpenFromStream(IInStream* stream)
{
    if (!stream)
        CheckResult(E_POINTER);
    TComPtr<IArchiveOpenCallback> callback(static_cast<IArchiveOpenCallback*>(this));
    TComPtr<IInArchive> handler = GetHandler();
    FCallbackError = nullptr;
    const HRESULT result = handler->Open(stream, &OPEN_SCAN_LIMIT, callback.Get());
    if (FCallbackError)
        std::rethrow_exception(std::exchange(FCallbackError, nullptr));
    CheckResult(result);
}

void T7zInArchive::Close()
{
    PasswordKnown = false;
    if (Handler) {
        Handler->Close();
        Handler.Reset();
    }
}

TComPtr<IInArchive> T7zInArchive::GetHandler()
{
    if (!Handler)
        CreateLibraryObject(FormatId, IID_IInArchive, reinterpret_cast<void**>(Handler.Put()));
    return Handler;
}

uint32_t T7zInArchive::ItemCount()
{
    uint32_t count = 0;
    CheckResult(GetHandler()->GetNumberOfItems(&count));
    return count;
}

void T7zInArchive::ReadItemProperty(uint32_t index, PROPID propId, PROPVARIANT& value)
{
    std::memset(&value, 0, sizeof value);
    // The library reads past its tables for an index it does not have.
    TComPtr<IInArchive> handler = GetHandler();
    uint32_t count = 0;
    if (handler->GetNumberOfItems(&count) == S_OK && index < count)
        handler->GetProperty(index, propId, &value);
}

void T7zInArchive::ClearProperty(PROPVARIANT& value)
{
    if (value.vt == VT_BSTR && value.bstrVal)
        SysFreeStringProc(value.bstrVal);
    std::memset(&value, 0, sizeof value);
}

std::string T7zInArchive::ItemText(uint32_t index, PROPID propId)
{
    PROPVARIANT value;
    ReadItemProperty(index, propId, value);
    const std::string text = value.vt == VT_BSTR ? WideToUtf8(value.bstrVal) : std::string();
    ClearProperty(value);
    return text;
}

std::string T7zInArchive::ItemPath(uint32_t index)
{
    return ItemText(index, kpidPath);
}

std::string T7zInArchive::ItemName(uint32_t index)
{
    return ItemText(index, kpidName);
}

int64_t T7zInArchive::ItemSize(uint32_t index)
{
    PROPVARIANT value;
    ReadItemProperty(index, kpidSize, value);
    const int64_t size = value.vt == VT_UI8 ? static_cast<int64_t>(value.uhVal)
                         : value.vt == VT_UI4 ? value.ulVal
                                              : 0;
    ClearProperty(value);
    return size;
}

bool T7zInArchive::ItemIsDirectory(uint32_t index)
{
    PROPVARIANT value;
    ReadItemProperty(index, kpidIsDir, value);
    const bool isDir = value.vt == VT_BOOL && value.boolVal != 0;
    ClearProperty(value);
    return isDir;
}

int32_t T7zInArchive::ItemOperationResult(uint32_t index)
{
    return index < FOperationResults.size() ? FOperationResults[index] : -1;
}

void T7zInArchive::RunExtract(const uint32_t* indices, uint32_t count, bool test)
{
    TComPtr<IInArchive> handler = GetHandler();
    uint32_t items = 0;
    handler->GetNumberOfItems(&items);
    FOperationResults.assign(items, -1);
    FCallbackError = nullptr;
    FWriteError.clear();
    FWriteErrno = 0;
    // The library trusts the list it is given: an index it does not have
    // makes it read past its tables, and it expects the list in ascending
    // order. So it gets a sorted copy of a list that has been checked.
    std::vector<uint32_t> selected;
    if (count != ALL_ITEMS) {
        if (count != 0 && !indices)
            CheckResult(E_POINTER);
        selected.assign(indices, indices + count);
        std::sort(selected.begin(), selected.end());
        selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
        if (!selected.empty() && selected.back() >= items)
            CheckResult(E_INVALIDARG);
    }
    TComPtr<IArchiveExtractCallback> callback(static_cast<IArchiveExtractCallback*>(this));
    const HRESULT result =
        count == ALL_ITEMS
            ? handler->Extract(nullptr, ALL_ITEMS, test ? 1 : 0, callback.Get())
            : handler->Extract(selected.data(), static_cast<uint32_t>(selected.size()), test ? 1 : 0, callback.Get());
    if (FCallbackError)
        std::rethrow_exception(std::exchange(FCallbackError, nullptr));
    if (!FWriteError.empty())
        throw EVarnholdError(MakeFailure(TFailureKind::fkCannotWriteOutput, FWriteError, FWriteErrno),
                             FormatText("Cannot write file \"%s\". %s", {FWriteError, SystemErrorText(FWriteErrno)}));
    CheckResult(result);
}

void T7zInArchive::ExtractItemToStream(uint32_t index, TStream* stream, bool test)
{
    TResetOnExit<TStream*> target(TargetStream, stream);
    RunExtract(&index, 1, test);
}

void T7zInArchive::ExtractSelected(const uint32_t* indices, uint32_t count, bool test, void* sender,
                                   TArchiveGetStreamProc proc)
{
    TResetOnExit<TArchiveGetStreamProc> getStream(GetStreamProc, proc);
    TResetOnExit<void*> getStreamSender(GetStreamSender, sender);
    RunExtract(indices, count, test);
}

void T7zInArchive::ExtractEverything(bool test, void* sender, TArchiveGetStreamProc proc)
{
    TResetOnExit<TArchiveGetStreamProc> getStream(GetStreamProc, proc);
    TResetOnExit<void*> getStreamSender(GetStreamSender, sender);
    RunExtract(nullptr, ALL_ITEMS, test);
}

void T7zInArchive::ExtractToFolder(const std::string& folder)
{
    RunFolderExtract(nullptr, ALL_ITEMS, folder);
}

void T7zInArchive::ExtractSelectedToFolder(const uint32_t* indices, uint32_t count, const std::string& folder)
{
    RunFolderExtract(indices, count, folder);
}

void T7zInArchive::ExtractSelectedInto(const uint32_t* indices, uint32_t count, TOutputFolder& folder)
{
    FCreatedFolders.clear();
    RunFolderExtract(indices, count, folder);
}

void T7zInArchive::RunFolderExtract(const uint32_t* indices, uint32_t count, const std::string& folder)
{
    FCreatedFolders.clear();
    // An empty folder would put the archive's paths at the root of the file system.
    if (folder.empty())
        CheckResult(E_INVALIDARG);
    if (!ForceDirectories(folder, FCreatedFolders))
        RaiseCannotCreate(folder, LastSystemError());
    TOutputFolder output(folder);
    if (!output.IsOpen())
        RaiseCannotCreate(folder, LastSystemError());
    try {
        RunFolderExtract(indices, count, output);
    } catch (...) {
        const std::vector<std::string> created = output.CreatedFolders();
        FCreatedFolders.insert(FCreatedFolders.end(), created.begin(), created.end());
        throw;
    }
    const std::vector<std::string> created = output.CreatedFolders();
    FCreatedFolders.insert(FCreatedFolders.end(), created.begin(), created.end());
}

void T7zInArchive::RunFolderExtract(const uint32_t* indices, uint32_t count, TOutputFolder& folder)
{
    FRefusedPaths.clear();
    FItemFailures.clear();
    FCollisions.clear();
    FPending.clear();
    FGroup.clear();
    FGroupTargets.clear();
    FGroupBytes = 0;
    FGroupFiles = GroupFilesAllowed();
    FWritten.assign(ItemCount(), false);
    if (!folder.IsOpen())
        RaiseCannotCreate(folder.Path(), LastSystemError());
    TResetOnExit<std::string> target(ExtractFolder, folder.Path());
    TResetOnExit<TOutputFolder*> held(FFolder, &folder);
    try {
        RunExtract(indices, count, false);
    } catch (...) {
        DiscardPendingItems();
        // What was complete before the end is still delivered, durably.
        try {
            CommitGroup();
            folder.Flush();
        } catch (...) {
            DiscardGroup();
        }
        for (const TFolderCollision& collision : FCollisions) {
            collision.Lock->ReleaseForRenameOrDelete();
            folder.DeleteFile(collision.TempFile);
        }
        FCollisions.clear();
        throw;
    }
    DiscardPendingItems();
    CommitGroup();
    // The last group's renames are on the disk before the call returns.
    if (!folder.Flush())
        RaiseCannotCreate(ExtractFolder, LastSystemError());
}

namespace {

// Lets go of a file that will not take its name: a temporary one is
// deleted; an unnamed one goes when its state does.
void Drop(TOutputFolder& folder, std::string& tempFile, TRunLock& lock)
{
    if (tempFile.empty())
        return;
    lock.ReleaseForRenameOrDelete();
    folder.DeleteFile(tempFile);
}

}  // namespace

void T7zInArchive::QueueFolderItem(uint32_t index)
{
    const auto pending = FPending.find(index);
    if (pending == FPending.end())
        return;
    TPendingItem item = std::move(pending->second);
    FPending.erase(pending);
    // A file that could not be written whole never takes its name.
    if (item.State->Failed) {
        Drop(*FFolder, item.TempFile, item.Lock);
        return;
    }
    FGroupTargets.insert(item.Target);
    FGroupBytes += std::max<int64_t>(ItemSize(index), 0);
    FGroup.push_back({index, std::move(item)});
    if (FGroup.size() >= FGroupFiles || FGroupBytes >= GROUP_BYTES)
        CommitGroup();
}

void T7zInArchive::CommitGroup()
{
    if (FGroup.empty())
        return;
    // Nothing takes a name before its data is on the disk: after a power cut
    // a final name holds whole data or is not there at all.
    if (!FFolder->Flush()) {
        const int error = LastSystemError();
        const std::string first = ExtractFolder + FGroup.front().second.Target;
        DiscardGroup();
        RaiseCannotCreate(first, error);
    }
    std::vector<std::pair<uint32_t, TPendingItem>> group;
    group.swap(FGroup);
    FGroupTargets.clear();
    FGroupBytes = 0;
    for (size_t k = 0; k < group.size(); ++k) {
        try {
            CommitItem(group[k].first, group[k].second);
        } catch (...) {
            for (size_t rest = k + 1; rest < group.size(); ++rest)
                Drop(*FFolder, group[rest].second.TempFile, group[rest].second.Lock);
            throw;
        }
    }
}

void T7zInArchive::CommitItem(uint32_t index, TPendingItem& item)
{
    bool named = false;
    if (item.TempFile.empty()) {
        named = FFolder->LinkUnnamedFile(item.State->Unnamed, item.Target);
    } else {
        item.Lock.ReleaseForRenameOrDelete();
        named = FFolder->RenameNoReplace(item.TempFile, item.Target);
    }
    if (named) {
        if (index < FWritten.size())
            FWritten[index] = true;
        return;
    }
    const int error = LastSystemError();
    if (SystemReasonOf(error) == TSystemReason::srExists) {
        NoteCollision(index, item);
        return;
    }
    Drop(*FFolder, item.TempFile, item.Lock);
    NoteItemFailure(index, ExtractFolder + item.Target, error);
}

void T7zInArchive::NoteCollision(uint32_t index, TPendingItem& item)
{
    // The caller decides later, when the file has a name: an unnamed one
    // takes a temporary name of its own, marked as this live run's.
    if (item.TempFile.empty()) {
        const intptr_t unnamed = item.State->Unnamed;
        item.TempFile = MakeUnderTemporaryName(
            item.Target, [&](const std::string& name) { return FFolder->LinkUnnamedFile(unnamed, name); });
        if (item.TempFile.empty()) {
            NoteItemFailure(index, ExtractFolder + item.Target, LastSystemError());
            return;
        }
        item.Lock = TRunLock::OnOpenFile(unnamed);
    }
    TFolderCollision collision{index, item.TempFile, item.Target, std::make_shared<TRunLock>(std::move(item.Lock))};
    item.State.reset();
    if (!CollisionProc || !CollisionProc(CollisionSender, collision))
        FCollisions.push_back(std::move(collision));
}

void T7zInArchive::DiscardGroup()
{
    for (auto& [index, item] : FGroup)
        Drop(*FFolder, item.TempFile, item.Lock);
    FGroup.clear();
    FGroupTargets.clear();
    FGroupBytes = 0;
}

void T7zInArchive::DiscardPendingItems()
{
    for (auto& [index, item] : FPending)
        Drop(*FFolder, item.TempFile, item.Lock);
    FPending.clear();
}

void T7zInArchive::SetCollisionSink(void* sender, TCollisionProc proc)
{
    CollisionSender = sender;
    CollisionProc = proc;
}

void T7zInArchive::SetPasswordProvider(void* sender, TArchivePasswordProc proc)
{
    PasswordSender = sender;
    PasswordProc = proc;
}

void T7zInArchive::SetPassword(const std::string& password)
{
    Password = password;
    PasswordKnown = !password.empty();
}

void T7zInArchive::SetProgressSink(void* sender, TArchiveProgressProc proc)
{
    ProgressSender = sender;
    ProgressProc = proc;
}

HRESULT T7zInArchive::ReportProgress(bool isTotal, uint64_t value) noexcept
{
    try {
        return ProgressProc(ProgressSender, isTotal, static_cast<int64_t>(value));
    } catch (...) {
        FCallbackError = std::current_exception();
        return E_ABORT;
    }
}

HRESULT T7zInArchive::SetTotal(uint64_t total) noexcept
{
    return ProgressProc ? ReportProgress(true, total) : S_OK;
}

HRESULT T7zInArchive::SetCompleted(const uint64_t* completeValue) noexcept
{
    return ProgressProc && completeValue ? ReportProgress(false, *completeValue) : S_OK;
}

HRESULT T7zInArchive::GetStream(uint32_t index, ISequentialOutStream** outStream, int32_t askExtractMode) noexcept
{
    if (!outStream)
        return E_POINTER;
    *outStream = nullptr;
    FCurrentIndex = index;
    if (askExtractMode != kExtractModeExtract)
        return S_OK;
    if (TargetStream) {
        try {
            TComPtr<IOutStream> stream(static_cast<IOutStream*>(new T7zStream(TargetStream, soReference)));
            *outStream = stream.Detach();
            return S_OK;
        } catch (...) {
            FCallbackError = std::current_exception();
            return E_ABORT;
        }
    }
    if (GetStreamProc) {
        try {
            return GetStreamProc(GetStreamSender, index, outStream);
        } catch (...) {
            FCallbackError = std::current_exception();
            return E_ABORT;
        }
    }
    if (FFolder)
        return CreateFolderStream(index, outStream);
    return S_OK;
}

HRESULT T7zInArchive::CreateFolderStream(uint32_t index, ISequentialOutStream** outStream) noexcept
{
    try {
        if (ItemIsDirectory(index))
            return S_OK;
        // The archive decides the names, as this system can hold them, not
        // where they land.
        const std::string itemPath = OutputItemPath(ItemPath(index));
        if (itemPath.empty() || PathLeavesFolder(itemPath)) {
            FRefusedPaths.push_back(itemPath);
            return S_OK;
        }
        const std::string target = ExtractFolder + itemPath;
        // A file waiting in the group under a name that is a folder of this
        // item's path takes its name first: the item then meets it as the
        // file it is, as it would without the group.
        for (size_t slash = itemPath.find_first_of(PATH_DELIMITERS); slash != std::string::npos;
             slash = itemPath.find_first_of(PATH_DELIMITERS, slash + 1)) {
            if (FGroupTargets.count(itemPath.substr(0, slash))) {
                CommitGroup();
                break;
            }
        }
        // A part of the path that is a link or a file is never passed through.
        if (!FFolder->MakeFolders(ExtractFilePath(itemPath)))
            return SkipItem(index, target, LastSystemError());
        PROPVARIANT attributes;
        ReadItemProperty(index, kpidAttrib, attributes);
        const unsigned permissions = ItemPermissions(attributes);
        ClearProperty(attributes);
        PROPVARIANT modified;
        ReadItemProperty(index, kpidMTime, modified);
        std::string tempFile;
        intptr_t handle = CreateItemFile(itemPath, permissions, tempFile);
        // The files waiting for their group's flush hold the open files the
        // system allows: the group goes now, and lets go of them.
        if (handle == TOutputFolder::NO_FILE && IsOutOfFileHandles(LastSystemError()) && !FGroup.empty()) {
            CommitGroup();
            handle = CreateItemFile(itemPath, permissions, tempFile);
        }
        if (handle == TOutputFolder::NO_FILE) {
            const int error = LastSystemError();
            ClearProperty(modified);
            return SkipItem(index, target, error);
        }
        auto state = std::make_shared<TItemFileState>();
        const bool unnamed = tempFile.empty();
        auto file = std::make_unique<TItemFileStream>(
            handle, unnamed ? FFolder->UnnamedFileName(handle) : ExtractFolder + tempFile, target, modified,
            FWriteError, FWriteErrno, state, unnamed);
        ClearProperty(modified);
        // A part file is marked as this live run's until it takes its name
        // or goes; an unnamed one needs no mark: nobody else can see it.
        FPending[index] = {tempFile, itemPath, unnamed ? TRunLock() : TRunLock::OnOpenFile(handle), state};
        TComPtr<IOutStream> stream(static_cast<IOutStream*>(new T7zStream(file.get(), soOwned)));
        file.release();  // the stream owns the file now
        *outStream = stream.Detach();
        return S_OK;
    } catch (...) {
        FCallbackError = std::current_exception();
        return E_ABORT;
    }
}

intptr_t T7zInArchive::CreateItemFile(const std::string& itemPath, unsigned permissions, std::string& tempFile)
{
    tempFile.clear();
    const intptr_t unnamed = FFolder->CreateUnnamedFile(ExtractFilePath(itemPath), permissions);
    if (unnamed != TOutputFolder::NO_FILE || IsOutOfFileHandles(LastSystemError()))
        return unnamed;
    intptr_t handle = TOutputFolder::NO_FILE;
    tempFile = MakeUnderTemporaryName(itemPath, [&](const std::string& name) {
        handle = FFolder->CreateNewFile(name, permissions);
        return handle != TOutputFolder::NO_FILE;
    });
    return handle;
}

HRESULT T7zInArchive::SkipItem(uint32_t index, const std::string& target, int error)
{
    NoteItemFailure(index, target, error);
    // No stream: the library passes over the item's data.
    return S_OK;
}

void T7zInArchive::NoteItemFailure(uint32_t index, const std::string& target, int error)
{
    // A full or read-only disk, or an output folder that is gone, fails
    // every file after this one too: the extraction ends here.
    if (DoomsEveryLaterItem(SystemReasonOf(error)) || !DirectoryExists(ExtractFolder))
        RaiseCannotCreate(target, error);
    FItemFailures.push_back({ItemPath(index), SystemReasonOf(error), error});
}

HRESULT T7zInArchive::SetOperationResult(int32_t opRes) noexcept
{
    if (FCurrentIndex < FOperationResults.size())
        FOperationResults[FCurrentIndex] = opRes;
    // The library has let go of the item's stream by now, so its file is
    // closed and whole, or it is damaged and goes.
    if (opRes == kOperationOk) {
        try {
            QueueFolderItem(FCurrentIndex);
        } catch (...) {
            FCallbackError = std::current_exception();
            return E_ABORT;
        }
    } else if (const auto pending = FPending.find(FCurrentIndex); pending != FPending.end()) {
        Drop(*FFolder, pending->second.TempFile, pending->second.Lock);
        FPending.erase(pending);
    }
    return S_OK;
}

HRESULT T7zInArchive::CryptoGetTextPassword(BSTR* password) noexcept
{
    if (!password)
        return E_POINTER;
    *password = nullptr;
    try {
        if (PasswordKnown) {
            *password = SysAllocStringProc(Utf8ToWide(Password).c_str());
            return *password ? S_OK : E_OUTOFMEMORY;
        }
        if (!PasswordProc)
            return S_FALSE;
        std::string typed;
        const HRESULT result = PasswordProc(PasswordSender, typed);
        if (result == S_OK) {
            *password = SysAllocStringProc(Utf8ToWide(typed).c_str());
            if (!*password)
                return E_OUTOFMEMORY;
            Password = typed;
            PasswordKnown = true;
        }
        return result;
    } catch (...) {
        FCallbackError = std::current_exception();
        return E_ABORT;
    }
}
