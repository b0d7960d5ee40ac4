/*
 * Implements a file stream over POSIX descriptors. The constructor opens with flags chosen by mode
 * and throws EVarnholdError on failure. Read and Write loop over partial transfers and retry on
 * EINTR. Times convert between FILETIME ticks and Unix seconds. FUnflushed records that data may
 * not yet be on the disk: Flush clears it with fdatasync, and CloseHandleOnce reports a
 * still-unflushed file through NoteFlushEvent. Because CloseHandleOnce closes only once, Close and
 * the destructor can both run.
 */
#include "platform/FileStream.h"
#include "platform/Error.h"
#include "platform/FlushLog.h"
#include "platform/SystemText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// FILETIME counts 100 ns from 1601; Unix time counts from 1970.
constexpr uint64_t EPOCH_DIFFERENCE = 116444736000000000ull;

}  // namespace

TFileStream::TFileStream(const std::string& fileName, TFileMode mode, unsigned permissions) : FFileName(fileName)
{
    // O_CLOEXEC keeps the descriptor out of any child process started later.
    int flags = O_CLOEXEC;
    switch (mode) {
    case TFileMode::fmOpenRead: flags |= O_RDONLY; break;
    case TFileMode::fmOpenReadWrite: flags |= O_RDWR; break;
    case TFileMode::fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    // Fails when the name already exists, a symbolic link included, so an existing file is never
    // reused.
    case TFileMode::fmCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
    }
    // A created file is new on the disk even before its first byte.
    FUnflushed = mode == TFileMode::fmCreate || mode == TFileMode::fmCreateNew;
    // Never more than the permission bits: no setuid, setgid or sticky bit.
    FHandle = open(fileName.c_str(), flags, static_cast<mode_t>(permissions & 0777));
    // Only a read-only open succeeds on a folder (a write access fails with
    // EISDIR), so only that one needs the check: an item's file is one
    // call fewer.
    if (FHandle >= 0 && mode == TFileMode::fmOpenRead) {
        struct stat info;
        if (fstat(FHandle, &info) == 0 && S_ISDIR(info.st_mode)) {
            close(FHandle);
            FHandle = -1;
            // errno is set so that the error path below reports a folder the same way a write open
            // would.
            errno = EISDIR;
        }
    }
    // A umask that takes the owner's own rights would leave a file the user
    // cannot open.
    if (FHandle >= 0 && (flags & O_CREAT)) {
        struct stat info;
        // Adds owner read and write only when they are missing: a file created as 0044 becomes
        // 0644.
        if (fstat(FHandle, &info) == 0 && (info.st_mode & 0600) != 0600)
            fchmod(FHandle, (info.st_mode & 0777) | 0600);
    }
    if (FHandle < 0) {
        const int error = errno;
        const bool creating = mode == TFileMode::fmCreate || mode == TFileMode::fmCreateNew;
        // The text is an English diagnostic. The failure itself carries fkUnexpected with the
        // saved errno.
        const char* pattern = creating ? "Cannot create file \"%s\". %s" : "Cannot open file \"%s\". %s";
        throw EVarnholdError(MakeFailure(TFailureKind::fkUnexpected, fileName, error),
                             FormatText(pattern, {fileName, SystemErrorText(error)}));
    }
}

TFileStream::~TFileStream()
{
    CloseHandleOnce();
}

int TFileStream::CloseHandleOnce()
{
    if (FHandle < 0)
        return 0;
    // The handle becomes -1 even when close fails, so a later call never closes the descriptor a
    // second time.
    const int error = close(static_cast<int>(FHandle)) == 0 ? 0 : errno;
    FHandle = -1;
    // feWritten is noted only for a file that was created or written and not flushed since.
    if (FUnflushed)
        NoteFlushEvent(TFlushEvent::feWritten, FFileName);
    return error;
}

bool TFileStream::Flush()
{
    // fdatasync writes the data without forcing every metadata update.
    if (FHandle < 0 || fdatasync(static_cast<int>(FHandle)) != 0)
        return false;
    FUnflushed = false;
    NoteFlushEvent(TFlushEvent::feFileFlushed, FFileName);
    return true;
}

// Does no work, so FUnflushed stays set and closing the file still notes feWritten.
bool TFileStream::FlushUnlessGrouped()
{
    // syncfs flushes a whole group of files at once (FlushFileSystem).
    return true;
}

void TFileStream::Close()
{
    if (FHandle < 0)
        return;
    // The destructor drops a close error; only Close turns it into an exception.
    if (const int error = CloseHandleOnce()) {
        throw EVarnholdError(MakeFailure(TFailureKind::fkUnexpected, FFileName, error),
                             FormatText("Cannot write file \"%s\". %s", {FFileName, SystemErrorText(error)}));
    }
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        // A read of 0 bytes ends the loop at end of file, so fewer than count bytes come back.
        // FLastError is set only on a real error.
        const ssize_t got = read(FHandle, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            FLastError = errno;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        const ssize_t put = write(FHandle, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write that puts 0 bytes is recorded as a full disk (ENOSPC), so the loop cannot
            // spin.
            FLastError = put < 0 ? errno : ENOSPC;
            break;
        }
        done += put;
        FUnflushed = true;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    // Returns the new position, or -1 when lseek fails.
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    return lseek(FHandle, offset, whence);
}

int64_t TFileStream::Size()
{
    struct stat info;
    return fstat(FHandle, &info) == 0 ? info.st_size : -1;
}

bool TFileStream::SetModificationTime(uint64_t fileTime)
{
    // Times before 1970 are refused. Example: EPOCH_DIFFERENCE plus 15000000 ticks gives 1 second
    // and 500000000 ns.
    if (fileTime < EPOCH_DIFFERENCE)
        return false;
    const uint64_t unixTicks = fileTime - EPOCH_DIFFERENCE;
    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT leaves the access time as it is.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(unixTicks / 10000000);
    times[1].tv_nsec = static_cast<long>(unixTicks % 10000000 * 100);
    return futimens(static_cast<int>(FHandle), times) == 0;
}

unsigned TFileStream::Permissions()
{
    struct stat info;
    // DEFAULT_PERMISSIONS is used when fstat fails.
    return fstat(static_cast<int>(FHandle), &info) == 0 ? info.st_mode & 0777 : DEFAULT_PERMISSIONS;
}

uint64_t TFileStream::ModificationTime()
{
    struct stat info;
    // A failed fstat or a time before 1970 gives 0.
    if (fstat(static_cast<int>(FHandle), &info) != 0 || info.st_mtim.tv_sec < 0)
        return 0;
    return EPOCH_DIFFERENCE + static_cast<uint64_t>(info.st_mtim.tv_sec) * 10000000 +
           static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100;
}

void TFileStream::SetSize(int64_t newSize)
{
    FUnflushed = true;
    if (ftruncate(FHandle, newSize) != 0) {
        const int error = errno;
        throw EVarnholdError(MakeFailure(TFailureKind::fkUnexpected, FFileName, error),
                             FormatText("Cannot write file \"%s\". %s", {FFileName, SystemErrorText(error)}));
    }
    // The position moves to the new end; the result of Seek is not checked.
    Seek(newSize, soBeginning);
}
