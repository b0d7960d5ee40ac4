/*
 * Holds a regular file open read-only on Unix, opened without following a link; a failed open or a
 * file that is not regular leaves nothing held, with the reason in FError, and the destructor
 * closes only what was held.
 */
#include "platform/HeldFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

THeldFile::THeldFile(const std::string& path)
{
    // A link is never followed: the file itself must be at the path.
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0) {
        FError = errno;
        return;
    }
    struct stat facts;
    if (fstat(file, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        FError = S_ISDIR(facts.st_mode) ? EISDIR : EINVAL;
        close(file);
        return;
    }
    FHandle = file;
}

THeldFile::~THeldFile()
{
    if (Held())
        close(static_cast<int>(FHandle));
}

int64_t THeldFile::ReadSome(void* buffer, int64_t count)
{
    for (;;) {
        const ssize_t got = read(static_cast<int>(FHandle), buffer, static_cast<size_t>(count));
        // A read interrupted by a signal is retried; any other failure returns -1.
        if (got >= 0 || errno != EINTR)
            return got;
    }
}
