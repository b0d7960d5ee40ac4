/*
 * Raises the soft limit of open descriptors towards WANTED_OPEN_FILES, never past the hard limit,
 * and reports the soft limit in force.
 */
#include "platform/OpenFileLimit.h"

#include <algorithm>
#include <sys/resource.h>

size_t RaiseOpenFileLimit()
{
    struct rlimit limit;
    // When the limits cannot be read, 1024 is assumed.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    // Never above what a run uses: programs started from here inherit it.
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < WANTED_OPEN_FILES) {
        struct rlimit raised = limit;
        // A soft limit of 1024 under a hard limit of 4096 is raised to 4096.
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? WANTED_OPEN_FILES
                                                          : std::min<rlim_t>(limit.rlim_max, WANTED_OPEN_FILES);
        if (raised.rlim_cur > limit.rlim_cur && setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    // An unlimited soft limit reports WANTED_OPEN_FILES.
    return limit.rlim_cur == RLIM_INFINITY ? WANTED_OPEN_FILES : static_cast<size_t>(limit.rlim_cur);
}
