#pragma once
// Names and paths as a person may be shown them. A name comes from the
// archive, and a name that carries terminal escapes, line breaks or
// direction overrides could clear a screen, forge a line of its own or hide
// what a file really is. Use this for every name or path put before a
// person: terminal lines, message boxes, dialogs. The file keeps its real
// name; only the text shown changes.

#include <string>

// `name` with every character that would act rather than show written out:
// "\r" and "\n" as such; the other control characters (C0, DEL, C1) as
// "\xNN" (lower-case hex, the character's value); a byte that is not part of
// well-formed UTF-8 as "\xNN" of the byte; the characters that turn text
// direction or break lines (U+061C, U+200E, U+200F, U+2028 to U+202E,
// U+2066 to U+2069) as "\uNNNN". Everything else, any script, stays as it is.
std::string ShowableName(const std::string& name);
