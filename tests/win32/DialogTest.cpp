// The three dialogs, driven through window messages as a user's keys and
// clicks reach them.

#include "WindowDriver.h"
#include "support/CatalogueFixture.h"
#include "support/TestSupport.h"
#include "extract/FileDetails.h"
#include "flow/OutputProposal.h"
#include "platform/FileStream.h"
#include "platform/Paths.h"
#include "platform/Win32Text.h"
#include "win32/OverWriteFrm.h"
#include "win32/PasswordFrm.h"
#include "win32/Resource.h"
#include "win32/SetOutputFrm.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <vector>

namespace {

// Each test starts with the English catalogue and a "some.exe" holding "MZ" in the scratch folder,
// which serves as the executable in the dialogs. Steps are queued on Driver with Then before
// ShowModal opens the dialog.
class Dialogs : public TCatalogueTest {
protected:
    void SetUp() override
    {
        UseCatalogue("Lang_English");
        Exe = Scratch / "some.exe";
        WriteTextFile(Exe, "MZ");
    }

    std::string Exe;
    TWindowDriver Driver;
};

// The tab order from the control that has the focus when the dialog opens.
std::vector<int> TabOrder(HWND dialog)
{
    // Starts at the focused control and follows GetNextDlgTabItem until the first id comes round
    // again. For the password dialog that gives four ids, then IDC_EDPASSWORD ends the loop. At
    // most twelve steps, so a cycle that never returns to the start still ends.
    std::vector<int> order;
    HWND control = GetFocus();
    for (int i = 0; i < 12 && control; ++i) {
        order.push_back(GetDlgCtrlID(control));
        control = GetNextDlgTabItem(dialog, control, FALSE);
        if (control && GetDlgCtrlID(control) == order.front())
            break;
    }
    return order;
}

// Presses `key` as the keyboard does: through the dialog manager of the modal loop.
void PostKey(HWND control, WPARAM key)
{
    // lParam 1 is a repeat count of one; 0xC0000001 adds the previous-state and transition bits
    // that a real key release carries. Because the keys are posted, they are handled only after
    // the current step returns.
    PostMessageW(control, WM_KEYDOWN, key, 1);
    PostMessageW(control, WM_KEYUP, key, 0xC0000001);
}

void Focus(HWND dialog, int id)
{
    // With lParam TRUE, wParam is the control itself; unlike SetFocus, the dialog manager also
    // moves the default button along with the focus.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
}

// A drop of `paths` from the shell, as WM_DROPFILES carries it.
HDROP MakeDrop(const std::vector<std::string>& paths)
{
    // Each name ends in its own zero and a further zero ends the list, so {"C:\a"} becomes
    // "C:\a\0\0".
    std::wstring names;
    for (const std::string& path : paths)
        names += Widen(path) + L'\0';
    names += L'\0';
    const size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // GHND memory is movable and zeroed, which leaves the drop point and fNC at zero. pFiles puts
    // the names right after the header, and fWide marks them as wide characters.
    const HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

}  // namespace

TEST_F(Dialogs, TabOrdersForTheKeyboard)
{
    TfrmSetOutput setOutput;
    TfrmPassword password;
    TfrmOverWrite overWrite;
    overWrite.ExistsFile = overWrite.NewFile = Exe;
    struct TCase {
        TFixedDialog* Dialog;
        int Close;
        std::vector<int> Order;
    };
    const TCase cases[] = {
        {&setOutput, IDC_SETOUTPUT_CANCEL,
         {IDC_BTNOK, IDC_SETOUTPUT_CANCEL, IDC_EDOUTPUT, IDC_BTNBROWSER, IDC_EDEXEFILE, IDC_BUTTON1}},
        {&password, IDC_PASSWORD_CANCEL,
         {IDC_EDPASSWORD, IDC_PASSWORD_OK, IDC_PASSWORD_CANCEL, IDC_CHKDISPLAYPASSWORD}},
        {&overWrite, IDC_OVERWRITE_CANCEL,
         {IDC_BTNYES, IDC_BTNYESALL, IDC_BTNRENAME, IDC_BTNNO, IDC_BTNNOALL, IDC_OVERWRITE_CANCEL}},
    };
    for (const TCase& row : cases) {
        std::vector<int> order;
        // Driver is shared by the rows, so each row queues its own step before its ShowModal.
        Driver.Then(row.Order.back(), [&](HWND dialog) {
            order = TabOrder(dialog);
            Click(dialog, row.Close);
        });
        row.Dialog->ShowModal(nullptr);
        EXPECT_EQ(order, row.Order);
    }
    EXPECT_TRUE(Driver.Done());
}

TEST_F(Dialogs, KeysActOnlyOnTheFocusedButton)
{
    TfrmSetOutput dialog;
    dialog.PresetExeFile(Exe);
    bool stayedOpen = false;
    // The posted keys are handled after this step returns. The next step then records whether the
    // dialog had accepted before it presses Enter on OK.
    Driver.Then(IDC_EDEXEFILE, [&](HWND window) {
        // Enter in an edit box and Escape anywhere answer nothing.
        Focus(window, IDC_EDEXEFILE);
        PostKey(GetDlgItem(window, IDC_EDEXEFILE), VK_RETURN);
        PostKey(GetDlgItem(window, IDC_EDEXEFILE), VK_ESCAPE);
    });
    Driver.Then(IDC_EDEXEFILE, [&](HWND window) {
        stayedOpen = !dialog.Accepted;
        // The focus moves first, because Enter acts only on the button that has it.
        Focus(window, IDC_BTNOK);
        PostKey(GetDlgItem(window, IDC_BTNOK), VK_RETURN);
    });
    dialog.ShowModal(nullptr);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(dialog.Accepted) << "Enter on the focused OK button";
    // The preset file survives the ignored keys and is what OK accepts.
    EXPECT_EQ(dialog.ExeFile, Exe);
}

TEST_F(Dialogs, SetOutputAcceptsOnlyAnExistingFile)
{
    const std::string other = Scratch / "notes.txt";
    WriteTextFile(other, "any extension will do");
    struct TCase {
        std::string ExeFile;
        bool Accepted;
    };
    // Empty text, a folder and a missing file are refused; any existing file is accepted, whatever
    // its extension.
    const TCase cases[] = {
        {"", false}, {Scratch.Path(), false}, {Scratch / "missing.exe", false}, {Exe, true}, {other, true},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.ExeFile);
        TfrmSetOutput dialog;
        bool acceptedAtOnce = false;
        Driver.Then(IDC_EDEXEFILE, [&](HWND window) {
            SetItemText(window, IDC_EDEXEFILE, row.ExeFile);
            Click(window, IDC_BTNOK);
            // Read straight after the click, so acceptance must happen during the click. A refused
            // dialog is still open and is closed with Cancel.
            acceptedAtOnce = dialog.Accepted;
            if (!acceptedAtOnce)
                Click(window, IDC_SETOUTPUT_CANCEL);
        });
        dialog.ShowModal(nullptr);
        EXPECT_EQ(acceptedAtOnce, row.Accepted);
        EXPECT_EQ(dialog.Accepted, row.Accepted);
    }
}

TEST_F(Dialogs, SetOutputStartsWithTheGivenFileAndTheProposedFolder)
{
    TfrmSetOutput dialog;
    dialog.PresetExeFile(Exe);
    std::string exeField, outputField, caption, outputLabel;
    Driver.Then(IDC_EDEXEFILE, [&](HWND window) {
        exeField = ItemText(window, IDC_EDEXEFILE);
        outputField = ItemText(window, IDC_EDOUTPUT);
        caption = WindowText(window);
        outputLabel = ItemText(window, IDC_LABEL1);
        SendMessageW(window, WM_CLOSE, 0, 0);
    });
    dialog.ShowModal(nullptr);
    EXPECT_EQ(exeField, Exe);
    // The field holds exactly the proposal from DefaultOutputFolder, which here is the program's
    // folder with a trailing delimiter.
    EXPECT_EQ(outputField, DefaultOutputFolder(GetProgramFolder(), Exe));
    EXPECT_EQ(outputField, IncludeTrailingPathDelimiter(GetProgramFolder())) << "the program's folder is writable here";
    EXPECT_EQ(caption, "Extract");
    EXPECT_EQ(outputLabel, "E&xtract to:");
    EXPECT_FALSE(dialog.Accepted) << "the frame's close box is Cancel";
}

TEST_F(Dialogs, DefaultOutputFolder)
{
    const std::string nowhere = Scratch / "no such folder\\";
    const std::string exeFolder = ExtractFilePath(Exe);
    struct TCase {
        std::string ProgramFolder;
        std::string ExeFile;
        std::string Expected;
    };
    // A writable program folder is proposed as it is, and one given without its delimiter comes
    // back with it. A missing program folder gives way to the exe's folder. With both missing, the
    // answer only has to be an existing folder other than the missing one.
    const TCase cases[] = {
        {exeFolder, "", exeFolder},
        {ExcludeTrailingPathDelimiter(exeFolder), Exe, exeFolder},
        {nowhere, Exe, exeFolder},
        {nowhere, nowhere + "x.exe", ""},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.ProgramFolder + " | " + row.ExeFile);
        const std::string proposed = DefaultOutputFolder(row.ProgramFolder, row.ExeFile);
        if (row.Expected.empty()) {
            // Neither is writable: the user's own folder.
            EXPECT_TRUE(DirectoryExists(proposed)) << proposed;
            EXPECT_NE(proposed, nowhere);
        } else {
            EXPECT_EQ(proposed, row.Expected);
        }
        // Every proposal ends in a backslash or is empty.
        EXPECT_TRUE(proposed.empty() || proposed.back() == '\\');
    }
}

TEST_F(Dialogs, SetOutputKeepsTheFieldsAndSaysWhyWhenItComesBack)
{
    TfrmSetOutput dialog;
    Driver.Then(IDC_EDEXEFILE, [&](HWND window) {
        SetItemText(window, IDC_EDEXEFILE, Exe);
        // Two spaces in the output field still let OK accept, so the second show has blank-looking
        // text to keep.
        SetItemText(window, IDC_EDOUTPUT, "  ");
        Click(window, IDC_BTNOK);
    });
    dialog.ShowModal(nullptr);
    ASSERT_TRUE(dialog.Accepted);
    // Both are set on the accepted dialog before it is shown again.
    dialog.KeepFieldsOnNextShow();
    dialog.NoticeOnNextShow(LangText("02000881"));
    std::string exeField, outputField;
    HWND owner = nullptr;
    // Queued before the dialog's own step, because the notice box comes first. It is answered with
    // OK, and its owner is kept for the check in the next step.
    Driver.Then(MESSAGE_BOX_TEXT, [&](HWND box) {
        owner = GetWindow(box, GW_OWNER);
        Driver.Messages.push_back(ItemText(box, MESSAGE_BOX_TEXT));
        Driver.Captions.push_back(WindowText(box));
        Click(box, IDOK);
    });
    Driver.Then(IDC_EDEXEFILE, [&](HWND window) {
        EXPECT_EQ(owner, window) << "the notice is said over the dialog";
        exeField = ItemText(window, IDC_EDEXEFILE);
        outputField = ItemText(window, IDC_EDOUTPUT);
        Click(window, IDC_SETOUTPUT_CANCEL);
    });
    dialog.ShowModal(nullptr);
    EXPECT_EQ(Driver.Messages, std::vector<std::string>{"Specify a location for extracted files."});
    EXPECT_EQ(Driver.Captions, std::vector<std::string>{"Varnhold Configuration"});
    EXPECT_EQ(exeField, Exe);
    // The field is kept exactly, spaces included, rather than being reset to a proposal.
    EXPECT_EQ(outputField, "  ");
}

TEST_F(Dialogs, SetOutputTakesOneDroppedFile)
{
    const std::string second = Scratch / "second.exe";
    WriteTextFile(second, "MZ");
    struct TCase {
        std::vector<std::string> Dropped;
        std::string Expected;
    };
    // Only a single dropped file fills the field; a dropped folder, or two files, leave it empty.
    const TCase cases[] = {
        {{Exe}, Exe},
        {{ExcludeTrailingPathDelimiter(Scratch.Path())}, ""},
        {{Exe, second}, ""},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Dropped.front());
        TfrmSetOutput dialog;
        std::string exeField;
        Driver.Then(IDC_EDEXEFILE, [&](HWND window) {
            SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(row.Dropped)), 0);
            exeField = ItemText(window, IDC_EDEXEFILE);
            Click(window, IDC_SETOUTPUT_CANCEL);
        });
        dialog.ShowModal(nullptr);
        EXPECT_EQ(exeField, row.Expected);
    }
}

TEST_F(Dialogs, FileFromTheCommandLine)
{
    const std::string folder = ExtractFilePath(Exe);
    // Relative names on the command line are resolved against the current folder, so "some.exe"
    // resolves to folder + "some.exe".
    SetCurrentDirectoryW(Widen(folder).c_str());
    struct TCase {
        std::string CommandLine;
        std::string Expected;
    };
    // No argument, or an empty quoted one, gives "". A quoted full path is taken as it is. A
    // quoted program path with spaces is skipped whole before the argument is read.
    const TCase cases[] = {
        {"varnhold-extract.exe", ""},
        {"varnhold-extract.exe \"\"", ""},
        {"varnhold-extract.exe \"" + Exe + "\"", Exe},
        {"\"C:\\Program Files\\varnhold-extract.exe\" some.exe", folder + "some.exe"},
    };
    for (const TCase& row : cases)
        EXPECT_EQ(ExeFileFromCommandLine(Widen(row.CommandLine).c_str()), row.Expected) << row.CommandLine;
}

TEST_F(Dialogs, BrowseForFolderStartsAtAnExistingFolderOnly)
{
    // The callback's part: without data it does nothing, with it the
    // browser is told to select the folder. A plain dialog stands for the
    // browser and records what it is told.
    struct TCase {
        LPARAM Data;
        UINT Message;
        bool Selected;
    };
    const std::wstring folder = Widen(Scratch.Path());
    const TCase cases[] = {
        {reinterpret_cast<LPARAM>(folder.c_str()), BFFM_INITIALIZED, true},
        {0, BFFM_INITIALIZED, false},
        {reinterpret_cast<LPARAM>(folder.c_str()), BFFM_SELCHANGED, false},
    };
    for (const TCase& row : cases) {
        TfrmPassword stand;  // any dialog window of the program
        std::wstring selected;
        Driver.Then(IDC_EDPASSWORD, [&](HWND window) {
            // The browser's answer to BFFM_SETSELECTIONW: the edit box keeps the path.
            const WNDPROC old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
            SetPropW(window, L"old", reinterpret_cast<HANDLE>(old));
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                // With wParam TRUE, lParam is the path text, which is put into the edit box for
                // the step to read back.
                if (m == BFFM_SETSELECTIONW && wp == TRUE)
                    SetDlgItemTextW(w, IDC_EDPASSWORD, reinterpret_cast<const wchar_t*>(lp));
                return CallWindowProcW(reinterpret_cast<WNDPROC>(GetPropW(w, L"old")), w, m, wp, lp);
            }));
            // Called directly with the row's message and data, in the way the shell's folder
            // browser calls it.
            BrowseCallback(window, row.Message, 0, row.Data);
            selected = Widen(ItemText(window, IDC_EDPASSWORD));
            // Restored before the click, so the dialog closes through its own procedure and no
            // property is left behind.
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
            RemovePropW(window, L"old");
            Click(window, IDC_PASSWORD_CANCEL);
        });
        stand.ShowModal(nullptr);
        // Only BFFM_INITIALIZED with a path selects it; no data, or another message, leaves the
        // box empty.
        EXPECT_EQ(selected, row.Selected ? folder : std::wstring());
    }
}

TEST_F(Dialogs, PasswordRefusesOnlyABlankOne)
{
    struct TCase {
        std::string Typed;
        bool Accepted;
    };
    // Empty text, spaces only and a tab count as blank and are refused; text with spaces around it
    // is accepted.
    const TCase cases[] = {{"", false}, {"   ", false}, {"\t", false}, {" pw ", true}, {"Secret pw", true}};
    for (const TCase& row : cases) {
        SCOPED_TRACE("[" + row.Typed + "]");
        TfrmPassword dialog;
        // Each row has its own driver, so Done and Messages cover that row alone.
        TWindowDriver driver;
        driver.Then(IDC_EDPASSWORD, [&](HWND window) {
            SetItemText(window, IDC_EDPASSWORD, row.Typed);
            Click(window, IDC_PASSWORD_OK);
        });
        // A refusal shows a message box answered with OK, then the dialog again with the same
        // text, closed by Cancel.
        if (!row.Accepted) {
            driver.ThenMessage(IDOK);
            driver.Then(IDC_EDPASSWORD, [&](HWND window) {
                EXPECT_EQ(ItemText(window, IDC_EDPASSWORD), row.Typed) << "the dialog stays as it was";
                Click(window, IDC_PASSWORD_CANCEL);
            });
        }
        dialog.ShowModal(nullptr);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(dialog.Accepted, row.Accepted);
        if (row.Accepted) {
            // Leading and trailing spaces are kept, not trimmed.
            EXPECT_EQ(dialog.PasswordText, row.Typed) << "taken exactly as typed";
            EXPECT_TRUE(driver.Messages.empty());
        } else {
            EXPECT_EQ(driver.Messages, std::vector<std::string>{"Enter password"});
            EXPECT_EQ(driver.Captions, std::vector<std::string>{"Varnhold Configuration"});
        }
    }
}

TEST_F(Dialogs, PasswordShowToggle)
{
    TfrmPassword dialog;
    std::vector<wchar_t> masks;
    std::vector<std::string> texts;
    Driver.Then(IDC_EDPASSWORD, [&](HWND window) {
        SetItemText(window, IDC_EDPASSWORD, "typed");
        // Three reads with a click after each: the mask starts as '*', is 0 after the first click
        // and '*' after the second, while the text never changes.
        for (int i = 0; i < 3; ++i) {
            masks.push_back(static_cast<wchar_t>(SendDlgItemMessageW(window, IDC_EDPASSWORD, EM_GETPASSWORDCHAR, 0, 0)));
            texts.push_back(ItemText(window, IDC_EDPASSWORD));
            Click(window, IDC_CHKDISPLAYPASSWORD);
        }
        SendMessageW(window, WM_CLOSE, 0, 0);
    });
    dialog.ShowModal(nullptr);
    EXPECT_EQ(masks, (std::vector<wchar_t>{L'*', 0, L'*'}));
    EXPECT_EQ(texts, (std::vector<std::string>(3, "typed")));
    EXPECT_FALSE(dialog.Accepted) << "the frame's close box is Cancel";
}

TEST_F(Dialogs, OverWriteAnswers)
{
    struct TCase {
        int Button;  // 0: the frame's close box
        TOverwriteChoice Choice;
    };
    // Button 0 stands for the frame's close box, sent as WM_CLOSE, and answers ocCancel just as
    // the Cancel button does.
    const TCase cases[] = {
        {IDC_BTNYES, ocYes},       {IDC_BTNNO, ocNo},         {IDC_BTNYESALL, ocYesAll},
        {IDC_BTNNOALL, ocNoAll},   {IDC_BTNRENAME, ocRename}, {IDC_OVERWRITE_CANCEL, ocCancel},
        {0, ocCancel},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Button);
        TfrmOverWrite dialog;
        dialog.ExistsFile = dialog.NewFile = Exe;
        // If Escape had closed the dialog, Choice would come from that and not from the row's
        // button.
        Driver.Then(IDC_BTNRENAME, [&](HWND) {
            // Escape answers nothing.
            PostKey(GetFocus(), VK_ESCAPE);
        });
        Driver.Then(IDC_BTNRENAME, [&](HWND window) {
            if (row.Button)
                Click(window, row.Button);
            else
                SendMessageW(window, WM_CLOSE, 0, 0);
        });
        dialog.ShowModal(nullptr);
        EXPECT_EQ(dialog.Choice, row.Choice);
    }
}

TEST_F(Dialogs, OverWriteShowsBothFiles)
{
    const std::string newFile = Scratch / "staging/some.exe";
    WriteTextFile(newFile, std::string(1234, 'n'));
    struct TCase {
        std::string ExistsFile;
        bool Icon;
    };
    // A file deeper than MAX_PATH characters, as in a deep output folder.
    std::string deep = Scratch.Path();
    // Each pass appends a 42-character folder name, so the loop stops at the first length of 270
    // or more, beyond MAX_PATH's 260.
    while (deep.size() < 270)
        deep += "Scanned contracts and their signed copies\\";
    deep += "report.txt";
    ForceDirectories(ExtractFilePath(deep));
    TFileStream(deep, TFileMode::fmCreate).WriteBuffer("deep", 4);
    const TCase cases[] = {{Exe, true}, {Scratch / "gone.exe", false}, {deep, true}};
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.ExistsFile);
        TfrmOverWrite dialog;
        dialog.ExistsFile = row.ExistsFile;
        dialog.NewFile = newFile;
        std::vector<std::string> lines;
        bool existsIcon = false, newIcon = false;
        Driver.Then(IDC_BTNRENAME, [&](HWND window) {
            for (int id : {IDC_LBLFILE, IDC_LBLEXISTSFILE_SIZE, IDC_LBLEXISTSFILE_TIME, IDC_LBLNEWFILE_SIZE,
                           IDC_LBLNEWFILE_TIME})
                lines.push_back(ItemText(window, id));
            existsIcon = SendDlgItemMessageW(window, IDC_IMGEXISTS, STM_GETICON, 0, 0) != 0;
            newIcon = SendDlgItemMessageW(window, IDC_IMGNEW, STM_GETICON, 0, 0) != 0;
            Click(window, IDC_BTNNO);
        });
        dialog.ShowModal(nullptr);
        const TFileDetails exists = ReadFileDetails(row.ExistsFile);
        const TFileDetails added = ReadFileDetails(newFile);
        // The expected lines run ReadFileDetails through the same FileSizeLine and FileTimeLine
        // formatting. Only the new file's size line is spelled out: "1234 bytes" for its 1234
        // 'n's.
        const std::vector<std::string> expected = {row.ExistsFile, FileSizeLine(exists.Size),
                                                   FileTimeLine(exists.Modified), "1234 bytes",
                                                   FileTimeLine(added.Modified)};
        EXPECT_EQ(lines, expected);
        // A missing existing file gets no icon, while the deep one still does.
        EXPECT_EQ(existsIcon, row.Icon);
        EXPECT_TRUE(newIcon);
        if (!row.Icon) {
            EXPECT_EQ(lines[2], "modified on: 1899-12-30 00:00:00");
        }
    }
}
