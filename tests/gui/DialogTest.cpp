/*
 * Runs GoogleTest checks on the program's Qt dialogs: the output chooser (TfrmSetOutput), the
 * password prompt, the overwrite question and the main progress window, covering keyboard focus,
 * accepted input, drops, choosers, message boxes, accessibility and screen fit. The fixture writes
 * the English catalogue into a per-test scratch folder and points g_sLangFile at it for the length
 * of each test. Modal choosers and message boxes are answered through TModalDriver, whose Then
 * callbacks get each modal widget and act on it. TScriptedSetOutput replaces the desktop folder
 * chooser with a scripted answer. Most tests are tables of rows run in a loop, each row under
 * SCOPED_TRACE so a failure names its row.
 */
#include "qt/app/CommandLine.h"
#include "qt/app/MainFrm.h"
#include "qt/dialogs/Captions.h"
#include "qt/dialogs/OverWriteFrm.h"
#include "qt/dialogs/PasswordFrm.h"
#include "qt/dialogs/SetOutputFrm.h"
#include "extract/RunState.h"
#include "flow/OutputProposal.h"
#include "extract/WorkFolder.h"
#include "platform/Paths.h"
#include "gui/ModalDriver.h"
#include "lang/LangText.h"
#include "gui/QStringPrinter.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class Dialogs : public ::testing::Test {
protected:
    // The texts the tests compare against, such as "Extract" and "OK", are English, so every test
    // starts from the English catalogue written into its own scratch folder.
    void SetUp() override
    {
        SaveResourceToFile("Lang_English", "FILE", Scratch / "en.txt");
        g_sLangFile = Scratch / "en.txt";
    }
    // Cleared so that no later test reads a catalogue from this test's scratch folder.
    void TearDown() override { g_sLangFile.clear(); }

    // Looks a child up by object name. A missing child is recorded as a non-fatal failure that
    // carries the name, and the test goes on with nullptr returned to the caller.
    template <class T>
    static T* Find(QWidget& parent, const char* name)
    {
        T* child = parent.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Per-test folder; `Scratch / "name"` gives a std::string path inside it.
    TScratchFolder Scratch;
};

// The folder chooser answers from the test instead of the desktop.
class TScriptedSetOutput : public TfrmSetOutput {
public:
    // The folder the scripted chooser answers with; empty stands for a cancelled chooser.
    QString Chosen;
    // The folder the dialog passed in as the chooser's starting point, kept for the test to check.
    QString StartedAt;

protected:
    // Records the starting folder, then writes Chosen into the in/out parameter even when it is
    // empty. The false return on empty is what tells the dialog that nothing was chosen.
    bool BrowseForFolder(const QString&, QString& folder) override
    {
        StartedAt = folder;
        folder = Chosen;
        return !Chosen.isEmpty();
    }
};

// What the dialog proposes as output folder for `exeFile`.
QString ProposedOutput(const QString& exeFile)
{
    // Uses the same program folder and DefaultOutputFolder call as the expected proposal, so tests
    // compare against a computed folder rather than a fixed path.
    return QString::fromStdString(DefaultOutputFolder(GetProgramFolder(), exeFile.toStdString()));
}

// The widgets Tab walks through, in order, starting at `first`.
std::vector<std::string> TabOrder(QWidget* first)
{
    // Only widgets whose focus policy includes Tab are recorded, so labels in the chain are
    // skipped; unnamed widgets would appear as empty strings.
    std::vector<std::string> order;
    QWidget* widget = first;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order.push_back(widget->objectName().toStdString());
        widget = widget->nextInFocusChain();
    } while (widget && widget != first && order.size() < 20);
    return order;
}

// Each expectation is the whole Tab cycle of one window, so adding, removing or reordering a
// focusable widget changes its vector.
TEST_F(Dialogs, TabOrdersForTheKeyboard)
{
    TfrmSetOutput setOutput;
    TfrmPassword password;
    TfrmOverWrite overwrite;
    // The main window is built on the set-output and password dialogs it is given.
    TfrmMain main(&setOutput, &password);
    EXPECT_EQ(TabOrder(setOutput.findChild<QWidget*>("btnOK")),
              (std::vector<std::string>{"btnOK", "btnCancel", "edOutput", "btnBrowser", "edExeFile", "Button1"}));
    EXPECT_EQ(TabOrder(password.edPassword),
              (std::vector<std::string>{"edPassword", "btnOK", "btnCancel", "chkDisplayPassword"}));
    EXPECT_EQ(TabOrder(overwrite.findChild<QWidget*>("btnYes")),
              (std::vector<std::string>{"btnYes", "btnYesAll", "btnRename", "btnNo", "btnNoAll", "btnCancel"}));
    EXPECT_EQ(TabOrder(main.findChild<QWidget*>("btnHide")),
              (std::vector<std::string>{"btnHide", "btnPause", "btnCancel"}));
}

// What a key does in a dialog: Enter and Space act on the focused button only;
// Enter in an edit box or on the check box, and Escape anywhere, do nothing.
struct TKeyCase {
    // Which dialog the row drives: "Password", "SetOutput"; any other text falls to the overwrite
    // dialog.
    const char* Dialog;
    // Object name of the widget that gets the focus before the key is pressed.
    const char* Focus;
    Qt::Key Key;
    // "choice N" compares with the integer value of overwrite.Choice, so the numbers in the table
    // depend on the order of that enumeration.
    const char* Outcome;  // "open", "accepted", "refused" or "choice N"
};

// For example, Enter on btnCancel of the password dialog hides it without accepting, giving
// "refused", while Escape on that same button leaves the dialog "open".
const TKeyCase KEY_CASES[] = {
    {"Password", "edPassword", Qt::Key_Return, "open"},
    {"Password", "edPassword", Qt::Key_Enter, "open"},
    {"Password", "edPassword", Qt::Key_Escape, "open"},
    {"Password", "chkDisplayPassword", Qt::Key_Return, "open"},
    {"Password", "btnOK", Qt::Key_Return, "accepted"},
    {"Password", "btnOK", Qt::Key_Space, "accepted"},
    {"Password", "btnCancel", Qt::Key_Enter, "refused"},
    {"Password", "btnCancel", Qt::Key_Escape, "open"},
    {"SetOutput", "edExeFile", Qt::Key_Return, "open"},
    {"SetOutput", "edOutput", Qt::Key_Return, "open"},
    {"SetOutput", "btnOK", Qt::Key_Return, "accepted"},
    {"SetOutput", "btnOK", Qt::Key_Space, "accepted"},
    {"SetOutput", "btnOK", Qt::Key_Escape, "open"},
    {"SetOutput", "btnCancel", Qt::Key_Space, "refused"},
    {"OverWrite", "btnYes", Qt::Key_Escape, "open"},
    {"OverWrite", "btnNoAll", Qt::Key_Return, "choice 3"},
    {"OverWrite", "btnRename", Qt::Key_Space, "choice 4"},
    {"OverWrite", "btnCancel", Qt::Key_Enter, "choice 5"},
};

TEST_F(Dialogs, KeysActOnlyOnTheFocusedButton)
{
    // The set-output dialog accepts only a file that exists, so the rows expecting "accepted" need
    // this file.
    WriteTextFile(Scratch / "protected.exe", "x");
    for (const TKeyCase& row : KEY_CASES) {
        SCOPED_TRACE(std::string(row.Dialog) + " " + row.Focus + " key " + std::to_string(row.Key));
        // All three dialogs are made fresh for every row so no state carries over, but only the
        // one named by the row is shown.
        TfrmPassword password;
        TfrmSetOutput setOutput;
        TfrmOverWrite overwrite;
        QDialog* dialog = &overwrite;
        if (std::string(row.Dialog) == "Password")
            dialog = &password;
        else if (std::string(row.Dialog) == "SetOutput")
            dialog = &setOutput;
        dialog->show();
        // A non-blank password lets OK accept without a refusal message box; the exe field is
        // filled for the same reason on the set-output dialog.
        password.edPassword->setText("secret");
        setOutput.edExeFile->setText(QString::fromStdString(Scratch / "protected.exe"));
        QWidget* focus = Find<QWidget>(*dialog, row.Focus);
        focus->setFocus();
        // A default button would take Enter from an edit box, which is exactly what the "open"
        // rows for edit boxes rule out.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString() << " looks like Enter's target";
        QTest::keyClick(focus, row.Key);

        // Still visible means "open". A hidden overwrite dialog reports its Choice, and any other
        // hidden dialog reports its Accepted flag; the unshown dialogs keep theirs false.
        std::string outcome = "open";
        if (dialog == &overwrite && !dialog->isVisible())
            outcome = "choice " + std::to_string(overwrite.Choice);
        else if (!dialog->isVisible())
            outcome = (password.Accepted || setOutput.Accepted) ? "accepted" : "refused";
        EXPECT_EQ(outcome, row.Outcome);
    }
}

// The OK button must refuse every path that is not an existing file, and the dialog must stay open
// after each refusal.
TEST_F(Dialogs, SetOutputAcceptsOnlyAnExistingFile)
{
    TScriptedSetOutput dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Extract");
    EXPECT_TRUE(dialog.edExeFile->text().isEmpty());
    // The proposed output folder is always shown with a trailing slash.
    EXPECT_TRUE(dialog.edOutput->text().endsWith('/'));
    auto* ok = Find<QPushButton>(dialog, "btnOK");
    EXPECT_EQ(ok->text(), "OK");
    // Either form of focus counts: focusWidget reports the dialog's focus child even when the test
    // window is not the active one.
    EXPECT_EQ(QApplication::focusWidget() == ok || dialog.focusWidget() == ok, true) << "OK has the focus";

    WriteTextFile(Scratch / "archive.bin", "x");  // any extension will do
    // The three refused cases: an empty field, a folder, and a file that does not exist.
    for (const QString& path : {QString(), QString::fromStdString(Scratch.Path()),
                                QString::fromStdString(Scratch / "missing.exe")}) {
        dialog.edExeFile->setText(path);
        ok->click();
        EXPECT_FALSE(dialog.Accepted) << path.toStdString();
        EXPECT_TRUE(dialog.isVisible());
    }
    dialog.edExeFile->setText(QString::fromStdString(Scratch / "archive.bin"));
    ok->click();
    EXPECT_TRUE(dialog.Accepted);
    EXPECT_FALSE(dialog.isVisible());

    // Each showing resets Accepted; both Cancel and closing the window leave it false.
    dialog.show();
    EXPECT_FALSE(dialog.Accepted) << "every showing starts unaccepted";
    Find<QPushButton>(dialog, "btnCancel")->click();
    EXPECT_FALSE(dialog.Accepted);
    dialog.show();
    dialog.close();
    EXPECT_FALSE(dialog.Accepted);
}

// A cancelled chooser leaves the field as it was, and the chooser starts at the field's current
// text.
TEST_F(Dialogs, SetOutputFolderChooser)
{
    TScriptedSetOutput dialog;
    dialog.show();
    auto* browse = Find<QPushButton>(dialog, "btnBrowser");
    dialog.edOutput->setText("/somewhere/unchanged/");
    dialog.Chosen = "";  // cancelled
    browse->click();
    EXPECT_EQ(dialog.edOutput->text(), "/somewhere/unchanged/");
    EXPECT_EQ(dialog.StartedAt, "/somewhere/unchanged/");
    // The result always ends in exactly one slash: "/data/out" and "/data/out//" both become
    // "/data/out/", while "/" stays "/".
    for (const auto& [chosen, shown] : {std::pair<QString, QString>{"/data/out", "/data/out/"},
                                        {"/data/out/", "/data/out/"}, {"/data/out//", "/data/out/"}, {"/", "/"}}) {
        dialog.Chosen = chosen;
        browse->click();
        EXPECT_EQ(dialog.edOutput->text(), shown) << chosen.toStdString();
    }
}

// The names the open file chooser lists in `folder`, once it has read it.
QStringList ListedNames(QFileDialog* chooser, const QString& folder, int expected)
{
    // The model belongs to Qt's own (non-native) file dialog; a native dialog would have none and
    // the test would fail here.
    auto* model = chooser->findChild<QFileSystemModel*>();
    EXPECT_NE(model, nullptr);
    if (!model)
        return {};
    const QModelIndex parent = model->index(folder);
    // The model reads the folder in the background, so this waits, up to qWaitFor's default
    // timeout, until at least `expected` rows are present.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(parent) >= expected; }));
    QStringList names;
    for (int row = 0; row < model->rowCount(parent); ++row)
        names << model->index(row, 0, parent).data().toString();
    // The sort is case-sensitive, so upper-case names come first: "B.EXE" sorts before "a.exe".
    names.sort();
    return names;
}

// Only the three names whose extension is exe in any case may be listed: "d.exe.txt" and a bare
// "exe" show that the match is on the extension, not on the letters anywhere in the name.
TEST_F(Dialogs, SetOutputFileChooserListsExeFilesInAnyCase)
{
    const QString folder = QString::fromStdString(Scratch / "downloads");
    ForceDirectories(folder.toStdString());
    for (const char* name : {"a.exe", "B.EXE", "c.Exe", "d.exe.txt", "notes.txt", "exe"})
        WriteTextFile(folder.toStdString() + "/" + name, "x");

    TfrmSetOutput dialog;
    dialog.show();
    TModalDriver driver;
    QStringList listed;
    QString filterShown;
    // The callback answers whether it handled the modal widget it was given; anything other than a
    // file dialog is left alone.
    driver.Then([&](QWidget* widget) {
        auto* chooser = qobject_cast<QFileDialog*>(widget);
        if (!chooser)
            return false;
        // Points the chooser at the prepared folder so the listing is of these six files.
        chooser->setDirectory(folder);
        listed = ListedNames(chooser, folder, 3);
        if (auto* combo = chooser->findChild<QComboBox*>("fileTypeCombo"))
            filterShown = combo->currentText();
        if (auto* name = chooser->findChild<QLineEdit*>("fileNameEdit")) {
            name->clear();
            // Typing the name and then accepting is what fills edExeFile with the folder plus
            // "/B.EXE".
            QTest::keyClicks(name, "B.EXE");
        }
        static_cast<QDialog*>(chooser)->accept();  // as the Open button does
        return true;
    });
    Find<QPushButton>(dialog, "Button1")->click();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(listed, QStringList({"B.EXE", "a.exe", "c.Exe"}));
    EXPECT_EQ(filterShown, "Exe File");
    EXPECT_EQ(dialog.edExeFile->text(), folder + "/B.EXE");

    // A second run that cancels, to show that a cancelled choice leaves the earlier one in place.
    driver.Then([](QWidget* widget) {
        auto* chooser = qobject_cast<QFileDialog*>(widget);
        if (chooser)
            chooser->reject();
        return chooser != nullptr;
    });
    Find<QPushButton>(dialog, "Button1")->click();
    EXPECT_EQ(dialog.edExeFile->text(), folder + "/B.EXE") << "a cancelled choice changes nothing";
    // gtest evaluates the streamed message only on failure, so front() is read only when the list
    // is not empty.
    EXPECT_TRUE(driver.Unexpected.empty()) << driver.Unexpected.front();
}

// The folder chooser starts at the output field without its trailing slash, and its result comes
// back with exactly one.
TEST_F(Dialogs, SetOutputFolderChooserStartsAtTheOutputFolder)
{
    const QString start = QString::fromStdString(Scratch / "start");
    const QString chosen = QString::fromStdString(Scratch / "chosen");
    ForceDirectories(start.toStdString());
    ForceDirectories(chosen.toStdString());

    TfrmSetOutput dialog;
    dialog.show();
    // Typed with the slash the dialog normally shows; the chooser is expected to start at `start`,
    // without it.
    dialog.edOutput->setText(start + "/");
    TModalDriver driver;
    QString title, startedAt;
    driver.Then([&](QWidget* widget) {
        auto* chooser = qobject_cast<QFileDialog*>(widget);
        if (!chooser)
            return false;
        title = chooser->windowTitle();
        startedAt = chooser->directory().absolutePath();
        chooser->setDirectory(chosen);
        static_cast<QDialog*>(chooser)->accept();  // as the Open or Choose button does
        return true;
    });
    Find<QPushButton>(dialog, "btnBrowser")->click();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(title, "Select destination folder.");
    EXPECT_EQ(startedAt, start);
    EXPECT_EQ(dialog.edOutput->text(), chosen + "/") << "exactly one final slash";
    EXPECT_TRUE(driver.Unexpected.empty());
}

// PresetExeFile fills the exe field and the matching proposed output for the first showing only.
TEST_F(Dialogs, SetOutputStartsWithTheFileTheProgramWasGiven)
{
    WriteTextFile(Scratch / "given.exe", "x");
    const QString given = QString::fromStdString(Scratch / "given.exe");
    TfrmSetOutput dialog;
    dialog.PresetExeFile(given);
    dialog.show();
    EXPECT_EQ(dialog.edExeFile->text(), given);
    EXPECT_EQ(dialog.edOutput->text(), ProposedOutput(given));
    Find<QPushButton>(dialog, "btnOK")->click();
    EXPECT_TRUE(dialog.Accepted);

    dialog.show();
    // The second show() comes after OK hid the dialog, and by then the preset is used up.
    EXPECT_TRUE(dialog.edExeFile->text().isEmpty()) << "only the first showing starts with the file";
    dialog.close();
}

// KeepFieldsOnNextShow keeps both fields exactly as typed, even an output of blanks, for the next
// showing only, and it does not carry Accepted over.
TEST_F(Dialogs, SetOutputKeepsTheFieldsWhenItComesBack)
{
    TfrmSetOutput dialog;
    dialog.show();
    dialog.edExeFile->setText("Downloads/typed.exe");
    dialog.edOutput->setText("  ");
    dialog.close();
    dialog.KeepFieldsOnNextShow();
    dialog.show();
    EXPECT_EQ(dialog.edExeFile->text(), "Downloads/typed.exe");
    EXPECT_EQ(dialog.edOutput->text(), "  ");
    EXPECT_FALSE(dialog.Accepted);
    dialog.close();
    dialog.show();
    EXPECT_TRUE(dialog.edExeFile->text().isEmpty()) << "kept for one showing only";
    dialog.close();
}

// UseExeFile replaces the output folder only while the field still holds the dialog's own
// proposal; once the user has typed a folder, a later call leaves it alone.
TEST_F(Dialogs, SetOutputOutputFolderFollowsOnlyItsOwnProposal)
{
    WriteTextFile(Scratch / "protected.exe", "x");
    const QString exe = QString::fromStdString(Scratch / "protected.exe");
    TfrmSetOutput dialog;
    dialog.show();
    // Captured before UseExeFile so the test can also check that the first showing proposes a
    // folder at all.
    const QString proposed = dialog.edOutput->text();
    dialog.UseExeFile(exe);
    EXPECT_EQ(dialog.edExeFile->text(), exe);
    EXPECT_EQ(dialog.edOutput->text(), ProposedOutput(exe));
    dialog.edOutput->setText("/data/mine/");
    dialog.UseExeFile(exe);
    EXPECT_EQ(dialog.edOutput->text(), "/data/mine/") << "a folder the user typed stays";
    dialog.close();
    EXPECT_FALSE(proposed.isEmpty());
}

// What a drop on the dialog does: one local file fills "Exe File"; anything
// else is refused and changes nothing.
TEST_F(Dialogs, SetOutputTakesADroppedFile)
{
    // The name with a space checks that the URL's encoding is undone before the path is written
    // into the field.
    WriteTextFile(Scratch / "protected file.exe", "x");
    WriteTextFile(Scratch / "other.exe", "x");
    const QString file = QString::fromStdString(Scratch / "protected file.exe");
    struct TRow {
        const char* Name;
        QList<QUrl> Urls;
        QString Filled;  // empty: refused
    };
    // Only a single URL that names an existing local file is accepted: a folder, a missing file, a
    // remote address, two files and a drop with no URL are all refused.
    const TRow rows[] = {
        {"one file", {QUrl::fromLocalFile(file)}, file},
        {"a folder", {QUrl::fromLocalFile(QString::fromStdString(Scratch.Path()))}, QString()},
        {"a missing file", {QUrl::fromLocalFile(QString::fromStdString(Scratch / "missing.exe"))}, QString()},
        {"a remote file", {QUrl("https://example.org/protected.exe")}, QString()},
        {"two files", {QUrl::fromLocalFile(file), QUrl::fromLocalFile(QString::fromStdString(Scratch / "other.exe"))},
         QString()},
        {"no address", {}, QString()},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TfrmSetOutput dialog;
        dialog.show();
        dialog.edExeFile->setText("before");
        QMimeData data;
        data.setUrls(row.Urls);
        // The row without URLs still carries text, so the refusal comes from the missing file
        // address and not from empty data.
        if (row.Urls.isEmpty())
            data.setText("just some text");
        // The point is the edit box's centre in dialog coordinates, but the events go to the
        // dialog, which must handle a drop that lands over the box.
        QWidget* target = dialog.edExeFile;  // dropped on the edit box itself
        const QPoint at = target->mapTo(&dialog, target->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &enter);
        // The drag is accepted at the enter stage exactly for the rows that fill the field, so the
        // desktop shows refusal before the drop.
        EXPECT_EQ(enter.isAccepted(), !row.Filled.isEmpty());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &drop);
        EXPECT_EQ(dialog.edExeFile->text(), row.Filled.isEmpty() ? QString("before") : row.Filled);
        EXPECT_FALSE(target->acceptDrops()) << "the edit box would paste the address as text";
        dialog.close();
    }
}

// The first argument is the program name; only the second is read, and any beyond it are ignored.
TEST_F(Dialogs, FileArgument)
{
    const QString here = QDir::currentPath();
    struct TRow {
        QStringList Arguments;
        QString Expected;
        bool Refused;  // the address is told over the first dialog
    };
    // Relative paths are resolved against the current folder and cleaned, so
    // "../x/../protected.exe" becomes the parent folder plus "/protected.exe"; "%20" in a file URL
    // becomes a space, and a "localhost" host is taken as local.
    const TRow rows[] = {
        {{"varnhold-extract"}, QString(), false},
        {{"varnhold-extract", ""}, QString(), false},
        {{"varnhold-extract", "/media/usb/protected.exe"}, "/media/usb/protected.exe", false},
        {{"varnhold-extract", "protected.exe"}, here + "/protected.exe", false},
        {{"varnhold-extract", "../x/../protected.exe"}, QDir::cleanPath(here + "/..") + "/protected.exe", false},
        {{"varnhold-extract", "file:///media/usb/my%20files/protected.exe"}, "/media/usb/my files/protected.exe",
         false},
        {{"varnhold-extract", "file://localhost/media/usb/protected.exe"}, "/media/usb/protected.exe", false},
        {{"varnhold-extract", "file://server/media/usb/protected.exe"}, QString(), true},
        {{"varnhold-extract", "https://example.org/protected.exe"}, QString(), true},
        {{"varnhold-extract", "/a.exe", "/b.exe"}, "/a.exe", false},
    };
    for (const TRow& row : rows) {
        EXPECT_EQ(ExeFileFromArguments(row.Arguments), row.Expected) << row.Arguments.join(' ').toStdString();
        // A refused argument (a file URL with another host, or a web address) yields no file and
        // is handed back unchanged so it can be reported; accepted or absent arguments give an
        // empty string.
        EXPECT_EQ(RefusedExeArgument(row.Arguments), row.Refused ? row.Arguments.at(1) : QString())
            << row.Arguments.join(' ').toStdString();
    }
}

// Empty, all-space and space-and-tab passwords are refused with a message box that the driver
// answers with OK; the prompt stays open and unaccepted.
TEST_F(Dialogs, PasswordRefusesOnlyABlankOne)
{
    TfrmPassword dialog;
    TModalDriver driver;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Enter password");
    auto* ok = Find<QPushButton>(dialog, "btnOK");
    for (const QString& blank : {QString(), QString("   "), QString(" \t ")}) {
        dialog.edPassword->setText(blank);
        driver.ThenMessage(QMessageBox::Ok);
        ok->click();
        EXPECT_FALSE(dialog.Accepted);
        EXPECT_TRUE(dialog.isVisible());
    }
    // One message per refused click, three in all, each with the same text and caption.
    EXPECT_EQ(driver.Messages, std::vector<std::string>(3, "Enter password"));
    EXPECT_EQ(driver.Captions, std::vector<std::string>(3, "Varnhold Configuration"));

    // A password with spaces around it is accepted and reaches the caller unchanged, spaces
    // included.
    dialog.edPassword->setText("  pass word  ");
    ok->click();
    EXPECT_TRUE(dialog.Accepted);
    EXPECT_EQ(dialog.edPassword->text(), "  pass word  ") << "the caller receives the blanks";
    EXPECT_TRUE(driver.Unexpected.empty());
}

// Overwrites the catalogue file set up by the fixture, so a message box shown afterwards takes its
// caption and button texts from the newly written catalogue.
TEST_F(Dialogs, MessageBoxesSpeakTheCataloguesLanguage)
{
    SaveResourceToFile("Lang_Italian", "FILE", g_sLangFile);
    TModalDriver driver;
    driver.ThenMessage(QMessageBox::Cancel);
    // ShowMessage returns the button the driver pressed, here Cancel.
    EXPECT_EQ(ShowMessage(nullptr, "?", QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel),
              QMessageBox::Cancel);
    EXPECT_EQ(driver.Captions, std::vector<std::string>{LangText("01000000")});
    // The driver records the texts of a box's buttons joined by "|".
    EXPECT_EQ(driver.Buttons, std::vector<std::string>{LangText("02000702") + "|" + LangText("02000710")});
    // The literal words are pinned as well, so the check cannot pass just because both sides read
    // the same wrong entry.
    EXPECT_EQ(driver.Buttons[0], "Conferma|Cancella");
}

// The check box switches the echo mode both ways without touching the text, and closing the dialog
// does not accept it.
TEST_F(Dialogs, PasswordShowToggle)
{
    TfrmPassword dialog;
    dialog.show();
    dialog.edPassword->setText("secret");
    EXPECT_EQ(dialog.edPassword->echoMode(), QLineEdit::Password);
    dialog.chkDisplayPassword->click();
    EXPECT_EQ(dialog.edPassword->echoMode(), QLineEdit::Normal);
    dialog.chkDisplayPassword->click();
    EXPECT_EQ(dialog.edPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.edPassword->text(), "secret");
    dialog.close();
    EXPECT_FALSE(dialog.Accepted);
}

// Every way the overwrite question can end, and the answer it gives.
struct TOverWriteEnd {
    // Either a button's object name or "frame close", which the test turns into a close event.
    const char* Way;  // a button's name, or "frame close"
    TOverwriteChoice Expected;
};

// Closing the window by its frame counts as Cancel, the same as btnCancel.
const TOverWriteEnd OVERWRITE_ENDS[] = {
    {"btnYes", ocYes},       {"btnNo", ocNo},         {"btnYesAll", ocYesAll},    {"btnNoAll", ocNoAll},
    {"btnRename", ocRename}, {"btnCancel", ocCancel}, {"frame close", ocCancel},
};

TEST_F(Dialogs, OverWriteAnswers)
{
    for (const TOverWriteEnd& row : OVERWRITE_ENDS) {
        SCOPED_TRACE(row.Way);
        TfrmOverWrite dialog;
        // Set beforehand so that a dialog that failed to set Choice would be caught by the
        // comparison.
        dialog.Choice = ocNoAll;  // left over: every showing starts afresh
        TModalDriver driver;
        driver.Then([&](QWidget* widget) {
            if (widget != &dialog)
                return false;
            if (std::string(row.Way) == "frame close") {
                // What the window manager's close box sends to the window.
                QCloseEvent close;
                // Sent to the QWindow rather than calling QWidget::close(), which is the route a
                // close from the window manager takes.
                QApplication::sendEvent(dialog.windowHandle(), &close);
            } else {
                Find<QPushButton>(dialog, row.Way)->click();
            }
            return true;
        });
        // exec() runs the modal loop; the driver's callback presses the button or sends the close
        // from inside it.
        dialog.exec();
        EXPECT_TRUE(driver.Done());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.Choice, row.Expected);
    }
}

TEST_F(Dialogs, OverWriteShowsSizesAndTimes)
{
    // 1234 bytes give the expected "1234 bytes" label; touch fixes the modification time the label
    // is compared with.
    WriteTextFile(Scratch / "exists.txt", std::string(1234, 'e'));
    ASSERT_EQ(RunProgram({"touch", "-d", "2021-06-15 14:39:57", Scratch / "exists.txt"}), 0);
    TfrmOverWrite dialog;
    dialog.ExistsFile = QString::fromStdString(Scratch / "exists.txt");
    // The new file does not exist, so its size shows as "0 bytes" next to a fixed placeholder
    // time.
    dialog.NewFile = QString::fromStdString(Scratch / "missing.txt");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Confirm File Replace");
    EXPECT_EQ(Find<QLabel>(dialog, "lblFile")->text(), dialog.ExistsFile);
    EXPECT_EQ(Find<QLabel>(dialog, "lblExistsFile_Size")->text(), "1234 bytes");
    EXPECT_EQ(Find<QLabel>(dialog, "lblExistsFile_Time")->text(), "modified on: 2021-06-15 14:39:56");
    EXPECT_EQ(Find<QLabel>(dialog, "lblNewFile_Size")->text(), "0 bytes");
    EXPECT_EQ(Find<QLabel>(dialog, "lblNewFile_Time")->text(), "modified on: 1899-12-30 00:00:00");
    EXPECT_FALSE(Find<QLabel>(dialog, "imgExists")->pixmap().isNull());
    dialog.close();
}

// A name from the archive is shown as written: its control characters
// written out, and markup in it as plain text, in the question and in a
// message box alike.
TEST_F(Dialogs, NamesAreShownAsWrittenNeverAsMarkupOrControls)
{
    // The name mixes HTML tags, a terminal escape sequence and a CR LF pair; `shown` is how the
    // dialog is expected to print it, with each control character written out as a backslash
    // escape.
    const std::string name = "<b>bold</b>\x1b[2J\r\n<img src=x>.txt";
    const QString shown = QString::fromStdString("<b>bold</b>\\x1b[2J\\r\\n<img src=x>.txt");
    const std::string exists = Scratch / name;
    WriteTextFile(exists, "mine");
    TfrmOverWrite dialog;
    dialog.ExistsFile = QString::fromStdString(exists);
    dialog.NewFile = QString::fromStdString(Scratch / "missing.txt");
    dialog.show();
    const QLabel* file = Find<QLabel>(dialog, "lblFile");
    // Only the end is compared because the label shows the whole path, which starts with the
    // scratch folder.
    EXPECT_TRUE(file->text().endsWith(shown)) << file->text().toStdString();
    EXPECT_EQ(file->textFormat(), Qt::PlainText);
    // The size is still read from the file under its real name, not from the escaped text.
    EXPECT_EQ(Find<QLabel>(dialog, "lblExistsFile_Size")->text(), "4 bytes") << "the file is read by its real name";
    dialog.close();

    // Message boxes get the same treatment: the raw name is passed in and must not be read as
    // markup.
    const auto box = MakeMessage(nullptr, QString::fromStdString(name), QMessageBox::Warning);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
}

TEST_F(Dialogs, FileSizeBeyondFourGiB)
{
    const std::string big = Scratch / "big.bin";
    WriteTextFile(big, "");
    // 5,000,000,000 is above 4,294,967,296, so a size held in 32 bits would come out wrong.
    ASSERT_EQ(truncate(big.c_str(), 5000000000LL), 0);  // sparse: no disk needed
    EXPECT_EQ(FileSizeOf(QString::fromStdString(big)), 5000000000LL);
}

// A path too long for the screen is shortened in the middle: every button of
// the question stays on the screen, and the whole path is in the tooltip.
TEST_F(Dialogs, OverWriteFitsTheScreen)
{
    // Adds folder segments until the path reaches 260 characters or more, about 270 once the file
    // name is added.
    std::string longFolder = Scratch.Path();
    while (longFolder.size() < 260)
        longFolder += "Projekte Archiv 2026/";
    ForceDirectories(longFolder);
    WriteTextFile(longFolder + "report.txt", "mine");
    WriteTextFile(Scratch / "new.txt", "new");
    struct TRow {
        const char* Name;
        QString ExistsFile;
        bool Shortened;
    };
    const TRow rows[] = {
        {"a short path", QString::fromStdString(Scratch / "new.txt"), false},
        {"a path of about 270 characters", QString::fromStdString(longFolder + "report.txt"), true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TfrmOverWrite dialog;
        dialog.ExistsFile = row.ExistsFile;
        dialog.NewFile = QString::fromStdString(Scratch / "new.txt");
        dialog.show();
        // The frame and every button must fit in the screen's available area, the area left over
        // by panels and docks.
        const QRect screen = dialog.screen()->availableGeometry();
        EXPECT_LE(dialog.frameGeometry().width(), screen.width());
        EXPECT_LE(dialog.frameGeometry().height(), screen.height());
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                << button->objectName().toStdString() << " is off the screen";
        auto* file = Find<QLabel>(dialog, "lblFile");
        // The label differs from the full path exactly when it was shortened; the tooltip then
        // carries the full path and is otherwise empty.
        EXPECT_EQ(file->text() != row.ExistsFile, row.Shortened) << file->text().toStdString();
        EXPECT_EQ(file->toolTip(), row.Shortened ? row.ExistsFile : QString());
        // A screen reader always gets the full path, shortened or not.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(file)->text(QAccessible::Name), row.ExistsFile);
        if (row.Shortened) {
            // The shortening is in the middle: the first ten characters and the file name both
            // survive.
            EXPECT_TRUE(file->text().startsWith(row.ExistsFile.left(10))) << "the start of the path stays";
            EXPECT_TRUE(file->text().endsWith("report.txt")) << "the file's name stays";
        }
        dialog.close();
    }
}

// What a screen reader reads for the controls that show no words of their own.
TEST_F(Dialogs, AccessibleNames)
{
    // The set-output dialog is shown so its accessible interfaces reflect a live window.
    TfrmSetOutput setOutput;
    setOutput.show();
    TfrmPassword password;
    TfrmMain main(&setOutput, &password);
    // Setting the percentage twice checks that the progress bar's accessible name follows the
    // latest text, "42%", and not the first.
    main.SetText(TMainText::mtPercent, "0%");
    main.SetText(TMainText::mtPercent, "42%");  // kept current
    struct TRow {
        QObject* Object;
        QString Name;
        QAccessible::Role Role;
    };
    // Buttons with no words of their own, such as Button1 and btnBrowser, must still have names a
    // screen reader can read.
    const TRow rows[] = {
        {setOutput.edExeFile, "Exe File:", QAccessible::EditableText},
        {Find<QPushButton>(setOutput, "Button1"), "Exe File", QAccessible::Button},
        {Find<QPushButton>(setOutput, "btnBrowser"), "Select destination folder.", QAccessible::Button},
        {Find<QWidget>(main, "pbTotal"), "42%", QAccessible::ProgressBar},
        {&main, main.windowTitle(), QAccessible::Window},
        {&setOutput, "Extract", QAccessible::Dialog},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Object->objectName().toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(row.Object);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), row.Name);
        EXPECT_EQ(accessible->role(), row.Role);
    }
    setOutput.close();
}

// The focused button of each window is framed from the moment it opens, not
// only after the first Tab.
TEST_F(Dialogs, FocusIsSeenFromTheStart)
{
    // Each row names a button that takes the focus when its window opens, and a second button to
    // move the focus to.
    struct TRow {
        const char* Window;
        const char* Focused;
        const char* Next;
    };
    const TRow rows[] = {
        {"SetOutput", "btnOK", "btnCancel"},
        {"OverWrite", "btnYes", "btnYesAll"},
        {"Main", "btnHide", "btnPause"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Window);
        TfrmSetOutput setOutput;
        TfrmPassword password;
        TfrmOverWrite overwrite;
        TfrmMain main(&setOutput, &password);
        QWidget* window = &main;
        if (std::string(row.Window) == "SetOutput")
            window = &setOutput;
        else if (std::string(row.Window) == "OverWrite")
            window = &overwrite;
        // The main window is opened through ShowWindowSeen rather than show().
        if (window == &main)
            main.ShowWindowSeen();
        else
            window->show();
        window->activateWindow();
        // Waits for the window to be active, since a button in an inactive window would not draw
        // its focus either way.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto* button = Find<QPushButton>(*window, row.Focused);
        button->setFocus();  // as the window's first focus
        ASSERT_TRUE(button->hasFocus());
        // Grabbing the same button with and without focus shows whether the focus frame is drawn;
        // equal images mean it is not.
        const QImage focused = button->grab().toImage();
        Find<QPushButton>(*window, row.Next)->setFocus();
        ASSERT_FALSE(button->hasFocus());
        const QImage unfocused = button->grab().toImage();
        EXPECT_NE(focused, unfocused) << "the focus does not show";
        window->hide();
    }
}

// The file-open dialog starts beside the executable already named, else at
// home: never wherever the program happened to be started from.
TEST_F(Dialogs, SetOutputFileChooserStartsBesideTheNamedFile)
{
    // The chooser starts in the folder of the named file when that folder exists, even if the file
    // itself does not yet exist; otherwise it starts at home.
    const QString downloads = QString::fromStdString(Scratch / "downloads");
    ForceDirectories(downloads.toStdString());
    WriteTextFile(downloads.toStdString() + "/protected.exe", "x");
    struct TRow {
        QString Field;
        QString StartsAt;
    };
    const TRow rows[] = {
        {downloads + "/protected.exe", downloads},
        {downloads + "/not-yet-there.exe", downloads},
        {QString(), QDir::homePath()},
        {QString::fromStdString(Scratch / "missing/protected.exe"), QDir::homePath()},
        {"protected.exe", QDir::homePath()},
    };
    const QString before = QDir::currentPath();
    // The current folder is moved to the scratch folder so a chooser that started at the current
    // folder would show up as a mismatch.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(Scratch.Path())));
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Field.toStdString());
        TfrmSetOutput dialog;
        dialog.show();
        dialog.edExeFile->setText(row.Field);
        TModalDriver driver;
        QString startedAt;
        driver.Then([&](QWidget* widget) {
            auto* chooser = qobject_cast<QFileDialog*>(widget);
            if (!chooser)
                return false;
            startedAt = chooser->directory().absolutePath();
            chooser->reject();
            return true;
        });
        Find<QPushButton>(dialog, "Button1")->click();
        EXPECT_TRUE(driver.Done());
        // Both sides go through absolutePath so they are compared in the same form.
        EXPECT_EQ(startedAt, QDir(row.StartsAt).absolutePath());
        // Cancelling the chooser leaves the field as it was typed.
        EXPECT_EQ(dialog.edExeFile->text(), row.Field);
        dialog.close();
    }
    // Restores the current folder for the tests that run after this one.
    QDir::setCurrent(before);
}

}  // namespace
