#include "platform/ReadOnceFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace {

constexpr int64_t MIB = 1024 * 1024;

// A file larger than a few of the steps in which the pages are let go.
std::vector<char> WriteSample(const std::string& path)
{
    std::vector<char> bytes = RandomBytes(static_cast<size_t>(40 * MIB + 12345), 7);
    WriteBytes(path, bytes);
    return bytes;
}

// Reads [at, at + count) as the library would: a seek, then reads of `chunk`.
std::string ReadRange(TStream& file, int64_t at, int64_t count, int64_t chunk)
{
    std::string result;
    file.Seek(at, soBeginning);
    std::vector<char> buffer(static_cast<size_t>(chunk));
    while (count > 0) {
        const int64_t got = file.Read(buffer.data(), std::min(chunk, count));
        if (got <= 0)
            break;
        result.append(buffer.data(), static_cast<size_t>(got));
        count -= got;
    }
    return result;
}

TEST(ReadOnceFile, EveryReadGivesTheFilesBytesAlsoAfterItsPagesWentAndAfterSeeks)
{
    TScratchFolder scratch;
    const std::vector<char> bytes = WriteSample(scratch / "payload.bin");
    const int64_t size = static_cast<int64_t>(bytes.size());
    TReadOnceFile file(scratch / "payload.bin");
    struct TRead {
        int64_t At, Count, Chunk;
    };
    // The end first (where an archive's headers are), then the whole file
    // front to back, then ranges already read again, as a second pass does.
    const TRead reads[] = {{size - 4000, 4000, 4000}, {0, size, 1 * MIB}, {0, 20 * MIB, 65536},
                           {9 * MIB + 1, 17 * MIB, 3 * MIB + 7}, {size - 10, 10, 1 * MIB}, {size, 0, 16}};
    for (const TRead& read : reads) {
        const std::string expected(bytes.begin() + read.At, bytes.begin() + read.At + read.Count);
        EXPECT_TRUE(ReadRange(file, read.At, read.Count, read.Chunk) == expected)
            << "wrong bytes reading " << read.Count << " at " << read.At;
    }
    char past = 0;
    EXPECT_EQ(file.Read(&past, 1), 0) << "a read at the end gave a byte";
}

#ifndef _WIN32
// The share of the file's pages in the system's cache, by mincore.
double CachedShare(const std::string& path)
{
    const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(handle, 0);
    const off_t size = lseek(handle, 0, SEEK_END);
    void* map = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, handle, 0);
    close(handle);
    EXPECT_NE(map, MAP_FAILED);
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident(static_cast<size_t>((size + page - 1) / page));
    EXPECT_EQ(mincore(map, static_cast<size_t>(size), resident.data()), 0);
    munmap(map, static_cast<size_t>(size));
    size_t cached = 0;
    for (const unsigned char flags : resident)
        cached += flags & 1;
    return static_cast<double>(cached) / static_cast<double>(resident.size());
}

TEST(ReadOnceFile, PagesReadLeaveTheCacheWhereAPlainReadKeepsThem)
{
    TScratchFolder scratch;
    struct statfs where {};
    ASSERT_EQ(statfs(scratch.Path().c_str(), &where), 0);
    if (where.f_type == TMPFS_MAGIC)
        GTEST_SKIP() << "the scratch folder is in memory: its pages have no disk to go back to";
    const std::string path = scratch / "payload.bin";
    const int64_t size = static_cast<int64_t>(WriteSample(path).size());
    // Written out, so that nothing has to wait for the disk before it can go.
    {
        TFileStream written(path, TFileMode::fmOpenReadWrite);
        ASSERT_TRUE(written.Flush());
    }

    TFileStream plain(path, TFileMode::fmOpenRead);
    ReadRange(plain, 0, size, 1 * MIB);
    EXPECT_GT(CachedShare(path), 0.9) << "a plain read did not keep the pages: this system cannot show the difference";

    TReadOnceFile once(path);
    ReadRange(once, 0, size, 1 * MIB);
    EXPECT_LT(CachedShare(path), 0.25) << "the pages read stayed in the cache";
}
#endif

}  // namespace
