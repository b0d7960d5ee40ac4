#include "win32/Messages.h"

#include "lang/LangText.h"
#include "platform/Win32Text.h"

namespace {

HHOOK g_hMessageHook = nullptr;
std::string g_sMessageTitle;

}  // namespace

int TitleBarWidth(HWND box)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    wchar_t title[256] = {};
    const int length = GetWindowTextW(box, title, 256);
    const HDC dc = GetDC(box);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, title, length, &size);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    DeleteObject(font);
    return size.cx + GetSystemMetrics(SM_CXSMICON) + 3 * GetSystemMetrics(SM_CXSIZE) +
           4 * GetSystemMetrics(SM_CXFRAME) + 2 * metrics.iCaptionWidth;
}

namespace {

// Grows the box to the width its title needs, its buttons staying in the middle.
void WidenForTitle(HWND box)
{
    RECT rect;
    GetWindowRect(box, &rect);
    const int grow = TitleBarWidth(box) - (rect.right - rect.left);
    if (grow <= 0)
        return;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        if (lstrcmpiW(className, L"Button") != 0)
            continue;
        RECT button;
        GetWindowRect(child, &button);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&button), 2);
        SetWindowPos(child, nullptr, button.left + grow / 2, button.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(box, nullptr, rect.left - grow / 2, rect.top, rect.right - rect.left + grow, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

WNDPROC g_pMessageBoxProc = nullptr;

// The message box's own procedure, followed: it lays itself out when it is
// made (WM_INITDIALOG), sized to its text; then it grows to its title.
LRESULT CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC own = g_pMessageBoxProc;
    const LRESULT result = CallWindowProcW(own, box, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        WidenForTitle(box);
    }
    return result;
}

// A message box sizes itself to its text, and the title bar cuts a longer
// title ("Varnh...ation"): the box is followed from its making.
LRESULT CALLBACK WatchMessageBox(int code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK hook = g_hMessageHook;
    if (code == HCBT_CREATEWND) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        if (lstrcmpW(className, L"#32770") == 0) {
            UnhookWindowsHookEx(g_hMessageHook);
            g_hMessageHook = nullptr;
            g_pMessageBoxProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MessageBoxProc)));
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

void SetMessageTitle(const std::string& title)
{
    g_sMessageTitle = title;
}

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
    g_hMessageHook = SetWindowsHookExW(WH_CBT, WatchMessageBox, nullptr, GetCurrentThreadId());
    const std::string title = g_sMessageTitle.empty() ? LangText("01000000") : g_sMessageTitle;
    const int answer = MessageBoxW(owner, Widen(text).c_str(), Widen(title).c_str(), type);
    if (g_hMessageHook) {
        UnhookWindowsHookEx(g_hMessageHook);
        g_hMessageHook = nullptr;
    }
    return answer == IDOK;
}
