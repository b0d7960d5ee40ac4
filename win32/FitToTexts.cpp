#include "win32/FitToTexts.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A control this close to the right of a growing one stands beside it (the
// main window's value labels begin a pixel inside their captions' boxes).
constexpr int TOUCHING = 3;

struct TPlaced {
    HWND Control;
    RECT Original;  // client coordinates of the window
    RECT Rect;
    bool GroupBox;
};

std::wstring TextOf(HWND control)
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(std::max(GetWindowTextW(control, text.data(), static_cast<int>(text.size())), 0)));
    return text;
}

class TMeasure {
public:
    explicit TMeasure(HWND control)
        : FControl(control), FDc(GetDC(control)),
          FOld(SelectObject(FDc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0))))
    {
        GetTextMetricsW(FDc, &FMetrics);
    }
    ~TMeasure()
    {
        SelectObject(FDc, FOld);
        ReleaseDC(FControl, FDc);
    }
    TMeasure(const TMeasure&) = delete;
    TMeasure& operator=(const TMeasure&) = delete;

    // The text's size in one line, or wrapped at `width` when that is not 0.
    SIZE Extent(const std::wstring& text, UINT flags, int width = 0)
    {
        RECT rect{0, 0, width, 0};
        DrawTextW(FDc, text.c_str(), static_cast<int>(text.size()), &rect,
                  DT_CALCRECT | flags | (width ? DT_WORDBREAK : DT_SINGLELINE));
        return SIZE{rect.right, rect.bottom};
    }
    int AverageCharWidth() const { return FMetrics.tmAveCharWidth; }

private:
    HWND FControl;
    HDC FDc;
    HGDIOBJ FOld;
    TEXTMETRICW FMetrics{};
};

bool ClassIs(HWND control, const wchar_t* name)
{
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    return _wcsicmp(className, name) == 0;
}

bool IsGroupBox(HWND control)
{
    return ClassIs(control, L"Button") && (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

bool IsPushButton(HWND control)
{
    const LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
    return ClassIs(control, L"Button") && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool RowsOverlap(const RECT& a, const RECT& b)
{
    return a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

// How far the window may grow: the work area of its monitor, less its frame.
int MostClientWidth(HWND window)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    return Width(info.rcWork) - (Width(outer) - Width(client));
}

}  // namespace

int NeededWidth(HWND control)
{
    const std::wstring text = TextOf(control);
    if (text.empty())
        return 0;
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    RECT rect;
    GetClientRect(control, &rect);
    TMeasure measure(control);
    if (ClassIs(control, L"Static")) {
        const LONG type = style & SS_TYPEMASK;
        const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
        if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
            // A label that wraps: as narrow as its height still holds it.
            // A word longer than the line is not broken but cut: it sets the least width.
            const int oneLine = measure.Extent(text, prefix).cx;
            int width = Width(rect);
            for (SIZE wrapped = measure.Extent(text, prefix, width);
                 width < oneLine && (wrapped.cy > rect.bottom || wrapped.cx > width);
                 wrapped = measure.Extent(text, prefix, width))
                ++width;
            // Grown, it keeps a little room before what stands beside it.
            return width > Width(rect) ? std::min(width, oneLine) + measure.AverageCharWidth() / 2 : width;
        }
        if (type == SS_LEFTNOWORDWRAP)
            return measure.Extent(text, prefix).cx;
        return 0;
    }
    if (ClassIs(control, L"Button")) {
        const LONG type = style & BS_TYPEMASK;
        const int textWidth = measure.Extent(text, 0).cx;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
            return textWidth + 2 * measure.AverageCharWidth();
        if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX)
            return textWidth + GetSystemMetrics(SM_CXMENUCHECK) + measure.AverageCharWidth();
    }
    return 0;
}

void FitToTexts(HWND window)
{
    std::vector<TPlaced> items;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        items.push_back({child, rect, rect, IsGroupBox(child)});
    }
    RECT client;
    GetClientRect(window, &client);
    int originalRight = 0;
    for (const TPlaced& item : items)
        originalRight = std::max<int>(originalRight, item.Original.right);
    const int margin = std::max<int>(client.right - originalRight, 0);

    std::vector<int> needed(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        needed[i] = items[i].GroupBox ? 0 : NeededWidth(items[i].Control);
    // Buttons in one column stay one width, so that a grid of them stays a grid.
    for (size_t i = 0; i < items.size(); ++i) {
        for (size_t j = 0; j < items.size(); ++j) {
            if (IsPushButton(items[i].Control) && IsPushButton(items[j].Control) &&
                items[i].Original.left == items[j].Original.left && Width(items[i].Original) == Width(items[j].Original))
                needed[i] = std::max(needed[i], needed[j]);
        }
    }

    // From left to right, so that what moves along is then grown in its new place.
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return items[a].Original.left < items[b].Original.left; });
    for (size_t i : order) {
        TPlaced& item = items[i];
        const int grow = needed[i] - Width(item.Rect);
        if (grow <= 0)
            continue;
        const int oldRight = item.Rect.right;
        item.Rect.right += grow;
        for (TPlaced& other : items) {
            if (&other == &item)
                continue;
            if (other.GroupBox && Contains(other.Original, item.Original)) {
                // The group box keeps its inner margin on the right.
                const int inner = other.Original.right - item.Original.right;
                other.Rect.right = std::max<int>(other.Rect.right, item.Rect.right + std::max(inner, 0));
            } else if (!other.GroupBox && other.Rect.left + TOUCHING >= oldRight && RowsOverlap(other.Rect, item.Rect)) {
                OffsetRect(&other.Rect, grow, 0);
            }
        }
    }

    int right = 0;
    for (const TPlaced& item : items)
        right = std::max<int>(right, item.Rect.right);
    const int mostWidth = MostClientWidth(window);
    const int width = std::min(std::max<int>(client.right, right + margin), mostWidth);
    // What ended on the right edge stays on it: a bar or a box stretches, a
    // button or a right-aligned label moves.
    for (TPlaced& item : items) {
        if (item.Original.right < originalRight || item.Rect.right != item.Original.right)
            continue;
        const int shift = (width - margin) - item.Rect.right;
        if (ClassIs(item.Control, L"msctls_progress32") || item.GroupBox)
            item.Rect.right += shift;
        else if (IsPushButton(item.Control) ||
                 (ClassIs(item.Control, L"Static") && (GetWindowLongW(item.Control, GWL_STYLE) & SS_TYPEMASK) == SS_RIGHT))
            OffsetRect(&item.Rect, shift, 0);
    }
    // Past the screen's width a long path is shortened in its middle (its
    // label's own ellipsis), and nothing else reaches that far. What stands
    // in a group box keeps the box's inner margin: it would cover its frame.
    for (TPlaced& item : items) {
        int limit = width - margin;
        for (const TPlaced& box : items) {
            if (!item.GroupBox && box.GroupBox && Contains(box.Original, item.Original))
                limit = std::min<int>(limit, width - margin - std::max<int>(box.Original.right - item.Original.right, 0));
        }
        item.Rect.right = std::min<int>(item.Rect.right, limit);
    }
    for (const TPlaced& item : items) {
        if (!EqualRect(&item.Rect, &item.Original))
            SetWindowPos(item.Control, nullptr, item.Rect.left, item.Rect.top, Width(item.Rect),
                         item.Rect.bottom - item.Rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (width > client.right) {
        RECT outer;
        GetWindowRect(window, &outer);
        SetWindowPos(window, nullptr, 0, 0, Width(outer) + width - client.right, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
