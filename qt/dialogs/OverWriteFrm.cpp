/*
 * Shows an existing output file beside the one that would replace it, and records which of six
 * buttons the user pressed. The caller sets ExistsFile and NewFile, then shows the dialog.
 * TFixedDialog's setVisible runs FormShow, which loads the captions, resets Choice and fills both
 * file panels, and it calls FitToScreen when the path is too wide for the screen. Each button
 * stores its choice and accepts; any other close stores ocCancel. The free helpers read a file's
 * size, time and icon by its path.
 */
#include "qt/dialogs/OverWriteFrm.h"
#include "ui_OverWriteFrm.h"

#include "qt/dialogs/Captions.h"
#include "extract/FileDetails.h"
#include "platform/ShowableName.h"

#include <QFileIconProvider>
#include <QFileInfo>

TfrmOverWrite::TfrmOverWrite(QWidget* parent) : TFixedDialog(parent), ui(new Ui::TfrmOverWrite)
{
    ui->setupUi(this);
    FixSize({});
    const std::pair<QPushButton*, TOverwriteChoice> buttons[] = {
        {ui->btnYes, ocYes},       {ui->btnNo, ocNo},         {ui->btnYesAll, ocYesAll},
        {ui->btnNoAll, ocNoAll},   {ui->btnRename, ocRename}, {ui->btnCancel, ocCancel},
    };
    for (const auto& [button, choice] : buttons) {
        // Each button's lambda keeps its own copy of its choice.
        const TOverwriteChoice answer = choice;
        connect(button, &QPushButton::clicked, this, [this, answer] { Answer(answer); });
    }
}

TfrmOverWrite::~TfrmOverWrite() = default;

void TfrmOverWrite::LoadCaptions()
{
    setWindowTitle(LangCaption("02000900"));
    ui->Label1->setText(LangCaption("02000901"));
    ui->Label2->setText(LangCaption("02000902"));
    ui->Label5->setText(LangCaption("02000903"));
    ui->btnYes->setText(LangCaption("02000705"));
    ui->btnNo->setText(LangCaption("02000709"));
    ui->btnYesAll->setText(LangCaption("02000707"));
    ui->btnNoAll->setText(LangCaption("0200070B"));
    ui->btnRename->setText(LangCaption("02000911"));
    ui->btnCancel->setText(LangCaption("02000710"));
}

void TfrmOverWrite::FormShow()
{
    LoadCaptions();
    // Each showing starts from Yes, whatever the last question got.
    Choice = ocYes;
    // A name is text, never markup, and its control characters are written out.
    ui->lblFile->setTextFormat(Qt::PlainText);
    ui->lblFile->setText(QString::fromStdString(ShowableName(ExistsFile.toStdString())));
    // An earlier showing with a shortened path left the whole path here; FitToScreen sets them
    // again only when this path is also too wide.
    ui->lblFile->setToolTip(QString());
    ui->lblFile->setAccessibleName(QString());
    ShowFile(ExistsFile, ui->imgExists, ui->lblExistsFile_Size, ui->lblExistsFile_Time);
    ShowFile(NewFile, ui->imgNew, ui->lblNewFile_Size, ui->lblNewFile_Time);
    ui->btnYes->setFocus();
}

void TfrmOverWrite::FitToScreen(int excess)
{
    // Only the path can be long: shortened in the middle, it keeps the
    // folder it starts from and the file's name; the tooltip has it whole.
    const QString whole = ui->lblFile->text();
    // Example: a label that wants 900 pixels, with an excess of 150, is elided to 750.
    const int width = ui->lblFile->sizeHint().width() - excess;
    ui->lblFile->setText(ui->lblFile->fontMetrics().elidedText(whole, Qt::ElideMiddle, width));
    ui->lblFile->setToolTip(whole);
    ui->lblFile->setAccessibleName(whole);  // a screen reader reads it whole too
}

void TfrmOverWrite::ShowFile(const QString& path, QLabel* image, QLabel* sizeLine, QLabel* timeLine)
{
    QPixmap icon;
    // With no file the pixmap stays null, and setting it clears the label's image.
    LoadFileIcon(path, icon);
    image->setPixmap(icon);

    const TFileDetails details = ReadFileDetails(path.toStdString());
    sizeLine->setText(QString::fromStdString(FileSizeLine(details.Size)));
    timeLine->setText(QString::fromStdString(FileTimeLine(details.Modified)));
}

void TfrmOverWrite::Answer(TOverwriteChoice choice)
{
    Choice = choice;
    accept();
}

void TfrmOverWrite::reject()
{
    // A dismissed question must never replace the user's file.
    Choice = ocCancel;
    TFixedDialog::reject();
}

int64_t FileSizeOf(const QString& path)
{
    return ReadFileDetails(path.toStdString()).Size;
}

QDateTime FileModifiedTime(const QString& path)
{
    const TFileTime time = ReadFileDetails(path.toStdString()).Modified;
    // Built from the date and time fields alone, this constructor gives local time.
    return QDateTime(QDate(time.Year, time.Month, time.Day), QTime(time.Hour, time.Minute, time.Second));
}

bool LoadFileIcon(const QString& path, QPixmap& icon)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    icon = QFileIconProvider().icon(info).pixmap(32, 32);
    return !icon.isNull();
}
