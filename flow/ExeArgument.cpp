#include "flow/ExeArgument.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cctype>

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// False for a "%" without two hex digits and for an escaped NUL, which no
// file name can hold (the name would end early at another file).
bool DecodePercents(const std::string& text, std::string& decoded)
{
    decoded.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0))
            return false;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// An address's path as a Windows path: "/C:/x" -> "C:\x", "/C|/x" -> "C:\x".
std::string AsWindowsPath(std::string path)
{
    if (path.size() >= 3 && path[0] == '/' && std::isalpha(static_cast<unsigned char>(path[1])) &&
        (path[2] == ':' || path[2] == '|')) {
        path.erase(0, 1);
        path[1] = ':';
    }
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace

TExeArgument ReadExeArgument(const std::string& argument)
{
    TExeArgument result;
    // A scheme is letters before a colon; a Windows drive ("C:\x") is one
    // letter, never a scheme.
    const size_t colon = argument.find(':');
    const bool hasScheme = colon != std::string::npos && colon > 1 &&
                           std::all_of(argument.begin(), argument.begin() + colon, [](char c) {
                               return std::isalpha(static_cast<unsigned char>(c)) != 0;
                           });
    if (!hasScheme) {
        result.Path = argument;
        return result;
    }
    result.Refused = true;
    if (!StartsWithNoCase(argument, "file:"))
        return result;
    std::string rest = argument.substr(5);
    // "file:/x" has no host at all; "file://host/x" names one.
    if (rest.compare(0, 2, "//") == 0) {
        const size_t pathStart = std::min(rest.find('/', 2), rest.size());
        const std::string host = rest.substr(2, pathStart - 2);
        if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost")))
            return result;
        rest.erase(0, pathStart);
    }
    // A query or a fragment belongs to no file name.
    std::string path;
    if (rest.empty() || rest.front() != '/' || rest.find_first_of("?#") != std::string::npos ||
        !DecodePercents(rest, path))
        return result;
    result.Refused = false;
    result.Path = PATH_DELIMITER == '\\' ? AsWindowsPath(path) : path;
    return result;
}
