#include "platform/HeldFile.h"
#include "platform/Win32Text.h"

#include <windows.h>

THeldFile::THeldFile(const std::string& path)
{
    // Reading shared, writing and deleting (renaming too) not: the open
    // fails while anyone has it open for either, and nobody can start to
    // while it is held. The loader's own open, for reading and running,
    // goes through. A link or other reparse point is opened itself.
    const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        FError = static_cast<int>(GetLastError());
        return;
    }
    BY_HANDLE_FILE_INFORMATION facts;
    if (!GetFileInformationByHandle(file, &facts) ||
        (facts.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        FError = ERROR_CANT_ACCESS_FILE;
        CloseHandle(file);
        return;
    }
    FHandle = reinterpret_cast<intptr_t>(file);
}

THeldFile::~THeldFile()
{
    if (Held())
        CloseHandle(reinterpret_cast<HANDLE>(FHandle));
}

int64_t THeldFile::ReadSome(void* buffer, int64_t count)
{
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(FHandle), buffer, static_cast<DWORD>(count), &got, nullptr))
        return -1;
    return got;
}
