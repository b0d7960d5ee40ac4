#pragma once
// The program's message boxes: the application title (catalogue text
// 01000000) as caption, owned by the window the user is looking at.

#include "flow/RunView.h"

#include <windows.h>

#include <string>

// OK alone, or OK and Cancel for a question; true for OK.
bool ShowMessage(HWND owner, const std::string& text, TMessageKind kind);

// What the title bar of `window` needs for its whole title: the text in the
// caption font, the icon, up to three caption buttons and the frame.
int TitleBarWidth(HWND window);
