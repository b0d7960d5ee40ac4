#pragma once
// A file as a seekable byte stream. Opening failures raise
// "Cannot open file "%s". %s" or "Cannot create file "%s". %s" with the full
// path and the system's text for the error.

#include "platform/Stream.h"

#include <string>

enum class TFileMode {
    fmOpenRead,       // existing file, read only
    fmOpenReadWrite,  // existing file, read and write
    fmCreate,         // created, or emptied when it exists; read and write
    fmCreateNew,      // created; fails when anything (a link included) is at the name
};

// What a created file asks for: read and write for everyone, as the umask allows.
constexpr unsigned DEFAULT_PERMISSIONS = 0666;

class TFileStream : public TStream {
public:
    // A created file gets `permissions` (Unix mode bits; Windows has none),
    // masked by the umask, but its owner can always read and write it.
    TFileStream(const std::string& fileName, TFileMode mode, unsigned permissions = DEFAULT_PERMISSIONS);
    // Takes over a file already open (a descriptor, or a Windows HANDLE), as
    // TOutputFolder opens them; `fileName` names it in texts and events.
    // `created`: the file is new on the disk, so not yet flushed.
    TFileStream(intptr_t handle, const std::string& fileName, bool created)
        : FFileName(fileName), FHandle(handle), FUnflushed(created)
    {
    }
    ~TFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t newSize) override;
    void ReadBuffer(void* buffer, int64_t count) override;
    void WriteBuffer(const void* buffer, int64_t count) override;

    const std::string& FileName() const { return FFileName; }
    // The open file: a file descriptor, or a Windows HANDLE.
    intptr_t Handle() const { return FHandle; }
    // The system's error code (errno; a Win32 code on Windows) of the last
    // read or write that failed, or the code for a full disk when a write
    // moved nothing without one; 0 while none failed.
    int LastError() const { return FLastError; }
    // Sets the file's modification time from a FILETIME count (100 ns since
    // 1601); false when the system refused or the time is before 1970.
    bool SetModificationTime(uint64_t fileTime);
    // The file's Unix mode bits (DEFAULT_PERMISSIONS on Windows, which has none).
    unsigned Permissions();
    // The file's modification time as a FILETIME count; 0 when it cannot be read.
    uint64_t ModificationTime();
    // Closes the file now and reports a failure to flush it (a full disk on
    // some file systems shows only here).
    void Close();
    // Hands the open file over to the caller, who closes it, and ends the
    // writing as Close would (the file is noted as written).
    intptr_t ReleaseHandle();
    // Puts the file's data on the disk now (fdatasync, FlushFileBuffers);
    // false when the system reports a failure.
    bool Flush();
    // Where the system cannot flush a whole file system at once (Windows),
    // flushes this file before it is closed and renamed; elsewhere does
    // nothing, and FlushFileSystem later makes a whole group durable with
    // one call. False when a flush failed.
    bool FlushUnlessGrouped();

private:
    // Closes the handle: 0, or the system's error code. A file created or
    // written through this stream since its last flush is noted as written.
    int CloseHandleOnce();

    std::string FFileName;
    intptr_t FHandle = -1;  // a file descriptor, or a Windows HANDLE
    int FLastError = 0;
    bool FUnflushed = false;  // created or written since the last flush
};
