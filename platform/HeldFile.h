#pragma once
// A file held open for reading so that, while the object lives, nobody can
// write it, rename it or delete it (Windows' sharing rules; on other systems
// the private folder it lies in keeps everyone else out), and a look at
// whether it holds exactly the bytes expected. A library checked this way
// and loaded while it is held is the one the program wrote, whoever else
// could reach its folder.

#include <cstddef>
#include <cstdint>
#include <string>

class THeldFile {
public:
    // Never raises: a file that cannot be held so (missing, a link, a
    // folder, open for writing elsewhere) holds nothing.
    explicit THeldFile(const std::string& path);
    ~THeldFile();
    THeldFile(const THeldFile&) = delete;
    THeldFile& operator=(const THeldFile&) = delete;

    bool Held() const { return FHandle != NO_HANDLE; }
    // The system's code for why the file could not be held; 0 when it is.
    int Error() const { return FError; }
    // True when the held file's whole content is exactly `size` bytes at `data`.
    bool HoldsExactly(const void* data, size_t size);

private:
    static constexpr intptr_t NO_HANDLE = -1;
    intptr_t FHandle = NO_HANDLE;
    int FError = 0;
    // Reads up to `count` bytes; 0 at the end, -1 on a failure.
    int64_t ReadSome(void* buffer, int64_t count);
};
