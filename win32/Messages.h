#pragma once
// The program's message boxes: the application title (catalogue text
// 01000000) as caption, owned by the window the user is looking at.

#include "flow/RunView.h"

#include <windows.h>

#include <string>

// OK alone, or OK and Cancel for a question; true for OK.
bool ShowMessage(HWND owner, const std::string& text, TMessageKind kind);

// The caption of every message box from now on, as the run flow read it from
// the catalogue; until it is set, the catalogue's text 01000000 is read for
// each box.
void SetMessageTitle(const std::string& title);

// What the title bar of `window` needs for its whole title: the text in the
// caption font, the icon, up to three caption buttons and the frame.
int TitleBarWidth(HWND window);
