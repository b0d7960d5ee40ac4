#pragma once
// T7zInArchive: an archive opened for reading through the library. It is the
// reader that CreateArchiveReader hands out, and it answers the library's
// call-backs for progress, password and output streams itself.

#include "sevenzip/SevenZip.h"

#include <exception>
#include <map>
#include <utility>
#include <memory>
#include <set>

// What an item's file stream shares with the reader's entry for the item:
// whether a write, flush or close failed, and the unnamed file the stream
// hands over when it is done. An unnamed file is closed, and so gone, with
// the last owner, unless it took a name before.
struct TItemFileState {
    bool Failed = false;
    intptr_t Unnamed = TOutputFolder::NO_FILE;
    TItemFileState() = default;
    TItemFileState(const TItemFileState&) = delete;
    TItemFileState& operator=(const TItemFileState&) = delete;
    ~TItemFileState() { TOutputFolder::CloseFile(Unnamed); }
};

class T7zInArchive final : public T7zArchive,
                           public I7zArchiveReader,
                           public IArchiveOpenCallback,
                           public IArchiveExtractCallback,
                           public ICryptoGetTextPassword,
                           public IArchiveOpenVolumeCallback,
                           public IArchiveOpenSetSubArchiveName {
public:
    explicit T7zInArchive(const std::string& libraryPath) : T7zArchive(libraryPath) {}

    // IUnknown, shared by every interface of the object.
    HRESULT QueryInterface(const GUID& iid, void** object) noexcept override;
    uint32_t AddRef() noexcept override { return DoAddRef(); }
    uint32_t Release() noexcept override { return DoRelease(); }

    // I7zArchiveReader
    void OpenFromFile(const std::string& fileName) override;
    void OpenFromStream(IInStream* stream) override;
    void Close() override;
    uint32_t ItemCount() override;
    std::string ItemPath(uint32_t index) override;
    std::string ItemName(uint32_t index) override;
    int64_t ItemSize(uint32_t index) override;
    bool ItemIsDirectory(uint32_t index) override;
    TComPtr<IInArchive> GetHandler() override;
    void ExtractItemToStream(uint32_t index, TStream* stream, bool test) override;
    void ExtractSelected(const uint32_t* indices, uint32_t count, bool test, void* sender,
                         TArchiveGetStreamProc proc) override;
    void ExtractEverything(bool test, void* sender, TArchiveGetStreamProc proc) override;
    void ExtractToFolder(const std::string& folder) override;
    void SetPasswordProvider(void* sender, TArchivePasswordProc proc) override;
    void SetPassword(const std::string& password) override;
    void SetProgressSink(void* sender, TArchiveProgressProc proc) override;
    void SetCollisionSink(void* sender, TCollisionProc proc) override;
    void SetFormatId(const GUID& classId) override { FormatId = classId; }
    GUID GetFormatId() override { return FormatId; }
    int32_t ItemOperationResult(uint32_t index) override;
    std::vector<std::string> RefusedPaths() override { return FRefusedPaths; }
    void ExtractSelectedToFolder(const uint32_t* indices, uint32_t count, const std::string& folder) override;
    void ExtractSelectedInto(const uint32_t* indices, uint32_t count, TOutputFolder& folder) override;
    std::vector<TFolderCollision> Collisions() override { return std::exchange(FCollisions, {}); }
    std::vector<std::string> CreatedFolders() override { return FCreatedFolders; }
    bool ItemWritten(uint32_t index) override { return index < FWritten.size() && FWritten[index]; }
    std::vector<TItemFailure> ItemFailures() override { return FItemFailures; }

    // IArchiveOpenCallback (answers only)
    HRESULT SetTotal(const uint64_t*, const uint64_t*) noexcept override { return S_OK; }
    HRESULT SetCompleted(const uint64_t*, const uint64_t*) noexcept override { return S_OK; }
    // IProgress / IArchiveExtractCallback
    HRESULT SetTotal(uint64_t total) noexcept override;
    HRESULT SetCompleted(const uint64_t* completeValue) noexcept override;
    HRESULT GetStream(uint32_t index, ISequentialOutStream** outStream, int32_t askExtractMode) noexcept override;
    HRESULT PrepareOperation(int32_t) noexcept override { return S_OK; }
    HRESULT SetOperationResult(int32_t opRes) noexcept override;
    // ICryptoGetTextPassword
    HRESULT CryptoGetTextPassword(BSTR* password) noexcept override;
    // IArchiveOpenVolumeCallback
    HRESULT GetProperty(PROPID, PROPVARIANT*) noexcept override { return S_OK; }
    // Single-volume archives only: no other volume is ever handed out.
    HRESULT GetStream(const wchar_t*, IInStream** inStream) noexcept override
    {
        if (inStream)
            *inStream = nullptr;
        return S_OK;
    }
    // IArchiveOpenSetSubArchiveName
    HRESULT SetSubArchiveName(const wchar_t*) noexcept override { return S_OK; }

private:
    // An item's file until it has its name: the temporary file (relative to
    // the folder) or the unnamed one, and the item's target.
    struct TPendingItem {
        std::string TempFile;  // empty for an unnamed file
        std::string Target;
        TRunLock Lock;  // this run's, on TempFile
        std::shared_ptr<TItemFileState> State;
    };

    ~T7zInArchive() override;
    // Reads one property of an item into `value`; the caller clears it.
    void ReadItemProperty(uint32_t index, PROPID propId, PROPVARIANT& value);
    void ClearProperty(PROPVARIANT& value);
    std::string ItemText(uint32_t index, PROPID propId);
    // One Extract call with this object as call-back; raises what went wrong.
    void RunExtract(const uint32_t* indices, uint32_t count, bool test);
    HRESULT CreateFolderStream(uint32_t index, ISequentialOutStream** outStream) noexcept;
    // Records that the item cannot be written (no stream: its data is passed
    // over), or raises when the reason dooms every later item as well.
    HRESULT SkipItem(uint32_t index, const std::string& target, int error);
    void NoteItemFailure(uint32_t index, const std::string& target, int error);
    // Makes the folder at the path and extracts into it.
    void RunFolderExtract(const uint32_t* indices, uint32_t count, const std::string& folder);
    void RunFolderExtract(const uint32_t* indices, uint32_t count, TOutputFolder& folder);
    // Adds the complete item to the group waiting for its names; a full
    // group is committed.
    void QueueFolderItem(uint32_t index);
    // Flushes the file system, then gives each file of the group its name or
    // notes its collision.
    void CommitGroup();
    // Deletes the temporary files of the group (their data is not durable).
    void DiscardGroup();
    // Deletes the temporary files of items never complete.
    void DiscardPendingItems();
    // Creates the item's file, unnamed where the file system can, else
    // under a temporary name beside `itemPath`.
    // `tempFile` is left empty for an unnamed file; NO_FILE when neither
    // could be made, LastSystemError() telling why.
    intptr_t CreateItemFile(const std::string& itemPath, unsigned permissions, std::string& tempFile);
    // Gives a complete, durable file of the group its name.
    void CommitItem(uint32_t index, TPendingItem& item);
    // Hands the item whose name something took meanwhile to the caller.
    void NoteCollision(uint32_t index, TPendingItem& item);
    HRESULT ReportProgress(bool isTotal, uint64_t value) noexcept;

    TComPtr<IInArchive> Handler;
    TArchivePasswordProc PasswordProc = nullptr;
    void* PasswordSender = nullptr;
    TArchiveProgressProc ProgressProc = nullptr;
    void* ProgressSender = nullptr;
    TStream* TargetStream = nullptr;
    bool PasswordKnown = false;
    std::string Password;
    TArchiveGetStreamProc GetStreamProc = nullptr;
    void* GetStreamSender = nullptr;
    TCollisionProc CollisionProc = nullptr;
    void* CollisionSender = nullptr;
    std::string ExtractFolder;
    TOutputFolder* FFolder = nullptr;  // during an extraction into a folder: where every name below it is reached

    // Per extraction call: the item being worked on, each item's result, the
    // paths refused, and an error raised inside a call-back, kept until the
    // library call returns (an error never crosses the library's boundary).
    uint32_t FCurrentIndex = 0;
    std::vector<int32_t> FOperationResults;
    std::vector<std::string> FRefusedPaths;
    std::exception_ptr FCallbackError;
    std::string FWriteError;
    int FWriteErrno = 0;

    // Per extraction into a folder: the entries of the items handed a
    // stream and not yet committed or discarded.
    std::map<uint32_t, TPendingItem> FPending;
    std::vector<std::pair<uint32_t, TPendingItem>> FGroup;  // complete, waiting for the flush
    std::set<std::string> FGroupTargets;  // the names the group's files will take
    int64_t FGroupBytes = 0;
    size_t FGroupFiles = 0;  // the most files a group holds, as the open files allowed allow
    std::vector<TFolderCollision> FCollisions;
    std::vector<TItemFailure> FItemFailures;
    std::vector<std::string> FCreatedFolders;
    std::vector<bool> FWritten;
};
