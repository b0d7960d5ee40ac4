/*
 * Lists a folder's entries and removes a folder tree on Windows. ListEntries gathers names with
 * their attributes, skipping the dot entries; ListFolder keeps only the names, and
 * RemoveFolderTree deletes depth first, entering only real folders and removing links and
 * junctions as single entries.
 */
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/Win32Text.h"

#include <windows.h>

namespace {

struct TEntry {
    std::string Name;
    DWORD Attributes;
};

std::vector<TEntry> ListEntries(const std::string& folder)
{
    std::vector<TEntry> entries;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(WidePath(IncludeTrailingPathDelimiter(folder) + "*").c_str(), &found);
    // A folder that cannot be searched lists as empty.
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::string name = Narrow(found.cFileName);
        if (name != "." && name != "..")
            entries.push_back({name, found.dwFileAttributes});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

}  // namespace

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    for (const TEntry& entry : ListEntries(folder))
        names.push_back(entry.Name);
    return names;
}

void RemoveFolderTree(const std::string& folder)
{
    const std::string path = ExcludeTrailingPathDelimiter(folder);
    // An empty path or a name with nothing at it leaves nothing to remove.
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(WidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // A junction or a folder link is removed itself, never entered.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        for (const TEntry& entry : ListEntries(path)) {
            const std::string child = IncludeTrailingPathDelimiter(path) + entry.Name;
            if ((entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) && !(entry.Attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveFolderTree(child);
            else if (entry.Attributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(WidePath(child).c_str());
            else
                DeleteFileW(WidePath(child).c_str());
        }
    }
    // Failures are not reported: a folder that still holds something, or a file that cannot be
    // deleted, just stays.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveDirectoryW(WidePath(path).c_str());
    else
        DeleteFileW(WidePath(path).c_str());
}
