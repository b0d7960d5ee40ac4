/*
 * A modal password dialog whose OK refuses a password made only of control characters and blanks,
 * and stays open with a notice. Accepted is reset at each showing and tells the caller whether OK
 * got through. The checkbox switches the edit between masked and plain echo.
 */
#include "qt/dialogs/PasswordFrm.h"
#include "ui_PasswordFrm.h"

#include "qt/dialogs/Captions.h"


TfrmPassword::TfrmPassword(QWidget* parent) : TFixedDialog(parent), ui(new Ui::TfrmPassword)
{
    ui->setupUi(this);
    FixSize({});
    edPassword = ui->edPassword;
    chkDisplayPassword = ui->chkDisplayPassword;
    // The mask character is "*".
    edPassword->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmPassword::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmPassword::btnCancelClick);
    connect(chkDisplayPassword, &QCheckBox::toggled, this, &TfrmPassword::chkDisplayPasswordClick);
}

TfrmPassword::~TfrmPassword() = default;

void TfrmPassword::LoadCaptions()
{
    setWindowTitle(LangCaption("02000B00"));
    ui->lblPassword->setText(LangCaption("02000B01"));
    chkDisplayPassword->setText(LangCaption("02000B02"));
    ui->btnOK->setText(LangCaption("02000702"));
    ui->btnCancel->setText(LangCaption("02000710"));
}

void TfrmPassword::FormShow()
{
    LoadCaptions();
    // Cleared here so that closing the dialog any way other than OK reads as refused.
    Accepted = false;
    edPassword->setFocus();
}

void TfrmPassword::chkDisplayPasswordClick()
{
    edPassword->setEchoMode(chkDisplayPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TfrmPassword::btnOKClick()
{
    // Trimming is only for this test; the caller reads the edit's text untrimmed.
    if (TrimControlAndBlanks(edPassword->text()).isEmpty()) {
        ShowMessage(this, LangCaption("02000B00"), QMessageBox::Information);
        return;
    }
    Accepted = true;
    accept();
}

void TfrmPassword::btnCancelClick()
{
    reject();
}

QString TrimControlAndBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Example: "  \tab\n" skips three leading characters and one trailing one and returns "ab";
    // text that is all blank returns empty.
    while (first < last && text[first].unicode() <= 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}
