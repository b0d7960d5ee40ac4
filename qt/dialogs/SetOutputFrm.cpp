#include "qt/dialogs/SetOutputFrm.h"
#include "ui_SetOutputFrm.h"

#include "qt/dialogs/Captions.h"
#include "flow/OutputProposal.h"
#include "platform/Paths.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

// The file-open dialog's one filter, and what Button1 opens.
const QString EXE_FILTER_NAME = QStringLiteral("Exe File");

QString ProposedOutput(const QString& exeFile)
{
    return QString::fromStdString(DefaultOutputFolder(GetProgramFolder(), exeFile.toStdString()));
}

}  // namespace

TfrmSetOutput::TfrmSetOutput(QWidget* parent) : TFixedDialog(parent), ui(new Ui::TfrmSetOutput)
{
    ui->setupUi(this);
    FixSize(Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    edExeFile = ui->edExeFile;
    edOutput = ui->edOutput;
    connect(ui->Button1, &QPushButton::clicked, this, &TfrmSetOutput::Button1Click);
    connect(ui->btnBrowser, &QPushButton::clicked, this, &TfrmSetOutput::btnBrowserClick);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmSetOutput::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmSetOutput::btnCancelClick);
    // The edit boxes would paste a dropped file's address as text; the
    // dialog takes the drop instead, wherever it lands.
    setAcceptDrops(true);
    edExeFile->setAcceptDrops(false);
    edOutput->setAcceptDrops(false);
    // What a screen reader reads for the controls that show no words of their
    // own: the edit its label's text, the browse buttons what they open.
    edExeFile->setAccessibleName(ui->Label2->text());
    ui->Button1->setAccessibleName(EXE_FILTER_NAME);
}

TfrmSetOutput::~TfrmSetOutput() = default;

void TfrmSetOutput::LoadCaptions()
{
    setWindowTitle(LangCaption("02000800"));
    ui->Label1->setText(LangCaption("02000801"));
    ui->btnOK->setText(LangCaption("02000702"));
    ui->btnCancel->setText(LangCaption("02000710"));
    ui->btnBrowser->setAccessibleName(LangCaption("03020209"));
}

void TfrmSetOutput::FormShow()
{
    LoadCaptions();
    Accepted = false;
    if (!FKeepFields) {
        edExeFile->setText(FPresetExeFile);
        FProposedOutput = ProposedOutput(FPresetExeFile);
        edOutput->setText(FProposedOutput);
    }
    FKeepFields = false;
    FPresetExeFile.clear();
    ui->btnOK->setFocus();
}

void TfrmSetOutput::PresetExeFile(const QString& path)
{
    FPresetExeFile = path;
}

void TfrmSetOutput::KeepFieldsOnNextShow()
{
    FKeepFields = true;
}

void TfrmSetOutput::UseExeFile(const QString& path)
{
    edExeFile->setText(path);
    // A folder the user typed or chose stays; only the proposal follows.
    if (edOutput->text() == FProposedOutput) {
        FProposedOutput = ProposedOutput(path);
        edOutput->setText(FProposedOutput);
    }
}

void TfrmSetOutput::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedExeFile(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void TfrmSetOutput::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DroppedExeFile(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void TfrmSetOutput::dropEvent(QDropEvent* event)
{
    const QString path = DroppedExeFile(event->mimeData()->urls());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    UseExeFile(path);
}

QString TfrmSetOutput::ChooseExecutable()
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Not wherever the program happened to be started from.
    const QString start = QString::fromStdString(ExeChooserStart(edExeFile->text().toStdString()));
    dialog.setDirectory(start.isEmpty() ? QDir::homePath() : start);
    // "*.exe" in any letter case, also in a desktop's own file chooser, which
    // may match case-sensitively; the user sees only the name "Exe File".
    dialog.setNameFilter(EXE_FILTER_NAME + QString(" (*.[eE][xX][eE])"));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

bool TfrmSetOutput::BrowseForFolder(const QString& title, QString& folder)
{
    const QString start = QFileInfo(folder).isDir() ? folder : QString();
    folder = QFileDialog::getExistingDirectory(this, title, start, QFileDialog::ShowDirsOnly);
    return !folder.isEmpty();
}

void TfrmSetOutput::Button1Click()
{
    const QString chosen = ChooseExecutable();
    if (!chosen.isEmpty())
        UseExeFile(chosen);
}

void TfrmSetOutput::btnBrowserClick()
{
    QString folder = edOutput->text();
    if (BrowseForFolder(LangCaption("03020209"), folder) && !folder.isEmpty()) {
        while (folder.size() > 1 && folder.endsWith('/'))
            folder.chop(1);
        if (!folder.endsWith('/'))
            folder += '/';
        edOutput->setText(folder);
    }
}

void TfrmSetOutput::btnOKClick()
{
    if (FileExists(edExeFile->text().toStdString())) {
        Accepted = true;
        accept();
    }
}

void TfrmSetOutput::btnCancelClick()
{
    reject();
}

QString DroppedExeFile(const QList<QUrl>& urls)
{
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return QString();
    const QFileInfo file(urls.front().toLocalFile());
    return file.isFile() ? file.absoluteFilePath() : QString();
}
