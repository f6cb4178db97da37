/*
 * Drives the report features of the main form through its buttons and menu actions and checks the
 * files they write, the dialogs they pass through and the state they leave behind. init gives each
 * test a fresh Windows set and temporary folder, with the service host and search term fixed so
 * generated pages and default descriptions come out the same each run. The save dialog, modal
 * results and message boxes are scripted through FileDialog, Modal and MessageBox before an action
 * runs and inspected after it. Some tests call ReportTexts::htmlReport directly to check the page
 * layout line by line without the GUI.
 */
#include "core/ProductSettings.h"
#include "support/GuiTestMain.h"
#include "support/TestFiles.h"

#include "core/reports/ReportTexts.h"
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/TextList.h"
#include "gui/main/Reports.h"
#include "gui/windows/Windows.h"
#include <QLabel>

#include "gui/widgets/ReportView.h"
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

class TestReports : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void textReportMatchesExpectedFile();
    void htmlReportMatchesExpectedFile();
    void detailsDialogResetsAtEveryOpening();
    void editsInTheTextPreviewAreSaved();
    void textReportShapes_data();
    void textReportShapes();
    void htmlReportShapes_data();
    void htmlReportShapes();
    void cancelAtEachStep_data();
    void cancelAtEachStep();
    void htmlProgressPositions_data();
    void htmlProgressPositions();
    void htmlBadWeightIsReported();
    void htmlShowsTypedTextAsTyped();
    void previewShowsTheBufferNotTheWeb();
    void helpAndWebLinks();
    void aboutBox();

private:
    // Reads an expected report from the data folder beside the test sources. An unreadable file
    // yields a marker text that cannot equal a real report, so the comparison fails and shows the
    // marker. For HTML, every prefix built from the service host set in init is replaced with
    // TForm1::homePageAddress(), so the generated page must carry that address at each such link.
    QByteArray expected(const char* name, bool html = false)
    {
        QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/data/") + QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly))
            return "<missing expected file>";
        QByteArray bytes = file.readAll();
        if (html)
            bytes.replace("http://127.0.0.1:8765/", TForm1::homePageAddress().toUtf8());
        return bytes;
    }
    // Reads a file written into this test's temporary folder.
    QByteArray fileBytes(const QString& name) { return TestFiles::read(dir->filePath(name)); }
    // Phrases and weights are parallel lists: weight i belongs to phrase i, which the grid later
    // shows as "weight=phrase".
    void fill(const QStringList& phrases, const QStringList& weights)
    {
        form->phraseList().setPhrases(phrases);
        form->weightList().setLines(weights);
    }
    // Splits on CRLF, the line ending the reports use, and drops the single empty piece a final
    // CRLF leaves, so "a\r\nb\r\n" gives two lines.
    QStringList split(const QByteArray& bytes)
    {
        QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Windows> windows;
    // Points into windows; valid only between init and cleanup.
    TForm1* form = nullptr;
};

void TestReports::init()
{
    // Recorded message boxes and desktop openings persist across tests, so they are cleared before
    // each one.
    MessageBox::clearShown();
    DesktopOpen::clearRecorded();
    dir = std::make_unique<QTemporaryDir>();
    windows = std::make_unique<Windows>();
    form = &windows->form1;
    // The expected files and the default description depend on this host, so it is fixed here.
    form->setServiceHost(QStringLiteral("127.0.0.1:8765"));
    form->show();
    // The details dialog builds its report name from this term, giving "Invention Report for:
    // garden".
    form->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("garden"));
}

void TestReports::cleanup()
{
    windows.reset();
    dir.reset();
}

void TestReports::textReportMatchesExpectedFile()
{
    // One phrase is repeated and one holds <, &, > and =, to show the text report keeps both as
    // they are.
    fill({QStringLiteral("red car"), QStringLiteral("a<b&c>=d"), QStringLiteral("red car")},
         {QStringLiteral("120"), QStringLiteral("5"), QStringLiteral("120")});
    // Runs the grid's finishing sequence before the report, as after a research.
    form->finishingSequence();
    // The name has no suffix, yet the file read back is report.txt, so ".txt" is appended to the
    // chosen name.
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("report")));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("dxButton4")), Qt::LeftButton);
    // Line lists first for a readable line-wise failure message, then raw bytes so CRLF endings
    // and the final line break are checked too.
    QCOMPARE(split(fileBytes(QStringLiteral("report.txt"))), split(expected("text_report.txt")));
    QCOMPARE(fileBytes(QStringLiteral("report.txt")), expected("text_report.txt"));
    // The grid is left in the order found, repeats included.
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{QStringLiteral("120=red car"), QStringLiteral("5=a<b&c>=d"),
                          QStringLiteral("120=red car")}));
    // FileDialog keeps the last dialog shown, so its title and default suffix can be checked after
    // the action.
    QCOMPARE(FileDialog::lastShown().title, QStringLiteral("Generate Text-File Report"));
}

void TestReports::htmlReportMatchesExpectedFile()
{
    fill({QStringLiteral("red car"), QStringLiteral("a<b&c>=d"), QStringLiteral("red car")},
         {QStringLiteral("120"), QStringLiteral("5"), QStringLiteral("120")});
    // No finishing sequence here; the HTML action works straight from the phrase and weight lists.
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("report")));
    form->findChild<QAction*>(QStringLiteral("HTMLReportAll1"))->trigger();
    QCOMPARE(split(fileBytes(QStringLiteral("report.html"))),
             split(expected("html_report.html", true)));
    QCOMPARE(fileBytes(QStringLiteral("report.html")), expected("html_report.html", true));
    QCOMPARE(FileDialog::lastShown().title, QStringLiteral("Generate HTML-File Report"));
    QCOMPARE(FileDialog::lastShown().defaultSuffix, QStringLiteral("html"));
    // Both widgets must be hidden again once the report is written.
    QVERIFY(!form->findChild<QWidget*>(QStringLiteral("VrBlotter1"))->isVisible());
    QVERIFY(!form->findChild<QProgressBar*>(QStringLiteral("JvSpecialProgress2"))->isVisible());
}

void TestReports::detailsDialogResetsAtEveryOpening()
{
    // form4 is the details dialog the report actions open first.
    TForm4& details = windows->form4;
    details.show();
    // Each showing rebuilds the name from the combo box text and the description from the service
    // host.
    QCOMPARE(details.LabeledEdit1->text(), QStringLiteral("Invention Report for: garden"));
    QCOMPARE(details.descriptionLines(),
             ReportTexts::defaultDescription(QStringLiteral("127.0.0.1:8765")));
    // Edits are made and the dialog hidden, then the term emptied; the next showing must drop the
    // edits and take the new, empty term.
    details.LabeledEdit1->setText(QStringLiteral("mine"));
    details.Memo1->setPlainText(QStringLiteral("typed"));
    details.hide();
    form->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral(""));
    details.show();
    // An empty term still leaves the space after the colon.
    QCOMPARE(details.LabeledEdit1->text(), QStringLiteral("Invention Report for: "));
    // The default description stays four lines whatever the term.
    QCOMPARE(details.descriptionLines().size(), 4);
    details.hide();
    QCOMPARE(details.windowTitle(), QStringLiteral("Set Additional Data..."));
}

void TestReports::editsInTheTextPreviewAreSaved()
{
    fill({QStringLiteral("a")}, {QStringLiteral("1")});
    // form3, the text preview, emits finished before the save step, so this text is added in the
    // preview and must reach the file.
    connect(&windows->form3, &QDialog::finished, this,
            [this] { windows->form3.Memo1->appendPlainText(QStringLiteral("typed before Save")); });
    // This name already carries the suffix and is read back under it.
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("edited.txt")));
    // Text1 runs the whole text flow: details dialog, preview, save dialog.
    form->Text1();
    const QStringList lines = split(fileBytes(QStringLiteral("edited.txt")));
    QCOMPARE(lines.last(), QStringLiteral("typed before Save"));
    // Twelve covers the eight fixed lines and the four default description lines; then one phrase
    // line and the appended line.
    QCOMPARE(lines.size(), 12 + 1 + 1);
}

void TestReports::textReportShapes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("firstBodyLine");
    // The counts fit eight fixed lines, one per description line and one per phrase, with a single
    // " - " body line when there is no phrase: "x\n\ny\n" gives three description lines (the blank
    // one kept, none after the last break), so 8 + 3 + 1 = 12.
    QTest::newRow("no phrase at all") << "r"
                                      << "" << QStringList{} << 9 << " - ";
    QTest::newRow("empty description")
        << "r" << QStringLiteral("") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << 10
        << QStringLiteral("1 - a");
    QTest::newRow("blank lines in description kept")
        << "r"
        << "x\n\ny\n"
        << QStringList{QStringLiteral("a")} << 12 << QStringLiteral("1 - a");
    QTest::newRow("empty report name")
        << "" << QStringLiteral("d") << QStringList{QStringLiteral("a")} << 10
        << QStringLiteral("1 - a");
}

void TestReports::textReportShapes()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QStringList, phrases);
    QFETCH(int, lines);
    QFETCH(QString, firstBodyLine);
    // Every phrase gets weight "1"; only the layout is checked here.
    fill(phrases, QStringList(phrases.size(), QStringLiteral("1")));
    // The user types over the details the dialog offers.
    connect(&windows->form4, &TForm4::detailsOffered, this, [&] {
        windows->form4.LabeledEdit1->setText(name);
        windows->form4.Memo1->setPlainText(description);
    });
    FileDialog::setNextFileName(dir->filePath(QStringLiteral("shape.txt")));
    form->Text1();
    const QStringList report = split(fileBytes(QStringLiteral("shape.txt")));
    QCOMPARE(report.size(), lines);
    // The report name sits at index 1; the description starts at index 3, the 40-dash rule follows
    // it, and the first body line is three lines below the rule.
    QCOMPARE(report.at(1), name);
    // Taken from the same splitter the report uses, so the offsets follow how blank and final
    // lines are counted.
    const int d = int(ReportTexts::descriptionLines(description).size());
    QCOMPARE(report.at(3 + d), QString(40, u'-'));
    QCOMPARE(report.at(3 + d + 3), firstBodyLine);
}

void TestReports::htmlReportShapes_data()
{
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QStringList>("weights");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("totals");
    // Totals are the weight sum and the entry count: 7 + (-2) = 5 over two rows, and "0 0" when
    // there are none.
    QTest::newRow("no phrase at all") << QStringList{} << QStringList{} << "d"
                                      << "0 0";
    QTest::newRow("phrase held twice counts twice")
        << QStringList{QStringLiteral("a"), QStringLiteral("a")}
        << QStringList{QStringLiteral("7"), QStringLiteral("-2")} << QStringLiteral("") << "5 2";
}

void TestReports::htmlReportShapes()
{
    QFETCH(QStringList, phrases);
    QFETCH(QStringList, weights);
    QFETCH(QString, description);
    QFETCH(QString, totals);
    QList<std::pair<QString, QString>> rows;
    // Rows are (weight, phrase) pairs.
    for (int i = 0; i < phrases.size(); ++i)
        rows.append({weights.at(i), phrases.at(i)});
    // entries keeps the real count; an empty list still gets one blank row so the table has a
    // body, and htmlReport is told there were no entries.
    const int entries = int(rows.size());
    if (rows.isEmpty())
        rows.append({QString(), QString()});
    const auto report =
        ReportTexts::htmlReport(QStringLiteral("n"), ReportTexts::descriptionLines(description),
                                rows, entries, QStringLiteral("http://home.test/"));
    QVERIFY(report.complete);
    const QStringList& lines = report.lines;
    const int d = int(ReportTexts::descriptionLines(description).size());
    QCOMPARE(lines.at(8), QStringLiteral("<TD><FONT color=#ff0000>"));
    QCOMPARE(lines.at(9 + d), QStringLiteral("</font></TD></TR></TBODY></TABLE><br />"));
    // 31 fixed lines, one per description line and four per row; the blank row for no phrase
    // counts as a row, so that case has 35 + d lines.
    QCOMPARE(lines.size(), 31 + d + 4 * int(rows.size()));
    const QStringList parts = totals.split(u' ');
    QVERIFY(lines.contains(QStringLiteral("    <TD bgColor=#e4e4e4>") + parts[0] +
                           QStringLiteral(" </TD>")));
    QVERIFY(lines.contains(QStringLiteral("    <TD bgColor=#e4e4e4>") + parts[1] +
                           QStringLiteral("  </TD></TR></TABLE></P>")));
    // With no entries the foot cell holds only a non-breaking space.
    if (entries == 0)
        QVERIFY(lines.contains(
            QStringLiteral("<P align=right><FONT color=#7f007f>&nbsp;</font></P></TD>")));
}

void TestReports::cancelAtEachStep_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("step");
    // Each report type is cancelled at three points: the details dialog, the preview and the save
    // dialog.
    for (const char* report : {"text", "html"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1: details").arg(QString::fromLatin1(report))))
            << QString::fromLatin1(report) << 0;
        QTest::newRow(qPrintable(QStringLiteral("%1: preview").arg(QString::fromLatin1(report))))
            << QString::fromLatin1(report) << 1;
        QTest::newRow(
            qPrintable(QStringLiteral("%1: save dialog").arg(QString::fromLatin1(report))))
            << QString::fromLatin1(report) << 2;
    }
}

void TestReports::cancelAtEachStep()
{
    QFETCH(QString, report);
    QFETCH(int, step);
    fill({QStringLiteral("b"), QStringLiteral("a")}, {QStringLiteral("1"), QStringLiteral("9")});
    form->finishingSequence();
    // The grid as the finishing sequence leaves it, kept for the case where nothing may change.
    const QStringList sorted = form->resultsGrid().lines();
    // Modal results are queued in call order: step 0 rejects the details dialog, step 1 accepts it
    // and rejects the preview, and step 2 gives the save dialog an empty name, which counts as
    // cancel.
    if (step == 0)
        Modal::setNextResult(QDialog::Rejected);
    if (step == 1) {
        Modal::setNextResult(QDialog::Accepted);
        Modal::setNextResult(QDialog::Rejected);
    }
    if (step == 2)
        FileDialog::setNextFileName(QString());
    if (report == QStringLiteral("text"))
        form->Text1();
    else
        form->BitBtn9Click();
    // No file and no message box: a cancel at any point ends the flow quietly.
    QVERIFY(QDir(dir->path()).entryList(QDir::Files).isEmpty());
    QVERIFY(MessageBox::shown().isEmpty());
    // Cancelled in the dialog, nothing changed; later, the grid is in the order found.
    const QStringList found{QStringLiteral("1=b"), QStringLiteral("9=a")};
    QCOMPARE(form->resultsGrid().lines(), step == 0 ? sorted : found);
}

void TestReports::htmlProgressPositions_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("position");
    // The positions fit the bar being set to the row number only at each 51st row: 50 rows never
    // reach it, 51 and 101 stop at 51, 102 reaches 102.
    QTest::newRow("50 rows: never moved") << 50 << 0;
    QTest::newRow("51 rows: moved once") << 51 << 51;
    QTest::newRow("101 rows") << 101 << 51;
    QTest::newRow("102 rows") << 102 << 102;
}

void TestReports::htmlProgressPositions()
{
    QFETCH(int, rows);
    QFETCH(int, position);
    QStringList phrases;
    for (int i = 0; i < rows; ++i)
        phrases.append(QStringLiteral("p%1").arg(i));
    fill(phrases, QStringList(rows, QStringLiteral("3")));
    auto* bar = form->findChild<QProgressBar*>(QStringLiteral("JvSpecialProgress2"));
    // A range and value the run would not set, so any stale state shows.
    bar->setRange(0, 1000);
    bar->setValue(0);
    // An empty name cancels the save, so only the build and the preview run.
    FileDialog::setNextFileName(QString());
    form->BitBtn9Click();
    QCOMPARE(bar->maximum(), rows);
    QCOMPARE(bar->value(), position);
    QVERIFY(!bar->isVisible());
}

void TestReports::htmlBadWeightIsReported()
{
    // "lots" is no number; "a" with weight 5 comes first so one good row precedes the failing one.
    fill({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("5"), QStringLiteral("lots")});
    const int previews = Modal::shownCount();
    form->BitBtn9Click();
    QCOMPARE(MessageBox::shown().size(), 1);
    // The message quotes the rejected text.
    QVERIFY(MessageBox::shown().first().text.contains(QStringLiteral("\"lots\"")));
    // The details dialog was shown, the preview was not.
    QCOMPARE(Modal::shownCount(), previews + 1);
    // The built lines end with the phrase cell of the row whose weight failed.
    QCOMPARE(form->reports().htmlLines().last(), QStringLiteral("<TD bgColor=#e8e8e8>b</TD></TR>"));
    QVERIFY(!form->findChild<QProgressBar*>(QStringLiteral("JvSpecialProgress2"))->isVisible());
    MessageBox::clearShown();
}

void TestReports::htmlShowsTypedTextAsTyped()
{
    // Before, the name and description went into the page as markup.
    const QString name = QStringLiteral("<script>alert(1)</script> & co");
    // Both description lines hold markup characters; each must come out with &lt;, &gt; and &amp;
    // and a <br /> after it.
    const QStringList description{QStringLiteral("<img src=x onerror=alert(2)>"),
                                  QStringLiteral("a & b < c")};
    const auto report =
        ReportTexts::htmlReport(name, description, {{QStringLiteral("5"), QStringLiteral("x")}}, 1,
                                QStringLiteral("http://home.test/"));
    QVERIFY(report.complete);
    const QString escapedName = QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; &amp; co");
    QCOMPARE(report.lines.at(1), escapedName);
    QCOMPARE(report.lines.at(4), QStringLiteral("<h3><FONT color=#ff0000>") + escapedName +
                                     QStringLiteral("</FONT></h3>"));
    QCOMPARE(report.lines.at(9), QStringLiteral("&lt;img src=x onerror=alert(2)&gt;<br />"));
    QCOMPARE(report.lines.at(10), QStringLiteral("a &amp; b &lt; c<br />"));
    // Joining the page checks that no raw tag survives anywhere else.
    const QString page = report.lines.join(u'\n');
    QVERIFY(!page.contains(QStringLiteral("<script")));
    QVERIFY(!page.contains(QStringLiteral("<img")));
}

void TestReports::previewShowsTheBufferNotTheWeb()
{
    // The phrase carries a script tag and an image with a remote source; the preview must show
    // them as text.
    fill({QStringLiteral("<script>alert(1)</script><img src='http://example.invalid/x.png'>")},
         {QStringLiteral("1")});
    FileDialog::setNextFileName(QString());
    form->BitBtn9Click();
    auto* view = windows->form5.DHTMLSafe1;
    // A page in the report's own shape is shown as a table of its rows, so the phrase's markup
    // appears in the plain text next to the totals caption.
    QVERIFY(view->showsRowsAsTable());
    QVERIFY(view->plainText().contains(QStringLiteral("<script>alert(1)</script>")));
    QVERIFY(view->plainText().contains(QStringLiteral("Total Searches")));
    // A document of another shape is shown whole, as HTML.
    view->setDocument(QStringLiteral("<p>just <b>text</b></p>"));
    QVERIFY(!view->showsRowsAsTable());
    QCOMPARE(view->plainText(), QStringLiteral("just text"));
    QCOMPARE(windows->form5.windowTitle(), QStringLiteral("HTML Report..."));
}

void TestReports::helpAndWebLinks()
{
    // Five openings in order: help button, Contents menu, home page button, dxButton10,
    // dxButton11.
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("dxButton1")), Qt::LeftButton);
    form->findChild<QAction*>(QStringLiteral("Contents1"))->trigger();
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("dxButton12")), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("dxButton10")), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("dxButton11")), Qt::LeftButton);
    const QList<QUrl>& opened = DesktopOpen::recorded();
    QCOMPARE(opened.size(), 5);
    // The help button and the Contents menu open the same local help file.
    QCOMPARE(opened.at(0), opened.at(1));
    QVERIFY(opened.at(0).isLocalFile());
    QCOMPARE(opened.at(0).fileName(), QStringLiteral("help.chm"));
    QCOMPARE(opened.at(2).toString(), TForm1::homePageAddress());
    // The home page button is labelled with the address it opens.
    QCOMPARE(form->findChild<QPushButton*>(QStringLiteral("dxButton12"))->text(),
             TForm1::homePageAddress());
    QCOMPARE(opened.at(3).scheme(), QStringLiteral("http"));
    QCOMPARE(opened.at(3).path(), QStringLiteral("/d/USm/adcenter/index.jhtml"));
    // Scheme and host come from ProductSettings; only the path is fixed here.
    QCOMPARE(opened.at(4).scheme(), QString::fromUtf8(ProductSettings::loginScheme));
    QCOMPARE(opened.at(4).authority(), QString::fromUtf8(ProductSettings::loginHost));
    QCOMPARE(opened.at(4).path(), QStringLiteral("/s/dtc/center/"));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestReports::aboutBox()
{
    // Each trigger must add one modal showing, two in all.
    const int before = Modal::shownCount();
    form->findChild<QAction*>(QStringLiteral("About1"))->trigger();
    form->findChild<QAction*>(QStringLiteral("About1"))->trigger();
    QCOMPARE(Modal::shownCount(), before + 2);
    QCOMPARE(windows->form6.windowTitle(), QStringLiteral("About Orvelle Keyword Pelikard"));
    // The version the product was built as, and the window's icon.
    QCOMPARE(windows->form6.findChild<QLabel*>(QStringLiteral("versionLabel"))->text(),
             QStringLiteral("Version ") + QString::fromLatin1(ProductSettings::version));
    QVERIFY(!form->windowIcon().isNull());
    // The box is closed again once its modal run returns.
    QVERIFY(!windows->form6.isVisible());
}

PELIKARD_GUI_TEST_MAIN(TestReports)
#include "tst_reports.moc"
