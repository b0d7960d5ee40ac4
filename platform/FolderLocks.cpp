// The locks of this process's work folders, by folder, for as long as each
// folder lives.
#include "platform/Paths.h"
#include "platform/RunLock.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_folderLocksMutex;

std::map<std::string, TRunLock>& FolderLocks()
{
    static std::map<std::string, TRunLock> s_locks;
    return s_locks;
}

}  // namespace

void KeepFolderLock(const std::string& folder, TRunLock lock)
{
    std::lock_guard guard(g_folderLocksMutex);
    FolderLocks()[ExcludeTrailingPathDelimiter(folder)] = std::move(lock);
}

void ReleaseFolderLock(const std::string& folder)
{
    std::lock_guard guard(g_folderLocksMutex);
    FolderLocks().erase(ExcludeTrailingPathDelimiter(folder));
}
