#include "platform/Paths.h"
#include "platform/Win32Security.h"
#include "platform/FlushLog.h"
#include "platform/Win32Text.h"

#include <windows.h>
// The program's own functions of these names, not the Windows macros.
#undef CopyFile
#undef DeleteFile

namespace {

DWORD Attributes(const std::string& path)
{
    return GetFileAttributesW(WidePath(path).c_str());
}

// ".." and what Windows reads as it: dots with trailing dots or blanks.
bool IsParentStep(const std::string& name)
{
    return name.size() >= 2 && name.compare(0, 2, "..") == 0 && name.find_first_not_of(". ") == std::string::npos;
}

// Opens a file for writing only to flush what was written to it.
bool FlushFileData(const std::wstring& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const BOOL flushed = FlushFileBuffers(file);
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return flushed != 0;
}

}  // namespace

bool FileExists(const std::string& path)
{
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool EntryExists(const std::string& path)
{
    // A link to a folder is an entry of its own, as lstat sees it.
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT));
}

bool DirectoryExists(const std::string& path)
{
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeDirectory(const std::string& path)
{
    return CreateDirectoryW(WidePath(path).c_str(), nullptr) != 0;
}

bool MakePrivateDirectory(const std::string& path)
{
    // Made with its access list in one step: there is no moment in which
    // another user could put a file into it.
    TPrivateAccess access;
    if (!access.Attributes())
        return false;
    return CreateDirectoryW(WidePath(path).c_str(), access.Attributes()) != 0;
}

bool DeleteFile(const std::string& path)
{
    return DeleteFileW(WidePath(path).c_str()) != 0;
}

bool CopyFile(const std::string& source, const std::string& target)
{
    return CopyFileW(WidePath(source).c_str(), WidePath(target).c_str(), FALSE) != 0;
}

bool CopyFileAtomically(const std::string& source, const std::string& target, bool replace)
{
    const std::wstring wideSource = WidePath(source);
    const std::string stem = ExtractFilePath(target) + ".vx-" + ExtractFileName(target).substr(0, 64) + ".";
    for (unsigned number = GetTickCount() & 0xFFFF, tries = 0; tries < 100; ++number, ++tries) {
        const std::wstring temp = WidePath(stem + std::to_string(number));
        // Failing when the name is taken makes the temporary name our own.
        if (!CopyFileW(wideSource.c_str(), temp.c_str(), TRUE)) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return false;
        }
        const std::string tempName = stem + std::to_string(number);
        NoteFlushEvent(TFlushEvent::feWritten, tempName);
        // The copy's data is on the disk before any name can point at it.
        if (FlushFileData(temp)) {
            NoteFlushEvent(TFlushEvent::feFileFlushed, tempName);
            if (replace ? RenameFile(tempName, target) : RenameNoReplace(tempName, target))
                return true;
        }
        const DWORD error = GetLastError();
        DeleteFileW(temp.c_str());
        SetLastError(error);
        return false;
    }
    return false;
}

namespace {

// A rename that is on the disk when it returns.
bool MoveWrittenThrough(const std::string& source, const std::string& target, DWORD flags)
{
    if (!MoveFileExW(WidePath(source).c_str(), WidePath(target).c_str(), flags | MOVEFILE_WRITE_THROUGH))
        return false;
    NoteFlushEvent(TFlushEvent::feRenamedDurably, source, target);
    return true;
}

}  // namespace

bool RenameFile(const std::string& source, const std::string& target)
{
    return MoveWrittenThrough(source, target, MOVEFILE_REPLACE_EXISTING);
}

bool RenameNoReplace(const std::string& source, const std::string& target)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails on anything at the target.
    return MoveWrittenThrough(source, target, 0);
}

bool FlushFileSystem(const std::string&)
{
    // Flushing a whole volume needs an administrator; each file was flushed
    // before its rename, and every rename is written through.
    return true;
}

bool MoveFileInto(const std::string& source, const std::string& target, bool replace)
{
    if (replace ? RenameFile(source, target) : RenameNoReplace(source, target))
        return true;
    return GetLastError() == ERROR_NOT_SAME_DEVICE && CopyFileAtomically(source, target, replace);
}

int64_t FileSizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

bool AnyEntryExists(const std::string& path)
{
    // The attributes of a link are its own; it is not followed.
    return !path.empty() && Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsRealDirectory(const std::string& path)
{
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : Attributes(ExcludeTrailingPathDelimiter(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool SameFileSystem(const std::string& a, const std::string& b)
{
    wchar_t first[MAX_PATH + 1];
    wchar_t second[MAX_PATH + 1];
    if (!GetVolumePathNameW(WidePath(a).c_str(), first, MAX_PATH + 1) ||
        !GetVolumePathNameW(WidePath(b).c_str(), second, MAX_PATH + 1))
        return false;
    return CompareStringOrdinal(first, -1, second, -1, TRUE) == CSTR_EQUAL;
}

bool ForceDirectoriesBelow(const std::string& root, const std::string& relativeFolder,
                           std::vector<std::string>& created)
{
    std::string folder = ExcludeTrailingPathDelimiter(root);
    size_t start = 0;
    while (start < relativeFolder.size()) {
        size_t end = relativeFolder.find_first_of(PATH_DELIMITERS, start);
        if (end == std::string::npos)
            end = relativeFolder.size();
        if (end > start) {
            folder += PATH_DELIMITER + relativeFolder.substr(start, end - start);
            const DWORD attributes = Attributes(folder);
            if (attributes != INVALID_FILE_ATTRIBUTES) {
                // A link or junction is never passed through, whatever it points to.
                if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                    SetLastError(ERROR_CANT_RESOLVE_FILENAME);
                    return false;
                }
                if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    SetLastError(ERROR_DIRECTORY);
                    return false;
                }
            } else if (CreateDirectoryW(WidePath(folder).c_str(), nullptr)) {
                created.push_back(folder);
            } else if (GetLastError() != ERROR_ALREADY_EXISTS || !IsRealDirectory(folder)) {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

void RemoveEmptyFolders(const std::vector<std::string>& created)
{
    // Fails, and so keeps the folder, while anything is in it.
    for (auto folder = created.rbegin(); folder != created.rend(); ++folder)
        RemoveDirectoryW(WidePath(*folder).c_str());
}

std::string GetProgramFolder()
{
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size())
        return ".\\";
    return ExtractFilePath(Narrow(buffer.data(), length));
}

bool PathLeavesFolder(const std::string& relativePath)
{
    if (!relativePath.empty() && IsPathDelimiter(relativePath.front()))
        return true;  // "\x", "\\server\share\x"
    // A colon is never part of a name: "C:x", "C:\x" and "a:stream" all
    // reach beyond the file they seem to name.
    if (relativePath.find(':') != std::string::npos)
        return true;
    size_t start = 0;
    while (start <= relativePath.size()) {
        size_t end = relativePath.find_first_of(PATH_DELIMITERS, start);
        if (end == std::string::npos)
            end = relativePath.size();
        const std::string name = relativePath.substr(start, end - start);
        if (IsParentStep(name) || IsReservedDeviceName(name))
            return true;
        start = end + 1;
    }
    return false;
}

std::string PathIdentity(const std::string& relativePath)
{
    // The file system compares names by its own upper-case table; the
    // system's is the one that comes nearest.
    std::wstring wide = Widen(relativePath);
    if (!wide.empty())
        CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    for (wchar_t& c : wide) {
        if (c == L'/')
            c = L'\\';
    }
    return Narrow(wide.data(), wide.size());
}
