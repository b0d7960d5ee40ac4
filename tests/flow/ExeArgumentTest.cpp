// The desktop programs' one argument: a path, or a "file:" address of this
// computer; every other address is refused rather than read as a path.

#include "flow/ExeArgument.h"

#include "platform/Paths.h"

#include <gtest/gtest.h>

namespace {

constexpr bool WINDOWS = PATH_DELIMITER == '\\';
// An expected path on this system; REFUSED for a refused address.
constexpr const char* REFUSED = nullptr;

TEST(ExeArgument, PathsAndAddresses)
{
    struct TRow {
        const char* Argument;
        const char* Posix;
        const char* Windows;
    };
    const TRow rows[] = {
        {"", "", ""},
        {"/media/usb/protected.exe", "/media/usb/protected.exe", "/media/usb/protected.exe"},
        {"protected.exe", "protected.exe", "protected.exe"},
        {"C:\\Downloads\\protected.exe", "C:\\Downloads\\protected.exe", "C:\\Downloads\\protected.exe"},
        {"100%25 mine.exe", "100%25 mine.exe", "100%25 mine.exe"},  // a path is never decoded
        {"file:///media/usb/my%20files/protected.exe", "/media/usb/my files/protected.exe",
         "\\media\\usb\\my files\\protected.exe"},
        {"file://localhost/media/usb/protected.exe", "/media/usb/protected.exe", "\\media\\usb\\protected.exe"},
        {"FILE://LocalHost/media/usb/protected.exe", "/media/usb/protected.exe", "\\media\\usb\\protected.exe"},
        {"file:/media/usb/protected.exe", "/media/usb/protected.exe", "\\media\\usb\\protected.exe"},
        {"file:///media/ann/%E6%97%A5%E6%9C%AC.exe", "/media/ann/\xE6\x97\xA5\xE6\x9C\xAC.exe",
         "\\media\\ann\\\xE6\x97\xA5\xE6\x9C\xAC.exe"},
        {"file:///C:/Downloads/my%20files/protected.exe", "/C:/Downloads/my files/protected.exe",
         "C:\\Downloads\\my files\\protected.exe"},
        {"file:///c|/Downloads/protected.exe", "/c|/Downloads/protected.exe", "c:\\Downloads\\protected.exe"},
        {"file://localhost/C:/x.exe", "/C:/x.exe", "C:\\x.exe"},
        // Another computer, or what only looks like this one.
        {"file://server/share/protected.exe", REFUSED, REFUSED},
        {"file://localhostile/protected.exe", REFUSED, REFUSED},
        {"file://localhost", REFUSED, REFUSED},
        {"file:", REFUSED, REFUSED},
        {"file:protected.exe", REFUSED, REFUSED},
        // Escapes that name no file, parts of an address that are no name.
        {"file:///media/ann/a%2.exe", REFUSED, REFUSED},
        {"file:///media/ann/a%zz.exe", REFUSED, REFUSED},
        {"file:///media/ann/a%00.exe", REFUSED, REFUSED},
        {"file:///media/ann/a.exe?x=1", REFUSED, REFUSED},
        {"file:///media/ann/a.exe#top", REFUSED, REFUSED},
        // Not a file address at all.
        {"https://example.org/protected.exe", REFUSED, REFUSED},
        {"smb://server/share/protected.exe", REFUSED, REFUSED},
    };
    for (const TRow& row : rows) {
        const char* expected = WINDOWS ? row.Windows : row.Posix;
        const TExeArgument argument = ReadExeArgument(row.Argument);
        EXPECT_EQ(argument.Refused, expected == REFUSED) << row.Argument;
        EXPECT_EQ(argument.Path, expected == REFUSED ? "" : expected) << row.Argument;
    }
}

}  // namespace
