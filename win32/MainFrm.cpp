#include "win32/MainFrm.h"

#include "win32/AccessibleName.h"
#include "win32/FitToTexts.h"
#include "win32/FixedDialog.h"
#include "win32/Messages.h"
#include "win32/OverWriteFrm.h"
#include "win32/PasswordFrm.h"
#include "win32/Resource.h"
#include "win32/SetOutputFrm.h"
#include "extract/UiBridge.h"
#include "platform/Win32Text.h"

#include <commctrl.h>
#include <shellapi.h>

#include <exception>

namespace {

constexpr UINT TRAY_ICON_ID = 1;

UINT_PTR TimerId(TFlowTimer timer)
{
    return static_cast<UINT_PTR>(timer) + 1;
}

int ControlOf(TMainText control)
{
    switch (control) {
    case TMainText::mtFileName: return IDC_LBLFILENAME;
    case TMainText::mtPercent: return IDC_LBLPERCENT;
    case TMainText::mtTotalSizeTip: return IDC_LBLTOTALSIZE_TIP;
    case TMainText::mtTotalSize: return IDC_LBLTOTALSIZE;
    case TMainText::mtTimeUsedTip: return IDC_LBLTIME_USED_TIP;
    case TMainText::mtTimeUsed: return IDC_LBLTIME_USED;
    case TMainText::mtSpeedTip: return IDC_LBLSPEED_TIP;
    case TMainText::mtSpeed: return IDC_LBLSPEED;
    case TMainText::mtTimeLeftTip: return IDC_LBLTIME_LEFT_TIP;
    case TMainText::mtTimeLeft: return IDC_LBLTIME_LEFT;
    case TMainText::mtHide: return IDC_BTNHIDE;
    case TMainText::mtPause: return IDC_BTNPAUSE;
    case TMainText::mtCancel: return IDC_BTNCANCEL;
    case TMainText::mtWindow: break;
    }
    return 0;
}

void SetLayered(HWND window, bool layered)
{
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    SetWindowLongPtrW(window, GWL_EXSTYLE, layered ? (style | WS_EX_LAYERED) : (style & ~WS_EX_LAYERED));
    if (layered)
        SetLayeredWindowAttributes(window, 0, 0, LWA_ALPHA);
}

}  // namespace

TfrmMain::TfrmMain(TfrmSetOutput& setOutput, TfrmPassword& password)
    : FSetOutput(setOutput), FPassword(password)
{
}

TfrmMain::~TfrmMain()
{
    FFlow.reset();
    RemoveTrayIcon();
    if (FTaskbar)
        FTaskbar->Release();
    if (const HWND window = FHandle.load())
        DestroyWindow(window);
    if (FIcon)
        DestroyIcon(FIcon);
    if (FSmallIcon)
        DestroyIcon(FSmallIcon);
    SetMessageTitle(std::string());  // the run's title goes with it
}

void TfrmMain::Create()
{
    FUiThread = GetCurrentThreadId();
    FTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    FTaskbarButtonCreated = RegisterWindowMessageW(L"TaskbarButtonCreated");
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    LoadIconMetric(instance, MAKEINTRESOURCEW(IDI_PROGRAM), LIM_LARGE, &FIcon);
    LoadIconMetric(instance, MAKEINTRESOURCEW(IDI_PROGRAM), LIM_SMALL, &FSmallIcon);
    CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_MAIN), nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FSmallIcon));
    SendDlgItemMessageW(Handle(), IDC_PBTOTAL, PBM_SETRANGE32, 0, 100);
    FFlow = std::make_unique<TRunFlow>(*this);
}

bool TfrmMain::FormShow()
{
    try {
        FFlow->FormShow();
        return true;
    } catch (const std::exception& error) {
        // No work folder, or no catalogue in it: no catalogue text can be
        // trusted, so the error speaks for itself.
        MessageBoxW(nullptr, Widen(error.what()).c_str(), L"varnhold-extract", MB_OK | MB_ICONERROR);
        return false;
    }
}

int TfrmMain::RunMessageLoop(HWND mainWindow)
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsWindow(mainWindow) && IsDialogMessageW(mainWindow, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

INT_PTR CALLBACK TfrmMain::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        reinterpret_cast<TfrmMain*>(lParam)->FHandle = window;
    }
    auto* form = reinterpret_cast<TfrmMain*>(GetWindowLongPtrW(window, DWLP_USER));
    return form ? form->Dispatch(message, wParam, lParam) : FALSE;
}

INT_PTR TfrmMain::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND window = Handle();
    if (message == FTaskbarCreated && FTaskbarCreated) {
        // Explorer has started again: the icon is gone with the old taskbar.
        if (FInTray && !AddTrayIcon())
            ShowWindow(window, SW_MINIMIZE);
        return TRUE;
    }
    if (message == FTaskbarButtonCreated && FTaskbarButtonCreated) {
        if (!FTaskbar && SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                                    IID_ITaskbarList3, reinterpret_cast<void**>(&FTaskbar))))
            FTaskbar->HrInit();
        ShowTaskbarProgress();
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG:
        return FALSE;  // no focus before the window is seen
    case WM_TIMER:
        for (const TFlowTimer timer : {TFlowTimer::ftStart, TFlowTimer::ftProgress, TFlowTimer::ftEndDelay}) {
            if (wParam != TimerId(timer))
                continue;
            // The start and the end delay fire once.
            if (timer != TFlowTimer::ftProgress)
                KillTimer(window, wParam);
            if (FFlow)
                FFlow->TimerTick(timer);
        }
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED || !FFlow)
            return TRUE;
        switch (LOWORD(wParam)) {
        case IDC_BTNHIDE: FFlow->btnHideClick(); break;
        case IDC_BTNPAUSE: FFlow->btnPauseClick(); break;
        case IDC_BTNCANCEL: FFlow->FormClose(); break;
        default: break;  // IDOK from Enter, IDCANCEL from Escape: nothing
        }
        return TRUE;
    case WM_CLOSE:
        // The window never closes by itself: the flow ends the program.
        if (FFlow)
            FFlow->FormClose();
        return TRUE;
    case WM_EXTRACT_DONE:
        if (FFlow)
            FFlow->WMExtractDone(static_cast<uintptr_t>(wParam), static_cast<intptr_t>(lParam));
        return TRUE;
    case WM_SYNCHRONIZE:
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return TRUE;
    case WM_TRAYICON:
        TrayIconEvent(LOWORD(lParam));
        return TRUE;
    case WM_TRAYCLICK:
        if (FFlow)
            FFlow->TrayIcon1Click();
        return TRUE;
    case WM_QUERYENDSESSION:
        SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_ENDSESSION:
        if (wParam && FFlow)
            EndSession();
        return TRUE;
    case WM_DPICHANGED:
        // The dialog manager scales the window, its controls and its font;
        // the grown controls are measured again in the new scale once it has.
        PostMessageW(window, WM_REFIT, 0, 0);
        return FALSE;
    case WM_REFIT:
        FitToTexts(window);
        return TRUE;
    case WM_DESTROY:
        RemoveTrayIcon();
        PostQuitMessage(0);
        return FALSE;
    case WM_NCDESTROY:
        FHandle = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

void TfrmMain::TrayIconEvent(UINT mouseMessage)
{
    // Only a plain click brings the window back; right, middle and double
    // clicks leave the run where it is. The icon goes only after its own
    // event is over.
    if (mouseMessage == WM_LBUTTONUP)
        PostMessageW(Handle(), WM_TRAYCLICK, 0, 0);
}

bool TfrmMain::AddTrayIcon()
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = Handle();
    data.uID = TRAY_ICON_ID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAYICON;
    data.hIcon = FSmallIcon;
    lstrcpynW(data.szTip, FTrayTip.c_str(), ARRAYSIZE(data.szTip));
    return Shell_NotifyIconW(NIM_ADD, &data) || Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TfrmMain::RemoveTrayIcon()
{
    if (!FInTray)
        return;
    FInTray = false;
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = Handle();
    data.uID = TRAY_ICON_ID;
    Shell_NotifyIconW(NIM_DELETE, &data);
}

void TfrmMain::SetText(TMainText control, const std::string& text)
{
    const HWND window = Handle();
    if (!window)
        return;
    if (control == TMainText::mtWindow) {
        SetWindowTextW(window, Widen(text).c_str());
        return;
    }
    SetDlgItemTextW(window, ControlOf(control), Widen(text).c_str());
    // A screen reader reads the bar by the figure shown beside it.
    if (control == TMainText::mtPercent)
        SetAccessibleName(GetDlgItem(window, IDC_PBTOTAL), text);
    // "Continue" or a figure may need more room than what the window was fitted to.
    if (IsWindowVisible(window))
        FitToTexts(window);
}

void TfrmMain::SetApplicationTitle(const std::string& title)
{
    SetMessageTitle(title);
}

void TfrmMain::SetBar(int32_t percent)
{
    FPercent = percent;
    if (const HWND window = Handle())
        SendDlgItemMessageW(window, IDC_PBTOTAL, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    ShowTaskbarProgress();
}

void TfrmMain::SetTaskbarState(TTaskbarState state)
{
    FTaskbarState = state;
    ShowTaskbarProgress();
}

void TfrmMain::ShowTaskbarProgress()
{
    const HWND window = Handle();
    if (!FTaskbar || !window)
        return;
    switch (FTaskbarState) {
    case TTaskbarState::tsNone:
        FTaskbar->SetProgressState(window, TBPF_NOPROGRESS);
        return;
    case TTaskbarState::tsRunning:
        FTaskbar->SetProgressState(window, TBPF_NORMAL);
        break;
    case TTaskbarState::tsPaused:
        FTaskbar->SetProgressState(window, TBPF_PAUSED);
        break;
    }
    FTaskbar->SetProgressValue(window, static_cast<ULONGLONG>(FPercent), 100);
}

std::string TfrmMain::DecimalSeparator()
{
    wchar_t separator[8] = {};
    if (!GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, ARRAYSIZE(separator)))
        return ".";
    return Narrow(separator);
}

void TfrmMain::StartTimer(TFlowTimer timer, int32_t milliseconds)
{
    if (const HWND window = Handle())
        SetTimer(window, TimerId(timer), static_cast<UINT>(milliseconds), nullptr);
}

void TfrmMain::StopTimer(TFlowTimer timer)
{
    if (const HWND window = Handle())
        KillTimer(window, TimerId(timer));
}

void TfrmMain::ShowWindowUnseen()
{
    // On the taskbar, seen by nobody, while the dialogs are up. Beyond the
    // screen's edge as well: where the system draws no transparency (Wine
    // without a compositing window manager) it would show as an empty window
    // behind the dialogs.
    const HWND window = Handle();
    SetLayered(window, true);
    RECT rect;
    GetWindowRect(window, &rect);
    SetWindowPos(window, nullptr, GetSystemMetrics(SM_XVIRTUALSCREEN) - 2 * (rect.right - rect.left),
                 GetSystemMetrics(SM_YVIRTUALSCREEN) - 2 * (rect.bottom - rect.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNOACTIVATE);
}

void TfrmMain::ShowWindowSeen()
{
    const HWND window = Handle();
    FitToTexts(window);
    CentreOnMonitor(window, nullptr);
    SetLayered(window, false);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    // The keyboard starts on the first button.
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(window, IDC_BTNHIDE)), TRUE);
    ShowFocusFromTheStart(window);
}

void TfrmMain::HideWindowForGood()
{
    RemoveTrayIcon();
    if (const HWND window = Handle())
        ShowWindow(window, SW_HIDE);
}

void TfrmMain::SendToBackground(const std::string& tip)
{
    const HWND window = Handle();
    FTrayTip = Widen(tip);
    FInTray = AddTrayIcon();
    // Without a notification area there would be no way back from a hidden
    // window: minimise it instead.
    ShowWindow(window, FInTray ? SW_HIDE : SW_MINIMIZE);
}

void TfrmMain::BringBack()
{
    const HWND window = Handle();
    RemoveTrayIcon();
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window);
}

bool TfrmMain::IsAway()
{
    const HWND window = Handle();
    return FInTray || !IsWindowVisible(window) || IsIconic(window);
}

void TfrmMain::SetTrayTip(const std::string& tip)
{
    FTrayTip = Widen(tip);
    if (!FInTray)
        return;
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = Handle();
    data.uID = TRAY_ICON_ID;
    data.uFlags = NIF_TIP;
    lstrcpynW(data.szTip, FTrayTip.c_str(), ARRAYSIZE(data.szTip));
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TfrmMain::UseCommandLine(const wchar_t* commandLine)
{
    FSetOutput.PresetExeFile(ExeFileFromCommandLine(commandLine));
    const std::string refused = RefusedExeArgument(commandLine);
    if (!refused.empty())
        FFlow->RefuseExeArgument(refused);
}

TSetOutputAnswer TfrmMain::ShowSetOutput(const std::string& notice)
{
    // A notice is no reason of its own to keep the fields: the first showing
    // may say that the program's argument was refused, and still starts
    // with the proposed output folder.
    if (FSetOutputShown)
        FSetOutput.KeepFieldsOnNextShow();
    FSetOutputShown = true;
    FSetOutput.NoticeOnNextShow(notice);
    FSetOutput.ShowModal(Handle());
    return TSetOutputAnswer{FSetOutput.Accepted, FSetOutput.ExeFile, FSetOutput.OutputDir};
}

bool TfrmMain::ShowPassword(std::string& password)
{
    FPassword.ShowModal(Handle());
    if (!FPassword.Accepted)
        return false;
    password = FPassword.PasswordText;
    return true;
}

TOverwriteChoice TfrmMain::ShowOverWrite(const std::string& existsFile, const std::string& newFile)
{
    TfrmOverWrite dialog;
    dialog.ExistsFile = existsFile;
    dialog.NewFile = newFile;
    dialog.ShowModal(Handle());
    return dialog.Choice;
}

bool TfrmMain::ShowMessage(const std::string& text, TMessageKind kind)
{
    // Over the dialog that is up, else over this window while it is seen.
    HWND owner = TFixedDialog::TopDialog();
    if (!owner && Handle() && IsWindowVisible(Handle()) && !(GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & WS_EX_LAYERED))
        owner = Handle();
    return ::ShowMessage(owner, text, kind);
}

void TfrmMain::CloseModalDialogs()
{
    TFixedDialog::CloseAll();
}

void TfrmMain::EndProgram()
{
    RemoveTrayIcon();
    if (const HWND window = Handle())
        DestroyWindow(window);
}

void TfrmMain::Synchronize(const std::function<void()>& work)
{
    if (GetCurrentThreadId() == FUiThread) {
        work();
        return;
    }
    // SendMessageW returns once the window's thread has run the work.
    if (const HWND window = Handle())
        SendMessageW(window, WM_SYNCHRONIZE, 0, reinterpret_cast<LPARAM>(&work));
}

void TfrmMain::EndSession()
{
    // Windows may end the process as soon as WM_ENDSESSION returns, so the
    // run is cancelled and its files are removed before that, within the few
    // seconds the system waits for a program.
    constexpr ULONGLONG SESSION_END_WAIT_MS = 4000;
    FFlow->EndRequested();
    const ULONGLONG deadline = GetTickCount64() + SESSION_END_WAIT_MS;
    // The flow destroys the window when it has ended the program.
    for (ULONGLONG now = GetTickCount64(); Handle() && now < deadline; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                  QS_SENDMESSAGE | QS_POSTMESSAGE);
        // PeekMessageW runs the worker's Synchronize calls (sent messages)
        // and takes only the worker's end from the queue.
        MSG message;
        while (Handle() && PeekMessageW(&message, Handle(), WM_EXTRACT_DONE, WM_EXTRACT_DONE, PM_REMOVE))
            DispatchMessageW(&message);
    }
}

void TfrmMain::PostExtractDone(uintptr_t wParam, intptr_t lParam)
{
    if (const HWND window = Handle())
        PostMessageW(window, WM_EXTRACT_DONE, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}
