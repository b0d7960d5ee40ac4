#include "platform/OutputFolder.h"
#include "platform/FlushLog.h"
#include "platform/Paths.h"
#include "platform/Win32Text.h"

#include <windows.h>
// The method of that name, not the Windows macro.
#undef DeleteFile

namespace {

HANDLE AsHandle(intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Each folder on the way is held with read access and without sharing
// deletion: nobody can rename, delete or replace it (a rename needs delete
// access) while the run holds it, yet files may be made, renamed and
// deleted in it. Read access matters: a handle with attribute access alone
// takes no part in sharing.
HANDLE OpenFolderPinned(const std::wstring& path)
{
    return CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

TOutputFolder::TOutputFolder(const std::string& root) : FPath(IncludeTrailingPathDelimiter(root))
{
    if (root.empty())
        return;
    // The folder itself, reached as the user named it; others may use it as they please.
    const HANDLE folder =
        CreateFileW(WidePath(root).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    if (folder != INVALID_HANDLE_VALUE &&
        (!GetFileInformationByHandle(folder, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(folder);
        SetLastError(ERROR_DIRECTORY);
        return;
    }
    FRootHandle = reinterpret_cast<intptr_t>(folder);
}

void TOutputFolder::CloseHandleOf(intptr_t handle)
{
    CloseHandle(AsHandle(handle));
}

bool TOutputFolder::MakeChild(intptr_t, const std::string& relativeFolder, const std::string&)
{
    // The parent is held, so the folder is made in that very folder.
    return CreateDirectoryW(WidePath(FullPath(relativeFolder)).c_str(), nullptr) != 0;
}

intptr_t TOutputFolder::OpenChild(intptr_t, const std::string& relativeFolder, const std::string&)
{
    // The parent is held, so this name is looked up in that very folder.
    const std::wstring path = WidePath(FullPath(relativeFolder));
    const HANDLE child = OpenFolderPinned(path);
    if (child == INVALID_HANDLE_VALUE)
        return NO_FILE;
    BY_HANDLE_FILE_INFORMATION info;
    DWORD error = ERROR_SUCCESS;
    // Held, the name stays on what was opened, so what the name shows is
    // that too: Wine shows a Unix link as a reparse point there only.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !GetFileInformationByHandle(child, &info))
        error = GetLastError();
    else if ((info.dwFileAttributes | attributes) & FILE_ATTRIBUTE_REPARSE_POINT)
        error = ERROR_CANT_RESOLVE_FILENAME;  // a link or junction is never passed through
    else if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        error = ERROR_DIRECTORY;
    if (error != ERROR_SUCCESS) {
        CloseHandle(child);
        SetLastError(error);
        return NO_FILE;
    }
    const intptr_t handle = reinterpret_cast<intptr_t>(child);
    FFolders[relativeFolder] = handle;
    return handle;
}

intptr_t TOutputFolder::CreateNewFile(const std::string& relativePath, unsigned)
{
    TrimFolders();
    std::string name;
    if (Parent(relativePath, name) == NO_FILE)
        return NO_FILE;
    // Fails on anything at the name, a link included, which is never followed.
    const HANDLE file = CreateFileW(WidePath(FullPath(relativePath)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? NO_FILE : reinterpret_cast<intptr_t>(file);
}

// Windows has no files without a name: each item waits under a temporary one.
void TOutputFolder::SetUnnamedFilesForTesting(bool) {}

intptr_t TOutputFolder::CreateUnnamedFile(const std::string&, unsigned)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return NO_FILE;
}

bool TOutputFolder::LinkUnnamedFile(intptr_t, const std::string&)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
}

std::string TOutputFolder::UnnamedFileName(intptr_t) const
{
    return FPath;
}

void TOutputFolder::CloseFile(intptr_t file)
{
    if (file != NO_FILE)
        CloseHandle(reinterpret_cast<HANDLE>(file));
}

intptr_t TOutputFolder::OpenForReading(const std::string& relativePath)
{
    TrimFolders();
    std::string name;
    if (Parent(relativePath, name) == NO_FILE)
        return NO_FILE;
    const HANDLE file = CreateFileW(WidePath(FullPath(relativePath)).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return NO_FILE;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return NO_FILE;
    }
    return reinterpret_cast<intptr_t>(file);
}

TEntryKind TOutputFolder::EntryKind(const std::string& relativePath)
{
    TrimFolders();
    std::string name;
    if (Parent(relativePath, name) == NO_FILE)
        return TEntryKind::ekNone;
    // The attributes of a link are its own; it is not followed.
    const DWORD attributes = GetFileAttributesW(WidePath(FullPath(relativePath)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return TEntryKind::ekNone;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return TEntryKind::ekLink;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TEntryKind::ekFolder : TEntryKind::ekFile;
}

bool TOutputFolder::RenameFrom(TOutputFolder& from, const std::string& source, const std::string& target, bool replace)
{
    from.TrimFolders();
    TrimFolders();
    std::string name;
    if (from.Parent(source, name) == NO_FILE || Parent(target, name) == NO_FILE)
        return false;
    // Without MOVEFILE_REPLACE_EXISTING the move fails on anything at the
    // target; written through, it is on the disk when it returns.
    const DWORD flags = (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExW(WidePath(from.FullPath(source)).c_str(), WidePath(FullPath(target)).c_str(), flags))
        return false;
    NoteFlushEvent(TFlushEvent::feRenamedDurably, from.FullPath(source), FullPath(target));
    return true;
}

bool TOutputFolder::IsAnotherFileSystem(int error)
{
    return error == ERROR_NOT_SAME_DEVICE;
}

bool TOutputFolder::DeleteFile(const std::string& relativePath)
{
    TrimFolders();
    std::string name;
    return Parent(relativePath, name) != NO_FILE && DeleteFileW(WidePath(FullPath(relativePath)).c_str());
}

bool TOutputFolder::Flush()
{
    // Each file was flushed before its rename, and every rename is written
    // through (as FlushFileSystem says).
    return IsOpen();
}

void TOutputFolder::RemoveEmptyFolders()
{
    for (auto folder = FCreated.rbegin(); folder != FCreated.rend(); ++folder) {
        // Held, the folder could not go: only the folders above it are.
        CloseFolders();
        std::string name;
        // Fails, and so keeps the folder, while anything is in it.
        if (Parent(*folder, name) != NO_FILE)
            RemoveDirectoryW(WidePath(FullPath(*folder)).c_str());
    }
    FCreated.clear();
    CloseFolders();
}
