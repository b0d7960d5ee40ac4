/*
 * Drives the password dialog. Each showing reloads the captions, clears Accepted and restores the
 * last text and the show-or-mask choice. OK keeps the text and accepts it unless it is blank;
 * Cancel, or closing by the frame, keeps the text without accepting it.
 */
#include "win32/PasswordFrm.h"

#include "win32/Messages.h"
#include "win32/Resource.h"
#include "extract/RunPreparation.h"
#include "lang/LangText.h"
#include "platform/Win32Text.h"

namespace {

constexpr wchar_t MASK_CHARACTER = L'*';

}  // namespace

TfrmPassword::TfrmPassword() : TFixedDialog(IDD_PASSWORD) {}

void TfrmPassword::LoadCaptions()
{
    SetWindowTextW(Handle(), Widen(LangText("02000B00")).c_str());
    SetItemText(IDC_LBLPASSWORD, LangText("02000B01"));
    SetItemText(IDC_CHKDISPLAYPASSWORD, LangText("02000B02"));
    SetItemText(IDC_PASSWORD_OK, LangText("02000702"));
    SetItemText(IDC_PASSWORD_CANCEL, LangText("02000710"));
}

void TfrmPassword::FormShow()
{
    LoadCaptions();
    Accepted = false;
    // The edit box and the check box keep what they held at the last showing.
    SetItemText(IDC_EDPASSWORD, PasswordText);
    CheckDlgButton(Handle(), IDC_CHKDISPLAYPASSWORD, FShowPassword ? BST_CHECKED : BST_UNCHECKED);
    // Applies the restored check state to the edit box's mask, so a reshown dialog masks or shows
    // its text the way the user last left it.
    chkDisplayPasswordClick();
}

void TfrmPassword::Command(int id, int notification)
{
    // Only button clicks answer the dialog; the edit box's change notifications fall through here.
    if (notification != BN_CLICKED)
        return;
    if (id == IDC_PASSWORD_OK)
        btnOKClick();
    else if (id == IDC_PASSWORD_CANCEL)
        btnCancelClick();
    else if (id == IDC_CHKDISPLAYPASSWORD)
        chkDisplayPasswordClick();
}

void TfrmPassword::chkDisplayPasswordClick()
{
    FShowPassword = IsDlgButtonChecked(Handle(), IDC_CHKDISPLAYPASSWORD) == BST_CHECKED;
    const HWND edit = GetDlgItem(Handle(), IDC_EDPASSWORD);
    // A password character of 0 shows the text plainly. The repaint redraws text that was already
    // typed under the new setting at once.
    SendMessageW(edit, EM_SETPASSWORDCHAR, FShowPassword ? 0 : MASK_CHARACTER, 0);
    InvalidateRect(edit, nullptr, TRUE);
}

void TfrmPassword::KeepFields()
{
    PasswordText = ItemText(IDC_EDPASSWORD);
}

void TfrmPassword::btnOKClick()
{
    if (IsBlank(ItemText(IDC_EDPASSWORD))) {
        ShowMessage(Handle(), LangText("02000B00"), TMessageKind::mkInformation);
        return;
    }
    KeepFields();
    Accepted = true;
    Close();
}

void TfrmPassword::btnCancelClick()
{
    // Cancel keeps the text too, so the next showing starts with what was typed.
    KeepFields();
    Close();
}
