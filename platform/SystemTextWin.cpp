/*
 * Windows side of the same functions: error codes and 32-bit result codes both go through
 * FormatMessageW with the system table, GetLastError and SetLastError take the place of errno, and
 * Win32 error codes are mapped onto the portable TSystemReason.
 */
#include "platform/SystemText.h"
#include "platform/Win32Text.h"

#include <windows.h>

namespace {

std::string MessageFromSystem(DWORD code)
{
    // One element more than the 256 handed to FormatMessageW; Narrow takes the returned length, so
    // no terminator is read, and the length 0 FormatMessageW returns on failure converts no
    // characters.
    wchar_t buffer[257];
    // Language 0 lets the system choose the message language by its usual order.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                        0, buffer, 256, nullptr);
    return TrimTrailingBlanksAndStops(Narrow(buffer, length));
}

}  // namespace

std::string SystemErrorText(int error)
{
    return MessageFromSystem(static_cast<DWORD>(error));
}

std::string SystemResultMessage(uint32_t code)
{
    return MessageFromSystem(code);
}

int LastSystemError()
{
    return static_cast<int>(GetLastError());
}

void SetLastSystemError(int error)
{
    SetLastError(static_cast<DWORD>(error));
}

TSystemReason SystemReasonOf(int error)
{
    switch (error) {
    case ERROR_SUCCESS:
        return TSystemReason::srNone;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
        return TSystemReason::srNoSpace;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return TSystemReason::srAccessDenied;
    case ERROR_WRITE_PROTECT:
        return TSystemReason::srReadOnly;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return TSystemReason::srNotFound;
    case WIN32_ERROR_DIRECTORY_NOT_SUPPORTED:
        return TSystemReason::srIsFolder;
    // ERROR_DIRECTORY, the invalid folder name error, is taken as the counterpart of ENOTDIR.
    case ERROR_DIRECTORY:
        return TSystemReason::srNotFolder;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
        return TSystemReason::srExists;
    // Sharing and lock violations mean another process holds the file, so they join ERROR_BUSY as
    // srInUse.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
        return TSystemReason::srInUse;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return TSystemReason::srNameTooLong;
    case ERROR_CANT_RESOLVE_FILENAME:
    case WIN32_ERROR_REPARSE_POINT_ENCOUNTERED:
        return TSystemReason::srTooManyLinks;
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
        return TSystemReason::srIoError;
    default:
        return TSystemReason::srOther;
    }
}

bool IsOutOfFileHandles(int error)
{
    // Windows has this single code, where POSIX has a per-process and a system-wide one.
    return error == ERROR_TOO_MANY_OPEN_FILES;
}
