/*
 * Opens the built help file two ways: through the desktop's viewer when DesktopOpen reports a
 * handler, and otherwise through a HelpWindow of the program's own that reads pages out of the
 * file. init sets the default of a handler being present, and openOwnWindow switches it off.
 * DesktopOpen's record of URLs shows what was handed to the desktop, and MessageBox's record shows
 * any warning. Beyond opening, the tests cover the window's contents tree, links and Back, what
 * the accessibility layer reads, pictures and outside resources, unreadable files, handler
 * detection through xdg-mime, and where the help file is looked for beside an installed or built
 * program.
 */
#include "gui/widgets/HelpPageView.h"
#include "gui/widgets/HelpWindow.h"
#include "gui/windows/HelpOpening.h"
#include "gui/windows/Windows.h"
#include "support/GuiTestMain.h"
#include "support/TestFiles.h"

#include <QAccessible>
#include <QAction>
#include <QPixmap>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The help file the build compiles from help/.
static const QString builtHelp = QStringLiteral(PELIKARD_HELP_CHM);

class TestHelp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void desktopViewerWhenThereIsOne();
    void handlerDetection_data();
    void handlerDetection();
    void ownWindowWithoutOne();
    void linksBetweenPages();
    void contentsEntriesShowTheirPages();
    void pageReadByScreenReader_data();
    void pageReadByScreenReader();
    void picturesFromTheHelpFile();
    void nothingFromOutsideTheHelpFile();
    void unreadableHelpFile_data();
    void unreadableHelpFile();
    void helpFileLookup_data();
    void helpFileLookup();
    void helpButtonAndMenuItem();

private:
    HelpWindow* openOwnWindow()
    {
        // With no handler reported, HelpOpening::open builds the window itself. A failed open, or
        // a window never exposed, gives null, which callers QVERIFY.
        DesktopOpen::setRecordedHandler(false);
        HelpWindow* window = HelpOpening::open(parent.get(), builtHelp);
        return window && QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }
    static QString pageText(HelpWindow* window) { return window->pageView()->toPlainText(); }
    static QString currentTopic(HelpWindow* window)
    {
        // Gives the contents entry that is selected, or an empty string when none is, as after a
        // page that has no entry.
        QTreeWidgetItem* item = window->contentsList()->currentItem();
        return item ? item->text(0) : QString();
    }
    // Clicks the first link to `href` on the page shown, as a user would.
    static bool clickLink(HelpPageView* view, const QString& href)
    {
        // Walks every fragment of every block and stops at the first whose anchor target equals
        // href exactly, so "results.html" does not match a longer target.
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() != href)
                    continue;
                QTextCursor cursor(view->document());
                // One past the fragment's start places the cursor inside the link's first
                // character, so its rectangle lies on the link rather than on the edge of the text
                // before it.
                cursor.setPosition(fragment.position() + 1);
                view->setTextCursor(cursor);
                // Scrolling first keeps the click point inside the viewport, where the mouse click
                // is delivered.
                view->ensureCursorVisible();
                const QPoint at = view->cursorRect(cursor).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                return true;
            }
        }
        // False means no link to href was on the page, which callers QVERIFY.
        return false;
    }

    std::unique_ptr<QWidget> parent;
};

void TestHelp::init()
{
    MessageBox::clearShown();
    // Clearing the recorded URLs lets each test compare the whole list of what it handed to the
    // desktop.
    DesktopOpen::clearRecorded();
    DesktopOpen::setRecordedHandler(true);
    parent = std::make_unique<QWidget>();
}

void TestHelp::cleanup()
{
    parent.reset();
    // Puts the handler flag back for the next test, since openOwnWindow and unreadableHelpFile
    // change it.
    DesktopOpen::setRecordedHandler(true);
}

void TestHelp::desktopViewerWhenThereIsOne()
{
    // With a handler, open returns no window, hands the file's URL to the desktop exactly once,
    // builds no HelpWindow and shows no box.
    QVERIFY(!HelpOpening::open(parent.get(), builtHelp));
    QCOMPARE(DesktopOpen::recorded(), QList<QUrl>{QUrl::fromLocalFile(builtHelp)});
    QVERIFY(!parent->findChild<HelpWindow*>());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestHelp::handlerDetection_data()
{
    QTest::addColumn<QString>("answeredType"); // the type xdg-mime knows a program for
    QTest::addColumn<bool>("xdgMime");
    QTest::addColumn<bool>("installed"); // whether that program's desktop file exists
    QTest::addColumn<bool>("found");
    QTest::newRow("program for the type")
        << u"application/vnd.ms-htmlhelp"_s << true << true << true;
    // The script answers only for the older type name, and the handler is still found, so both
    // names are asked about.
    QTest::newRow("program for its older name") << u"application/x-chm"_s << true << true << true;
    // An empty answeredType makes the script's comparison fail for any real type, so it prints
    // nothing.
    QTest::newRow("no program") << QString() << true << true << false;
    // xdg-mime still names viewer.desktop, but that file is absent from the data folder, so no
    // handler counts.
    QTest::newRow("program since removed")
        << u"application/vnd.ms-htmlhelp"_s << true << false << false;
    // The bin folder holds no xdg-mime at all, so the query cannot run.
    QTest::newRow("no xdg-mime") << u"application/vnd.ms-htmlhelp"_s << false << true << false;
}

void TestHelp::handlerDetection()
{
    QFETCH(QString, answeredType);
    QFETCH(bool, xdgMime);
    QFETCH(bool, installed);
    QFETCH(bool, found);
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath(u"bin"_s) && root.mkpath(u"data/applications"_s));
    if (xdgMime) {
        const QString script = root.filePath(u"bin/xdg-mime"_s);
        QVERIFY(TestFiles::write(script, "#!/bin/sh\n[ \"$1 $2 $3\" = \"query default " +
                                             answeredType.toUtf8() +
                                             "\" ] && echo viewer.desktop\nexit 0\n"));
        // The owner may read and run the script, which PATH must find as a program.
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner));
    }
    if (installed)
        QVERIFY(TestFiles::write(root.filePath(u"data/applications/viewer.desktop"_s),
                                 "[Desktop Entry]\n"));
    // The environment is saved here and restored before QCOMPARE, because a failing QCOMPARE
    // returns at once and would leave PATH changed for every later test.
    const QByteArray path = qgetenv("PATH");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    // PATH holds only the temporary bin folder, so only the script can answer, and the "no
    // xdg-mime" row finds nothing.
    qputenv("PATH", QFile::encodeName(root.filePath(u"bin"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(u"data"_s)));
    // The system's folders stay, for the file types.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root.filePath(u"data"_s)) + ':' +
                                 (dataDirs.isEmpty() ? "/usr/local/share:/usr/share" : dataDirs));
    // Turned off for the one call, so hasHandlerFor runs the real lookup, and turned on again at
    // once.
    DesktopOpen::setRecording(false);
    const bool answer = DesktopOpen::hasHandlerFor(builtHelp);
    DesktopOpen::setRecording(true);
    qputenv("PATH", path);
    qputenv("XDG_DATA_HOME", dataHome);
    qputenv("XDG_DATA_DIRS", dataDirs);
    QCOMPARE(answer, found);
}

void TestHelp::ownWindowWithoutOne()
{
    HelpWindow* window = openOwnWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), u"Orvelle Keyword Pelikard Help"_s);
    QTreeWidget* contents = window->contentsList();
    QCOMPARE(contents->accessibleName(), u"Contents"_s);
    QCOMPARE(window->pageView()->accessibleName(), u"Help page"_s);
    // The tree has one top entry, with the six topics below it in this order; later tests reach
    // pages through these child indexes.
    QCOMPARE(contents->topLevelItemCount(), 1);
    QTreeWidgetItem* top = contents->topLevelItem(0);
    QCOMPARE(top->text(0), u"Orvelle Keyword Pelikard"_s);
    QStringList below;
    for (int i = 0; i < top->childCount(); ++i)
        below.append(top->child(i)->text(0));
    QCOMPARE(below,
             (QStringList{u"Researching keywords"_s, u"Filtering, saving and loading results"_s,
                          u"Text and HTML reports"_s, u"Options"_s, u"The Tools menu"_s,
                          u"The command line"_s}));
    QVERIFY(pageText(window).contains(u"finds the phrases people search for"_s));
    // The first page shown is the top entry's, and that entry is selected.
    QCOMPARE(currentTopic(window), u"Orvelle Keyword Pelikard"_s);

    // Asked again, the same window comes back; the desktop is never asked to open anything.
    QCOMPARE(HelpOpening::open(parent.get(), builtHelp), window);
    // The second open returned the existing window rather than a second child of parent.
    QCOMPARE(parent->findChildren<HelpWindow*>().size(), 1);
    QVERIFY(DesktopOpen::recorded().isEmpty());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestHelp::linksBetweenPages()
{
    HelpWindow* window = openOwnWindow();
    QVERIFY(window);
    HelpPageView* view = window->pageView();
    QVERIFY(clickLink(view, u"research.html"_s));
    // The page changes through the event loop after the click, so the check waits for it; the
    // selected contents entry follows the page.
    QTRY_COMPARE(view->currentPage(), u"/research.html"_s);
    QVERIFY(pageText(window).contains(u"Type a term into"_s));
    QCOMPARE(currentTopic(window), u"Researching keywords"_s);

    QVERIFY(clickLink(view, u"results.html"_s));
    QTRY_COMPARE(view->currentPage(), u"/results.html"_s);
    QCOMPARE(currentTopic(window), u"Filtering, saving and loading results"_s);

    // The window's first tool button is taken, and its text confirms it is Back.
    auto* back = window->findChild<QToolButton*>();
    QCOMPARE(back->text(), u"Back"_s);
    QVERIFY(back->isEnabled());
    back->click();
    // Back changes the page at once, with no waiting, returning to the page before the last link.
    QCOMPARE(view->currentPage(), u"/research.html"_s);
    QVERIFY(DesktopOpen::recorded().isEmpty());
}

void TestHelp::contentsEntriesShowTheirPages()
{
    HelpWindow* window = openOwnWindow();
    QVERIFY(window);
    QTreeWidget* contents = window->contentsList();
    // Child 3 of the top entry is "Options", following the order checked in ownWindowWithoutOne.
    QTreeWidgetItem* options = contents->topLevelItem(0)->child(3);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                      contents->visualItemRect(options).center());
    QCOMPARE(window->pageView()->currentPage(), u"/options.html"_s);
    QVERIFY(pageText(window).startsWith(u"Options"_s));
    // A page of the help that is missing says so in place.
    window->showPage(u"/gone.html"_s);
    QVERIFY(pageText(window).contains(u"no page \"/gone.html\""_s));
    // A page with no contents entry clears the selection rather than leaving the last topic
    // selected.
    QVERIFY(!contents->currentItem());
}

void TestHelp::pageReadByScreenReader_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("words");
    // Entry -1 clicks nothing and checks the page shown when the window opens.
    QTest::newRow("first page") << -1 << u"/index.html"_s << u"Orvelle Keyword Pelikard"_s
                                << u"finds the phrases people search for"_s;
    QTest::newRow("options") << 3 << u"/options.html"_s << u"Options"_s << u"Bandwidth Usage"_s;
    QTest::newRow("the Tools menu")
        << 4 << u"/tools.html"_s << u"The Tools menu"_s << u"Escape in the find bar"_s;
    QTest::newRow("the command line") << 5 << u"/commandline.html"_s << u"The command line"_s
                                      << u"pelikard-cli research [options] TERM..."_s;
}

void TestHelp::pageReadByScreenReader()
{
    QFETCH(int, entry);
    QFETCH(QString, page);
    QFETCH(QString, heading);
    QFETCH(QString, words);
    HelpWindow* window = openOwnWindow();
    QVERIFY(window);
    QTreeWidget* contents = window->contentsList();
    if (entry >= 0) {
        QTreeWidgetItem* item = contents->topLevelItem(0)->child(entry);
        QCOMPARE(item->text(0), heading);
        QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                          contents->visualItemRect(item).center());
    }
    QCOMPARE(window->pageView()->currentPage(), page);

    // What the accessibility bus gets: a document with a name and the page's text.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window->pageView());
    QVERIFY(accessible);
    // The page is exposed as a read-only document named "Help page".
    QCOMPARE(accessible->role(), QAccessible::Document);
    QCOMPARE(accessible->text(QAccessible::Name), u"Help page"_s);
    QVERIFY(accessible->state().readOnly);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    // Reads the whole text, from 0 to characterCount, as a screen reader would fetch it.
    const QString read = text->text(0, text->characterCount());
    // A picture stands in the text as the object replacement character.
    QVERIFY2(QString(read).remove(QChar::ObjectReplacementCharacter).startsWith(heading),
             qPrintable(read.left(80)));
    QVERIFY2(read.contains(words), qPrintable(read));
    QCOMPARE(read, window->pageView()->toPlainText());
    // The text interface, the plain text and the Value all give the same string, so every path a
    // reader may take reads the same page.
    QCOMPARE(accessible->text(QAccessible::Value), read);
}

void TestHelp::picturesFromTheHelpFile()
{
    HelpWindow* window = openOwnWindow();
    QVERIFY(window);
    QTextDocument* page = window->pageView()->document();
    QString picture;
    // The loop stops at the first block that held a picture; within that block the last image's
    // name is kept.
    for (QTextBlock block = page->begin(); block.isValid() && picture.isEmpty();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                picture = it.fragment().charFormat().toImageFormat().name();
        }
    }
    QCOMPARE(picture, u"pelikard.png"_s);
    // Looked up by the name written in the page, the picture is a 48 by 48 pixmap taken from the
    // help file.
    const QVariant shown = page->resource(QTextDocument::ImageResource, QUrl(picture));
    QCOMPARE(shown.userType(), QMetaType::QPixmap);
    QCOMPARE(shown.value<QPixmap>().size(), QSize(48, 48));
}

void TestHelp::nothingFromOutsideTheHelpFile()
{
    HelpWindow* window = openOwnWindow();
    QVERIFY(window);
    HelpPageView* view = window->pageView();
    // A picture on disk, which a plain browser would show.
    QTemporaryDir dir;
    const QString onDisk = dir.filePath(u"p.png"_s);
    QPixmap square(8, 8);
    square.fill(Qt::red);
    QVERIFY(square.save(onDisk, "PNG"));
    // A local file that exists, a web address and a relative path leading out of the page all give
    // no pixmap.
    for (const QUrl& outside :
         {QUrl::fromLocalFile(onDisk), QUrl(u"http://127.0.0.1:1/p.png"_s), QUrl(u"../p.png"_s)}) {
        const QVariant shown = view->document()->resource(QTextDocument::ImageResource, outside);
        QVERIFY2(shown.userType() != QMetaType::QPixmap, qPrintable(outside.toString()));
    }
    // Web and mail links go to the desktop; file and script links nowhere.
    view->followLink(QUrl(u"https://example.invalid/more"_s));
    view->followLink(QUrl(u"mailto:help@example.invalid"_s));
    view->followLink(QUrl::fromLocalFile(onDisk));
    view->followLink(QUrl(u"javascript:alert(1)"_s));
    QCOMPARE(DesktopOpen::recorded(), (QList<QUrl>{QUrl(u"https://example.invalid/more"_s),
                                                   QUrl(u"mailto:help@example.invalid"_s)}));
    // None of the four links replaced the page shown.
    QCOMPARE(view->currentPage(), u"/index.html"_s);
}

void TestHelp::unreadableHelpFile_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "<missing>" for no file
    QTest::addColumn<QString>("reason");
    // The "<missing>" marker makes unreadableHelpFile write no file at all.
    QTest::newRow("missing") << QByteArray("<missing>") << u"it does not exist"_s;
    QTest::newRow("not a help file")
        << QByteArray("MZ\x90\x00", 4) << u"it is not a compiled HTML Help file"_s;
    // The real help file cut to its first 3000 bytes must be reported as damaged.
    QTest::newRow("cut short") << TestFiles::read(builtHelp).left(3000) << u"damaged"_s;
}

void TestHelp::unreadableHelpFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"help.chm"_s);
    if (bytes != "<missing>")
        QVERIFY(TestFiles::write(file, bytes));
    // Both with and without a desktop handler, an unreadable file gives exactly one warning naming
    // the path in native separators and the reason. Nothing reaches the desktop, so the file is
    // read before the handler is consulted.
    for (bool handler : {true, false}) {
        MessageBox::clearShown();
        DesktopOpen::setRecordedHandler(handler);
        QVERIFY(!HelpOpening::open(parent.get(), file));
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown& box = MessageBox::shown().first();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(file)), qPrintable(box.text));
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    }
    QVERIFY(DesktopOpen::recorded().isEmpty());
    QVERIFY(!parent->findChild<HelpWindow*>());
}

void TestHelp::helpFileLookup_data()
{
    QTest::addColumn<QStringList>("present"); // files and folders (ending in /) under a prefix
    QTest::addColumn<QString>("found");
    // Beside the program wins even when the installed copy also exists.
    QTest::newRow("beside the program")
        << QStringList{u"bin/help.chm"_s, u"share/pelikard/help.chm"_s} << u"bin/help.chm"_s;
    QTest::newRow("installed") << QStringList{u"share/pelikard/help.chm"_s}
                               << u"share/pelikard/help.chm"_s;
    // The share/pelikard folder alone decides the installed layout: its help.chm path is given
    // even though the file is gone.
    QTest::newRow("installed, file gone")
        << QStringList{u"share/pelikard/"_s} << u"share/pelikard/help.chm"_s;
    // With neither present, the path beside the program is the answer.
    QTest::newRow("a build without it") << QStringList{} << u"bin/help.chm"_s;
}

void TestHelp::helpFileLookup()
{
    QFETCH(QStringList, present);
    QFETCH(QString, found);
    QTemporaryDir prefix;
    QDir root(prefix.path());
    QVERIFY(root.mkpath(u"bin"_s));
    for (const QString& path : present) {
        // Each entry's parent folders are made first; an entry ending in "/" makes the folder only
        // and writes no file.
        QVERIFY(root.mkpath(QFileInfo(root.filePath(path)).path()));
        if (!path.endsWith(u'/'))
            QVERIFY(TestFiles::write(root.filePath(path), "x"));
    }
    // The lookup gets the bin folder; the installed path is found from the prefix above it,
    // share/pelikard/help.chm.
    QCOMPARE(HelpOpening::helpFile(root.filePath(u"bin"_s)), root.filePath(found));
}

void TestHelp::helpButtonAndMenuItem()
{
    // The tests' folder holds a copy of the help file, as the program's does.
    Windows windows;
    TForm1& form = windows.form1;
    form.show();
    // No handler, so the button opens the program's own window as a child of the form.
    DesktopOpen::setRecordedHandler(false);
    QTest::mouseClick(form.findChild<QPushButton*>(u"dxButton1"_s), Qt::LeftButton);
    auto* window = form.findChild<HelpWindow*>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(pageText(window).contains(u"finds the phrases people search for"_s));
    window->close();
    // After being closed, the window is shown again by the Contents1 action, which makes no second
    // window.
    form.findChild<QAction*>(u"Contents1"_s)->trigger();
    QCOMPARE(form.findChildren<HelpWindow*>(), QList<HelpWindow*>{window});
    QVERIFY(window->isVisible());
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(DesktopOpen::recorded().isEmpty());
}

PELIKARD_GUI_TEST_MAIN(TestHelp)
#include "tst_help.moc"
