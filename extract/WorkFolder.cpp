#include "extract/WorkFolder.h"

#include "platform/DiskSpace.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/RunLock.h"
#include "platform/TempFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <vector>

const char* const MARKER_NAME = "1e1c8ebb-9299-4834-ab8f-9e5a0c04ba8b.quorvale";
const char* const WORK_FOLDER_PREFIX = "tq_";
const char* const HIDDEN_WORK_FOLDER_PREFIX = ".tq_";

namespace {

std::mutex g_readerMutex;
TFreeSpaceReader g_freeSpaceReader;

int32_t ReadFreeSpace(const std::string& path)
{
    std::lock_guard lock(g_readerMutex);
    return g_freeSpaceReader ? g_freeSpaceReader(path) : GetFreeSpaceMiB(path);
}

std::string ToLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void SetFreeSpaceReaderForTesting(TFreeSpaceReader reader)
{
    std::lock_guard lock(g_readerMutex);
    g_freeSpaceReader = std::move(reader);
}

int32_t GetDiskFreeMB(const std::string& path)
{
    return ReadFreeSpace(path);
}

std::string UserCacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/')
        return IncludeTrailingPathDelimiter(cache);
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return IncludeTrailingPathDelimiter(home) + ".cache/";
    return std::string();
}

// Where a work folder may go when the system temporary folder is short of
// room, in the order they are tried. For a drive the free space is asked of
// "D:" and the folder goes into its root "D:\"; A and B are floppy drives.
std::vector<std::pair<std::string, std::string>> WorkFolderCandidates()
{
#ifdef _WIN32
    std::vector<std::pair<std::string, std::string>> drives;
    for (char letter = 'C'; letter <= 'Z'; ++letter)
        drives.push_back({std::string(1, letter) + ":", std::string(1, letter) + ":\\"});
    return drives;
#else
    return {{"/var/tmp/", "/var/tmp/"}, {UserCacheFolder(), UserCacheFolder()}};
#endif
}

std::string CreateWorkFolder(int64_t requiredBytes)
{
    std::string base = GetSystemTempFolder();
    const int64_t requiredMiB = requiredBytes / 1024 / 1024;
    if (static_cast<int64_t>(GetDiskFreeMB(base)) < requiredMiB) {
        for (const auto& [asked, folder] : WorkFolderCandidates()) {
            if (!asked.empty() && static_cast<int64_t>(GetDiskFreeMB(asked)) > requiredMiB) {
                base = folder;
                break;
            }
        }
    }
    return CreateLockedUniqueFolder(base, WORK_FOLDER_PREFIX);
}

void DeleteFolderTree(const std::string& folder)
{
    // Let go first: Windows removes no folder that a handle holds.
    ReleaseFolderLock(folder);
    RemoveFolderTree(folder);
}

namespace {

bool IsUpperHex(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool IsWorkFolderName(const std::string& name, const std::string& prefix)
{
    // The prefix, one to four hex digits, ".tmp": CreateUniqueFolder's names.
    const size_t start = prefix.size();
    if (name.rfind(prefix, 0) != 0 || name.size() < start + 4 || !EndsWith(name, ".tmp"))
        return false;
    const size_t digits = name.size() - start - 4;
    return digits >= 1 && digits <= 4 && IsUpperHex(name.substr(start, digits));
}

bool IsPartFileName(const std::string& name)
{
    // "." + the target's name + ".vx" + eight hex digits + ".part".
    constexpr size_t TAIL = 3 + 8 + 5;
    if (name.size() < 1 + 1 + TAIL || name[0] != '.' || !EndsWith(name, ".part"))
        return false;
    const size_t tail = name.size() - TAIL;
    return name.compare(tail, 3, ".vx") == 0 && IsUpperHex(name.substr(tail + 3, 8));
}

void RemoveStaleWork(const std::string& folder, TStalePlace place)
{
    // Each place only what this program makes there: the user's own
    // "tq_1A2F.tmp" in an output folder is not a work folder.
    const bool output = place == TStalePlace::spOutput;
    const std::string prefix = output ? HIDDEN_WORK_FOLDER_PREFIX : WORK_FOLDER_PREFIX;
    const std::string base = IncludeTrailingPathDelimiter(folder);
    for (const std::string& name : ListFolder(base)) {
        const bool workFolder = IsWorkFolderName(name, prefix);
        if (!workFolder && !(output && IsPartFileName(name)))
            continue;
        // Held, the lock keeps a run that has just made a folder of that name
        // from locking it while it goes (Windows lists no folder that a
        // handle for its deletion holds: there it goes first).
        TRunLock lock = TRunLock::OnLeftover(base + name, workFolder);
        if (!lock.Held())
            continue;
        lock.ReleaseForRenameOrDelete();
        if (workFolder)
            RemoveFolderTree(base + name);
        else
            DeleteFile(base + name);
    }
}

void RemoveStaleWorkFolders()
{
    RemoveStaleWork(GetSystemTempFolder(), TStalePlace::spTemporary);
    for (const auto& [asked, folder] : WorkFolderCandidates()) {
        // A drive that is not there, or has no medium, is not listed.
        if (!asked.empty() && GetDiskFreeMB(asked) > 0)
            RemoveStaleWork(folder, TStalePlace::spTemporary);
    }
}

void DeleteMarkerFile(const std::string& folder)
{
    const std::string exact = folder + MARKER_NAME;
    if (EntryExists(exact)) {
        DeleteFile(exact);
        return;
    }
    for (const std::string& name : ListFolder(folder)) {
        if (ToLower(name) == MARKER_NAME) {
            const std::string path = folder + name;
            if (EntryExists(path))
                DeleteFile(path);
            break;
        }
    }
}
