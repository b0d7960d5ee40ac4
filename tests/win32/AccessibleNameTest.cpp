// What a screen reader reads for each control of the program's windows, asked
// as a screen reader asks the system: an edit box is named by the label just
// before it, a button by its text or by the name it was given, the bar by the
// figure beside it, each window by its caption.

#include "WindowDriver.h"
#include "support/CatalogueFixture.h"
#include "platform/Win32Text.h"
#include "win32/AccessibleName.h"
#include "win32/MainFrm.h"
#include "win32/OverWriteFrm.h"
#include "win32/PasswordFrm.h"
#include "win32/Resource.h"
#include "win32/SetOutputFrm.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <map>

namespace {

using TNames = std::map<int, std::string>;

class AccessibleNames : public TCatalogueTest {
protected:
    void SetUp() override { UseCatalogue("Lang_English"); }
};

// The name and role the system's accessibility service gives `window`'s
// contents (for a top-level window: its caption).
struct TAccessible {
    std::string Name;
    LONG Role = 0;
};

TAccessible AskAccessible(HWND window)
{
    constexpr LONG object = OBJID_CLIENT;
    TAccessible answer{"(no object)", 0};
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(object), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible))))
        return answer;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    answer.Name = accessible->get_accName(self, &name) == S_OK && name ? Narrow(name) : "(no name)";
    SysFreeString(name);
    VARIANT role;
    VariantInit(&role);
    if (accessible->get_accRole(self, &role) == S_OK && role.vt == VT_I4)
        answer.Role = role.lVal;
    VariantClear(&role);
    accessible->Release();
    return answer;
}

// The names of every control of `window` that the keyboard reaches, and of
// the progress bar, which it does not but a screen reader reads.
TNames NamesOfControls(HWND window)
{
    TNames names;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) || id == IDC_PBTOTAL)
            names[id] = AskAccessible(child).Name;
    }
    return names;
}

// A window of its own on the desktop, with a caption bar that says what it
// is, and that caption read out: the caption; else what is missing.
std::string WindowOf(HWND window)
{
    if (GetAncestor(window, GA_PARENT) != GetDesktopWindow())
        return "(not a top-level window)";
    if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
        return "(no caption bar)";
    return AskAccessible(window).Name;
}

}  // namespace

TEST_F(AccessibleNames, EveryControlOfEachDialog)
{
    TfrmSetOutput setOutput;
    TfrmPassword password;
    TfrmOverWrite overWrite;
    overWrite.ExistsFile = overWrite.NewFile = g_sLangFile;
    struct TCase {
        TFixedDialog* Dialog;
        int Close;
        std::string Caption;
        TNames Names;
    };
    const TCase cases[] = {
        {&setOutput, IDC_SETOUTPUT_CANCEL, "Extract",
         {{IDC_BTNOK, "OK"},
          {IDC_SETOUTPUT_CANCEL, "Cancel"},
          {IDC_EDOUTPUT, "Extract to:"},
          {IDC_BTNBROWSER, "Select destination folder."},
          {IDC_EDEXEFILE, "Exe File:"},
          {IDC_BUTTON1, "Exe File"}}},
        {&password, IDC_PASSWORD_CANCEL, "Enter password",
         {{IDC_EDPASSWORD, "Enter password:"},
          {IDC_PASSWORD_OK, "OK"},
          {IDC_PASSWORD_CANCEL, "Cancel"},
          {IDC_CHKDISPLAYPASSWORD, "Show password"}}},
        {&overWrite, IDC_OVERWRITE_CANCEL, "Confirm File Replace",
         {{IDC_BTNYES, "Yes"},
          {IDC_BTNYESALL, "Yes to All"},
          {IDC_BTNRENAME, "Auto Rename"},
          {IDC_BTNNO, "No"},
          {IDC_BTNNOALL, "No to All"},
          {IDC_OVERWRITE_CANCEL, "Cancel"}}},
    };
    TWindowDriver driver;
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Caption);
        TNames names;
        std::string window;
        driver.Then(row.Close, [&](HWND dialog) {
            names = NamesOfControls(dialog);
            window = WindowOf(dialog);
            Click(dialog, row.Close);
        });
        row.Dialog->ShowModal(nullptr);
        EXPECT_EQ(names, row.Names);
        EXPECT_EQ(window, row.Caption);
    }
    EXPECT_TRUE(driver.Done());
}

TEST_F(AccessibleNames, MainWindowAndItsBar)
{
    TfrmSetOutput setOutput;
    TfrmPassword password;
    TQuitAfter quitAfter;
    TfrmMain main(setOutput, password);
    main.Create();
    main.Flow().LoadLanguage();
    struct TStep {
        const char* Percent;
        const char* Bar;
    };
    // The bar's name follows the figure as the run goes on.
    const TStep steps[] = {{"0%", "0%"}, {"42%", "42%"}, {"100%", "100%"}};
    for (const TStep& step : steps) {
        main.SetText(TMainText::mtPercent, step.Percent);
        const TNames expected = {
            {IDC_PBTOTAL, step.Bar}, {IDC_BTNHIDE, "Background"}, {IDC_BTNPAUSE, "Pause"}, {IDC_BTNCANCEL, "Cancel"}};
        EXPECT_EQ(NamesOfControls(main.Handle()), expected);
    }
    EXPECT_EQ(WindowOf(main.Handle()), "Extract");
}

TEST_F(AccessibleNames, GivenNameLeavesTheRestToTheSystem)
{
    // A named control is still the system's button: its role, and a click
    // through the screen reader's default action, are the ones it had.
    TfrmPassword stand;  // any dialog of the program
    LONG roleBefore = 0, roleAfter = 0;
    std::string nameAfter;
    bool clicked = false;
    TWindowDriver driver;
    driver.Then(IDC_PASSWORD_OK, [&](HWND dialog) {
        const HWND button = GetDlgItem(dialog, IDC_CHKDISPLAYPASSWORD);
        roleBefore = AskAccessible(button).Role;
        SetAccessibleName(button, "first");
        SetAccessibleName(button, "Shown in clear");
        const TAccessible after = AskAccessible(button);
        roleAfter = after.Role;
        nameAfter = after.Name;
        SendMessageW(button, BM_CLICK, 0, 0);
        clicked = SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
        Click(dialog, IDC_PASSWORD_CANCEL);
    });
    stand.ShowModal(nullptr);
    EXPECT_EQ(nameAfter, "Shown in clear");
    EXPECT_EQ(roleAfter, roleBefore);
    EXPECT_NE(roleAfter, 0);
    EXPECT_TRUE(clicked) << "the control still works as before";
}
