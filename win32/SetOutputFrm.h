#pragma once
// The first window of a run: the protected executable and the folder to
// extract into. It accepts only a path that names an existing file; the
// output folder is taken as typed.

#include "win32/FixedDialog.h"

#include <string>

class TfrmSetOutput : public TFixedDialog {
public:
    TfrmSetOutput();

    bool Accepted = false;
    // The two fields as they stood when the dialog closed.
    std::string ExeFile;
    std::string OutputDir;

    // The executable the program was given (its command line): the next
    // showing starts with it.
    void PresetExeFile(const std::string& path);
    // The next showing keeps the fields as the user left them (the dialog
    // comes back because something in them was wrong).
    void KeepFieldsOnNextShow();
    // The next showing says `notice` over itself as soon as it is up.
    void NoticeOnNextShow(const std::string& notice);
    // An executable chosen, given or dropped: into its field, and the
    // proposed output folder follows it (a folder the user chose stays).
    void UseExeFile(const std::string& path);

    void Button1Click();
    void btnBrowserClick();
    void btnOKClick();
    void btnCancelClick();

protected:
    void FormShow() override;
    void Command(int id, int notification) override;
    void FrameClose() override { btnCancelClick(); }
    bool Message(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LoadCaptions();
    void KeepFields();

    std::string FPresetExeFile;
    std::string FProposedOutput;
    std::string FNotice;
    bool FKeepFields = false;
};


// The folder browser over `owner`, starting at `folder` when that exists;
// true with the chosen folder in `folder`, false (and `folder` empty) when
// the user cancelled or chose something that is not a file-system folder.
bool BrowseForFolder(HWND owner, const std::string& title, std::string& folder);
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM parameter, LPARAM data);

// The executable named by the program's command line (a path, or a "file:"
// address of this computer), as a full path; empty when there is none or the
// address was refused.
std::string ExeFileFromCommandLine(const wchar_t* commandLine);
// The first argument when it is an address the program cannot open (another
// computer's, a broken one, another kind); empty otherwise.
std::string RefusedExeArgument(const wchar_t* commandLine);
