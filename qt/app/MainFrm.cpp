/*
 * TfrmMain is the Qt window that Flow drives: Flow calls back into it for texts, the progress bar,
 * timers, dialogs and visibility, while button clicks, timer ticks, tray clicks and close requests
 * are passed on to Flow. Three QTimers stand for the flow's timers, looked up by TimerOf. Another
 * thread reaches the window through Synchronize or PostExtractDone, both run on the window's
 * thread. Every close goes to Flow until EndProgram sets FEnded; then the close is accepted and
 * Ended is emitted.
 */
#include "qt/app/MainFrm.h"
#include "ui_MainFrm.h"

#include "qt/dialogs/Captions.h"
#include "qt/dialogs/FitToTexts.h"
#include "qt/dialogs/OverWriteFrm.h"
#include "qt/dialogs/PasswordFrm.h"
#include "qt/dialogs/SetOutputFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QThread>
#include <QTimer>

TfrmMain::TfrmMain(TfrmSetOutput* setOutput, TfrmPassword* password)
    : ui(new Ui::TfrmMain), frmSetOutput(setOutput), frmPassword(password)
{
    ui->setupUi(this);
    // Fixed size, grown to whatever a translation needs so no text is cut.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    Timer1 = new QTimer(this);
    TimerProcess = new QTimer(this);
    TimerProcess->setObjectName("TimerProcess");
    TimerEnd = new QTimer(this);
    // The timer's identity is captured, so one handler serves all three.
    for (TFlowTimer timer : {TFlowTimer::ftStart, TFlowTimer::ftProgress, TFlowTimer::ftEndDelay})
        connect(TimerOf(timer), &QTimer::timeout, this, [this, timer] { Flow.TimerTick(timer); });
    TrayIcon1 = new QSystemTrayIcon(this);
    connect(ui->btnPause, &QPushButton::clicked, this, [this] { Flow.btnPauseClick(); });
    connect(ui->btnHide, &QPushButton::clicked, this, [this] { Flow.btnHideClick(); });
    // Cancel takes the same path as the window's close button: closeEvent hands it to Flow.
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { close(); });
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, &TfrmMain::TrayIcon1Click);
}

TfrmMain::~TfrmMain()
{
    // The worker must not outlive the window it reports to.
    if (Flow.Worker) {
        // The worker is told to cancel before reset releases it, so it stops rather than report to
        // a window being torn down.
        Flow.Worker->Cancel();
        Flow.Worker.reset();
    }
}

void TfrmMain::FormShow()
{
    TrayIcon1->setIcon(QApplication::windowIcon());
    Flow.FormShow();
}

void TfrmMain::LoadLanguage()
{
    Flow.LoadLanguage();
}

QTimer* TfrmMain::TimerOf(TFlowTimer timer) const
{
    switch (timer) {
    case TFlowTimer::ftStart: return Timer1;
    case TFlowTimer::ftProgress: return TimerProcess;
    case TFlowTimer::ftEndDelay: return TimerEnd;
    }
    // Reached only for a value outside the enum.
    return Timer1;
}

void TfrmMain::SetText(TMainText control, const std::string& text)
{
    const QString value = QString::fromStdString(text);
    switch (control) {
    case TMainText::mtWindow: setWindowTitle(value); break;
    case TMainText::mtFileName: ui->lblFileName->setText(value); break;
    case TMainText::mtPercent: ui->lblPercent->setText(value); break;
    case TMainText::mtTotalSizeTip: ui->lblTotalSize_Tip->setText(value); break;
    case TMainText::mtTotalSize: ui->lblTotalSize->setText(value); break;
    case TMainText::mtTimeUsedTip: ui->lblTime_Used_Tip->setText(value); break;
    case TMainText::mtTimeUsed: ui->lblTime_Used->setText(value); break;
    case TMainText::mtSpeedTip: ui->lblSpeed_Tip->setText(value); break;
    case TMainText::mtSpeed: ui->lblSpeed->setText(value); break;
    case TMainText::mtTimeLeftTip: ui->lblTime_Left_Tip->setText(value); break;
    case TMainText::mtTimeLeft: ui->lblTime_Left->setText(value); break;
    case TMainText::mtHide: ui->btnHide->setText(value); break;
    case TMainText::mtPause: ui->btnPause->setText(value); break;
    case TMainText::mtCancel: ui->btnCancel->setText(value); break;
    }
}

void TfrmMain::SetApplicationTitle(const std::string&)
{
    // Every message box of this program reads the title from the catalogue
    // itself (MakeMessage).
}

void TfrmMain::SetBar(int32_t percent)
{
    ui->pbTotal->setValue(percent);
}

void TfrmMain::SetTaskbarState(TTaskbarState)
{
    // Linux desktops have no common way to show progress on a taskbar button.
}

std::string TfrmMain::DecimalSeparator()
{
    return QLocale().decimalPoint().toStdString();
}

void TfrmMain::StartTimer(TFlowTimer timer, int32_t milliseconds)
{
    QTimer* qtimer = TimerOf(timer);
    // Only the progress timer repeats; the start and end-delay timers fire once per StartTimer.
    qtimer->setSingleShot(timer != TFlowTimer::ftProgress);
    qtimer->start(milliseconds);
}

void TfrmMain::StopTimer(TFlowTimer timer)
{
    TimerOf(timer)->stop();
}

void TfrmMain::ShowWindowUnseen()
{
    // The window stays hidden until the run starts: a transparent window
    // would still take clicks on several Linux desktops.
}

void TfrmMain::ShowWindowSeen()
{
    // Sized to its texts first, so the centring below uses the final size.
    FitToTexts(*this);
    // The available area leaves out panels; with no primary screen the window appears where the
    // system puts it.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void TfrmMain::HideWindowForGood()
{
    hide();
    TrayIcon1->hide();
}

void TfrmMain::SendToBackground(const std::string& tip)
{
    // Without a tray there is no way back from a hidden window: minimise instead.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        TrayIcon1->setToolTip(QString::fromStdString(tip));
        TrayIcon1->show();
        hide();
    } else {
        showMinimized();
    }
}

void TfrmMain::BringBack()
{
    TrayIcon1->hide();
    // showNormal undoes both the hide and the minimise, whichever SendToBackground used.
    showNormal();
    raise();
    activateWindow();
}

bool TfrmMain::IsAway()
{
    // A window in the tray is hidden and one without a tray is minimised; both count as away.
    return !isVisible() || isMinimized();
}

void TfrmMain::SetTrayTip(const std::string& tip)
{
    TrayIcon1->setToolTip(QString::fromStdString(tip));
}

void TfrmMain::TrayIcon1Click(QSystemTrayIcon::ActivationReason reason)
{
    // Only a plain click brings the window back; a right, middle or double
    // click leaves the run in the background. The flow hears of it only after
    // the click's own event is over: hiding the icon destroys the window that
    // is still delivering that event.
    if (reason == QSystemTrayIcon::Trigger)
        QMetaObject::invokeMethod(this, [this] { Flow.TrayIcon1Click(); }, Qt::QueuedConnection);
}

TSetOutputAnswer TfrmMain::ShowSetOutput(const std::string& notice)
{
    if (!notice.empty()) {
        frmSetOutput->KeepFieldsOnNextShow();
        const QString text = QString::fromStdString(notice);
        // The zero-delay timer fires only once exec below runs its loop, so the notice opens over
        // the shown dialog.
        QTimer::singleShot(0, frmSetOutput,
                           [this, text] { ::ShowMessage(frmSetOutput, text, QMessageBox::Information); });
    }
    frmSetOutput->exec();
    TSetOutputAnswer answer;
    // The fields are read even when the dialog was not accepted; the caller tells by Accepted.
    answer.Accepted = frmSetOutput->Accepted;
    answer.ExeFile = frmSetOutput->edExeFile->text().toStdString();
    answer.OutputDir = frmSetOutput->edOutput->text().toStdString();
    return answer;
}

bool TfrmMain::ShowPassword(std::string& password)
{
    frmPassword->exec();
    // On false, password keeps the value it had.
    if (!frmPassword->Accepted)
        return false;
    password = frmPassword->edPassword->text().toStdString();
    return true;
}

TOverwriteChoice TfrmMain::ShowOverWrite(const std::string& existsFile, const std::string& newFile)
{
    TfrmOverWrite dialog(this);
    dialog.ExistsFile = QString::fromStdString(existsFile);
    dialog.NewFile = QString::fromStdString(newFile);
    dialog.exec();
    // Choice is cast straight across, so the dialog's values and TOverwriteChoice must keep the
    // same numbering.
    return static_cast<TOverwriteChoice>(dialog.Choice);
}

bool TfrmMain::ShowMessage(const std::string& text, TMessageKind kind)
{
    const QString value = QString::fromStdString(text);
    switch (kind) {
    case TMessageKind::mkQuestion:
        // Only a question offers Cancel; every kind returns true only for OK.
        return ::ShowMessage(this, value, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    case TMessageKind::mkInformation: return ::ShowMessage(this, value, QMessageBox::Information) == QMessageBox::Ok;
    case TMessageKind::mkWarning: return ::ShowMessage(this, value, QMessageBox::Warning) == QMessageBox::Ok;
    }
    return false;
}

void TfrmMain::CloseModalDialogs()
{
    // Innermost first: a message box over a dialog, then the dialog.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* dialog = qobject_cast<QDialog*>(*it); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
}

void TfrmMain::EndProgram()
{
    TrayIcon1->hide();
    // Set before close() so closeEvent accepts this close instead of handing it to Flow again.
    FEnded = true;
    close();
    emit Ended();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (FEnded) {
        event->accept();
        return;
    }
    // Any other close is refused here and left to Flow, which may end the program through
    // EndProgram.
    event->ignore();
    Flow.FormClose();
}

void TfrmMain::Synchronize(const std::function<void()>& work)
{
    // From another thread the caller waits until the window's thread has run work, which is why
    // capturing it by reference holds.
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

void TfrmMain::PostExtractDone(uintptr_t wParam, intptr_t lParam)
{
    // Returns at once, unlike Synchronize; both values are copied into the queued call and reach
    // Flow on the window's thread.
    QMetaObject::invokeMethod(this, [this, wParam, lParam] { Flow.WMExtractDone(wParam, lParam); },
                              Qt::QueuedConnection);
}
