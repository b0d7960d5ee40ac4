// Program entry of the Windows desktop program: one run per start.

#include "win32/MainFrm.h"
#include "win32/PasswordFrm.h"
#include "win32/SetOutputFrm.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The folder browser, the file-open dialog and the shell's icons need
    // COM on this thread, in a single-threaded apartment.
    OleInitialize(nullptr);

    TfrmSetOutput frmSetOutput;
    TfrmPassword frmPassword;
    int result = 1;
    {
        TfrmMain frmMain(frmSetOutput, frmPassword);
        frmMain.Create();
        frmMain.UseCommandLine(GetCommandLineW());
        if (frmMain.FormShow())
            result = TfrmMain::RunMessageLoop(frmMain.Handle());
    }
    OleUninitialize();
    return result;
}
