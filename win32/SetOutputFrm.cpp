/*
 * Drives the dialog for the executable and the output folder, and reads the executable from the
 * command line. Each showing starts either from the fields as they last closed or from the preset
 * executable with an output folder proposed from it. The keep flag and the preset are used up by
 * that showing; the notice is used up when its posted message arrives. A chosen, dropped or preset
 * executable goes through UseExeFile, which moves the proposed folder only while the user has left
 * it untouched.
 */
#include "win32/SetOutputFrm.h"

#include "win32/AccessibleName.h"
#include "win32/Messages.h"
#include "win32/Resource.h"
#include "flow/ExeArgument.h"
#include "flow/OutputProposal.h"
#include "lang/LangText.h"
#include "platform/Paths.h"
#include "platform/Win32Text.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace {

// Messages in the WM_APP range belong to the application, so this one cannot clash with a system
// message.
constexpr UINT WM_SHOWNOTICE = WM_APP + 1;
constexpr UINT BROWSE_FLAGS = 0x1041;  // file-system folders only, the new style, computers too
// Room in wide characters for the longest path Windows accepts in its extended form.
constexpr size_t LONG_PATH_CHARS = 32768;
// The file-open dialog's one filter, and what Button1 opens.
constexpr const char* EXE_FILTER_NAME = "Exe File";

std::string FullPath(const std::string& path)
{
    const std::wstring wide = Widen(path);
    std::vector<wchar_t> full(LONG_PATH_CHARS);
    const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // GetFullPathNameW returns 0 on failure and the needed size when the buffer is too small; in
    // both cases the path comes back unchanged.
    return length && length < full.size() ? Narrow(full.data(), length) : path;
}

// The file-open dialog starts beside the file already named, else where
// the system's dialog itself starts.
std::string ChooseExecutable(HWND owner, const std::string& named)
{
    // Zero-filled, so the dialog opens with no file name proposed.
    std::vector<wchar_t> file(LONG_PATH_CHARS, L'\0');
    const std::wstring start = Widen(ExeChooserStart(named));
    OPENFILENAMEW open{};
    open.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    open.lStructSize = sizeof(open);
    open.hwndOwner = owner;
    // Display name and pattern, each ended by a nul; the string's own terminator then ends the
    // list with a second nul.
    const std::wstring filter = Widen(EXE_FILTER_NAME) + L'\0' + L"*.exe" + L'\0';
    open.lpstrFilter = filter.c_str();
    open.nFilterIndex = 1;
    open.lpstrFile = file.data();
    open.nMaxFile = static_cast<DWORD>(file.size());
    // OFN_NOCHANGEDIR leaves the process's current directory alone, which GetFullPathNameW in
    // FullPath resolves relative paths against.
    open.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // Cancel or failure gives an empty string, which Button1Click ignores.
    return GetOpenFileNameW(&open) ? Narrow(file.data()) : std::string();
}

}  // namespace

TfrmSetOutput::TfrmSetOutput() : TFixedDialog(IDD_SETOUTPUT) {}

void TfrmSetOutput::PresetExeFile(const std::string& path)
{
    FPresetExeFile = path;
}

void TfrmSetOutput::KeepFieldsOnNextShow()
{
    FKeepFields = true;
}

void TfrmSetOutput::NoticeOnNextShow(const std::string& notice)
{
    FNotice = notice;
}

void TfrmSetOutput::LoadCaptions()
{
    SetWindowTextW(Handle(), Widen(LangText("02000800")).c_str());
    SetItemText(IDC_LABEL1, LangText("02000801"));
    SetItemText(IDC_BTNOK, LangText("02000702"));
    SetItemText(IDC_SETOUTPUT_CANCEL, LangText("02000710"));
    // The two browse buttons show "...": a screen reader reads what each
    // opens. The edit boxes are named by the labels before them.
    SetAccessibleName(GetDlgItem(Handle(), IDC_BUTTON1), EXE_FILTER_NAME);
    SetAccessibleName(GetDlgItem(Handle(), IDC_BTNBROWSER), LangText("03020209"));
}

void TfrmSetOutput::FormShow()
{
    LoadCaptions();
    Accepted = false;
    if (FKeepFields) {
        SetItemText(IDC_EDEXEFILE, ExeFile);
        SetItemText(IDC_EDOUTPUT, OutputDir);
    } else {
        SetItemText(IDC_EDEXEFILE, FPresetExeFile);
        FProposedOutput = DefaultOutputFolder(GetProgramFolder(), FPresetExeFile);
        SetItemText(IDC_EDOUTPUT, FProposedOutput);
    }
    // One-shot: a later showing with no new calls starts from an empty executable field and the
    // folder proposed for an empty name.
    FKeepFields = false;
    FPresetExeFile.clear();
    // Lets files dragged from the shell arrive as WM_DROPFILES in Message.
    DragAcceptFiles(Handle(), TRUE);
    if (!FNotice.empty())
        PostMessageW(Handle(), WM_SHOWNOTICE, 0, 0);
}

void TfrmSetOutput::UseExeFile(const std::string& path)
{
    SetItemText(IDC_EDEXEFILE, path);
    // The proposal follows only while the field still equals the last proposal. If the user typed
    // another folder, the field differs and stays as typed.
    if (ItemText(IDC_EDOUTPUT) == FProposedOutput) {
        FProposedOutput = DefaultOutputFolder(GetProgramFolder(), path);
        SetItemText(IDC_EDOUTPUT, FProposedOutput);
    }
}

void TfrmSetOutput::Command(int id, int notification)
{
    if (notification != BN_CLICKED)
        return;
    switch (id) {
    case IDC_BUTTON1:
        Button1Click();
        break;
    case IDC_BTNBROWSER:
        btnBrowserClick();
        break;
    case IDC_BTNOK:
        btnOKClick();
        break;
    case IDC_SETOUTPUT_CANCEL:
        btnCancelClick();
        break;
    default:
        break;
    }
}

bool TfrmSetOutput::Message(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_SHOWNOTICE) {
        // Said over the dialog, where the user is looking, once it is up: the
        // dialog manager would show it only when its queue is first empty,
        // after the message is answered.
        const std::string notice = FNotice;
        // Cleared before the message box, so the notice is said once even if the dialog is shown
        // again.
        FNotice.clear();
        ShowWindow(Handle(), SW_SHOW);
        UpdateWindow(Handle());
        ShowMessage(Handle(), notice, TMessageKind::mkInformation);
        return true;
    }
    if (message == WM_DROPFILES) {
        const auto drop = reinterpret_cast<HDROP>(wParam);
        // One file, not a folder; several at once name no one executable.
        if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
            // With a null buffer the call returns the name's length without its terminator; the +1
            // makes room for it.
            std::vector<wchar_t> path(DragQueryFileW(drop, 0, nullptr, 0) + 1);
            DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size()));
            const std::string file = Narrow(path.data());
            // A dropped path that FileExists refuses is ignored, leaving both fields as they were.
            if (FileExists(file))
                UseExeFile(file);
        }
        // Releases the drop handle on every path, including drops of several files.
        DragFinish(drop);
        return true;
    }
    return false;
}

void TfrmSetOutput::Button1Click()
{
    const std::string chosen = ChooseExecutable(Handle(), ItemText(IDC_EDEXEFILE));
    if (!chosen.empty())
        UseExeFile(chosen);
}

void TfrmSetOutput::btnBrowserClick()
{
    std::string folder = ItemText(IDC_EDOUTPUT);
    // Starts the browser at the folder typed in the field, and writes the choice back with a
    // trailing delimiter.
    if (BrowseForFolder(Handle(), LangText("03020209"), folder) && !folder.empty())
        SetItemText(IDC_EDOUTPUT, IncludeTrailingPathDelimiter(folder));
}

void TfrmSetOutput::KeepFields()
{
    ExeFile = ItemText(IDC_EDEXEFILE);
    OutputDir = ItemText(IDC_EDOUTPUT);
}

void TfrmSetOutput::btnOKClick()
{
    // Refused silently: the dialog stays open, unchanged, until the field names an existing file.
    if (!FileExists(ItemText(IDC_EDEXEFILE)))
        return;
    KeepFields();
    Accepted = true;
    Close();
}

void TfrmSetOutput::btnCancelClick()
{
    KeepFields();
    Close();
}

// Runs when the browser opens with a start folder in `data`: it selects that folder and puts focus
// in the tree. It looks for the tree inside the namespace control first, then directly under the
// browser window.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    if (message != BFFM_INITIALIZED || data == 0)
        return 0;
    HWND tree = nullptr;
    if (HWND nameSpace = FindWindowExW(window, nullptr, L"SHBrowseForFolder ShellNameSpace Control", nullptr))
        tree = FindWindowExW(nameSpace, nullptr, L"SysTreeView32", nullptr);
    else
        tree = FindWindowExW(window, nullptr, L"SysTreeView32", nullptr);
    if (tree)
        PostMessageW(tree, WM_SETFOCUS, 0, 0);
    // TRUE tells the browser that `data` is a path string, not an item ID list.
    SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

bool BrowseForFolder(HWND owner, const std::string& title, std::string& folder)
{
    if (!DirectoryExists(folder))
        folder.clear();
    const std::wstring start = Widen(folder);
    const std::wstring prompt = Widen(title);
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = prompt.c_str();
    browse.ulFlags = BROWSE_FLAGS;
    browse.lpfn = BrowseCallback;
    // `start` lives until SHBrowseForFolderW returns, so the pointer stays valid for the callback;
    // 0 makes the callback do nothing.
    browse.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    // Cleared before the result is known, so every false return leaves `folder` empty.
    folder.clear();
    if (!chosen)
        return false;
    wchar_t path[MAX_PATH + 1] = {};
    const bool isFolder = SHGetPathFromIDListW(chosen, path);
    // The shell allocates the ID list with the COM task allocator; it is freed whether or not a
    // path came from it.
    CoTaskMemFree(chosen);
    // Items outside the file system, which have no path, end here as false.
    if (!isFolder)
        return false;
    folder = Narrow(path);
    return true;
}

namespace {

// The program's first argument, as given; empty when there is none.
std::string FirstArgument(const wchar_t* commandLine)
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
    if (!arguments)
        return std::string();
    // arguments[0] is the program itself, so a count under 2 means no argument was given.
    const std::string first = count >= 2 ? Narrow(arguments[1]) : std::string();
    // The array from CommandLineToArgvW is one block freed with LocalFree.
    LocalFree(arguments);
    return first;
}

}  // namespace

std::string ExeFileFromCommandLine(const wchar_t* commandLine)
{
    const std::string path = ReadExeArgument(FirstArgument(commandLine)).Path;
    // A relative path is resolved against the current directory. An empty result stays empty
    // rather than becoming the current directory.
    return path.empty() ? path : FullPath(path);
}

std::string RefusedExeArgument(const wchar_t* commandLine)
{
    const std::string first = FirstArgument(commandLine);
    // Hands back the argument exactly as given, so a message can quote what was refused.
    return ReadExeArgument(first).Refused ? first : std::string();
}
