#include "platform/OutputFolder.h"
#include "platform/FlushLog.h"
#include "platform/Paths.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Fd(intptr_t handle)
{
    return static_cast<int>(handle);
}

std::atomic<bool> g_bUnnamedAllowed{true};

bool CanReachOwnDescriptors()
{
    static const bool reachable = access("/proc/self/fd", X_OK) == 0;
    return reachable;
}

// A umask that takes the owner's own rights would leave a file the user
// cannot open.
void KeepOwnerRights(int file)
{
    struct stat info;
    if (fstat(file, &info) == 0 && (info.st_mode & 0600) != 0600)
        fchmod(file, (info.st_mode & 0777) | 0600);
}

// An unnamed file takes a name through its entry under /proc, which every
// user may link from (linking by the descriptor alone needs a privilege
// before Linux 6.10); no unnamed file is made where /proc is not there.
bool LinkByDescriptor(int file, int folder, const std::string& name)
{
    char own[48];
    std::snprintf(own, sizeof own, "/proc/self/fd/%d", file);
    return linkat(AT_FDCWD, own, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

TOutputFolder::TOutputFolder(const std::string& root) : FPath(IncludeTrailingPathDelimiter(root))
{
    // A real descriptor, not O_PATH: syncfs needs one.
    FRootHandle = root.empty() ? NO_FILE : open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void TOutputFolder::CloseHandleOf(intptr_t handle)
{
    close(Fd(handle));
}

bool TOutputFolder::MakeChild(intptr_t parent, const std::string&, const std::string& name)
{
    return mkdirat(Fd(parent), name.c_str(), 0777) == 0;
}

intptr_t TOutputFolder::OpenChild(intptr_t parent, const std::string& relativeFolder, const std::string& name)
{
    // Whatever is at the name, a link itself included, so that what it is
    // is told by what was opened: a look by name could meet another thing.
    const int child = openat(Fd(parent), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0)
        return NO_FILE;
    struct stat info;
    const bool looked = fstat(child, &info) == 0;
    if (!looked || !S_ISDIR(info.st_mode)) {
        const int error = !looked ? errno : S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR;
        close(child);
        errno = error;
        return NO_FILE;
    }
    FFolders[relativeFolder] = child;
    return child;
}

intptr_t TOutputFolder::CreateNewFile(const std::string& relativePath, unsigned permissions)
{
    TrimFolders();
    std::string name;
    const intptr_t folder = Parent(relativePath, name);
    if (folder == NO_FILE)
        return NO_FILE;
    // Never more than the permission bits: no setuid, setgid or sticky bit.
    const int file = openat(Fd(folder), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            static_cast<mode_t>(permissions & 0777));
    if (file < 0)
        return NO_FILE;
    KeepOwnerRights(file);
    return file;
}

void TOutputFolder::SetUnnamedFilesForTesting(bool allowed)
{
    g_bUnnamedAllowed = allowed;
}

intptr_t TOutputFolder::CreateUnnamedFile(const std::string& relativeFolder, unsigned permissions)
{
    if (FUnnamedRefused || !g_bUnnamedAllowed || !CanReachOwnDescriptors()) {
        errno = EOPNOTSUPP;
        return NO_FILE;
    }
    TrimFolders();
    const intptr_t folder = Folder(relativeFolder, false);
    if (folder == NO_FILE)
        return NO_FILE;
    const int file = openat(Fd(folder), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(permissions & 0777));
    if (file < 0) {
        // What kernels and file systems without unnamed files answer.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            FUnnamedRefused = true;
        return NO_FILE;
    }
    KeepOwnerRights(file);
    return file;
}

bool TOutputFolder::LinkUnnamedFile(intptr_t file, const std::string& target)
{
    TrimFolders();
    std::string name;
    const intptr_t folder = Parent(target, name);
    if (folder == NO_FILE || !LinkByDescriptor(Fd(file), Fd(folder), name))
        return false;
    NoteFlushEvent(TFlushEvent::feRenamed, UnnamedFileName(file), FullPath(target));
    return true;
}

std::string TOutputFolder::UnnamedFileName(intptr_t file) const
{
    return FPath + "(unnamed file " + std::to_string(file) + ")";
}

void TOutputFolder::CloseFile(intptr_t file)
{
    if (file != NO_FILE)
        close(Fd(file));
}

intptr_t TOutputFolder::OpenForReading(const std::string& relativePath)
{
    TrimFolders();
    std::string name;
    const intptr_t folder = Parent(relativePath, name);
    if (folder == NO_FILE)
        return NO_FILE;
    const int file = openat(Fd(folder), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return NO_FILE;
    struct stat info;
    if (fstat(file, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(file);
        errno = EISDIR;
        return NO_FILE;
    }
    return file;
}

TEntryKind TOutputFolder::EntryKind(const std::string& relativePath)
{
    TrimFolders();
    std::string name;
    const intptr_t folder = Parent(relativePath, name);
    struct stat info;
    if (folder == NO_FILE || fstatat(Fd(folder), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return TEntryKind::ekNone;
    if (S_ISLNK(info.st_mode))
        return TEntryKind::ekLink;
    return S_ISDIR(info.st_mode) ? TEntryKind::ekFolder : TEntryKind::ekFile;
}

bool TOutputFolder::RenameFrom(TOutputFolder& from, const std::string& source, const std::string& target, bool replace)
{
    from.TrimFolders();
    TrimFolders();
    std::string sourceName;
    const intptr_t sourceFolder = from.Parent(source, sourceName);
    if (sourceFolder == NO_FILE)
        return false;
    std::string targetName;
    const intptr_t targetFolder = Parent(target, targetName);
    if (targetFolder == NO_FILE)
        return false;
    const int oldFd = Fd(sourceFolder);
    const int newFd = Fd(targetFolder);
    if (replace) {
        if (renameat(oldFd, sourceName.c_str(), newFd, targetName.c_str()) != 0)
            return false;
    } else if (renameat2(oldFd, sourceName.c_str(), newFd, targetName.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;
        // A file system without the flag: a hard link fails on any existing
        // target just the same, and then the old name goes.
        if (linkat(oldFd, sourceName.c_str(), newFd, targetName.c_str(), 0) != 0)
            return false;
        unlinkat(oldFd, sourceName.c_str(), 0);
    }
    NoteFlushEvent(TFlushEvent::feRenamed, from.FullPath(source), FullPath(target));
    return true;
}

bool TOutputFolder::IsAnotherFileSystem(int error)
{
    return error == EXDEV;
}

bool TOutputFolder::DeleteFile(const std::string& relativePath)
{
    TrimFolders();
    std::string name;
    const intptr_t folder = Parent(relativePath, name);
    return folder != NO_FILE && unlinkat(Fd(folder), name.c_str(), 0) == 0;
}

bool TOutputFolder::Flush()
{
    if (!IsOpen() || syncfs(Fd(FRootHandle)) != 0)
        return false;
    NoteFlushEvent(TFlushEvent::feFileSystemFlushed, FPath);
    return true;
}

void TOutputFolder::RemoveEmptyFolders()
{
    CloseFolders();
    for (auto folder = FCreated.rbegin(); folder != FCreated.rend(); ++folder) {
        std::string name;
        const intptr_t parent = Parent(*folder, name);
        // Fails, and so keeps the folder, while anything is in it.
        if (parent != NO_FILE)
            unlinkat(Fd(parent), name.c_str(), AT_REMOVEDIR);
    }
    FCreated.clear();
    CloseFolders();
}
