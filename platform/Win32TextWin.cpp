#include "platform/Win32Text.h"

#include <string_view>
#include <windows.h>

namespace {

constexpr std::wstring_view EXTENDED_PREFIX = L"\\\\?\\";

bool IsDriveLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// True when each name after `start` is one the system would keep as it is:
// not empty (a doubled delimiter), not "." or "..", not ending in a dot or
// blank. A final delimiter is no name.
bool NamesAreLiteral(const std::wstring& path, size_t start)
{
    while (start < path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos)
            end = path.size();
        const std::wstring_view name(path.data() + start, end - start);
        if (name.empty() || name.back() == L'.' || name.back() == L' ')
            return false;  // ".", "..", "a." and "a " too
        start = end + 1;
    }
    return true;
}

}  // namespace

std::wstring ExtendedLengthPath(const std::wstring& fullPath)
{
    std::wstring path = fullPath;
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    // Already in a form the system takes as it stands: "\\?\", "\\.\", "\??\".
    if (path.size() >= 4 && path[0] == L'\\' && (path[1] == L'\\' || path[1] == L'?') &&
        (path[2] == L'?' || path[2] == L'.') && path[3] == L'\\')
        return fullPath;
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\')
        return NamesAreLiteral(path, 3) ? std::wstring(EXTENDED_PREFIX) + path : fullPath;
    if (path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\') {
        // "\\server\share\..." with both a server and a share.
        const size_t share = path.find(L'\\', 2);
        if (share == std::wstring::npos || share + 1 >= path.size() || path[share + 1] == L'\\')
            return fullPath;
        return NamesAreLiteral(path, 2) ? std::wstring(EXTENDED_PREFIX) + L"UNC\\" + path.substr(2) : fullPath;
    }
    return fullPath;
}

std::wstring WidePath(const std::string& path)
{
    const std::wstring wide = Widen(path);
    if (wide.empty())
        return wide;
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return wide;
    full.resize(length);
    return ExtendedLengthPath(full);
}
