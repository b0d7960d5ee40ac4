#pragma once
// Windows only: the program's UTF-8 text as the wide text that the "W"
// functions of the Windows API take, and back.

#include "platform/Utf16.h"

#include <cwchar>
#include <string>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

// Error codes of newer Windows versions that mingw-w64's headers lack.
constexpr int WIN32_ERROR_DIRECTORY_NOT_SUPPORTED = 336;
constexpr int WIN32_ERROR_REPARSE_POINT_ENCOUNTERED = 4395;

inline std::wstring Widen(const std::string& text)
{
    const std::u16string wide = Utf8ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string Narrow(const wchar_t* text, size_t length)
{
    return Utf16ToUtf8(reinterpret_cast<const char16_t*>(text), length);
}

inline std::string Narrow(const wchar_t* text)
{
    return text ? Narrow(text, std::wcslen(text)) : std::string();
}

// The extended-length form of a full path, which the file functions take
// beyond MAX_PATH characters: "\\?\C:\a\b" for "C:\a\b" and
// "\\?\UNC\server\share\a" for "\\server\share\a" ("/" read as "\"). That
// form is taken as it stands, so only a path the system would read the same
// way gets it; any other (relative, a device, with "." or ".." or a doubled
// delimiter, a name ending in a dot or blank) is handed back as it is.
std::wstring ExtendedLengthPath(const std::wstring& fullPath);

// The path for a file function: made full as the system makes it (from the
// current folder, "." and ".." resolved), then in the extended-length form.
std::wstring WidePath(const std::string& path);
