#include "platform/RunLock.h"

#include "platform/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes the lock on `fd` without waiting; closes it when another holds it.
intptr_t LockOrClose(int fd)
{
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void TRunLock::Release()
{
    if (FHandle != NO_HANDLE)
        close(static_cast<int>(FHandle));
    FHandle = NO_HANDLE;
}

void TRunLock::ReleaseForRenameOrDelete()
{
    // A renamed or deleted file keeps its lock meanwhile: nothing to do first.
}

TRunLock TRunLock::OnNewFolder(const std::string& folder)
{
    const std::string path = ExcludeTrailingPathDelimiter(folder);
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    TRunLock lock(LockOrClose(fd));
    // A clean-up that held the folder for a moment may have removed it
    // before the lock was had: then the lock is on nothing.
    struct stat held, named;
    if (lock.Held() && (fstat(static_cast<int>(lock.FHandle), &held) != 0 || lstat(path.c_str(), &named) != 0 ||
                        held.st_dev != named.st_dev || held.st_ino != named.st_ino))
        lock.Release();
    return lock;
}

TRunLock TRunLock::OnOpenFile(intptr_t handle)
{
    // A descriptor of its own on the same open file: the lock lasts after
    // the writer closes its descriptor, until this one goes.
    return TRunLock(LockOrClose(fcntl(static_cast<int>(handle), F_DUPFD_CLOEXEC, 0)));
}

TRunLock TRunLock::OnLeftover(const std::string& path, bool isFolder)
{
    const std::string name = ExcludeTrailingPathDelimiter(path);
    // O_NONBLOCK: a FIFO of that name must not hold the clean-up.
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (isFolder ? O_DIRECTORY : 0);
    const int fd = open(name.c_str(), flags);
    if (fd < 0)
        return TRunLock();
    struct stat info;
    // A work folder is made private (0700): an open one is no work folder.
    const bool ours = fstat(fd, &info) == 0 && info.st_uid == geteuid() &&
                      (isFolder ? S_ISDIR(info.st_mode) && (info.st_mode & 077) == 0 : S_ISREG(info.st_mode));
    if (!ours) {
        close(fd);
        return TRunLock();
    }
    return TRunLock(LockOrClose(fd));
}
