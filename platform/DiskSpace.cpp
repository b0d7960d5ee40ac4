/*
 * Answers, on Linux, two questions about the file system that holds a path: its free space, and
 * whether it lives in memory.
 */
#include "platform/DiskSpace.h"

#include <limits>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

int32_t GetFreeSpaceMiB(const std::string& path)
{
    struct statvfs info;
    if (statvfs(path.c_str(), &info) != 0)
        return 0;
    // f_bavail counts the blocks free to unprivileged users, in f_frsize units. A result above the
    // int32 range is clamped to its maximum.
    const uint64_t bytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    const uint64_t mib = bytes / 1024 / 1024;
    return mib > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(mib);
}

bool IsMemoryBacked(const std::string& path)
{
    struct statfs info;
    if (statfs(path.c_str(), &info) != 0)
        return false;
    return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
}
