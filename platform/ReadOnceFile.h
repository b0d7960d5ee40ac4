#pragma once
// A file that is read through once and then thrown away, as the payload
// copy is: the pages already read leave the system's cache as the reading
// goes on, instead of pushing out what the user's other programs keep
// there. Reading again is still correct, only read from the disk.

#include "platform/FileStream.h"

class TReadOnceFile final : public TFileStream {
public:
    explicit TReadOnceFile(const std::string& fileName);

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

private:
    // Asks the system to drop the cached pages of [FRunStart, FPosition).
    void DropReadPages();

    int64_t FPosition = 0;
    // Where the present run of reads without a seek began, and how far the
    // pages were last asked to go.
    int64_t FRunStart = 0;
    int64_t FDroppedTo = 0;
};
