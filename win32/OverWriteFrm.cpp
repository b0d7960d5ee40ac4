/*
 * The overwrite question: it shows the existing and the new file side by side, each with its icon,
 * size and modification time, and records which of its six buttons was pressed. Each showing runs
 * FormShow, which fills the captions, resets Choice and loads both files' details; a click goes
 * through ANSWERS to Answer, which stores the choice and closes the dialog. The two shell icons
 * are owned here, and are destroyed before the next showing and on destruction.
 */
#include "win32/OverWriteFrm.h"

#include "win32/Resource.h"
#include "extract/FileDetails.h"
#include "lang/LangText.h"
#include "platform/Paths.h"
#include "platform/Win32Text.h"

#include <shellapi.h>

#include <utility>

namespace {

// Each button's id and the choice it gives; a click on any other control leaves Choice as FormShow
// set it.
const std::pair<int, TOverwriteChoice> ANSWERS[] = {
    {IDC_BTNYES, ocYes},       {IDC_BTNNO, ocNo},         {IDC_BTNYESALL, ocYesAll},
    {IDC_BTNNOALL, ocNoAll},   {IDC_BTNRENAME, ocRename}, {IDC_OVERWRITE_CANCEL, ocCancel},
};

}  // namespace

TfrmOverWrite::TfrmOverWrite() : TFixedDialog(IDD_OVERWRITE) {}

TfrmOverWrite::~TfrmOverWrite()
{
    FreeIcons();
}

void TfrmOverWrite::FreeIcons()
{
    for (HICON& icon : FIcons) {
        if (icon)
            DestroyIcon(icon);
        icon = nullptr;
    }
}

void TfrmOverWrite::LoadCaptions()
{
    SetWindowTextW(Handle(), Widen(LangText("02000900")).c_str());
    SetItemText(IDC_OVERWRITE_LABEL1, LangText("02000901"));
    SetItemText(IDC_OVERWRITE_LABEL2, LangText("02000902"));
    SetItemText(IDC_LABEL5, LangText("02000903"));
    SetItemText(IDC_BTNYES, LangText("02000705"));
    SetItemText(IDC_BTNNO, LangText("02000709"));
    SetItemText(IDC_BTNYESALL, LangText("02000707"));
    SetItemText(IDC_BTNNOALL, LangText("0200070B"));
    SetItemText(IDC_BTNRENAME, LangText("02000911"));
    SetItemText(IDC_OVERWRITE_CANCEL, LangText("02000710"));
}

void TfrmOverWrite::FormShow()
{
    LoadCaptions();
    // Reset on every showing, so an answer from an earlier showing never carries over.
    Choice = ocYes;
    SetItemText(IDC_LBLFILE, ExistsFile);
    // The previous showing's icons are destroyed before new ones are loaded, so showing the dialog
    // again leaks nothing.
    FreeIcons();
    ShowFile(ExistsFile, IDC_IMGEXISTS, IDC_LBLEXISTSFILE_SIZE, IDC_LBLEXISTSFILE_TIME);
    ShowFile(NewFile, IDC_IMGNEW, IDC_LBLNEWFILE_SIZE, IDC_LBLNEWFILE_TIME);
}

void TfrmOverWrite::ShowFile(const std::string& path, int image, int sizeLine, int timeLine)
{
    // Slot 0 holds the existing file's icon and slot 1 the new file's; any control other than
    // IDC_IMGEXISTS goes to slot 1.
    HICON& icon = FIcons[image == IDC_IMGEXISTS ? 0 : 1];
    icon = LoadFileIcon(path);
    SendDlgItemMessageW(Handle(), image, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    const TFileDetails details = ReadFileDetails(path);
    SetItemText(sizeLine, FileSizeLine(details.Size));
    SetItemText(timeLine, FileTimeLine(details.Modified));
}

void TfrmOverWrite::Command(int id, int notification)
{
    if (notification != BN_CLICKED)
        return;
    for (const auto& [button, choice] : ANSWERS) {
        if (button == id)
            Answer(choice);
    }
}

void TfrmOverWrite::Answer(TOverwriteChoice choice)
{
    Choice = choice;
    Close();
}

void TfrmOverWrite::Place()
{
    CentreOverWindow(Handle(), GetWindow(Handle(), GW_OWNER));
}

HICON LoadFileIcon(const std::string& path)
{
    SHFILEINFOW info{};
    // With SHGFI_ICON the returned icon belongs to the caller, which FreeIcons destroys.
    if (SHGetFileInfoW(Widen(path).c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_LARGEICON))
        return info.hIcon;
    // The shell finds no file past MAX_PATH characters, as in a deep output
    // folder: a file that is there shows the icon of its type, by its name.
    if (!FileExists(path))
        return nullptr;
    // With SHGFI_USEFILEATTRIBUTES the shell does not open the file; the name's extension alone
    // chooses the icon.
    if (!SHGetFileInfoW(Widen(ExtractFileName(path)).c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                        SHGFI_ICON | SHGFI_LARGEICON | SHGFI_USEFILEATTRIBUTES))
        return nullptr;
    return info.hIcon;
}
