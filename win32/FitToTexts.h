#pragma once
// Grows a window made from a dialog template where its texts need more room
// than the template gives (a longer translation, a larger scale): a label or
// button grows to its text, what stands to its right in the same row moves
// along, a group box around it widens, and the window with them. Nothing
// shrinks. Measured with the window's own font.

#include <windows.h>

void FitToTexts(HWND window);

// The width, in pixels, that the control needs to show its text whole in one
// line (for a label that wraps: in as many lines as its height holds); 0 for
// a control without text to fit.
int NeededWidth(HWND control);
