#pragma once
#include <cstdint>
#include <string>

// Space available to the user on the file system that holds `path`, in whole
// MiB; 0 when it cannot be read.
int32_t GetFreeSpaceMiB(const std::string& path);

// Whether the file system that holds `path` keeps its files in memory
// (tmpfs, ramfs): a file there takes as much RAM as it is large for as long
// as it exists. False when it cannot be told, and always on Windows.
bool IsMemoryBacked(const std::string& path);
