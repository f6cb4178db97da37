#include "support/GuiTestMain.h"
#include "support/TestFiles.h"
#include "core/ProductSettings.h"

#include <QLabel>
#include "gui/windows/Windows.h"
#include "core/reports/ReportTexts.h"
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/TextList.h"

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
    void previewShowsTheBufferNotTheWeb();
    void helpAndWebLinks();
    void aboutBox();

private:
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
    QByteArray fileBytes(const QString& name)
    {
        return TestFiles::read(dir->filePath(name));
    }
    void fill(const QStringList& phrases, const QStringList& weights)
    {
        form->phraseList().setPhrases(phrases);
        form->weightList().setLines(weights);
    }
    QStringList split(const QByteArray& bytes)
    {
        QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Windows> windows;
    TForm1* form = nullptr;
};

void TestReports::init()
{
    MessageBox::clearShown();
    DesktopOpen::clearRecorded();
    dir = std::make_unique<QTemporaryDir>();
    windows = std::make_unique<Windows>();
    form = &windows->form1;
    form->setServiceHost("127.0.0.1:8765");
    form->show();
    form->findChild<QComboBox*>("ComboBox1")->setEditText("garden");
}

void TestReports::cleanup()
{
    windows.reset();
    dir.reset();
}

void TestReports::textReportMatchesExpectedFile()
{
    fill({"red car", "a<b&c>=d", "red car"}, {"120", "5", "120"});
    form->finishingSequence();
    FileDialog::setNextFileName(dir->filePath("report"));
    QTest::mouseClick(form->findChild<QPushButton*>("dxButton4"), Qt::LeftButton);
    QCOMPARE(split(fileBytes("report.txt")), split(expected("text_report.txt")));
    QCOMPARE(fileBytes("report.txt"), expected("text_report.txt"));
    // The grid is left in the order found, repeats included.
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{"120=red car", "5=a<b&c>=d", "120=red car"}));
    QCOMPARE(FileDialog::lastShown().title, QString("Generate Text-File Report"));
}

void TestReports::htmlReportMatchesExpectedFile()
{
    fill({"red car", "a<b&c>=d", "red car"}, {"120", "5", "120"});
    FileDialog::setNextFileName(dir->filePath("report"));
    form->findChild<QAction*>("HTMLReportAll1")->trigger();
    QCOMPARE(split(fileBytes("report.html")), split(expected("html_report.html", true)));
    QCOMPARE(fileBytes("report.html"), expected("html_report.html", true));
    QCOMPARE(FileDialog::lastShown().title, QString("Generate HTML-File Report"));
    QCOMPARE(FileDialog::lastShown().defaultSuffix, QString("html"));
    QVERIFY(!form->findChild<QWidget*>("VrBlotter1")->isVisible());
    QVERIFY(!form->findChild<QProgressBar*>("JvSpecialProgress2")->isVisible());
}

void TestReports::detailsDialogResetsAtEveryOpening()
{
    TForm4& details = windows->form4;
    details.show();
    QCOMPARE(details.LabeledEdit1->text(), QString("Invention Report for: garden"));
    QCOMPARE(details.descriptionLines(), ReportTexts::defaultDescription("127.0.0.1:8765"));
    details.LabeledEdit1->setText("mine");
    details.Memo1->setPlainText("typed");
    details.hide();
    form->findChild<QComboBox*>("ComboBox1")->setEditText("");
    details.show();
    QCOMPARE(details.LabeledEdit1->text(), QString("Invention Report for: "));
    QCOMPARE(details.descriptionLines().size(), 4);
    details.hide();
    QCOMPARE(details.windowTitle(), QString("Set Additional Data..."));
}

void TestReports::editsInTheTextPreviewAreSaved()
{
    fill({"a"}, {"1"});
    connect(&windows->form3, &QDialog::finished, this,
            [this] { windows->form3.Memo1->appendPlainText("typed before Save"); });
    FileDialog::setNextFileName(dir->filePath("edited.txt"));
    form->Text1();
    const QStringList lines = split(fileBytes("edited.txt"));
    QCOMPARE(lines.last(), QString("typed before Save"));
    QCOMPARE(lines.size(), 12 + 1 + 1);
}

void TestReports::textReportShapes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("firstBodyLine");
    QTest::newRow("no phrase at all") << "r"
                                      << "" << QStringList{} << 9 << " - ";
    QTest::newRow("empty description") << "r"
                                       << "" << QStringList{"a", "b"} << 10 << "1 - a";
    QTest::newRow("blank lines in description kept") << "r"
                                                     << "x\n\ny\n"
                                                     << QStringList{"a"} << 12 << "1 - a";
    QTest::newRow("empty report name") << ""
                                       << "d" << QStringList{"a"} << 10 << "1 - a";
}

void TestReports::textReportShapes()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QStringList, phrases);
    QFETCH(int, lines);
    QFETCH(QString, firstBodyLine);
    fill(phrases, QStringList(phrases.size(), "1"));
    // The user types over the details the dialog offers.
    connect(&windows->form4, &TForm4::detailsOffered, this, [&] {
        windows->form4.LabeledEdit1->setText(name);
        windows->form4.Memo1->setPlainText(description);
    });
    FileDialog::setNextFileName(dir->filePath("shape.txt"));
    form->Text1();
    const QStringList report = split(fileBytes("shape.txt"));
    QCOMPARE(report.size(), lines);
    QCOMPARE(report.at(1), name);
    const int d = int(ReportTexts::descriptionLines(description).size());
    QCOMPARE(report.at(3 + d), QString(40, '-'));
    QCOMPARE(report.at(3 + d + 3), firstBodyLine);
}

void TestReports::htmlReportShapes_data()
{
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QStringList>("weights");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("totals");
    QTest::newRow("no phrase at all") << QStringList{} << QStringList{} << "d"
                                      << "0 0";
    QTest::newRow("phrase held twice counts twice")
        << QStringList{"a", "a"} << QStringList{"7", "-2"} << ""
        << "5 2";
}

void TestReports::htmlReportShapes()
{
    QFETCH(QStringList, phrases);
    QFETCH(QStringList, weights);
    QFETCH(QString, description);
    QFETCH(QString, totals);
    QList<std::pair<QString, QString>> rows;
    for (int i = 0; i < phrases.size(); ++i)
        rows.append({weights.at(i), phrases.at(i)});
    const int entries = int(rows.size());
    if (rows.isEmpty())
        rows.append({QString(), QString()});
    const auto report = ReportTexts::htmlReport("n", ReportTexts::descriptionLines(description),
                                                rows, entries, "http://home.test/");
    QVERIFY(report.complete);
    const QStringList& lines = report.lines;
    const int d = int(ReportTexts::descriptionLines(description).size());
    QCOMPARE(lines.at(8), QString("<TD><FONT color=#ff0000>"));
    QCOMPARE(lines.at(9 + d), QString("</font></TD></TR></TBODY></TABLE><br />"));
    QCOMPARE(lines.size(), 31 + d + 4 * int(rows.size()));
    const QStringList parts = totals.split(' ');
    QVERIFY(lines.contains("    <TD bgColor=#e4e4e4>" + parts[0] + " </TD>"));
    QVERIFY(lines.contains("    <TD bgColor=#e4e4e4>" + parts[1] + "  </TD></TR></TABLE></P>"));
    if (entries == 0)
        QVERIFY(lines.contains("<P align=right><FONT color=#7f007f>&nbsp;</font></P></TD>"));
}

void TestReports::cancelAtEachStep_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("step");
    for (const char* report : {"text", "html"}) {
        QTest::newRow(qPrintable(QString("%1: details").arg(report))) << QString(report) << 0;
        QTest::newRow(qPrintable(QString("%1: preview").arg(report))) << QString(report) << 1;
        QTest::newRow(qPrintable(QString("%1: save dialog").arg(report))) << QString(report) << 2;
    }
}

void TestReports::cancelAtEachStep()
{
    QFETCH(QString, report);
    QFETCH(int, step);
    fill({"b", "a"}, {"1", "9"});
    form->finishingSequence();
    const QStringList sorted = form->resultsGrid().lines();
    if (step == 0)
        Modal::setNextResult(QDialog::Rejected);
    if (step == 1) {
        Modal::setNextResult(QDialog::Accepted);
        Modal::setNextResult(QDialog::Rejected);
    }
    if (step == 2)
        FileDialog::setNextFileName(QString());
    if (report == "text")
        form->Text1();
    else
        form->BitBtn9Click();
    QVERIFY(QDir(dir->path()).entryList(QDir::Files).isEmpty());
    QVERIFY(MessageBox::shown().isEmpty());
    // Cancelled in the dialog, nothing changed; later, the grid is in the order found.
    const QStringList found{"1=b", "9=a"};
    QCOMPARE(form->resultsGrid().lines(), step == 0 ? sorted : found);
}

void TestReports::htmlProgressPositions_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("position");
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
        phrases.append(QString("p%1").arg(i));
    fill(phrases, QStringList(rows, "3"));
    auto* bar = form->findChild<QProgressBar*>("JvSpecialProgress2");
    bar->setRange(0, 1000);
    bar->setValue(0);
    FileDialog::setNextFileName(QString());
    form->BitBtn9Click();
    QCOMPARE(bar->maximum(), rows);
    QCOMPARE(bar->value(), position);
    QVERIFY(!bar->isVisible());
}

void TestReports::htmlBadWeightIsReported()
{
    fill({"a", "b"}, {"5", "lots"});
    const int previews = Modal::shownCount();
    form->BitBtn9Click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().first().text.contains("\"lots\""));
    // The details dialog was shown, the preview was not.
    QCOMPARE(Modal::shownCount(), previews + 1);
    QCOMPARE(form->htmlReport().last(), QString("<TD bgColor=#e8e8e8>b</TD></TR>"));
    QVERIFY(!form->findChild<QProgressBar*>("JvSpecialProgress2")->isVisible());
    MessageBox::clearShown();
}

void TestReports::previewShowsTheBufferNotTheWeb()
{
    fill({"<script>alert(1)</script><img src='http://example.invalid/x.png'>"}, {"1"});
    FileDialog::setNextFileName(QString());
    form->BitBtn9Click();
    auto* view = windows->form5.DHTMLSafe1;
    QVERIFY(view->showsRowsAsTable());
    QVERIFY(view->plainText().contains("<script>alert(1)</script>"));
    QVERIFY(view->plainText().contains("Total Searches"));
    // A document of another shape is shown whole, as HTML.
    view->setDocument("<p>just <b>text</b></p>");
    QVERIFY(!view->showsRowsAsTable());
    QCOMPARE(view->plainText(), QString("just text"));
    QCOMPARE(windows->form5.windowTitle(), QString("HTML Report..."));
}

void TestReports::helpAndWebLinks()
{
    QTest::mouseClick(form->findChild<QPushButton*>("dxButton1"), Qt::LeftButton);
    form->findChild<QAction*>("Contents1")->trigger();
    QTest::mouseClick(form->findChild<QPushButton*>("dxButton12"), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QPushButton*>("dxButton10"), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QPushButton*>("dxButton11"), Qt::LeftButton);
    const QList<QUrl>& opened = DesktopOpen::recorded();
    QCOMPARE(opened.size(), 5);
    QCOMPARE(opened.at(0), opened.at(1));
    QVERIFY(opened.at(0).isLocalFile());
    QCOMPARE(opened.at(0).fileName(), QString("help.chm"));
    QCOMPARE(opened.at(2).toString(), TForm1::homePageAddress());
    QCOMPARE(form->findChild<QPushButton*>("dxButton12")->text(), TForm1::homePageAddress());
    QCOMPARE(opened.at(3).scheme(), QString("http"));
    QCOMPARE(opened.at(3).path(), QString("/d/USm/adcenter/index.jhtml"));
    QCOMPARE(opened.at(4).scheme(), QString("https"));
    QCOMPARE(opened.at(4).path(), QString("/s/dtc/center/"));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestReports::aboutBox()
{
    const int before = Modal::shownCount();
    form->findChild<QAction*>("About1")->trigger();
    form->findChild<QAction*>("About1")->trigger();
    QCOMPARE(Modal::shownCount(), before + 2);
    QCOMPARE(windows->form6.windowTitle(), QString("About Orvelle Keyword Pelikard"));
    // The version the product was built as, and the window's icon.
    QCOMPARE(windows->form6.findChild<QLabel*>("versionLabel")->text(),
             QStringLiteral("Version ") + QString::fromLatin1(ProductSettings::version));
    QVERIFY(!form->windowIcon().isNull());
    QVERIFY(!windows->form6.isVisible());
}

PELIKARD_GUI_TEST_MAIN(TestReports)
#include "tst_reports.moc"
