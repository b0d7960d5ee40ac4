// Every window in each of the nine languages shows its texts whole: no label
// or button is narrower than its text, and no control leaves its window.

#include "WindowDriver.h"
#include "support/CatalogueFixture.h"
#include "win32/FitToTexts.h"
#include "win32/MainFrm.h"
#include "win32/Messages.h"
#include "win32/OverWriteFrm.h"
#include "win32/PasswordFrm.h"
#include "win32/Resource.h"
#include "win32/SetOutputFrm.h"

#include <gtest/gtest.h>

namespace {

// The suite's nine parameters are catalogue names. Each test name drops the first five characters,
// so "Lang_English" becomes "English".
const char* const LANGUAGES[] = {"Lang_English", "Lang_Deutsch",  "Lang_French",     "Lang_Italian",  "Lang_Spanish",
                                 "Lang_Portuguese", "Lang_Japanese", "Lang_Simplified", "Lang_Traditional"};

// Each Layout test runs once per language.
class Layout : public TCatalogueTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The catalogue named by the parameter is loaded before the test body, so every text measured
    // below comes from that language.
    void SetUp() override { UseCatalogue(GetParam()); }
};

// Every control with a text is at least as wide as the text needs and lies
// inside the window; returns what is cut.
std::vector<std::string> CutTexts(HWND window)
{
    // Entries read "text (needed > width)". For example, a button 80 pixels wide whose text needs
    // 95 gives "Cancel (95 > 80)".
    std::vector<std::string> cut;
    RECT client;
    GetClientRect(window, &client);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(child, &rect);
        // The child's screen rectangle is mapped into the window's client coordinates by treating
        // the RECT as two POINTs. Only then can it be compared with the client rectangle.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        // A child fails if its text needs more than its width, or if its right or bottom edge
        // passes the client area.
        const int needed = NeededWidth(child);
        if (needed > rect.right - rect.left || rect.right > client.right || rect.bottom > client.bottom)
            cut.push_back(WindowText(child) + " (" + std::to_string(needed) + " > " +
                          std::to_string(rect.right - rect.left) + ")");
    }
    return cut;
}

}  // namespace

// Each dialog is shown modally, which blocks until it closes. The step is therefore queued first.
// It is keyed by a control only that dialog holds, measures the dialog from inside its loop, and
// then closes it so ShowModal returns.
TEST_P(Layout, DialogsShowTheirTextsWhole)
{
    TWindowDriver driver;
    TfrmSetOutput setOutput;
    TfrmPassword password;
    TfrmOverWrite overWrite;
    // Both names are set so the question's file label has a real path to size itself to.
    overWrite.ExistsFile = overWrite.NewFile = g_sLangFile;
    const std::pair<TFixedDialog*, int> dialogs[] = {
        {&setOutput, IDC_EDEXEFILE}, {&password, IDC_EDPASSWORD}, {&overWrite, IDC_BTNRENAME}};
    for (const auto& [dialog, control] : dialogs) {
        std::vector<std::string> cut;
        std::string caption;
        driver.Then(control, [&](HWND window) {
            cut = CutTexts(window);
            caption = WindowText(window);
            SendMessageW(window, WM_CLOSE, 0, 0);
        });
        dialog->ShowModal(nullptr);
        EXPECT_TRUE(cut.empty()) << caption << ": " << testing::PrintToString(cut);
        // An empty caption, or one made only of '?', fails here.
        EXPECT_NE(caption.find_first_not_of("?"), std::string::npos) << "a caption from the catalogue";
    }
}

TEST_P(Layout, MainWindowShowsItsTextsWhole)
{
    TfrmSetOutput setOutput;
    TfrmPassword password;
    TQuitAfter quitAfter;
    TfrmMain main(setOutput, password);
    main.Create();
    // Loading the language before setting texts makes the catalogue texts and the figures below
    // the ones measured.
    main.Flow().LoadLanguage();
    // The widest figures a run shows.
    main.SetText(TMainText::mtFileName, LangText("02000105"));
    main.SetText(TMainText::mtPercent, "100%");
    main.SetText(TMainText::mtTotalSize, "1018.88 MB");
    main.SetText(TMainText::mtSpeed, "1018.88 MB/s");
    main.SetText(TMainText::mtTimeUsed, "100:00:00");
    main.SetText(TMainText::mtTimeLeft, "100:00:00");
    main.SetText(TMainText::mtPause, LangText("02000C13"));
    // Fitting happens after every text is set, so the window's widths follow these texts and not
    // the ones it was created with.
    FitToTexts(main.Handle());
    const std::vector<std::string> cut = CutTexts(main.Handle());
    EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
}

TEST_P(Layout, MessageBoxesShowTheirWholeTitle)
{
    TWindowDriver driver;
    int width = 0, needed = 0;
    driver.Then(MESSAGE_BOX_TEXT, [&](HWND box) {
        RECT rect;
        GetWindowRect(box, &rect);
        width = rect.right - rect.left;
        needed = TitleBarWidth(box);
        // Clicking OK closes the box, so ShowMessage returns.
        Click(box, IDOK);
    });
    // The shortest message of the program.
    ShowMessage(nullptr, LangText("02000B00"), TMessageKind::mkInformation);
    // If the box never came up, width and needed would both stay 0 and the next check would pass.
    EXPECT_TRUE(driver.Done());
    EXPECT_GE(width, needed);
}

// Long paths are checked in English only.
class LongPath : public TCatalogueTest {
protected:
    void SetUp() override { UseCatalogue("Lang_English"); }
};

// A path wider than the screen: the question still fits on the screen with
// every button on it, the path is shortened inside the frame around it, and
// a screen reader still reads it whole.
TEST_F(LongPath, OverWriteQuestionFitsTheScreen)
{
    std::string path = "C:\\";
    // The path starts at 3 characters and each segment adds 42. Seven segments reach 297, the
    // first count of at least 270, and "a.txt" makes it 302 characters.
    while (path.size() < 270)
        path += "Scanned contracts and their signed copies\\";
    path += "a.txt";
    TfrmOverWrite dialog;
    dialog.ExistsFile = path;
    dialog.NewFile = g_sLangFile;
    TWindowDriver driver;
    int pathWidth = 0, screenWidth = 0;
    bool windowOnScreen = false;
    std::vector<std::string> offScreen, onTheFrame;
    std::string shownPath;
    driver.Then(IDC_BTNRENAME, [&](HWND window) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        // rcWork is the monitor's work area, so the taskbar counts as off the screen.
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& screen = monitor.rcWork;
        screenWidth = screen.right - screen.left;
        pathWidth = NeededWidth(GetDlgItem(window, IDC_LBLFILE));
        RECT frame, group;
        GetWindowRect(window, &frame);
        windowOnScreen = frame.left >= screen.left && frame.right <= screen.right && frame.top >= screen.top &&
                         frame.bottom <= screen.bottom;
        GetWindowRect(GetDlgItem(window, IDC_OVERWRITE_GROUP), &group);
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT rect;
            GetWindowRect(child, &rect);
            if (rect.left < screen.left || rect.right > screen.right || rect.bottom > screen.bottom)
                offScreen.push_back(WindowText(child));
            // A child counts as inside the group box only if it lies strictly between the box's
            // top and bottom, and the box itself is excluded.
            const bool inGroup = GetDlgCtrlID(child) != IDC_OVERWRITE_GROUP && rect.top > group.top &&
                                 rect.bottom < group.bottom;
            // The frame's line is drawn in the box's last pixels.
            if (inGroup && rect.right > group.right - 2)
                onTheFrame.push_back(WindowText(child));
        }
        // The label's window text is read rather than what is drawn, so it must still hold the
        // whole path.
        shownPath = ItemText(window, IDC_LBLFILE);
        Click(window, IDC_BTNNO);
    });
    dialog.ShowModal(nullptr);
    // Without a path wider than the screen, the other checks would prove nothing about shortening.
    ASSERT_GT(pathWidth, screenWidth) << "the path must be wider than the screen";
    EXPECT_TRUE(windowOnScreen);
    EXPECT_TRUE(offScreen.empty()) << testing::PrintToString(offScreen);
    EXPECT_TRUE(onTheFrame.empty()) << testing::PrintToString(onTheFrame);
    EXPECT_EQ(shownPath, path);
    // The test chose No, and the dialog records exactly that choice.
    EXPECT_EQ(dialog.Choice, ocNo);
}

INSTANTIATE_TEST_SUITE_P(NineLanguages, Layout, ::testing::ValuesIn(LANGUAGES),
                         [](const auto& info) { return std::string(info.param).substr(5); });
