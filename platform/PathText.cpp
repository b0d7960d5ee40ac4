#include "platform/Paths.h"
#include "platform/SystemText.h"

#include <cctype>
#include <cstring>

std::string IncludeTrailingPathDelimiter(const std::string& path)
{
    if (!path.empty() && IsPathDelimiter(path.back()))
        return path;
    return path + PATH_DELIMITER;
}

std::string ExcludeTrailingPathDelimiter(const std::string& path)
{
    std::string result = path;
    // "/" and, on Windows, "C:\" name a root and keep their delimiter.
    const size_t root = PATH_DELIMITER == '\\' && result.size() >= 3 && result[1] == ':' ? 3 : 1;
    while (result.size() > root && IsPathDelimiter(result.back()))
        result.pop_back();
    return result;
}

std::string ExtractFilePath(const std::string& path)
{
    const auto slash = path.find_last_of(PATH_DELIMITERS);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path)
{
    const auto slash = path.find_last_of(PATH_DELIMITERS);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsAbsolutePath(const std::string& path)
{
    if (!path.empty() && IsPathDelimiter(path.front()))
        return true;
    return PATH_DELIMITER == '\\' && path.size() >= 2 && path[1] == ':';
}

bool ForceDirectories(const std::string& path, std::vector<std::string>& created)
{
    const std::string folder = ExcludeTrailingPathDelimiter(path);
    if (folder.empty())
        return false;
    if (DirectoryExists(folder))
        return true;
    const std::string parent = ExcludeTrailingPathDelimiter(ExtractFilePath(folder));
    if (!parent.empty() && parent != folder && !ForceDirectories(parent, created))
        return false;
    if (MakeDirectory(folder)) {
        created.push_back(folder);
        return true;
    }
    // Made meanwhile by someone else is as good; otherwise the reason is the
    // one the folder's creation gave, not the look that followed.
    const int error = LastSystemError();
    if (DirectoryExists(folder))
        return true;
    SetLastSystemError(error);
    return false;
}

bool ForceDirectories(const std::string& path)
{
    std::vector<std::string> created;
    return ForceDirectories(path, created);
}

namespace {

bool StartsWithIgnoringCase(const std::string& text, size_t at, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (text.size() - at < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    }
    return true;
}

// The length of the digit that numbers a COM or LPT port at `at`: "0" to
// "9" or a superscript one, two or three (two bytes in UTF-8); 0 for none.
size_t PortDigitLength(const std::string& name, size_t at)
{
    if (at < name.size() && name[at] >= '0' && name[at] <= '9')
        return 1;
    for (const char* superscript : {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"}) {
        if (name.compare(at, 2, superscript) == 0)
            return 2;
    }
    return 0;
}

bool IsWindowsForbidden(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || std::strchr(":*?<>|\"", c) != nullptr;
}

}  // namespace

bool IsReservedDeviceName(const std::string& name)
{
    size_t end = 0;
    for (const char* device : {"CONIN$", "CONOUT$", "CON", "PRN", "AUX", "NUL"}) {
        if (StartsWithIgnoringCase(name, 0, device)) {
            end = std::strlen(device);
            break;
        }
    }
    if (end == 0 && (StartsWithIgnoringCase(name, 0, "COM") || StartsWithIgnoringCase(name, 0, "LPT"))) {
        const size_t digit = PortDigitLength(name, 3);
        end = digit == 0 ? 0 : 3 + digit;
    }
    if (end == 0)
        return false;
    // "CON", "con.txt", "CON .txt" open the device; "CONSOLE" and "con_" do not.
    while (end < name.size() && name[end] == ' ')
        ++end;
    return end == name.size() || name[end] == '.';
}

std::string WindowsFileName(const std::string& name)
{
    std::string result = name;
    for (char& c : result) {
        if (IsWindowsForbidden(c))
            c = '_';
    }
    for (size_t i = result.size(); i > 0 && (result[i - 1] == '.' || result[i - 1] == ' '); --i)
        result[i - 1] = '_';
    if (IsReservedDeviceName(result))
        result = "_" + result;
    return result;
}

std::string WindowsRelativePath(const std::string& relativePath)
{
    std::string result;
    size_t start = 0;
    // "C:x" and "C:\\x" name a place on a drive, whatever the archive meant:
    // kept as they are, so that they are refused as leaving the folder.
    if (relativePath.size() >= 2 && std::isalpha(static_cast<unsigned char>(relativePath[0])) && relativePath[1] == ':') {
        result = relativePath.substr(0, 2);
        start = 2;
    }
    for (;;) {
        const size_t end = relativePath.find_first_of("\\/", start);
        const std::string name = relativePath.substr(start, end == std::string::npos ? std::string::npos : end - start);
        result += name == "." || name == ".." ? name : WindowsFileName(name);
        if (end == std::string::npos)
            return result;
        result += relativePath[end];
        start = end + 1;
    }
}

std::string OutputItemPath(const std::string& itemPath)
{
    return PATH_DELIMITER == '\\' ? WindowsRelativePath(itemPath) : itemPath;
}
