#pragma once
// The password dialog: refuses only a blank password. The text is handed on
// exactly as typed.

#include "win32/FixedDialog.h"

#include <string>

class TfrmPassword : public TFixedDialog {
public:
    TfrmPassword();

    bool Accepted = false;
    // The edit box's text as it stood when the dialog closed.
    std::string PasswordText;

    void btnOKClick();
    void btnCancelClick();
    void chkDisplayPasswordClick();

protected:
    void FormShow() override;
    void Command(int id, int notification) override;
    void FrameClose() override { btnCancelClick(); }

private:
    void LoadCaptions();
    void KeepFields();

    bool FShowPassword = false;
};
