#include "platform/RunLock.h"

#include "platform/Paths.h"
#include "platform/Win32Text.h"

#include <aclapi.h>
#include <memory>
#include <windows.h>

namespace {

HANDLE AsHandle(intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

intptr_t FromHandle(HANDLE handle)
{
    return handle == INVALID_HANDLE_VALUE || !handle ? -1 : reinterpret_cast<intptr_t>(handle);
}

// Whether the file or folder open as `handle` belongs to the user this
// process runs as.
bool OwnedByThisUser(HANDLE handle)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    bool same = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        auto buffer = std::make_unique<unsigned char[]>(size ? size : 1);
        if (size && GetTokenInformation(token, TokenUser, buffer.get(), size, &size))
            same = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid) != FALSE;
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return same;
}

}  // namespace

void TRunLock::Release()
{
    if (FHandle != NO_HANDLE)
        CloseHandle(AsHandle(FHandle));
    FHandle = NO_HANDLE;
}

void TRunLock::ReleaseForRenameOrDelete()
{
    // No handle may be open on a file that is renamed or deleted, its owner's included.
    Release();
}

TRunLock TRunLock::OnNewFolder(const std::string& folder)
{
    // Listing access makes the sharing count; sharing no deletion keeps the
    // folder from being removed or renamed, and tells a clean-up it is in use.
    const HANDLE handle =
        CreateFileW(Widen(ExcludeTrailingPathDelimiter(folder)).c_str(), FILE_LIST_DIRECTORY,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return TRunLock(FromHandle(handle));
}

TRunLock TRunLock::OnOpenFile(intptr_t handle)
{
    // The part file is open sharing nothing: a second handle on the same open
    // file keeps it that way after the writer has closed its own.
    HANDLE duplicate = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), AsHandle(handle), GetCurrentProcess(), &duplicate, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return TRunLock();
    return TRunLock(FromHandle(duplicate));
}

TRunLock TRunLock::OnLeftover(const std::string& path, bool isFolder)
{
    // Asking for deletion fails with a sharing violation while a live run
    // holds its lock; held, it keeps a new run from locking the entry.
    const HANDLE handle = CreateFileW(
        Widen(ExcludeTrailingPathDelimiter(path)).c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | (isFolder ? FILE_FLAG_BACKUP_SEMANTICS : 0), nullptr);
    TRunLock lock(FromHandle(handle));
    if (!lock.Held())
        return lock;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!known || folder != isFolder || link || !OwnedByThisUser(handle))
        lock.Release();
    return lock;
}
