#pragma once
// The desktop programs' one optional argument: the protected executable, as
// a file manager's "Open with" or a drop on the program's icon hands it over:
// a path, or a "file:" address.

#include <string>

struct TExeArgument {
    // The file named: the path as given, or the address's path with its
    // percent-escapes decoded (on Windows with "\" between the names).
    // Empty when there is none or the address was refused.
    std::string Path;
    // True for an address this program cannot open: one of another computer
    // ("file://server/x"), with a broken escape, or of another kind
    // ("https:"). The front end says so; the argument itself is then shown.
    bool Refused = false;
};

TExeArgument ReadExeArgument(const std::string& argument);
