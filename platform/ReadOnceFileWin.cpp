#include "platform/ReadOnceFile.h"

// Windows keeps no advice of this kind for a file already open; the file is
// read as any other.
TReadOnceFile::TReadOnceFile(const std::string& fileName) : TFileStream(fileName, TFileMode::fmOpenRead) {}

int64_t TReadOnceFile::Read(void* buffer, int64_t count)
{
    return TFileStream::Read(buffer, count);
}

int64_t TReadOnceFile::Seek(int64_t offset, TSeekOrigin origin)
{
    return TFileStream::Seek(offset, origin);
}

void TReadOnceFile::DropReadPages() {}
