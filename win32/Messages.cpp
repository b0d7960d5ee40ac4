#include "win32/Messages.h"

#include "lang/LangText.h"
#include "platform/Win32Text.h"

bool ShowMessage(HWND owner, const std::string& text, TMessageKind kind)
{
    UINT type = MB_OK | MB_ICONINFORMATION;
    if (kind == TMessageKind::mkQuestion)
        type = MB_OKCANCEL | MB_ICONQUESTION;
    else if (kind == TMessageKind::mkWarning)
        type = MB_OK | MB_ICONWARNING;
    // Without an owner the box would open behind whatever the user is in.
    if (!owner)
        type |= MB_SETFOREGROUND | MB_TASKMODAL;
    return MessageBoxW(owner, Widen(text).c_str(), Widen(LangText("01000000")).c_str(), type) == IDOK;
}
