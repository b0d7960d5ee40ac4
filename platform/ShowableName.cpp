/*
 * Copies a name one UTF-8 sequence at a time, keeping printable characters as they are and writing
 * control characters, stray bytes and direction or line-breaking characters as backslash escapes,
 * so the shown text cannot act on a terminal or dialog.
 */
#include "platform/ShowableName.h"

#include "platform/Utf8.h"

#include <cstdio>

namespace {

bool IsControl(char32_t c)
{
    // C0 controls below 0x20, DEL and the C1 range 0x80 to 0x9F; for example U+0085 comes out as
    // "\x85".
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Invisible characters that reorder the text around them or end its line.
bool TurnsOrBreaksText(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

void AppendEscape(std::string& text, const char* format, unsigned value)
{
    char escape[16];
    std::snprintf(escape, sizeof escape, format, value);
    text += escape;
}

}  // namespace

std::string ShowableName(const std::string& name)
{
    std::string shown;
    shown.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        char32_t c = 0;
        const int length = DecodeUtf8(name, i, c);
        // A length of 0 means the byte at i starts no well-formed sequence: that byte alone is
        // escaped and the walk moves on by one, so the loop always advances.
        if (length == 0) {
            AppendEscape(shown, "\\x%02x", static_cast<unsigned char>(name[i]));
            ++i;
            continue;
        }
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else if (IsControl(c))
            AppendEscape(shown, "\\x%02x", static_cast<unsigned>(c));
        else if (TurnsOrBreaksText(c))
            AppendEscape(shown, "\\u%04x", static_cast<unsigned>(c));
        else
            shown.append(name, i, static_cast<size_t>(length));
        i += static_cast<size_t>(length);
    }
    return shown;
}
