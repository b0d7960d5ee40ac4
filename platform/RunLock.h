#pragma once
// The mark of a live run on the work it leaves in the file system: each work
// folder and each part file carries a lock for as long as its run uses it.
// The system lets the lock go when the process ends, however it ends (a
// kill, a crash, a power cut), so the next run can tell what a dead run left
// behind from what a live one is using. On Linux an flock on the folder or
// file; on Windows a handle held open that shares no deletion.

#include <cstdint>
#include <string>

class TRunLock {
public:
    TRunLock() = default;
    ~TRunLock() { Release(); }
    TRunLock(TRunLock&& other) noexcept : FHandle(other.FHandle) { other.FHandle = NO_HANDLE; }
    TRunLock& operator=(TRunLock&& other) noexcept
    {
        if (this != &other) {
            Release();
            FHandle = other.FHandle;
            other.FHandle = NO_HANDLE;
        }
        return *this;
    }
    TRunLock(const TRunLock&) = delete;
    TRunLock& operator=(const TRunLock&) = delete;

    bool Held() const { return FHandle != NO_HANDLE; }
    void Release();
    // Windows lets nobody rename or delete a file while such a lock is held,
    // its owner included: there it goes now. Elsewhere it stays until
    // Release, so the file is never free while it has its temporary name.
    void ReleaseForRenameOrDelete();

    // Locks a folder this run has just made; empty when another process
    // holds it or `folder` is no longer the folder it was (a clean-up took
    // it meanwhile: the caller makes another).
    static TRunLock OnNewFolder(const std::string& folder);
    // Locks a file this run has just created and holds open (a descriptor,
    // or a Windows HANDLE), by that open file: no name is looked up again.
    static TRunLock OnOpenFile(intptr_t handle);
    // Locks what a dead run left at `path`, a folder or a file as
    // `isFolder` says, owned by this user and not a link (a folder private
    // to the user too, as work folders are made on Linux); empty when a live
    // run holds it or it is anything else. Held, the entry may be removed.
    static TRunLock OnLeftover(const std::string& path, bool isFolder);

private:
    static constexpr intptr_t NO_HANDLE = -1;
    explicit TRunLock(intptr_t handle) : FHandle(handle) {}
    intptr_t FHandle = NO_HANDLE;
};

// Keeps the lock of a work folder for as long as the folder lives: taken by
// the one who made the folder, let go by the one who deletes it.
void KeepFolderLock(const std::string& folder, TRunLock lock);
void ReleaseFolderLock(const std::string& folder);
