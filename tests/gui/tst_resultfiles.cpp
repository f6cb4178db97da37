/*
 * Drives the main form's result commands end to end (saving, loading, filtered reports, clipboard
 * copies, and workbook, CSV and TSV exports) through its menu actions, buttons and click handlers,
 * then checks the grid, the lists, the bytes on disk and the messages shown. FileDialog answers
 * from a queued name or choice and records the options it last showed, and MessageBox records
 * every message it showed. Each test gets a fresh temporary folder and a fresh Windows set from
 * init, and cleanup drops the windows before the folder. A queued empty name stands for a
 * cancelled dialog, as the cancel test relies on.
 */
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/RawFile.h"
#include "core/results/TextList.h"
#include "gui/windows/Windows.h"
#include "support/GuiTestMain.h"
#include "support/TestFiles.h"
#include "support/WorkbookParts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>

class TestResultFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saveResultsWritesEveryPhraseAsRead();
    void saveDialogs_data();
    void saveDialogs();
    void cancelledDialogsChangeNothingElse();
    void loadResults_data();
    void loadResults();
    void loadFailureKeepsEverything();
    void saveFailureIsReported();
    void filteredSaves();
    void copyResults();
    void copyWordsOnly();
    void emptyGridLeavesTheClipboard();
    void workbookExport();
    void workbookExportFailures_data();
    void workbookExportFailures();
    void excelFriendlyCsv();
    void realDialogCarriesItsBox();

private:
    // Reads a file from this test's temporary folder, so names here are always relative to it.
    QByteArray fileBytes(const QString& name) { return TestFiles::read(dir->filePath(name)); }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QVERIFY(TestFiles::write(dir->filePath(name), bytes));
    }
    // Sets the phrase list and the weight list separately; they pair by position, so both lists
    // need the same length.
    void fill(const QStringList& phrases, const QStringList& weights)
    {
        form->phraseList().setPhrases(phrases);
        form->weightList().setLines(weights);
    }
    // Finds a menu action by its object name on the main form.
    QAction* item(const char* name) { return form->findChild<QAction*>(QString::fromLatin1(name)); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Windows> windows;
    TForm1* form = nullptr;
};

void TestResultFiles::init()
{
    // Messages left over from an earlier test would otherwise be counted by this one's size
    // checks.
    MessageBox::clearShown();
    dir = std::make_unique<QTemporaryDir>();
    windows = std::make_unique<Windows>();
    form = &windows->form1;
    form->show();
}

void TestResultFiles::cleanup()
{
    // The windows go first, so the form is gone before its folder is removed.
    windows.reset();
    dir.reset();
}

void TestResultFiles::saveResultsWritesEveryPhraseAsRead()
{
    // The grid after finishing keeps only 9=a and 5=b, weight first, while the save below still
    // writes B, so the grid and the saved file come from different sources.
    fill({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B")},
         {QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("7")});
    form->finishingSequence();
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{QStringLiteral("9=a"), QStringLiteral("5=b")}));
    // Added after the grid was built, so "late" reaching the file shows the save reads the phrase
    // and weight lists, in their own order, rather than the grid.
    form->phraseList().append(QStringLiteral("late"));
    form->weightList().append(QStringLiteral("1"));
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("all")));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("dxButton2")), Qt::LeftButton);
    QCOMPARE(fileBytes(QStringLiteral("all.okr")), QByteArray("5=b\r\n9=a\r\n7=B\r\n1=late\r\n"));
    // The grid shows what was saved; Restore brings the sorted list back.
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{QStringLiteral("5=b"), QStringLiteral("9=a"), QStringLiteral("7=B"),
                          QStringLiteral("1=late")}));
    form->BitBtn15Click();
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{QStringLiteral("9=a"), QStringLiteral("5=b")}));

    // With both lists empty the save still writes a file, of zero bytes.
    fill({}, {});
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("empty.txt")));
    item("SaveAll1")->trigger();
    QCOMPARE(fileBytes(QStringLiteral("empty.txt")), QByteArray());
}

void TestResultFiles::saveDialogs_data()
{
    // Each row gives the action, then the dialog title, default name, default suffix and first
    // filter it should offer; the load row offers no title, name or suffix.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("firstFilter");
    QTest::newRow("Save Results") << "SaveAll1"
                                  << "Save Keyword List \"As-Is\" (raw text file)"
                                  << "keywords"
                                  << "okr"
                                  << "Orvelle Keyword Pelikard Files (*.okr)";
    QTest::newRow("filtered result") << "SaveFilteredResultsasRawTextFile1"
                                     << "Generate Text-File Report"
                                     << "keyword_report"
                                     << "txt"
                                     << "Text Files (*.txt)";
    QTest::newRow("filtered words") << "SaveFilteredWORDSONLYasRawText1"
                                    << "Generate Text-File Report"
                                    << "keyword_report"
                                    << "txt"
                                    << "Text Files (*.txt)";
    QTest::newRow("Load Results") << "LoadPreviouslySavedResults1"
                                  << ""
                                  << ""
                                  << ""
                                  << "Orvelle Keyword Pelikard Files (*.okr)";
}

void TestResultFiles::saveDialogs()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QString, offered);
    QFETCH(QString, suffix);
    QFETCH(QString, firstFilter);
    form->resultsGrid().setLines({QStringLiteral("1=a")});
    writeFile(QStringLiteral("in.okr"), QByteArrayLiteral("1=a\r\n"));
    // Load needs an existing file to pick, so it gets in.okr; the saves get a bare name to test
    // the suffix.
    const bool load = command.startsWith(QStringLiteral("Load"));
    FileDialog::setNextFileName(
        dir->filePath(load ? QStringLiteral("in.okr") : QStringLiteral("typed")));
    item(qPrintable(command))->trigger();
    FileDialog::Options shown = FileDialog::lastShown();
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.fileName, offered);
    QCOMPARE(shown.defaultSuffix, suffix);
    QVERIFY(shown.filters.startsWith(firstFilter));
    if (!load) {
        // A name typed without an extension gets the default one; one with an extension keeps it.
        QVERIFY(QFile::exists(dir->filePath(QStringLiteral("typed.") + suffix)));
        FileDialog::setNextFileName(dir->filePath(QStringLiteral("named.dat")));
        item(qPrintable(command))->trigger();
        QVERIFY(QFile::exists(dir->filePath(QStringLiteral("named.dat"))));
    }
    // The name chosen last is offered next time.
    FileDialog::setNextFileName(QString());
    item(qPrintable(command))->trigger();
    // For the saves the last name is named.dat, the second trigger, not the typed.okr or typed.txt
    // of the first.
    QCOMPARE(FileDialog::lastShown().fileName,
             dir->filePath(load ? QStringLiteral("in.okr") : QStringLiteral("named.dat")));
}

void TestResultFiles::cancelledDialogsChangeNothingElse()
{
    fill({QStringLiteral("b"), QStringLiteral("a")}, {QStringLiteral("5"), QStringLiteral("9")});
    form->resultsGrid().setLines({QStringLiteral("9=a")});
    form->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("term"));
    // Each dialog is cancelled in turn, one empty name queued before each trigger.
    for (const char* command :
         {"SaveAll1", "LoadPreviouslySavedResults1", "SaveFilteredResultsasRawTextFile1",
          "SaveFilteredWORDSONLYasRawText1"}) {
        FileDialog::setNextFileName(QString());
        item(command)->trigger();
    }
    QCOMPARE(form->resultsGrid().lines(), QStringList{QStringLiteral("9=a")});
    QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText(),
             QStringLiteral("term"));
    // Save Results checks every phrase before its dialog, cancelled or not.
    QVERIFY(form->phraseList().isChecked(0) && form->phraseList().isChecked(1));
    // The words buffer already holds the header and the grid's one word, so a cancelled words-only
    // save has still filled it from the grid.
    QCOMPARE(form->wordsBuffer().lines(),
             (QStringList{QStringLiteral("Keyword (phrase)"), QStringLiteral("a")}));
    // No dialog wrote a file, the folder stays empty.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{});
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestResultFiles::loadResults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<QStringList>("sorted");
    QTest::addColumn<QByteArray>("savedBack");
    // Loading shows the grid sorted by weight, highest first, duplicates kept, while saving back
    // restores the file's own order.
    QTest::newRow("sorted on load")
        << QByteArray("1=x\r\n9=y\r\n1=x\r\n")
        << QStringList{QStringLiteral("9=y"), QStringLiteral("1=x"), QStringLiteral("1=x")}
        << QStringList{QStringLiteral("9=y"), QStringLiteral("1=x"), QStringLiteral("1=x")}
        << QByteArray("1=x\r\n9=y\r\n1=x\r\n");
    // The bytes split at CRLF, at LF and at a lone CR, so "loose\n\r7=c" gives loose, an empty
    // line and 7=c; a line without a weight leaves the sorted copy empty and is saved back with a
    // leading "=".
    QTest::newRow("lines without weight stay in file order")
        << QByteArray("5=a\r\nloose\n\r7=c")
        << QStringList{QStringLiteral("5=a"), QStringLiteral("loose"), QStringLiteral(""),
                       QStringLiteral("7=c")}
        << QStringList{} << QByteArray("5=a\r\n=loose\r\n=\r\n7=c\r\n");
    QTest::newRow("words-only file")
        << QByteArray("Keyword (phrase)\r\nred car\r\n")
        << QStringList{QStringLiteral("Keyword (phrase)"), QStringLiteral("red car")}
        << QStringList{} << QByteArray("=Keyword (phrase)\r\n=red car\r\n");
    // The 14-byte length keeps the NUL, and reading stops there, so 4=c after it is lost.
    QTest::newRow("NUL in the middle") << QByteArray("2=a\r\n3=b\0"
                                                     "4=c\r\n",
                                                     14)
                                       << QStringList{QStringLiteral("3=b"), QStringLiteral("2=a")}
                                       << QStringList{QStringLiteral("3=b"), QStringLiteral("2=a")}
                                       << QByteArray("2=a\r\n3=b\r\n");
    // The lone byte 0xE9 is not UTF-8; it becomes U+FFFD and is saved back as that character's
    // three UTF-8 bytes.
    QTest::newRow("invalid UTF-8")
        << QByteArray("2=caf\xe9\r\n3=ok\r\n")
        << QStringList{QStringLiteral("3=ok"), QString::fromUtf8("2=caf\uFFFD")}
        << QStringList{QStringLiteral("3=ok"), QString::fromUtf8("2=caf\uFFFD")}
        << QByteArray("2=caf\xef\xbf\xbd\r\n3=ok\r\n");
}

void TestResultFiles::loadResults()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, grid);
    QFETCH(QStringList, sorted);
    QFETCH(QByteArray, savedBack);
    // The box gets a history entry and typed text so the test can see the load clear the text but
    // keep the entry.
    auto* box = form->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    box->addItem(QStringLiteral("history"));
    box->setEditText(QStringLiteral("typed"));
    form->subPageList().setLines({QStringLiteral("http://keep.test/")});
    // Starts with an old entry so each row shows the load replacing it, even with an empty list.
    form->sortedCopy().setLines({QStringLiteral("1=old")});
    writeFile(QStringLiteral("in.okr"), file);
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("in.okr")));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("dxButton3")), Qt::LeftButton);
    QCOMPARE(form->resultsGrid().lines(), grid);
    QCOMPARE(form->sortedCopy().lines(), sorted);
    QCOMPARE(box->currentText(), QString());
    QCOMPARE(box->count(), 1);
    QCOMPARE(form->subPageList().lines(), QStringList{QStringLiteral("http://keep.test/")});
    // Either no phrases were loaded or the last one ended up checked.
    QVERIFY(form->phraseList().count() == 0 ||
            form->phraseList().isChecked(form->phraseList().count() - 1));
    QVERIFY(!form->findChild<QProgressBar*>(QStringLiteral("JvSpecialProgress2"))->isVisible());

    FileDialog::setNextFileName(dir->filePath(QStringLiteral("back.okr")));
    // Saves back straight from the form, so the bytes show what the load kept.
    form->save1();
    QCOMPARE(fileBytes(QStringLiteral("back.okr")), savedBack);
}

void TestResultFiles::loadFailureKeepsEverything()
{
    fill({QStringLiteral("a")}, {QStringLiteral("1")});
    form->resultsGrid().setLines({QStringLiteral("1=a")});
    form->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("term"));
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("nothing-here.okr")));
    // The queued file does not exist, so this load must fail with one message naming it and leave
    // grid, phrases and box text as they were.
    form->BitBtn13Click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().first().text.contains(QStringLiteral("nothing-here.okr")));
    QCOMPARE(form->resultsGrid().lines(), QStringList{QStringLiteral("1=a")});
    QCOMPARE(form->phraseList().phrases(), QStringList{QStringLiteral("a")});
    QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText(),
             QStringLiteral("term"));
    MessageBox::clearShown();
}

void TestResultFiles::saveFailureIsReported()
{
    form->resultsGrid().setLines({QStringLiteral("1=a")});
    // The folder does not exist, so the save fails; the message is critical and carries both the
    // name and the system's text for ENOENT.
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("no/such/folder/out.txt")));
    form->JvMultilineButton2Click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().icon, QMessageBox::Critical);
    QVERIFY(MessageBox::shown().first().text.contains(QStringLiteral("out.txt")));
    QVERIFY(MessageBox::shown().first().text.contains(qt_error_string(ENOENT)));
    // The form's VrBlotter1 widget is not visible after the failure.
    QVERIFY(!form->findChild<QWidget*>(QStringLiteral("VrBlotter1"))->isVisible());
    MessageBox::clearShown();
}

void TestResultFiles::filteredSaves()
{
    form->resultsGrid().setLines(
        {QStringLiteral("500=big"), QStringLiteral("5=small"), QStringLiteral("=none")});
    // After this click the filtered report keeps 500=big and the weightless =none and drops
    // 5=small.
    form->BitBtn14Click();
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("filtered")));
    form->JvMultilineButton2Click();
    QCOMPARE(fileBytes(QStringLiteral("filtered.txt")), QByteArray("500=big\r\n=none\r\n"));
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("words")));
    // The words-only report writes a header line and then each phrase without its weight.
    form->JvMultilineButton1Click();
    QCOMPARE(fileBytes(QStringLiteral("words.txt")),
             QByteArray("Keyword (phrase)\r\nbig\r\nnone\r\n"));

    form->resultsGrid().clear();
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("nowords")));
    // With an empty grid the words report still writes its header and then an empty line.
    form->JvMultilineButton1Click();
    QCOMPARE(fileBytes(QStringLiteral("nowords.txt")), QByteArray("Keyword (phrase)\r\n\r\n"));
}

void TestResultFiles::copyResults()
{
    // 5=b=c checks that a phrase holding "=" is copied whole.
    form->resultsGrid().setLines({QStringLiteral("9=a"), QStringLiteral("5=b=c")});
    const int shownBefore = Modal::shownCount();
    // The copy joins the lines with CRLF and no trailing line end, shows them in form9 once as a
    // modal, and leaves the editor read-only with LF breaks, no selection and the cursor at 0.
    form->CopyResultstoClipboard1Click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("9=a\r\n5=b=c"));
    QCOMPARE(windows->form9.lines(), (QStringList{QStringLiteral("9=a"), QStringLiteral("5=b=c")}));
    QCOMPARE(Modal::shownCount(), shownBefore + 1);
    QVERIFY(!form->findChild<QWidget*>(QStringLiteral("VrBlotter1"))->isVisible());
    auto* editor = windows->form9.findChild<QPlainTextEdit*>(QStringLiteral("SynEdit1"));
    QVERIFY(editor->isReadOnly());
    QCOMPARE(editor->toPlainText(), QStringLiteral("9=a\n5=b=c"));
    QVERIFY(!editor->textCursor().hasSelection());
    QCOMPARE(editor->textCursor().position(), 0);
    QCOMPARE(windows->form9.windowTitle(), QStringLiteral("Clipboard Content"));
}

void TestResultFiles::copyWordsOnly()
{
    QStringList lines;
    // Thirty lines, 0=w0 to 29=w29, so the progress bar's range can be checked against the count.
    for (int i = 0; i < 30; ++i)
        lines.append(QStringLiteral("%1=w%1").arg(i));
    form->resultsGrid().setLines(lines);
    // Form9 starts with two old lines so the copy can be seen to replace them.
    windows->form9.setLines({QStringLiteral("old"), QStringLiteral("text")});
    form->CopyWordsonly1Click();
    const QString clip = QApplication::clipboard()->text();
    // Only the phrase after "=" is copied, and unlike the words report no header comes first.
    QVERIFY(clip.startsWith(QStringLiteral("w0\r\nw1\r\n")));
    QVERIFY(clip.endsWith(QStringLiteral("\r\nw29")));
    QCOMPARE(windows->form9.lines().size(), 30);
    QVERIFY(!clip.contains(QStringLiteral("Keyword")));
    QVERIFY(!form->findChild<QProgressBar*>(QStringLiteral("JvSpecialProgress2"))->isVisible());
    // The bar's maximum stays at the line count of 30 after it is hidden.
    QCOMPARE(form->findChild<QProgressBar*>(QStringLiteral("JvSpecialProgress2"))->maximum(), 30);
}

void TestResultFiles::emptyGridLeavesTheClipboard()
{
    // With an empty grid neither copy touches the clipboard or puts lines in form9.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    form->CopyResultstoClipboard1Click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    form->CopyWordsonly1Click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY(windows->form9.lines().isEmpty());
}

void TestResultFiles::workbookExport()
{
    // The grid as it stands, phrases as text (a formula's look included),
    // weights as numbers where they read as one.
    form->resultsGrid().setLines(
        {QStringLiteral("120=red car"), QStringLiteral("7==1+1"), QStringLiteral("n/a=blue")});
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("typed")));
    item("ExportXlsx1")->trigger();
    QCOMPARE(MessageBox::shown().size(), 0);
    const FileDialog::Options shown = FileDialog::lastShown();
    QCOMPARE(shown.title, QStringLiteral("Export as Excel Workbook"));
    QCOMPARE(shown.fileName, QStringLiteral("keywords"));
    QCOMPARE(shown.defaultSuffix, QStringLiteral("xlsx"));
    QVERIFY(shown.filters.startsWith(QStringLiteral("Excel Workbook (*.xlsx)")));
    QCOMPARE(item("ExportXlsx1")->text(), QStringLiteral("Export as E&xcel Workbook..."));
    const WorkbookParts book = WorkbookParts::open(dir->filePath(QStringLiteral("typed.xlsx")));
    // Cells are tagged s: for text and n: for number; 7==1+1 splits at its first "=", and "n/a"
    // stays text because it does not read as a number.
    QCOMPARE(book.rows(), (QList<QStringList>{
                              {QStringLiteral("s:weight"), QStringLiteral("s:phrase")},
                              {QStringLiteral("n:120"), QStringLiteral("s:red car")},
                              {QStringLiteral("n:7"), QStringLiteral("s:=1+1")},
                              {QStringLiteral("s:n/a"), QStringLiteral("s:blue")},
                          }));
    QVERIFY(book.sheet.contains("state=\"frozen\""));
    // The filter covers A1 to B4, the header row and the three grid rows.
    QVERIFY(book.sheet.contains("<autoFilter ref=\"A1:B4\"/>"));
}

void TestResultFiles::workbookExportFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("folder missing")
        << QStringLiteral("no/such/folder/out.xlsx") << QStringLiteral("a");
    // Forty thousand characters is over the 32,767 a workbook cell can hold, so the export must
    // fail even though the file name is fine.
    QTest::newRow("phrase too long for a cell")
        << QStringLiteral("old.xlsx") << QString(40'000, u'x');
}

void TestResultFiles::workbookExportFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, phrase);
    // An existing workbook is put in place first, so each failure can be shown to leave it as it
    // was.
    writeFile(QStringLiteral("old.xlsx"), "old bytes");
    form->resultsGrid().setLines({QStringLiteral("1=a"), QStringLiteral("2=") + phrase});
    FileDialog::setNextFileName(dir->filePath(name));
    item("ExportXlsx1")->trigger();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().icon, QMessageBox::Critical);
    QVERIFY2(MessageBox::shown().first().text.contains(QFileInfo(name).fileName()),
             qPrintable(MessageBox::shown().first().text));
    MessageBox::clearShown();
    QCOMPARE(fileBytes(QStringLiteral("old.xlsx")), QByteArray("old bytes"));
    // Listing hidden files and folders too shows that the failed export leaves no partial or
    // temporary file behind.
    QCOMPARE(
        QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("old.xlsx")});
}

void TestResultFiles::excelFriendlyCsv()
{
    const QStringList lines{QStringLiteral("9=caf\u00e9 cr\u00e8me"), QStringLiteral("3=a, b")};
    form->resultsGrid().setLines(lines);
    // The comma in "a, b" makes that field quoted; the accents are written as UTF-8.
    const QByteArray plain("weight,phrase\r\n9,caf\xc3\xa9 cr\xc3\xa8me\r\n3,\"a, b\"\r\n");
    // The Excel-friendly file is the same bytes after a UTF-8 byte order mark.
    const QByteArray marked = "\xEF\xBB\xBF" + plain;
    // The box is offered unticked; ticked once, it stays so for the next export.
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("plain.csv")));
    item("ExportCsv1")->trigger();
    QCOMPARE(FileDialog::lastShown().checkBox, QStringLiteral("Excel-friendly CSV"));
    QVERIFY(!FileDialog::lastShown().checked);
    QCOMPARE(fileBytes(QStringLiteral("plain.csv")), plain);
    // The queued choice both names the file and ticks the box.
    FileDialog::setNextChoice(dir->filePath(QStringLiteral("marked.csv")), true);
    item("ExportCsv1")->trigger();
    QCOMPARE(fileBytes(QStringLiteral("marked.csv")), marked);
    // A plain name after a ticked export keeps the box ticked and the mark.
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("again.csv")));
    item("ExportCsv1")->trigger();
    QVERIFY(FileDialog::lastShown().checked);
    QCOMPARE(fileBytes(QStringLiteral("again.csv")), marked);
    // Unticking through a choice brings back the file without the mark.
    FileDialog::setNextChoice(dir->filePath(QStringLiteral("unticked.csv")), false);
    item("ExportCsv1")->trigger();
    QCOMPARE(fileBytes(QStringLiteral("unticked.csv")), plain);
    // TSV has no such box and no mark.
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("tabs.tsv")));
    item("ExportTsv1")->trigger();
    QVERIFY(FileDialog::lastShown().checkBox.isEmpty());
    QVERIFY(!fileBytes(QStringLiteral("tabs.tsv")).startsWith("\xEF"));

    // The marked file comes back as it went out.
    form->resultsGrid().setLines({QStringLiteral("1=other")});
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("marked.csv")));
    // Importing the marked CSV gives back the two original lines, so the mark is not read into the
    // first weight.
    item("ImportTable1")->trigger();
    QCOMPARE(MessageBox::shown().size(), 0);
    QCOMPARE(form->resultsGrid().lines(), lines);
}

void TestResultFiles::realDialogCarriesItsBox()
{
    // Qt's own dialog, answered from a timer: the box is there to tick, and
    // choosing the workbook entry makes a typed name end in ".xlsx".
    FileDialog::Options options{QStringLiteral("Export"),
                                QString(),
                                QStringLiteral("csv"),
                                QStringLiteral("CSV Files (*.csv);;Excel Workbook (*.xlsx);;"
                                               "All Files (*.*)"),
                                QStringLiteral("Excel-friendly CSV"),
                                false};
    bool answered = false;
    bool set = false;
    QTimer answer;
    answer.setInterval(20);
    // The timer fires every 20 ms and does nothing until Qt's file dialog is the active modal
    // widget.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The box and file type are set only on the first tick, so that a later tick cannot undo
        // them.
        if (!set) {
            set = true;
            auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("FileDialogOption"));
            answered =
                box && box->text() == QStringLiteral("Excel-friendly CSV") && box->isVisible();
            if (box)
                box->setChecked(true);
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            if (types) {
                types->setCurrentIndex(1);
                // setCurrentIndex does not emit activated, so both signals are sent by hand for
                // the dialog to take the workbook filter as chosen.
                emit types->activated(1);
                emit types->textActivated(types->itemText(1));
            }
        }
        // On a busy machine the dialog may still be reading its folder and let
        // the first answer go: the name is given again until it closes.
        dialog->selectFile(dir->filePath(QStringLiteral("book")));
        static_cast<QDialog*>(dialog)->accept();
    });
    answer.start();
    // Closed without a choice should anything above go wrong.
    QTimer::singleShot(20'000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    // Turns off the queued answers so Qt's real dialog opens; they are turned back on before any
    // check can return early.
    FileDialog::setAutomatic(false);
    const QString chosen = FileDialog::getSaveFileName(form, options);
    FileDialog::setAutomatic(true);
    QVERIFY(answered);
    // book was typed with no extension, and the workbook filter chosen above gives it .xlsx rather
    // than the csv default.
    QCOMPARE(chosen, dir->filePath(QStringLiteral("book.xlsx")));
    QVERIFY(options.checked);
}

PELIKARD_GUI_TEST_MAIN(TestResultFiles)
#include "tst_resultfiles.moc"
