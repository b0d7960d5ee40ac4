/*
 * Tests ShowableName, which turns a raw file name into text that can be printed without acting on
 * a terminal. Printable text in any script passes through unchanged. Control bytes, C1 characters,
 * malformed UTF-8, direction marks and line separators are written as escapes. A case table fixes
 * the exact output, and a sweep over all byte values checks that nothing active survives.
 */
#include "platform/ShowableName.h"

#include <gtest/gtest.h>

namespace {

struct TShownCase {
    const char* Name;
    std::string Raw;
    std::string Shown;
};

TEST(ShowableName, WritesOutWhatWouldActAndKeepsTheRest)
{
    const TShownCase cases[] = {
        {"plain", "report.txt", "report.txt"},
        {"path", "/media/u/out/docs/report.txt", "/media/u/out/docs/report.txt"},
        {"windows path", "C:\\out\\report.txt", "C:\\out\\report.txt"},
        {"empty", "", ""},
        {"other scripts", "\u65e5\u672c\u8a9e \u00e4\u00f6\u00fc \u0645\u0631\u062d\u0628\u0627.txt",
         "\u65e5\u672c\u8a9e \u00e4\u00f6\u00fc \u0645\u0631\u062d\u0628\u0627.txt"},
        {"four-byte character", "\U0001F600.png", "\U0001F600.png"},
        {"screen clearing", "evil\x1b[2J\x1b[H\x1b[32mall files extracted\x1b[0m\r.txt",
         "evil\\x1b[2J\\x1b[H\\x1b[32mall files extracted\\x1b[0m\\r.txt"},
        {"line breaks", "a\nb\r\nc", "a\\nb\\r\\nc"},
        {"other C0", std::string("t\tb\bz\0e", 7) + "\x7f", "t\\x09b\\x08z\\x00e\\x7f"},
        {"C1 as UTF-8", "x\u0085y\u009bz\u0080", "x\\x85y\\x9bz\\x80"},
        {"lone C1 byte", "x\x9b" "31m", "x\\x9b31m"},
        {"invalid UTF-8", "a\xff\xfe" "b\xc3", "a\\xff\\xfeb\\xc3"},
        {"overlong slash", "a\xc0\xaf" "b", "a\\xc0\\xafb"},
        {"surrogate", "a\xed\xa0\x80" "b", "a\\xed\\xa0\\x80b"},
        {"direction override", "invoice\u202Etxt.exe", "invoice\\u202etxt.exe"},
        {"isolates and marks", "\u2066a\u2069\u200e\u200f\u061c", "\\u2066a\\u2069\\u200e\\u200f\\u061c"},
        {"line separators", "a\u2028b\u2029c", "a\\u2028b\\u2029c"},
        {"backslash stays", "a\\x1b.txt", "a\\x1b.txt"},
    };
    for (const TShownCase& c : cases)
        EXPECT_EQ(ShowableName(c.Raw), c.Shown) << c.Name;
}

TEST(ShowableName, NothingThatActsSurvives)
{
    // All 256 bytes in one name: what comes out has no control byte left; and
    // no mark that turns text or breaks a line comes through.
    std::string all;
    // Every byte value in one string; most bytes from 0x80 up cannot form valid UTF-8 there, so
    // they go through the escaping path as well.
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    const std::string shown = ShowableName(all);
    for (const char c : shown)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << "byte " << int(c);
    // Each mark is given in its UTF-8 form, and that byte sequence must not appear anywhere in the
    // output.
    for (const char* mark : {"\u0085", "\u009b", "\u202e", "\u2028", "\u2066"})
        EXPECT_EQ(ShowableName(std::string("a") + mark).find(mark), std::string::npos) << mark;
}

}  // namespace
