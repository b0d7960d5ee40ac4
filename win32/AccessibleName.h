#pragma once
// What a screen reader reads for a control whose own text says nothing of
// what it does (a "..." button) or that has no text at all (a progress bar).
// Windows names an edit box after the label just before it in the dialog
// template; these controls answer the screen reader's query (WM_GETOBJECT)
// themselves, with the system's own description of the control and this name.

#include <windows.h>

#include <string>

// Gives `control` the name `name`; a later call replaces it and tells a
// screen reader that listens. The name goes with the control's window.
void SetAccessibleName(HWND control, const std::string& name);
