// The comparison of a held file with the bytes expected, the same on every system.
#include "platform/HeldFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

bool THeldFile::HoldsExactly(const void* data, size_t size)
{
    if (!Held())
        return false;
    constexpr size_t CHUNK = 1 << 16;
    std::vector<unsigned char> buffer(CHUNK);
    const auto* expected = static_cast<const unsigned char*>(data);
    size_t done = 0;
    for (;;) {
        // One byte more than is left, so a longer file shows.
        const size_t wanted = std::min(CHUNK, size - done + 1);
        const int64_t got = ReadSome(buffer.data(), static_cast<int64_t>(wanted));
        if (got < 0)
            return false;
        if (got == 0)
            return done == size;
        if (static_cast<size_t>(got) > size - done || std::memcmp(buffer.data(), expected + done, static_cast<size_t>(got)) != 0)
            return false;
        done += static_cast<size_t>(got);
    }
}
