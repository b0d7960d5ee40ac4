#include "platform/ReadOnceFile.h"

#include <fcntl.h>

namespace {

// Pages are let go in steps of this size: one call each, small against the
// reads between them.
constexpr int64_t DROP_STEP = 8 * 1024 * 1024;

}  // namespace

TReadOnceFile::TReadOnceFile(const std::string& fileName) : TFileStream(fileName, TFileMode::fmOpenRead) {}

int64_t TReadOnceFile::Read(void* buffer, int64_t count)
{
    const int64_t done = TFileStream::Read(buffer, count);
    FPosition += done;
    if (FPosition - FDroppedTo >= DROP_STEP)
        DropReadPages();
    return done;
}

int64_t TReadOnceFile::Seek(int64_t offset, TSeekOrigin origin)
{
    const int64_t position = TFileStream::Seek(offset, origin);
    if (position >= 0 && position != FPosition) {
        FPosition = position;
        FRunStart = FDroppedTo = position;
    }
    return position;
}

void TReadOnceFile::DropReadPages()
{
    // The whole run so far, not only the last step: a page still waiting
    // to be written out cannot go yet (the call starts its writing) and goes
    // with a later call.
    posix_fadvise(static_cast<int>(Handle()), FRunStart, FPosition - FRunStart, POSIX_FADV_DONTNEED);
    FDroppedTo = FPosition;
}
