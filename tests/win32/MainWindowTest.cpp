// Whole runs of the Windows desktop program through its four windows, on
// real protected executables made at test time, the windows answered through
// window messages as a user's clicks reach them.

#include "WindowDriver.h"
#include "extract/RunState.h"
#include "flow/OutputProposal.h"
#include "lang/LangText.h"
#include "platform/Paths.h"
#include "platform/PauseGate.h"
#include "platform/Win32Text.h"
#include "support/PayloadBuilder.h"
#include "support/TestSupport.h"
#include "win32/MainFrm.h"
#include "win32/PasswordFrm.h"
#include "win32/Resource.h"
#include "win32/SetOutputFrm.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Each test gets a fresh scratch folder, a temporary folder inside it, and a protected executable
// built there holding two small files.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Run state and the pause gate are reset in case an earlier test left them changed.
        ResetRunState();
        WorkerPauseGate().Resume();
        Temp = Scratch / "tmp/";
        ForceDirectories(Temp);
        // Pointing the variable named by TEMP_FOLDER_VARIABLE at the scratch folder keeps the
        // program's temporary files inside it. RunProgram then checks that no work folder is left
        // there.
        SetEnvironment(TEMP_FOLDER_VARIABLE, Temp);
        Out = Scratch / "out/";
        TPayloadSpec spec;
        spec.Files = {{"a.txt", "alpha"}, {"docs/b.txt", "bravo"}};
        Exe = BuildProtectedExecutable(Scratch / "build/", spec);
    }

    void TearDown() override
    {
        // The gate is resumed again in case a test failed before resuming it, so no worker is left
        // waiting.
        WorkerPauseGate().Resume();
        SetEnvironment(TEMP_FOLDER_VARIABLE, "");
        ResetRunState();
    }

    // A payload big enough that a test can act while it runs.
    void UseBigPayload()
    {
        // This replaces the executable built in SetUp. Steps read Exe only when they run, so they
        // pick up the new one.
        Exe = BuildProtectedExecutable(Scratch / "build/", LongRunSpec());
    }

    void AnswerSetOutput(const std::string& output)
    {
        // `output` is copied into the step because the step runs later, inside the program's
        // message loop, after this call has returned.
        Driver.Then(IDC_EDEXEFILE, [this, output](HWND dialog) {
            SetItemText(dialog, IDC_EDEXEFILE, Exe);
            SetItemText(dialog, IDC_EDOUTPUT, output);
            Click(dialog, IDC_BTNOK);
        });
    }

    void AnswerPassword(const std::string& password, bool pauseTheWorker = false)
    {
        Driver.Then(IDC_EDPASSWORD, [password, pauseTheWorker](HWND dialog) {
            SetItemText(dialog, IDC_EDPASSWORD, password);
            // The worker will wait at its first check until the test lets it go.
            if (pauseTheWorker)
                WorkerPauseGate().Pause();
            Click(dialog, IDC_PASSWORD_OK);
        });
    }

    // The program's start and message loop, as its entry runs them, with
    // `arguments` after the program's name on its command line; returns when
    // the main window is gone.
    void RunProgram(const std::string& arguments = std::string())
    {
        TfrmSetOutput setOutput;
        TfrmPassword password;
        TfrmMain main(setOutput, password);
        // Steps reach the main window through Main, and Main is valid only while this call runs.
        Main = &main;
        main.Create();
        // The program's name comes first, as on a real command line, so `arguments` are parsed as
        // what follows it.
        main.UseCommandLine(Widen("varnhold-extract.exe " + arguments).c_str());
        ASSERT_TRUE(main.FormShow());
        // This returns only when the main window is gone. Every queued step fires from the
        // driver's timer inside this loop or inside modal loops opened from it.
        TfrmMain::RunMessageLoop(main.Handle());
        Main = nullptr;
        EXPECT_TRUE(Driver.Done()) << "every window the test expected came up";
        EXPECT_TRUE(ListWorkFolders().empty()) << "the work folder goes with the program";
    }

    TScratchFolder Scratch;
    std::string Temp, Out, Exe;
    TWindowDriver Driver;
    TfrmMain* Main = nullptr;
};

// `path` as a file manager hands it over: "/" between the names, a blank
// escaped, after "file://" and `host`.
std::string FileAddress(const std::string& host, const std::string& path)
{
    std::string address = "file://" + host + "/";
    for (const char c : path)
        address += c == '\\' ? "/" : c == ' ' ? "%20" : std::string(1, c);
    return address;
}

std::map<std::string, std::string> FilesIn(const std::string& folder)
{
    std::map<std::string, std::string> files;
    // Keys keep the names as ListFiles gives them, such as "docs/b.txt". The map's ordering makes
    // the comparison independent of listing order.
    for (const std::string& name : ListFiles(folder))
        files[name] = ReadWholeFile(folder + NativePath(name));
    return files;
}

}  // namespace

TEST_F(MainWindow, SuccessExtractsEverythingWithoutAMessage)
{
    AnswerSetOutput(Out);
    AnswerPassword("Secret pw");
    RunProgram();
    EXPECT_TRUE(Driver.Messages.empty());
    const std::map<std::string, std::string> expected = {{"a.txt", "alpha"}, {"docs/b.txt", "bravo"}};
    EXPECT_EQ(FilesIn(Out), expected);
}

TEST_F(MainWindow, WrongPasswordIsReportedAndNothingIsLeft)
{
    std::string expectedText, expectedCaption;
    AnswerSetOutput(Out);
    AnswerPassword("not the password");
    Driver.Then(MESSAGE_BOX_TEXT, [&](HWND box) {
        // The catalogue's texts, while the work folder still holds it.
        expectedText = LangText("02000B10");
        expectedCaption = LangText("01000000");
        EXPECT_EQ(GetWindow(box, GW_OWNER), Main->Handle()) << "owned by the window the user sees";
        Driver.Messages.push_back(ItemText(box, MESSAGE_BOX_TEXT));
        Driver.Captions.push_back(WindowText(box));
        Click(box, IDOK);
    });
    RunProgram();
    EXPECT_EQ(Driver.Messages, std::vector<std::string>{expectedText});
    EXPECT_EQ(Driver.Captions, std::vector<std::string>{expectedCaption});
    EXPECT_NE(expectedText, "???");
    EXPECT_TRUE(ListFiles(Scratch / "out").empty()) << "nothing of the archive is left behind";
}

TEST_F(MainWindow, ConflictAnsweredEachWay)
{
    struct TCase {
        const char* Name;
        int Button;  // 0: the frame's close box
        std::map<std::string, std::string> Expected;
    };
    const TCase cases[] = {
        {"Yes", IDC_BTNYES, {{"a.txt", "alpha"}, {"docs/b.txt", "bravo"}}},
        {"Yes to All", IDC_BTNYESALL, {{"a.txt", "alpha"}, {"docs/b.txt", "bravo"}}},
        {"No", IDC_BTNNO, {{"a.txt", "old"}, {"docs/b.txt", "bravo"}}},
        {"No to All", IDC_BTNNOALL, {{"a.txt", "old"}, {"docs/b.txt", "bravo"}}},
        {"Auto Rename", IDC_BTNRENAME, {{"a.txt", "old"}, {"a(1).txt", "alpha"}, {"docs/b.txt", "bravo"}}},
        {"Cancel", IDC_OVERWRITE_CANCEL, {{"a.txt", "old"}}},
        {"close box", 0, {{"a.txt", "old"}}},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        // SetUp runs once for the whole loop, so each row resets the run state itself.
        ResetRunState();
        TScratchFolder output;
        WriteTextFile(output / "a.txt", "old");
        std::string question;
        AnswerSetOutput(output.Path());
        AnswerPassword("Secret pw");
        // IDC_BTNRENAME belongs only to the overwrite question, so this step waits for that
        // dialog.
        Driver.Then(IDC_BTNRENAME, [&](HWND dialog) {
            question = ItemText(dialog, IDC_LBLFILE);
            if (row.Button)
                Click(dialog, row.Button);
            else
                SendMessageW(dialog, WM_CLOSE, 0, 0);
        });
        RunProgram();
        EXPECT_EQ(question, output / "a.txt");
        std::map<std::string, std::string> files = FilesIn(output.Path());
        if (row.Button == IDC_OVERWRITE_CANCEL || row.Button == 0)
            files.erase("docs/b.txt");  // placed or not, depending on the order
        EXPECT_EQ(files, row.Expected);
        EXPECT_TRUE(Driver.Messages.empty());
    }
}

// A blank-only output folder brings a notice. Then the first dialog comes back with the executable
// still filled in, and cancelling it must leave Out uncreated.
TEST_F(MainWindow, BlankOutputFolderAsksAgainKeepingTheExecutable)
{
    std::string notice, exeField;
    AnswerSetOutput("   ");
    Driver.Then(MESSAGE_BOX_TEXT, [&](HWND box) {
        notice = LangText("02000881");
        Driver.Messages.push_back(ItemText(box, MESSAGE_BOX_TEXT));
        Click(box, IDOK);
    });
    Driver.Then(IDC_EDEXEFILE, [&](HWND dialog) {
        exeField = ItemText(dialog, IDC_EDEXEFILE);
        Click(dialog, IDC_SETOUTPUT_CANCEL);
    });
    RunProgram();
    EXPECT_EQ(Driver.Messages, std::vector<std::string>{notice});
    EXPECT_EQ(exeField, Exe);
    EXPECT_FALSE(DirectoryExists(Out));
}

TEST_F(MainWindow, CommandLineNamesTheExecutableOrIsRefused)
{
    const std::string named = Scratch / "my files/protected.exe";
    // The file only has to exist, and its folder name holds a blank that FileAddress escapes.
    WriteTextFile(named, "MZ");
    struct TCase {
        std::string Arguments;
        std::string ExeField;  // empty, with the address told, for a refused one
        bool Refused;
    };
    // A quoted path and file addresses with an empty, "localhost" or differently cased local host
    // are accepted. Another host, broken percent escapes and an https address are refused.
    const TCase cases[] = {
        {"", "", false},
        {"\"" + named + "\"", named, false},
        {FileAddress("", named), named, false},
        {FileAddress("localhost", named), named, false},
        {FileAddress("LocalHost", named), named, false},
        {"file://server/share/protected.exe", "", true},
        {FileAddress("", ExtractFilePath(named) + "protected%zz.exe"), "", true},
        {FileAddress("", ExtractFilePath(named) + "protected%2.exe"), "", true},
        {"https://example.org/protected.exe", "", true},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Arguments);
        // The refused notice and the dialog are queued on a driver of the row's own.
        TWindowDriver driver;
        std::string expectedNotice, exeField, outputField;
        HWND noticeOwner = nullptr;
        bool ownerSeen = false;
        if (row.Refused) {
            driver.Then(MESSAGE_BOX_TEXT, [&](HWND box) {
                // The expected notice is the catalogue text with the refused argument in its
                // placeholder.
                expectedNotice = ReplacePlaceholder(LangText("02000D02"), row.Arguments);
                noticeOwner = GetWindow(box, GW_OWNER);
                ownerSeen = IsWindowVisible(noticeOwner) != FALSE;
                driver.Messages.push_back(ItemText(box, MESSAGE_BOX_TEXT));
                Click(box, IDOK);
            });
        }
        driver.Then(IDC_EDEXEFILE, [&](HWND dialog) {
            if (row.Refused) {
                EXPECT_EQ(noticeOwner, dialog) << "said over the first dialog";
                EXPECT_TRUE(ownerSeen) << "the dialog is on the screen under the message";
            }
            exeField = ItemText(dialog, IDC_EDEXEFILE);
            outputField = ItemText(dialog, IDC_EDOUTPUT);
            Click(dialog, IDC_SETOUTPUT_CANCEL);
        });
        RunProgram(row.Arguments);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(exeField, row.ExeField);
        // A refused address still leaves the dialog as it starts without one.
        EXPECT_EQ(outputField, DefaultOutputFolder(GetProgramFolder(), row.ExeField));
        EXPECT_FALSE(outputField.empty());
        if (row.Refused) {
            EXPECT_EQ(driver.Messages, std::vector<std::string>{expectedNotice});
            EXPECT_NE(expectedNotice.find(row.Arguments), std::string::npos) << expectedNotice;
        } else {
            EXPECT_TRUE(driver.Messages.empty());
        }
    }
}

TEST_F(MainWindow, RefusedDialogsEndQuietly)
{
    struct TCase {
        int Window;
        int Button;
    };
    const TCase cases[] = {{IDC_EDEXEFILE, IDC_SETOUTPUT_CANCEL}, {IDC_EDPASSWORD, IDC_PASSWORD_CANCEL}};
    for (const TCase& row : cases) {
        // The password dialog only comes up after the first dialog is answered.
        if (row.Window == IDC_EDPASSWORD)
            AnswerSetOutput(Out);
        Driver.Then(row.Window, [&](HWND dialog) { Click(dialog, row.Button); });
        RunProgram();
        EXPECT_TRUE(Driver.Messages.empty());
        // Neither refusal may create the output folder.
        EXPECT_FALSE(DirectoryExists(Out));
    }
}

TEST_F(MainWindow, TrayClicksAndPause)
{
    UseBigPayload();
    AnswerSetOutput(Out);
    // The worker is held at its first check, so the run cannot finish before the clicks below.
    AnswerPassword("Secret pw", true);
    struct TClick {
        UINT Mouse;
        bool Back;
    };
    const TClick clicks[] = {
        {WM_RBUTTONUP, false}, {WM_MBUTTONUP, false}, {WM_LBUTTONDBLCLK, false}, {WM_CONTEXTMENU, false},
        {WM_LBUTTONUP, true},
    };
    std::vector<bool> away, pauseCaptions;
    std::string pauseText, continueText;
    Driver.Then(IDC_BTNPAUSE, [&](HWND window) {
        pauseText = ItemText(window, IDC_BTNPAUSE);
        Click(window, IDC_BTNPAUSE);
        continueText = ItemText(window, IDC_BTNPAUSE);
        Click(window, IDC_BTNHIDE);
        away.push_back(Main->IsAway());
        for (const TClick& click : clicks) {
            // Each tray message carries the mouse event in lParam.
            SendMessageW(window, WM_TRAYICON, 1, click.Mouse);
            // The icon's own event is over: what the click brought about happens now.
            MSG message;
            // The click's effect arrives as posted WM_TRAYCLICK messages. Dispatching them here
            // lets IsAway be read after each click.
            while (PeekMessageW(&message, window, WM_TRAYCLICK, WM_TRAYCLICK, PM_REMOVE))
                DispatchMessageW(&message);
            away.push_back(Main->IsAway());
        }
    });
    // This second step waits for the main window to be visible again, since hidden windows are
    // skipped.
    Driver.Then(IDC_BTNPAUSE, [&](HWND window) {
        EXPECT_FALSE(Main->InTray());
        Click(window, IDC_BTNPAUSE);
        pauseCaptions.push_back(ItemText(window, IDC_BTNPAUSE) == pauseText);
        WorkerPauseGate().Resume();
    });
    RunProgram();
    // Hiding sets away. The right-button, middle-button, double-click and context-menu events keep
    // it away, and only the left-button release brings the window back.
    EXPECT_EQ(away, (std::vector<bool>{true, true, true, true, true, false}));
    EXPECT_EQ(pauseCaptions, std::vector<bool>{true});
    EXPECT_NE(pauseText, continueText);
    // Four files are expected in Out once the run completes.
    EXPECT_EQ(ListFiles(Out).size(), 4u) << "the run goes on throughout";
}

TEST_F(MainWindow, CancelWhilePausedStopsTheRun)
{
    UseBigPayload();
    AnswerSetOutput(Out);
    AnswerPassword("Secret pw", true);
    std::string question;
    Driver.Then(IDC_BTNPAUSE, [&](HWND window) {
        Click(window, IDC_BTNPAUSE);
        // Cancel is clicked while the run is paused.
        Click(window, IDC_BTNCANCEL);  // the question's own loop runs the next step
    });
    Driver.Then(MESSAGE_BOX_TEXT, [&](HWND box) {
        question = LangText("02000C30");
        Driver.Messages.push_back(ItemText(box, MESSAGE_BOX_TEXT));
        Click(box, IDOK);
    });
    RunProgram();
    EXPECT_EQ(Driver.Messages, std::vector<std::string>{question});
    // Fewer than four files shows the run stopped early.
    EXPECT_LT(ListFiles(Out).size(), 4u);
}

TEST_F(MainWindow, TheSystemEndingTheSessionEndsTheRun)
{
    UseBigPayload();
    AnswerSetOutput(Out);
    AnswerPassword("Secret pw", true);
    Driver.Then(IDC_BTNPAUSE, [&](HWND window) {
        // A nonzero reply to WM_QUERYENDSESSION lets the session end.
        EXPECT_TRUE(SendMessageW(window, WM_QUERYENDSESSION, 0, 0)) << "the program lets the session end";
        SendMessageW(window, WM_ENDSESSION, TRUE, 0);
        // Windows may end the process right after the message: by then the
        // run has stopped and removed its files.
        EXPECT_FALSE(IsWindow(window)) << "the program had not ended when the session did";
        EXPECT_FALSE(DirectoryExists(g_sWorkDir)) << "the work folder outlived the session";
        for (const std::string& name : ListFiles(Out))
            EXPECT_EQ(name.find(".part"), std::string::npos) << name << " outlived the session";
        // The worker is released only after the checks, so they run while the worker is still held
        // at its first check.
        WorkerPauseGate().Resume();
    });
    RunProgram();
    EXPECT_TRUE(Driver.Messages.empty()) << "no question while the system goes";
}
