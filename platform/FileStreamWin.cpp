/*
 * Implements TFileStream on Windows over a CreateFileW handle kept in FHandle. The constructor
 * turns each TFileMode into access, sharing and disposition, and raises a named error when the
 * open fails. Read and Write loop over bounded chunks and leave the system code in FLastError for
 * ReadBuffer and WriteBuffer. FUnflushed is set by creating, writing or resizing and cleared by
 * Flush; closing while it is set notes the file as written, so the flush log shows whether a close
 * came before or after its flush.
 */
#include "platform/FileStream.h"
#include "platform/Error.h"
#include "platform/FlushLog.h"
#include "platform/SystemText.h"
#include "platform/Win32Text.h"

#include <algorithm>
#include <windows.h>

namespace {

HANDLE AsHandle(intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

constexpr intptr_t NO_HANDLE = -1;  // INVALID_HANDLE_VALUE

// Windows reads and writes at most 4 GiB less one byte per call.
constexpr int64_t MAX_CHUNK = 1 << 30;

[[noreturn]] void RaiseCannotWrite(const std::string& fileName, int error)
{
    throw EVarnholdError(MakeFailure(TFailureKind::fkUnexpected, fileName, error),
                         FormatText("Cannot write file \"%s\". %s", {fileName, SystemErrorText(error)}));
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, TFileMode mode, unsigned) : FFileName(fileName)
{
    // Every mode reads; unless a case below changes them, only an existing file is opened and
    // others may read it at the same time.
    DWORD access = GENERIC_READ;
    DWORD share = FILE_SHARE_READ;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
    case TFileMode::fmOpenRead:
        // An archive being read may be read, renamed or deleted by others.
        share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        break;
    case TFileMode::fmOpenReadWrite:
        access |= GENERIC_WRITE;
        break;
    case TFileMode::fmCreate:
        access |= GENERIC_WRITE;
        disposition = CREATE_ALWAYS;
        // A file being created is shared with nobody until its handle is closed.
        share = 0;
        break;
    case TFileMode::fmCreateNew:
        // Fails on anything at the name, a link included, which is never followed.
        access |= GENERIC_WRITE;
        disposition = CREATE_NEW;
        share = 0;
        break;
    }
    // A created file is new on the disk even before its first byte.
    FUnflushed = mode == TFileMode::fmCreate || mode == TFileMode::fmCreateNew;
    const std::wstring wideName = WidePath(fileName);
    const HANDLE file = CreateFileW(wideName.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // When a folder is at the name, the error is swapped for a code about folders, so the text
        // names the real cause rather than a generic access failure.
        const DWORD attributes = GetFileAttributesW(wideName.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            error = WIN32_ERROR_DIRECTORY_NOT_SUPPORTED;
        const bool creating = mode == TFileMode::fmCreate || mode == TFileMode::fmCreateNew;
        const char* pattern = creating ? "Cannot create file \"%s\". %s" : "Cannot open file \"%s\". %s";
        throw EVarnholdError(MakeFailure(TFailureKind::fkUnexpected, fileName, static_cast<int>(error)),
                             FormatText(pattern, {fileName, SystemErrorText(static_cast<int>(error))}));
    }
    FHandle = reinterpret_cast<intptr_t>(file);
}

TFileStream::~TFileStream()
{
    CloseHandleOnce();
}

int TFileStream::CloseHandleOnce()
{
    // A second call, after Close or ReleaseHandle has set the handle to -1, does nothing and
    // reports no error.
    if (FHandle == NO_HANDLE)
        return 0;
    const int error = CloseHandle(AsHandle(FHandle)) ? 0 : static_cast<int>(GetLastError());
    // The handle is dropped even when CloseHandle fails, so the destructor never closes it a
    // second time.
    FHandle = NO_HANDLE;
    if (FUnflushed)
        NoteFlushEvent(TFlushEvent::feWritten, FFileName);
    return error;
}

bool TFileStream::Flush()
{
    // Only a successful flush clears FUnflushed, so a later close no longer notes the file as
    // written.
    if (FHandle == NO_HANDLE || !FlushFileBuffers(AsHandle(FHandle)))
        return false;
    FUnflushed = false;
    NoteFlushEvent(TFlushEvent::feFileFlushed, FFileName);
    return true;
}

bool TFileStream::FlushUnlessGrouped()
{
    // Windows flushes a whole volume only for an administrator, so each
    // file is flushed on its own before it takes its name.
    return Flush();
}

void TFileStream::Close()
{
    // Unlike the destructor, which ignores the result, a failed close is raised as a write
    // failure.
    if (const int error = CloseHandleOnce())
        RaiseCannotWrite(FFileName, error);
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        DWORD got = 0;
        // Each call asks for at most MAX_CHUNK bytes: reading 3 GiB asks for 1 GiB three times
        // when each call is filled.
        const DWORD chunk = static_cast<DWORD>(std::min(count - done, MAX_CHUNK));
        if (!ReadFile(AsHandle(FHandle), static_cast<char*>(buffer) + done, chunk, &got, nullptr)) {
            FLastError = static_cast<int>(GetLastError());
            break;
        }
        // Zero bytes read means the end of the file, so a short count comes back with FLastError
        // left at what the caller set.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        DWORD put = 0;
        const DWORD chunk = static_cast<DWORD>(std::min(count - done, MAX_CHUNK));
        if (!WriteFile(AsHandle(FHandle), static_cast<const char*>(buffer) + done, chunk, &put, nullptr)) {
            FLastError = static_cast<int>(GetLastError());
            break;
        }
        // A write that moves nothing without reporting an error is counted as a full disk, which
        // also keeps the loop from spinning.
        if (put == 0) {
            FLastError = ERROR_DISK_FULL;
            break;
        }
        done += put;
        FUnflushed = true;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    // Any origin other than soBeginning or soCurrent seeks from the end; a failure returns -1.
    const DWORD method = origin == soBeginning ? FILE_BEGIN : origin == soCurrent ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(AsHandle(FHandle), distance, &position, method))
        return -1;
    return position.QuadPart;
}

int64_t TFileStream::Size()
{
    LARGE_INTEGER size;
    return GetFileSizeEx(AsHandle(FHandle), &size) ? size.QuadPart : -1;
}

bool TFileStream::SetModificationTime(uint64_t fileTime)
{
    FILETIME modified;
    // The 64-bit count is split into the two halves a FILETIME holds, just as ModificationTime
    // joins them again.
    modified.dwLowDateTime = static_cast<DWORD>(fileTime);
    modified.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    return SetFileTime(AsHandle(FHandle), nullptr, nullptr, &modified) != 0;
}

unsigned TFileStream::Permissions()
{
    return DEFAULT_PERMISSIONS;
}

uint64_t TFileStream::ModificationTime()
{
    FILETIME modified;
    if (!GetFileTime(AsHandle(FHandle), nullptr, nullptr, &modified))
        return 0;
    return (static_cast<uint64_t>(modified.dwHighDateTime) << 32) | modified.dwLowDateTime;
}

void TFileStream::SetSize(int64_t newSize)
{
    // The file is marked unflushed before anything can fail; SetEndOfFile cuts or extends the file
    // at the position the seek reached.
    FUnflushed = true;
    if (Seek(newSize, soBeginning) != newSize || !SetEndOfFile(AsHandle(FHandle)))
        RaiseCannotWrite(FFileName, static_cast<int>(GetLastError()));
}
