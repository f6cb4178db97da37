/*
 * Checks with Qt Test how the windows read, apply and write back the options file, the search
 * history file and the remembered folder file. Each slot gets a new temporary folder from init,
 * opens the windows over it with start, and restart closes the main form, destroys every window
 * and opens them again, so state carries over only through the files the close wrote. The
 * data-driven slots feed raw file bytes and compare the boxes, the list and the pause. Messages
 * and file dialogs are read back through MessageBox::shown and FileDialog::lastShown rather than
 * answered by hand.
 */
#include "core/settings/Settings.h"
#include "gui/windows/ApplicationEvents.h"
#include "gui/windows/Windows.h"
#include "support/GuiTestMain.h"
#include "support/TestFiles.h"
#include "support/WindowStart.h"

using namespace Qt::StringLiterals;

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolTip>
#include <cerrno>

// Each test starts the windows anew over a folder standing in for the
// program's own, as a restart would.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void optionsFile_data();
    void optionsFile();
    void historyFile_data();
    void historyFile();
    void firstStartAndClose();
    void roundTripsThroughRestarts();
    void okAndCancel();
    void optionsDialogHandsBackItsChoices();
    void outOfRangeBandwidth();
    void clearedHistoryGivesAnEmptyFile();
    void unwritableFileAtClose();
    void dialogsStartInTheFolderLastUsed();

private:
    // QVERIFY records a failure and returns only from this helper, so the calling slot goes on
    // after a failed open.
    void start() { QVERIFY(WindowStart::open(windows, form, dir->path())); }
    // The close must be accepted, and destroying all windows before start means the next start
    // sees nothing but what that close wrote into dir.
    void restart()
    {
        QVERIFY(form->close());
        windows.reset();
        start();
    }
    // Names are relative to the temporary folder.
    void writeFile(const char* name, const QByteArray& bytes)
    {
        QVERIFY(TestFiles::write(dir->filePath(QString::fromLatin1(name)), bytes));
    }
    QByteArray fileBytes(const char* name)
    {
        return TestFiles::read(dir->filePath(QString::fromLatin1(name)));
    }
    QCheckBox* mainBox(const char* name)
    {
        return form->findChild<QCheckBox*>(QString::fromLatin1(name));
    }
    // Reads the main window's list in order, keeping duplicates and empty items; this expects
    // ComboBox1 to exist on form.
    QStringList history()
    {
        QStringList items;
        auto* box = form->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        return items;
    }

    // Owns the folder that stands in for the program's own; a new one is made for each test.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Windows> windows;
    // Filled in by WindowStart::open together with windows and never deleted here.
    TForm1* form = nullptr;
};

void TestSettings::init()
{
    // Messages recorded by an earlier test would otherwise count against this one.
    MessageBox::clearShown();
    dir = std::make_unique<QTemporaryDir>();
}

void TestSettings::cleanup()
{
    // The windows are destroyed first, while the folder they were opened over still exists.
    windows.reset();
    dir.reset();
}

void TestSettings::optionsFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("autoSkip");
    QTest::addColumn<bool>("hints");
    QTest::addColumn<int>("bandwidth");
    QTest::newRow("missing") << QByteArray("<none>") << true << true << 0;
    QTest::newRow("empty") << QByteArray() << true << true << 0;
    // Only the exact first line "manuSkip" turns AutoSkip off, only the exact second line "false"
    // turns hints off, and a third line from 0 to 3 picks that list entry.
    QTest::newRow("all off, Medium")
        << QByteArray("manuSkip\r\nfalse\r\n2\r\n") << false << false << 2;
    QTest::newRow("LF only, no last break")
        << QByteArray("manuSkip\nfalse\n3") << false << false << 3;
    QTest::newRow("only the first line") << QByteArray("manuSkip") << false << true << 0;
    // The third line is still read when the first two don't match, so "1" picks entry 1 here.
    QTest::newRow("other capitals count as on")
        << QByteArray("MANUSKIP\r\nFalse\r\n1\r\n") << true << true << 1;
    QTest::newRow("trailing blank counts as on")
        << QByteArray("manuSkip \r\nfalse \r\n") << true << true << 0;
    // An integer outside 0 to 3 is kept as -1 rather than clamped, while text that isn't an
    // integer leaves the default 0.
    QTest::newRow("third line outside 0 to 3")
        << QByteArray("autoSkip\r\ntrue\r\n7\r\n") << true << true << -1;
    QTest::newRow("negative") << QByteArray("autoSkip\r\ntrue\r\n-1\r\n") << true << true << -1;
    QTest::newRow("signed in range")
        << QByteArray("autoSkip\r\ntrue\r\n+1\r\n") << true << true << 1;
    QTest::newRow("not an integer keeps [Auto]")
        << QByteArray("autoSkip\r\ntrue\r\nfast\r\n") << true << true << 0;
    // With CR alone there is no line break, so the whole text is one first line that matches
    // nothing and every default stays.
    QTest::newRow("CR-only ends make one line")
        << QByteArray("manuSkip\rfalse\r2\r") << true << true << 0;
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01\r\n\x80\x81", 8) << true << true << 0;
    QTest::newRow("lines after the third ignored")
        << QByteArray("manuSkip\r\nfalse\r\n3\r\nmore\r\n0\r\n") << false << false << 3;
}

void TestSettings::optionsFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, autoSkip);
    QFETCH(bool, hints);
    QFETCH(int, bandwidth);
    // Compared against the marker, not against empty, because the "empty" row must still write a
    // zero-byte file.
    if (content != "<none>")
        writeFile(Settings::optionsFileName, content);
    start();
    QCOMPARE(mainBox("AutoSkip")->isChecked(), autoSkip);
    QCOMPARE(mainBox("JvCheckBox1")->isChecked(), hints);
    QCOMPARE(ApplicationEvents::showsHints(form), hints);
    // The dialog's boxes must agree with the main window's after the file is read.
    QCOMPARE(windows->form7.AutoSkip->isChecked(), autoSkip);
    QCOMPARE(windows->form7.JvCheckBox1->isChecked(), hints);
    QCOMPARE(windows->form7.ComboBox1->currentIndex(), bandwidth);
    // The pause starts at 1000 ms whatever bandwidth the file holds; the stored entry only changes
    // it through BitBtn6Click, as roundTripsThroughRestarts shows.
    QCOMPARE(form->pause(), 1000u);
    // The buffer the file went through is left empty.
    QVERIFY(windows->form9.lines().isEmpty());
}

// Unlike the options file, lines here are taken verbatim, untrimmed and with repeats and blanks
// kept.
void TestSettings::historyFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("missing") << QByteArray("<none>") << QStringList{};
    QTest::newRow("repeats and empty lines kept")
        << QByteArray("car\r\n\r\ncar\r\n  tea \r\n")
        << QStringList{QStringLiteral("car"), QStringLiteral(""), QStringLiteral("car"),
                       QStringLiteral("  tea ")};
    // CR alone, LF alone and a missing last break each end an item here.
    QTest::newRow("CR and LF ends")
        << QByteArray("a\rb\nc")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The explicit length keeps the NUL in the bytes; nothing after it reaches the list.
    QTest::newRow("NUL ends the text")
        << QByteArray("a\r\nb\0c\r\n", 8) << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9\r\n")
                           << QStringList{QString::fromUtf8("café")};
    QByteArray huge;
    // Builds lines "term 0" to "term 19999", each with CRLF, so the expected list is left empty
    // and the slot checks it by count instead.
    for (int i = 0; i < 20000; ++i)
        huge += "term " + QByteArray::number(i) + "\r\n";
    QTest::newRow("huge") << huge << QStringList{};
}

void TestSettings::historyFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, items);
    if (content != "<none>")
        writeFile(Settings::historyFileName, content);
    start();
    // For the huge row the count and last item show that no line was dropped.
    if (QByteArray(QTest::currentDataTag()) == "huge") {
        QCOMPARE(history().size(), 20000);
        QCOMPARE(history().last(), QStringLiteral("term 19999"));
    } else {
        QCOMPARE(history(), items);
    }
    QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText(), QString());
    // Focus can arrive only after events are processed, so QTRY_COMPARE polls until it matches or
    // times out.
    QTRY_COMPARE(form->focusWidget(), form->findChild<QComboBox*>(QStringLiteral("ComboBox1")));
}

void TestSettings::firstStartAndClose()
{
    start();
    // With no files both boxes start checked and the list shows [Auto].
    QVERIFY(mainBox("AutoSkip")->isChecked());
    QVERIFY(mainBox("JvCheckBox1")->isChecked());
    QCOMPARE(windows->form7.ComboBox1->currentText(), QStringLiteral("[Auto]"));
    QCOMPARE(windows->form7.windowTitle(),
             QStringLiteral("Orvelle Keyword Pelikard - Program Properties"));
    QStringList entries;
    for (int i = 0; i < windows->form7.ComboBox1->count(); ++i)
        entries.append(windows->form7.ComboBox1->itemText(i));
    QCOMPARE(entries, (QStringList{QStringLiteral("[Auto]"), QStringLiteral("Low Bandwidth"),
                                   QStringLiteral("Medium"), QStringLiteral("Unlimited")}));
    QVERIFY(!windows->form7.ComboBox1->isEditable());
    // The duplicate is added on purpose: the history file keeps it.
    form->findChild<QComboBox*>(QStringLiteral("ComboBox1"))
        ->addItems({QStringLiteral("garden tools"), QStringLiteral("garden tools")});
    form->findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
    QVERIFY(!form->isVisible());
    // Exit1 writes the options as three CRLF lines: the AutoSkip word, the hints word, then the
    // list index.
    QCOMPARE(fileBytes(Settings::optionsFileName), QByteArray("autoSkip\r\ntrue\r\n0\r\n"));
    QCOMPARE(fileBytes(Settings::historyFileName), QByteArray("garden tools\r\ngarden tools\r\n"));
}

void TestSettings::roundTripsThroughRestarts()
{
    writeFile(Settings::optionsFileName, "manuSkip\r\nfalse\r\n2\r\n");
    start();
    // Medium is stored, yet the pause starts at 1000 ms.
    QCOMPARE(form->pause(), 1000u);
    QVERIFY(!ApplicationEvents::showsHints(form));
    // OK without a change still applies the entry shown: Medium is 3000 ms.
    windows->form7.BitBtn6Click();
    QCOMPARE(form->pause(), 3000u);
    restart();
    QVERIFY(!mainBox("AutoSkip")->isChecked());
    QCOMPARE(windows->form7.ComboBox1->currentIndex(), 2);
    // After the restart the pause is 1000 ms again and the file is unchanged, so the pause itself
    // is never written.
    QCOMPARE(form->pause(), 1000u);
    QCOMPARE(fileBytes(Settings::optionsFileName), QByteArray("manuSkip\r\nfalse\r\n2\r\n"));
}

void TestSettings::okAndCancel()
{
    start();
    TForm7& dialog = windows->form7;
    // Switching the main window's box copies into the dialog, and hints follow at once.
    mainBox("JvCheckBox1")->setChecked(false);
    // Copying goes one way only: the dialog's boxes changed below do not reach the main window.
    QVERIFY(!dialog.JvCheckBox1->isChecked());
    QVERIFY(!ApplicationEvents::showsHints(form));
    // The progress window shows its hints whatever the main window's switch says.
    QVERIFY(ApplicationEvents::showsHints(&windows->form2));
    mainBox("JvCheckBox1")->setChecked(true);

    // Cancel keeps the dialog's states apart from the main window's ...
    dialog.JvCheckBox1->setChecked(false);
    dialog.AutoSkip->setChecked(false);
    dialog.ComboBox1->setCurrentIndex(3);
    form->findChild<QAction*>(QStringLiteral("Options1"))->trigger();
    dialog.BitBtn1Click();
    QVERIFY(mainBox("JvCheckBox1")->isChecked());
    QVERIFY(mainBox("AutoSkip")->isChecked());
    QVERIFY(ApplicationEvents::showsHints(form));
    QCOMPARE(form->pause(), 1000u);
    // Cancelling leaves the dialog's own states as they were set, not reset to the main window's.
    QVERIFY(!dialog.JvCheckBox1->isChecked());
    // ... and they are what the close saves.
    restart();
    // The close saved the dialog's unchecked boxes, so the main window comes back with them
    // unchecked.
    QVERIFY(!mainBox("JvCheckBox1")->isChecked());
    QVERIFY(!mainBox("AutoSkip")->isChecked());

    // OK brings the dialog's states over; Unlimited is 1 ms, not 0.
    windows->form7.JvCheckBox1->setChecked(true);
    windows->form7.ComboBox1->setCurrentIndex(3);
    windows->form7.BitBtn6Click();
    QVERIFY(mainBox("JvCheckBox1")->isChecked());
    QVERIFY(ApplicationEvents::showsHints(form));
    QCOMPARE(form->pause(), 1u);
    windows->form7.ComboBox1->setCurrentIndex(0);
    windows->form7.BitBtn6Click();
    // Index 0, [Auto], gives 1000 ms, the same as at start.
    QCOMPARE(form->pause(), 1000u);
    // The dialog itself shows no hints even though hints are on.
    QVERIFY(!ApplicationEvents::showsHints(&windows->form7));
}

void TestSettings::optionsDialogHandsBackItsChoices()
{
    // A dialog of its own, outside the windows, so only its signal is seen.
    TForm7 dialog;
    QList<Preferences> chosen;
    connect(&dialog, &TForm7::preferencesChosen, this,
            [&](const Preferences& preferences) { chosen.append(preferences); });
    const Preferences shown{false, false, 2};
    dialog.setPreferences(shown);
    QCOMPARE(dialog.preferences(), shown);
    dialog.BitBtn1Click();
    // BitBtn1Click emits nothing.
    QVERIFY(chosen.isEmpty());
    dialog.AutoSkip->setChecked(true);
    dialog.BitBtn6Click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Only the second value followed the AutoSkip box, so {false, false, 2} comes back as {false,
    // true, 2}.
    QCOMPARE(chosen, (QList<Preferences>{{false, true, 2}}));
    // A stored number outside the list shows no entry and comes back as such.
    dialog.setPreferences({true, true, -1});
    QCOMPARE(dialog.ComboBox1->currentIndex(), -1);
    dialog.BitBtn6Click();
    QCOMPARE(chosen.last().bandwidthIndex, -1);
}

void TestSettings::outOfRangeBandwidth()
{
    writeFile(Settings::optionsFileName, "autoSkip\r\ntrue\r\n7\r\n");
    start();
    // 7 falls outside the four entries, so nothing is selected.
    QCOMPARE(windows->form7.ComboBox1->currentIndex(), -1);
    form->setPauseMs(1234);
    windows->form7.BitBtn6Click();
    // OK with no entry selected leaves the pause at whatever was set before, here 1234 ms.
    QCOMPARE(form->pause(), 1234u);
    restart();
    // The stored 7 is not kept: the close writes the -1 the list held.
    QCOMPARE(fileBytes(Settings::optionsFileName), QByteArray("autoSkip\r\ntrue\r\n-1\r\n"));
    QCOMPARE(windows->form7.ComboBox1->currentIndex(), -1);
}

void TestSettings::clearedHistoryGivesAnEmptyFile()
{
    writeFile(Settings::historyFileName, "a\r\nb\r\n");
    start();
    form->findChild<QAction*>(QStringLiteral("ClearSearchTermList1"))->trigger();
    QVERIFY(form->close());
    // Clearing the list then closing leaves the history file present with zero bytes.
    QCOMPARE(fileBytes(Settings::historyFileName), QByteArray());
}

void TestSettings::unwritableFileAtClose()
{
    // A folder where the options file should be cannot be replaced by a file.
    QVERIFY(QDir(dir->path()).mkdir(QString::fromLatin1(Settings::optionsFileName)));
    start();
    form->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->addItem(QStringLiteral("kept"));
    QVERIFY(form->close());
    // A failed write does not stop the close.
    QVERIFY(!form->isVisible());
    // Exactly one message, naming the options file and the system's error text, and not the
    // history file.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(
        MessageBox::shown().first().text.contains(QString::fromLatin1(Settings::optionsFileName)));
    QVERIFY(MessageBox::shown().first().text.contains(qt_error_string(EISDIR)));
    QVERIFY(
        !MessageBox::shown().first().text.contains(QString::fromLatin1(Settings::historyFileName)));
    // The history file is still written after the options write fails.
    QCOMPARE(fileBytes(Settings::historyFileName), QByteArray("kept\r\n"));
    MessageBox::clearShown();
}

// The Documents folder, or home on a system without one.
static QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A Documents path that is set but isn't an existing folder also falls back to home.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void TestSettings::dialogsStartInTheFolderLastUsed()
{
    QTemporaryDir files;
    QVERIFY(QDir(files.path()).mkpath(u"later"_s));
    const QString later = QDir(files.path()).filePath(u"later"_s);
    start();
    QAction* save = form->findChild<QAction*>(u"SaveAll1"_s);
    QAction* load = form->findChild<QAction*>(u"LoadPreviouslySavedResults1"_s);
    QAction* filtered = form->findChild<QAction*>(u"SaveFilteredResultsasRawTextFile1"_s);

    // The first time: Documents, each dialog with the name it always offered.
    FileDialog::setNextFileName(QString());
    save->trigger();
    QCOMPARE(FileDialog::lastShownFolder(), documentsFolder());
    // Each dialog offers its own default name: "keywords" here, "keyword_report" for the filtered
    // save and none for loading.
    QCOMPARE(FileDialog::lastShown().fileName, u"keywords"_s);

    // A file chosen in one dialog moves every dialog there.
    FileDialog::setNextFileName(QDir(files.path()).filePath(u"saved"_s));
    save->trigger();
    // The chosen name "saved" is written as "saved.okr", and its folder becomes the start for
    // every other dialog.
    QVERIFY(QFile::exists(QDir(files.path()).filePath(u"saved.okr"_s)));
    FileDialog::setNextFileName(QString());
    filtered->trigger();
    QCOMPARE(FileDialog::lastShownFolder(), files.path());
    QCOMPARE(FileDialog::lastShown().fileName, u"keyword_report"_s);
    FileDialog::setNextFileName(QString());
    load->trigger();
    QCOMPARE(FileDialog::lastShownFolder(), files.path());
    QCOMPARE(FileDialog::lastShown().fileName, QString());

    // Kept across a restart in a file of its own; the options file keeps its three lines.
    restart();
    // The folder is written as UTF-8 followed by CRLF into okw_folder.cfg, while the options file
    // keeps its three lines unchanged.
    QCOMPARE(fileBytes("okw_folder.cfg"), files.path().toUtf8() + "\r\n");
    QCOMPARE(fileBytes("okw_options.cfg"), QByteArray("autoSkip\r\ntrue\r\n0\r\n"));
    FileDialog::setNextFileName(QString());
    form->findChild<QAction*>(u"LoadPreviouslySavedResults1"_s)->trigger();
    QCOMPARE(FileDialog::lastShownFolder(), files.path());

    // The folder of a file opened counts as well.
    const QString in = QDir(later).filePath(u"in.okr"_s);
    QVERIFY(TestFiles::write(in, "1=a\r\n"));
    FileDialog::setNextFileName(in);
    // Opening "in.okr" moves the remembered folder to "later", and the next restart starts there.
    form->findChild<QAction*>(u"LoadPreviouslySavedResults1"_s)->trigger();
    restart();
    FileDialog::setNextFileName(QString());
    form->findChild<QAction*>(u"SaveAll1"_s)->trigger();
    QCOMPARE(FileDialog::lastShownFolder(), later);

    // A remembered folder that is gone: Documents again.
    QVERIFY(QDir(later).removeRecursively());
    restart();
    FileDialog::setNextFileName(QString());
    form->findChild<QAction*>(u"SaveAll1"_s)->trigger();
    QCOMPARE(FileDialog::lastShownFolder(), documentsFolder());
    // A vanished folder falls back silently, with no message.
    QCOMPARE(MessageBox::shown().size(), 0);
}

// TestSettings declares Q_OBJECT inside this .cpp, so the moc output must be included after it.
PELIKARD_GUI_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
