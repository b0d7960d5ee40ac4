#include "cli/Terminal.h"

#include "cli/Options.h"
#include "lang/LangText.h"
#include "platform/Utf16.h"
#include "platform/Utf8.h"

#include <filesystem>
#include <fstream>
#include <iostream>

bool AskPasswordOnTerminal(std::string& password, int cancelFd)
{
    std::string question = LangText("02000B01") + " ";
    for (;;) {
        if (!AskOnTerminal(question, password, true, cancelFd))
            return false;
        if (!IsBlank(password))
            return true;
        question = LangText("02000B00") + "\n" + LangText("02000B01") + " ";
    }
}

namespace {

bool IsWellFormedUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const int length = DecodeUtf8(text, i, c);
        if (length == 0)
            return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

// The rest of a UTF-16 line, in the byte order `bigEndian`, up to its end.
std::string ReadUtf16Line(std::istream& in, bool bigEndian)
{
    std::u16string line;
    char pair[2];
    while (in.read(pair, 2)) {
        const auto high = static_cast<unsigned char>(pair[bigEndian ? 0 : 1]);
        const auto low = static_cast<unsigned char>(pair[bigEndian ? 1 : 0]);
        const char16_t unit = static_cast<char16_t>(high << 8 | low);
        if (unit == u'\n')
            break;
        line.push_back(unit);
    }
    if (!line.empty() && line.back() == u'\r')
        line.pop_back();
    return Utf16ToUtf8(line.data(), line.size());
}

// The first line of `in` as UTF-8, whatever the editor or shell wrote: a
// byte-order mark says UTF-16 (either order) or UTF-8 and is no part of the
// line; without one the line is UTF-8 when it is well-formed, else text of
// the system's own code page.
std::string ReadTextLine(std::istream& in, TTextSource source)
{
    std::string line;
    const int first = in.peek();
    if (first == 0xFF || first == 0xFE) {
        char mark[2] = {};
        in.read(mark, 2);
        const auto second = static_cast<unsigned char>(mark[1]);
        if (in.gcount() == 2 && first == 0xFF && second == 0xFE)
            return ReadUtf16Line(in, false);
        if (in.gcount() == 2 && first == 0xFE && second == 0xFF)
            return ReadUtf16Line(in, true);
        line.assign(mark, static_cast<size_t>(in.gcount()));
        in.clear();
    }
    std::string rest;
    std::getline(in, rest);
    line += rest;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.rfind("\xEF\xBB\xBF", 0) == 0)
        return line.substr(3);
    return IsWellFormedUtf8(line) ? line : SystemCodePageToUtf8(line, source);
}

}  // namespace

bool ReadFirstLine(const std::string& fileName, std::string& line)
{
    line.clear();
    if (fileName == "-") {
        line = ReadTextLine(std::cin, TTextSource::tsStandardInput);
        return true;
    }
    // By a path made from UTF-8, so that a name outside the ANSI code page
    // opens on Windows too.
    const std::filesystem::path path(reinterpret_cast<const char8_t*>(fileName.c_str()));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    line = ReadTextLine(in, TTextSource::tsFile);
    return true;
}
