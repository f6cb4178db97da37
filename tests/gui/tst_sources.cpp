// Tools > Sources in the main window: adding a feed by its template or from a
// site that announces one, removing, the expansions and the source a research
// uses, all kept in the sources file; and the status bar naming a chosen feed.
#include "core/feeds/OpenSearchNamespace.h"
#include "core/feeds/SourcesFile.h"
#include "gui/main/SourcesTool.h"
#include "gui/seams/TextPrompt.h"
#include "gui/windows/SourcesDialog.h"
#include "gui/windows/Windows.h"
#include "net/FeedDiscovery.h"
#include "support/GuiTestMain.h"
#include "support/ScriptedServer.h"
#include "support/TestFiles.h"
#include "support/WindowStart.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace
{

const QString wikiTemplate = u"https://en.example.org/w/api.php?search={searchTerms}"_s;

QStringList names(const QListWidget* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all.append(list->item(i)->text());
    return all;
}

QByteArray descriptionOf(const QByteArray& shortName, const QByteArray& templateText)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<OpenSearchDescription xmlns=\"" +
           QByteArray(OpenSearchNamespace::current) +
           "\">\n"
           "  <ShortName>" +
           shortName +
           "</ShortName>\n"
           "  <Url type=\"application/x-suggestions+json\" template=\"" +
           templateText + "\"/>\n</OpenSearchDescription>\n";
}

} // namespace

class TestSources : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void toolsMenuOpensTheDialog();
    void addTemplate_data();
    void addTemplate();
    void addFromSite_data();
    void addFromSite();
    void removeKeepsTheBuiltInService();
    void choiceIsKeptAndShown();
    void expansionsAreSaved();
    void unreadableFileIsSetAside();
    void researchOnTheChosenFeedFillsTheGrid();

private:
    void start()
    {
        QVERIFY(WindowStart::open(windows, form, dir->path(), WindowStart::nowhere));
        form->findChild<QAction*>(u"Sources1"_s)->trigger();
        dialog = form->sourcesTool().dialog();
        QTRY_VERIFY(dialog->isVisible());
    }
    void restart()
    {
        windows.reset();
        start();
    }
    SourceList fileSources() const
    {
        const SourcesFile::ReadResult read = SourcesFile::read(dir->path());
        return read.sources;
    }
    void addTemplateSource(const QString& name, const QString& templateText)
    {
        TextPrompt::setNextAnswer(name);
        TextPrompt::setNextAnswer(templateText);
        dialog->addTemplateButton()->click();
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Windows> windows;
    TForm1* form = nullptr;
    SourcesDialog* dialog = nullptr;
};

void TestSources::init()
{
    dir = std::make_unique<QTemporaryDir>();
    MessageBox::clearShown();
    TextPrompt::setAutomatic(true);
    TextPrompt::clearShown();
    start();
}

void TestSources::cleanup()
{
    windows.reset();
    dir.reset();
}

void TestSources::toolsMenuOpensTheDialog()
{
    QCOMPARE(dialog->windowTitle(), u"Sources"_s);
    QCOMPARE(names(dialog->list()), QStringList{SourceList::builtInName()});
    QCOMPARE(dialog->selectedIndex(), 0);
    QVERIFY(!dialog->removeButton()->isEnabled());
    QCOMPARE(dialog->limitBox()->value(), 200);
    QCOMPARE(dialog->depthBox()->value(), 1);
    QVERIFY(dialog->setBox(Expansions::Set::AToZ)->isChecked());
    // Every control is known by a caption or an accessible name.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(dialog) || w->focusPolicy() == Qt::NoFocus ||
            w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"_s))
            continue;
        const auto* b = qobject_cast<QAbstractButton*>(w);
        QVERIFY2(!w->accessibleName().isEmpty() || (b && !b->text().isEmpty()),
                 qPrintable(w->objectName()));
    }
    // Nothing chosen but the built-in service: nothing is written, nothing shown.
    QVERIFY(!QFile::exists(QDir(dir->path()).filePath(u"okw_sources.json"_s)));
    QVERIFY(!form->sourcesTool().indicator()->isVisible());
}

void TestSources::addTemplate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("good") << u"Wiki"_s << wikiTemplate << QString();
    QTest::newRow("no searchTerms")
        << u"Wiki"_s << u"https://e.org/?q=x"_s << u"the template has no {searchTerms}"_s;
    QTest::newRow("not http") << u"Wiki"_s << u"ftp://e.org/{searchTerms}"_s
                              << u"scheme \"ftp\" is not http or https"_s;
    QTest::newRow("blank name") << u" "_s << wikiTemplate << u"a source needs a name"_s;
    QTest::newRow("built-in name")
        << u"built-in service"_s << wikiTemplate << u"already a source named"_s;
}

void TestSources::addTemplate()
{
    QFETCH(QString, name);
    QFETCH(QString, templateText);
    QFETCH(QString, refusal);
    addTemplateSource(name, templateText);
    QCOMPARE(TextPrompt::shown().size(), 2);
    if (refusal.isEmpty()) {
        QCOMPARE(names(dialog->list()), (QStringList{SourceList::builtInName(), name}));
        QCOMPARE(dialog->selectedIndex(), 1);
        QVERIFY(MessageBox::shown().isEmpty());
        const SourceList saved = fileSources();
        QCOMPARE(saved.count(), 2);
        QCOMPARE(saved.at(1).templateText, templateText);
        return;
    }
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::shown().constFirst().text.contains(refusal),
             qPrintable(MessageBox::shown().constFirst().text));
    QVERIFY(dialog->statusLine()->text().contains(refusal));
    QCOMPARE(dialog->list()->count(), 1);
    QVERIFY(!QFile::exists(QDir(dir->path()).filePath(u"okw_sources.json"_s)));
}

void TestSources::addFromSite_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("failure");
    // Typed as a host with its port, or as the page's address.
    QTest::newRow("announced") << u"HOST"_s << u"Scripted Wiki"_s << QString();
    QTest::newRow("announced, relative template")
        << u"ROOT/relative.html"_s << u"Relative"_s << QString();
    QTest::newRow("nothing announced") << u"ROOT/plain.html"_s << QString()
                                       << u"no suggestion feed announced at ROOT/plain.html"_s;
    QTest::newRow("page missing") << u"ROOT/gone.html"_s << QString()
                                  << u"the page at ROOT/gone.html could not be loaded: The "
                                     "server answered 404"_s;
    QTest::newRow("description broken")
        << u"ROOT/broken.html"_s << QString()
        << u"the feed description at ROOT/broken.xml cannot be used: the description is not "
           "well-formed XML"_s;
    QTest::newRow("not a web address")
        << u"ftp://ROOT"_s << QString() << u"is not an http or https address"_s;
}

void TestSources::addFromSite()
{
    QFETCH(QString, typed);
    QFETCH(QString, added);
    QFETCH(QString, failure);
    ScriptedServer site;
    const QByteArray html = "Content-Type: text/html\r\n";
    const QByteArray xml = "Content-Type: application/opensearchdescription+xml\r\n";
    const auto linkTo = [](const QByteArray& href) {
        return "<html><head><title>x</title><link rel=\"search\" "
               "type=\"application/opensearchdescription+xml\" href=\"" +
               href + "\"></head><body>x</body></html>";
    };
    site.answer("/", 200, html, linkTo("/search.xml"));
    site.answer("/search.xml", 200, xml,
                descriptionOf("Scripted Wiki", site.url(u"/suggest?q={searchTerms}"_s).toUtf8()));
    site.answer("/relative.html", 200, html, linkTo("relative.xml"));
    site.answer("/relative.xml", 200, xml, descriptionOf("Relative", "/s?q={searchTerms}"));
    site.answer("/plain.html", 200, html, "<html><head></head><body>no link</body></html>");
    site.answer("/gone.html", 404, html, "gone");
    site.answer("/broken.html", 200, html, linkTo("broken.xml"));
    site.answer("/broken.xml", 200, xml, "<OpenSearchDescription><ShortName>x");
    const QString host = u"127.0.0.1:%1"_s.arg(site.serverPort());
    const QString root = u"http://"_s + host;
    typed.replace(u"HOST"_s, host).replace(u"ROOT"_s, root);
    failure.replace(u"ROOT"_s, root);

    QSignalSpy done(&form->sourcesTool().discovery(), &FeedDiscovery::found);
    QSignalSpy failed(&form->sourcesTool().discovery(), &FeedDiscovery::failed);
    TextPrompt::setNextAnswer(typed);
    dialog->addFromSiteButton()->click();
    QCOMPARE(TextPrompt::shown().size(), 1);
    QTRY_COMPARE(done.size() + failed.size(), 1);
    QVERIFY(dialog->addFromSiteButton()->isEnabled());
    if (failure.isEmpty()) {
        QCOMPARE(names(dialog->list()), (QStringList{SourceList::builtInName(), added}));
        QVERIFY(MessageBox::shown().isEmpty());
        const SourceList saved = fileSources();
        QCOMPARE(saved.count(), 2);
        QCOMPARE(saved.at(1).name, added);
        QVERIFY(saved.at(1).templateText.startsWith(root + u"/s"_s));
        QVERIFY(saved.at(1).templateText.endsWith(u"q={searchTerms}"_s));
        return;
    }
    QCOMPARE(dialog->list()->count(), 1);
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::shown().constFirst().text.contains(failure),
             qPrintable(MessageBox::shown().constFirst().text));
    QVERIFY(!QFile::exists(QDir(dir->path()).filePath(u"okw_sources.json"_s)));
}

void TestSources::removeKeepsTheBuiltInService()
{
    addTemplateSource(u"Wiki"_s, wikiTemplate);
    addTemplateSource(u"Shop"_s, u"https://shop.example/ac?q={searchTerms}"_s);
    dialog->select(0);
    QVERIFY(!dialog->removeButton()->isEnabled());
    emit dialog->removeRequested(0);
    QCOMPARE(dialog->list()->count(), 3);
    dialog->select(1);
    QVERIFY(dialog->removeButton()->isEnabled());
    dialog->removeButton()->click();
    QCOMPARE(names(dialog->list()), (QStringList{SourceList::builtInName(), u"Shop"_s}));
    QCOMPARE(dialog->selectedIndex(), 1);
    QCOMPARE(fileSources().count(), 2);
    QCOMPARE(fileSources().at(1).name, u"Shop"_s);
}

void TestSources::choiceIsKeptAndShown()
{
    SourcesTool& tool = form->sourcesTool();
    QSignalSpy chosen(&tool, &SourcesTool::sourceChosen);
    addTemplateSource(u"Wiki"_s, wikiTemplate);
    QVERIFY(dialog->useButton()->isEnabled());
    dialog->useButton()->click();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.constLast().constFirst().value<FeedSource>().name, u"Wiki"_s);
    QCOMPARE(tool.chosenSource().name, u"Wiki"_s);
    QVERIFY(!dialog->useButton()->isEnabled());
    QCOMPARE(dialog->chosenLine()->text(), u"Used for research: Wiki"_s);
    QVERIFY(tool.indicator()->isVisible());
    QCOMPARE(tool.indicator()->text(), u"Suggestions from: Wiki"_s);
    // The window's caption stays as it is.
    QCOMPARE(form->windowTitle(), u"Orvelle Keyword Pelikard"_s);

    // A new window over the same folder asks the same source.
    restart();
    QCOMPARE(form->sourcesTool().chosenSource().name, u"Wiki"_s);
    QVERIFY(form->sourcesTool().indicator()->isVisible());
    QCOMPARE(dialog->selectedIndex(), 1);

    // Back to the built-in service: the status bar no longer names a source.
    dialog->select(0);
    dialog->useButton()->click();
    QVERIFY(form->sourcesTool().chosenSource().isBuiltIn());
    QVERIFY(!form->sourcesTool().indicator()->isVisible());
    // Removing the chosen feed chooses the built-in service again.
    dialog->select(1);
    dialog->useButton()->click();
    QVERIFY(form->sourcesTool().indicator()->isVisible());
    dialog->removeButton()->click();
    QVERIFY(form->sourcesTool().chosenSource().isBuiltIn());
    QVERIFY(!form->sourcesTool().indicator()->isVisible());
    QVERIFY(fileSources().chosen().isBuiltIn());
}

void TestSources::expansionsAreSaved()
{
    addTemplateSource(u"Wiki"_s, wikiTemplate);
    dialog->setBox(Expansions::Set::Questions)->click();
    dialog->setBox(Expansions::Set::AToZ)->click();
    dialog->setBox(Expansions::Set::Digits)->click();
    dialog->depthBox()->setValue(2);
    dialog->limitBox()->setValue(75);
    const FeedSource saved = fileSources().at(1);
    QCOMPARE(saved.expansions.sets, (QList{Expansions::Set::Questions, Expansions::Set::Digits}));
    QCOMPARE(saved.depth, 2);
    QCOMPARE(saved.requestLimit, 75);
    // The built-in service's own stay as they were.
    QCOMPARE(fileSources().at(0).expansions, ExpansionChoice());

    restart();
    dialog->select(1);
    QVERIFY(dialog->setBox(Expansions::Set::Questions)->isChecked());
    QVERIFY(dialog->setBox(Expansions::Set::Digits)->isChecked());
    QVERIFY(!dialog->setBox(Expansions::Set::AToZ)->isChecked());
    QVERIFY(!dialog->setBox(Expansions::Set::Prepositions)->isChecked());
    QCOMPARE(dialog->depthBox()->value(), 2);
    QCOMPARE(dialog->limitBox()->value(), 75);
}

void TestSources::unreadableFileIsSetAside()
{
    windows.reset();
    const QString path = QDir(dir->path()).filePath(u"okw_sources.json"_s);
    QVERIFY(TestFiles::write(path, "{\"sources\": [oops"));
    MessageBox::clearShown();
    start();
    QCOMPARE(MessageBox::shown().size(), 1);
    const QString warning = MessageBox::shown().constFirst().text;
    QVERIFY2(warning.contains(QDir::toNativeSeparators(path)) && warning.contains(u"not JSON"_s) &&
                 warning.contains(u"moved to"_s),
             qPrintable(warning));
    QCOMPARE(MessageBox::shown().constFirst().icon, QMessageBox::Warning);
    QVERIFY(!QFile::exists(path));
    const QStringList aside =
        QDir(dir->path()).entryList({u"okw_sources.json.unreadable-*"_s}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(TestFiles::read(QDir(dir->path()).filePath(aside.first())),
             QByteArray("{\"sources\": [oops"));
    QCOMPARE(names(dialog->list()), QStringList{SourceList::builtInName()});
    // Opening the dialog again does not read or warn again.
    form->findChild<QAction*>(u"Sources1"_s)->trigger();
    QCOMPARE(MessageBox::shown().size(), 1);
    // The next save writes a fresh file beside the one set aside.
    addTemplateSource(u"Wiki"_s, wikiTemplate);
    QCOMPARE(fileSources().count(), 2);
}

void TestSources::researchOnTheChosenFeedFillsTheGrid()
{
    // Each answer ranks the same three phrases, whatever was asked: three
    // answers give "red car" 3 + 3 + 3, the case-folded pair 2 + 2 + 2.
    ScriptedServer feed;
    QList<QByteArray> asked;
    feed.on("/suggest", [&asked](QTcpSocket* socket, const QByteArray& request) {
        asked.append(request.split(' ').value(1));
        const QByteArray body = R"(["q",["red car","Red Cars","red car hire"],["d","d","d"]])";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/x-suggestions+json\r\n"
                      "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    });
    addTemplateSource(u"Scripted"_s, feed.url(u"/suggest?q={searchTerms}"_s));
    dialog->limitBox()->setValue(3);
    dialog->useButton()->click();
    QCOMPARE(form->sourcesTool().chosenSource().name, u"Scripted"_s);
    dialog->close();

    form->setPauseMs(1);
    form->findChild<QComboBox*>(u"ComboBox1"_s)->setEditText(u"red car"_s);
    QTest::mouseClick(form->findChild<QPushButton*>(u"BitBtn1"_s), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!MessageBox::shown().isEmpty(), 20000);
    QCOMPARE(asked.size(), 3);
    QVERIFY2(asked.first().endsWith("?q=red%20car"), asked.first().constData());
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{u"9=red car"_s, u"6=Red Cars"_s, u"3=red car hire"_s}));
}

PELIKARD_GUI_TEST_MAIN(TestSources)
#include "tst_sources.moc"
