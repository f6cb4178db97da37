/*
 * Checks the main window's fixed look and behaviour control by control: hidden parts and starting
 * values, menu captions with their access keys and shortcuts, and the search box's rule for
 * enabling Get Words. It also covers reset, filtering and restoring the grid, grid editing, hints,
 * accessible names and the error trap. Each test gets a new Windows set whose form is shown, made
 * active and pointed at a local port with no listener. Cleanup destroys it and fails if any
 * message box was recorded. Controls are found by object name, and a missing one stops the whole
 * run.
 */
#include "core/ErrorTrap.h"
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/TextList.h"
#include "gui/windows/ApplicationEvents.h"
#include "gui/windows/Windows.h"
#include "support/GuiTestMain.h"
#include "support/MenuText.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>

namespace
{
// Stands in for a handler that fails somewhere inside the toolkit's dispatch.
class Failing : public QObject
{
public:
    // Throws from inside QObject::event on a User event, so the throw leaves through Qt's event
    // dispatch rather than through a guarded call. Other events go on to the base class.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("disk on fire");
        return QObject::event(e);
    }
};
} // namespace

// Every test works on the window set held in windows; form points at its form1 and is valid only
// until cleanup.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void frameAndHiddenParts();
    void menuItems_data();
    void menuItems();
    void menusHaveDistinctAccessKeys();
    void shortcutsTriggerTheirItems_data();
    void shortcutsTriggerTheirItems();
    void pageSetUpAtEveryShowing();
    void searchTextRule_data();
    void searchTextRule();
    void enterStartsResearchOnlyWhenEnabled();
    void escapePressesReset();
    void resetCompletesWhenSortFails();
    void clearSearchTermList();
    void exitAndCloseBoxEndTheWindow_data();
    void exitAndCloseBoxEndTheWindow();
    void webItemsChangeNothing();
    void errorTrapHidesIndicators_data();
    void errorTrapHidesIndicators();
    void filterAndRestoreFromButtons();
    void filterWithUnreadableThreshold();
    void phraseEditedInTheGrid();
    void uncheckAllEmptiesGrid();
    void hintsFollowTheSwitch();
    void controlsHaveAccessibleNames();

private:
    // qFatal ends the whole run rather than the test, because QVERIFY expands to a bare return,
    // which a function returning T* cannot use.
    template <typename T> T* find(const char* name)
    {
        T* child = form->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    QAction* action(const char* name) { return find<QAction>(name); }
    // The two lists pair by position: weights[i] goes with phrases[i].
    void fill(const QStringList& phrases, const QStringList& weights)
    {
        form->phraseList().setPhrases(phrases);
        form->weightList().setLines(weights);
    }
    // Typing key by key lets the window react to each change, as it would to a person.
    void typeSearch(const QString& text)
    {
        QLineEdit* edit = find<QComboBox>("ComboBox1")->lineEdit();
        edit->clear();
        // Codes 33 to 126 are typed, while the space (32) and anything beyond ASCII are inserted:
        // "  k  " inserts four spaces and types only the k.
        for (QChar c : text) {
            // QTest types only printable ASCII; the rest goes in as the box would take it.
            if (c.unicode() > 32 && c.unicode() < 127)
                QTest::keyClick(edit, char(c.unicode()));
            else
                edit->insert(QString(c));
        }
    }

    // Replaced in init and reset in cleanup, so no window survives a test.
    std::unique_ptr<Windows> windows;
    TForm1* form = nullptr;
};

void TestMainWindow::init()
{
    MessageBox::clearShown();
    // form1 is a member of Windows, so form lives exactly as long as windows.
    windows = std::make_unique<Windows>();
    form = &windows->form1;
    // Nothing listens there: no test here waits for a page.
    form->setServiceHost(QStringLiteral("127.0.0.1:9"));
    // Focus and shortcut tests need the window shown and active before they send keys.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void TestMainWindow::cleanup()
{
    windows.reset();
    form = nullptr;
    // Any box a test left unread fails it here.
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestMainWindow::frameAndHiddenParts()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("Orvelle Keyword Pelikard"));
    // The frame has no minimize or maximize button.
    QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Each named part must exist, since find stops the run otherwise, and must be hidden.
    for (const char* name : {"synEdit2", "synedit3", "synedit4", "temp", "sorted", "ExportSelected",
                             "BitBtn2", "BitBtn3", "BitBtn10", "BitBtn11", "BitBtn12", "BitBtn4",
                             "VrBlotter1", "JvSpecialProgress2"}) {
        QWidget* part = find<QWidget>(name);
        QVERIFY2(!part->isVisible(), name);
    }
    QVERIFY(!find<QWidget>("synedit3")->isEnabled());
    QVERIFY(!find<QPushButton>("BitBtn2")->isEnabled());
    QCOMPARE(find<QLabel>("L1")->text(), QStringLiteral("0"));
    QCOMPARE(find<QLabel>("counter")->text(), QStringLiteral("0"));
    QVERIFY(find<QCheckBox>("JvCheckBox1")->isChecked());
    QVERIFY(find<QCheckBox>("AutoSkip")->isChecked());
    // The threshold starts at 100, within a range of 1 to 1000.
    QCOMPARE(find<QSpinBox>("filter")->value(), 100);
    QCOMPARE(find<QSpinBox>("filter")->minimum(), 1);
    QCOMPARE(find<QSpinBox>("filter")->maximum(), 1000);
    auto* grid = find<QTableView>("final");
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Weight"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Keyword (phrase)"));
    QCOMPARE(grid->columnWidth(0), 93);
    // The empty grid still shows one row, the blank line that phraseEditedInTheGrid types into.
    QCOMPARE(grid->model()->rowCount(), 1);
    // The hidden view of the sorted copy takes it as its model once shown.
    auto* sorted = find<QTableView>("sorted");
    sorted->show();
    QTRY_COMPARE(sorted->model(), static_cast<QAbstractItemModel*>(&form->sortedCopy()));
    sorted->hide();
    QCOMPARE(find<QPushButton>("BitBtn1")->text(), QStringLiteral("Get Words!"));
    // Disabled because the search box starts empty.
    QVERIFY(!find<QPushButton>("BitBtn1")->isEnabled());
}

void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("accessKey");
    QTest::addColumn<QString>("shortcut");
    // Rows are built from this table. An empty shortcut means none, since an empty QKeySequence
    // prints as "".
    const struct {
        const char* name;
        const char* caption;
        bool enabled;
        const char* accessKey;
        const char* shortcut;
    } items[] = {
        {"Go1", "Search", false, "Alt+S", ""},
        {"Reset1", "Reset", true, "Alt+R", ""},
        {"SaveAll1", "Save Results ", true, "Alt+A", "Ctrl+S"},
        {"LoadPreviouslySavedResults1", "Load Previously Saved Results", true, "Alt+L", "Ctrl+O"},
        {"extReportAll1", "Generate Text Report (*.txt)", true, "Alt+G", ""},
        {"HTMLReportAll1", "Generate HTML Report (*.html)", true, "Alt+H", ""},
        {"SaveFilteredResultsasRawTextFile1", "Save Filtered Results as Raw Text File", true,
         "Alt+F", ""},
        {"SaveFilteredWORDSONLYasRawText1", "Save Filtered WORDS ONLY as Raw Text", true, "Alt+W",
         ""},
        {"Exit1", "Exit", true, "Alt+X", "Ctrl+Q"},
        {"FindinResults1", "Filter (low weight)", true, "Alt+F", ""},
        {"RestoreOriginalList1", "Restore Original List", true, "Alt+R", ""},
        {"CopyResultstoClipboard1", "Copy Results to Clipboard", true, "Alt+C", ""},
        {"CopyWordsonly1", "Copy Words Only to Clipboard", true, "Alt+W", ""},
        {"GotoOvertureAdvertiserLogin1", "Go to Overture Advertiser Login", true, "Alt+L", ""},
        {"GotoOvertureAdvertiserCenter1", "Go to Overture Advertiser Center", true, "Alt+C", ""},
        {"GotoOrvelleSoftwareHomePage1", "Go to Orvelle Software Home Page", true, "Alt+H", ""},
        {"ClearSearchTermList1", "Clear Search Term List", true, "Alt+T", ""},
        // Its caption has always been "&Options", with O as its access key.
        {"Options1", "Options", true, "Alt+O", ""},
        {"FindPhrases1", "Find Phrases", true, "Alt+F", "Ctrl+F"},
        {"Contents1", "Contents", true, "Alt+C", "F1"},
        {"About1", "About", true, "Alt+A", ""},
    };
    for (const auto& item : items)
        QTest::newRow(item.name) << QString::fromLatin1(item.name)
                                 << QString::fromLatin1(item.caption) << item.enabled
                                 << QString::fromLatin1(item.accessKey)
                                 << QString::fromLatin1(item.shortcut);
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    QFETCH(QString, accessKey);
    QFETCH(QString, shortcut);
    QAction* item = form->findChild<QAction*>(name);
    QVERIFY(item);
    // The caption reads as it always has; the "&" only marks the access key.
    QCOMPARE(MenuText::shown(item->text()), caption);
    QCOMPARE(MenuText::accessibleName(item), caption);
    // mnemonic reads the letter after "&" and reports it as Alt plus that letter.
    QCOMPARE(QKeySequence::mnemonic(item->text()).toString(), accessKey);
    QCOMPARE(item->isEnabled(), enabled);
    // An empty expected shortcut means the item has none.
    QCOMPARE(item->shortcut().toString(), shortcut);
}

void TestMainWindow::menusHaveDistinctAccessKeys()
{
    QStringList titles;
    QStringList keys;
    // Access keys must differ within each menu but not across menus: "Alt+F" serves items in
    // several menus.
    for (QAction* menu : form->menuBar()->actions()) {
        titles.append(MenuText::shown(menu->text()));
        keys.append(QKeySequence::mnemonic(menu->text()).toString());
        QStringList itemKeys;
        for (QAction* item : menu->menu()->actions()) {
            if (item->isSeparator())
                continue;
            const QString key = QKeySequence::mnemonic(item->text()).toString();
            // Every item except separators needs a key, and the item text names the failure.
            QVERIFY2(!key.isEmpty() && !itemKeys.contains(key), qPrintable(item->text()));
            itemKeys.append(key);
        }
    }
    QCOMPARE(titles, (QStringList{QStringLiteral("Research"), QStringLiteral("Edit"),
                                  QStringLiteral("View"), QStringLiteral("Tools"),
                                  QStringLiteral("Help")}));
    QCOMPARE(keys,
             (QStringList{QStringLiteral("Alt+R"), QStringLiteral("Alt+E"), QStringLiteral("Alt+V"),
                          QStringLiteral("Alt+T"), QStringLiteral("Alt+H")}));
}

void TestMainWindow::shortcutsTriggerTheirItems_data()
{
    // The enums are stored as int columns and cast back when sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("item");
    QTest::newRow("F1: Help") << int(Qt::Key_F1) << int(Qt::NoModifier) << "Contents1";
    QTest::newRow("Ctrl+Q: Exit") << int(Qt::Key_Q) << int(Qt::ControlModifier) << "Exit1";
    QTest::newRow("Ctrl+S: Save Results")
        << int(Qt::Key_S) << int(Qt::ControlModifier) << "SaveAll1";
    QTest::newRow("Ctrl+O: Load Results")
        << int(Qt::Key_O) << int(Qt::ControlModifier) << "LoadPreviouslySavedResults1";
    QTest::newRow("Ctrl+F: Find") << int(Qt::Key_F) << int(Qt::ControlModifier) << "FindPhrases1";
}

void TestMainWindow::shortcutsTriggerTheirItems()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, item);
    QAction* command = form->findChild<QAction*>(item);
    QVERIFY(command);
    QSignalSpy triggered(command, &QAction::triggered);
    // The key goes to the search box, where the focus sits, so the shortcuts must work from there.
    QTest::keyClick(find<QComboBox>("ComboBox1")->lineEdit(), Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers));
    // Exactly once: the key neither misses nor fires twice.
    QCOMPARE(triggered.count(), 1);
    // Help may say its file is not beside the tests; that is tested elsewhere.
    MessageBox::clearShown();
}

void TestMainWindow::pageSetUpAtEveryShowing()
{
    auto* pages = find<QTabWidget>("JvPageControl1");
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!pages->tabBar()->isVisible());
    QTRY_VERIFY(find<QComboBox>("ComboBox1")->hasFocus());

    // Leave the window in a state the set-up must undo, hide it and show it again.
    pages->setCurrentIndex(1);
    QVERIFY(!action("SaveAll1")->isEnabled());
    QVERIFY(!action("extReportAll1")->isEnabled());
    QVERIFY(!action("HTMLReportAll1")->isEnabled());
    // Focus is moved away so that its return to the search box can be seen.
    find<QSpinBox>("filter")->setFocus();
    form->hide();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(action("SaveAll1")->isEnabled());
    QVERIFY(action("extReportAll1")->isEnabled());
    QVERIFY(action("HTMLReportAll1")->isEnabled());
    // The window's focus sits in the search box, whatever had it before.
    QTRY_COMPARE(form->focusWidget(), find<QComboBox>("ComboBox1"));
}

void TestMainWindow::searchTextRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    // Enabled only when the text holds a character other than blanks. A lone tab counts as blank;
    // a letter among blanks does not.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "     " << false;
    QTest::newRow("tab") << "\t" << false;
    QTest::newRow("letter in blanks") << "  k  " << true;
    QTest::newRow("phrase") << "garden tools" << true;
    QTest::newRow("non-ASCII") << QString::fromUtf8("übung") << true;
}

void TestMainWindow::searchTextRule()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    // Typing "x" first makes the button enabled, so each row shows what its text does from that
    // state.
    typeSearch(QStringLiteral("x"));
    QVERIFY(find<QPushButton>("BitBtn1")->isEnabled());
    typeSearch(text);
    QCOMPARE(find<QPushButton>("BitBtn1")->isEnabled(), enabled);
    QCOMPARE(action("Go1")->isEnabled(), enabled);
    // The rule judges the text; it never changes it.
    QCOMPARE(find<QComboBox>("ComboBox1")->currentText(), text);
}

void TestMainWindow::enterStartsResearchOnlyWhenEnabled()
{
    auto* box = find<QComboBox>("ComboBox1");
    auto* getWords = find<QPushButton>("BitBtn1");
    typeSearch(QStringLiteral("   "));
    // With blank text, Return adds nothing to the box and starts nothing, and Get Words stays
    // visible.
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(box->count(), 0);
    QVERIFY(getWords->isVisible());

    // Stale entries placed beforehand must be cleared when the research starts.
    fill({QStringLiteral("stale")}, {QStringLiteral("1")});
    typeSearch(QStringLiteral(" red car "));
    // As a keyboard sends it: to the box that has the focus.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->count(), 1);
    // The term is recorded with its spaces, as typed.
    QCOMPARE(box->itemText(0), QStringLiteral(" red car "));
    QVERIFY(!getWords->isVisible());
    // A research begins from empty lists.
    QCOMPARE(form->phraseList().count(), 0);
    QCOMPARE(form->weightList().count(), 0);
    QCOMPARE(box->currentText(), QStringLiteral(" red car "));

    // The same term again is recorded again.
    getWords->show();
    // The keypad Enter works as Return does.
    QTest::keyClick(box->lineEdit(), Qt::Key_Enter);
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(1), QStringLiteral(" red car "));
}

void TestMainWindow::escapePressesReset()
{
    // "B" duplicates "b" ignoring case, and the first one seen is kept although "B" weighs more.
    // The remaining lines sort by weight: 9=a, then 5=b.
    fill({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B")},
         {QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("7")});
    // A hidden Get Words stands for a research under way; Reset shows it again.
    find<QPushButton>("BitBtn1")->hide();
    // Escape works by clicking the Reset button, which is counted here.
    QSignalSpy reset(find<QPushButton>("BitBtn7"), &QPushButton::clicked);
    QTest::keyClick(find<QComboBox>("ComboBox1")->lineEdit(), Qt::Key_Escape);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{QStringLiteral("9=a"), QStringLiteral("5=b")}));
    QCOMPARE(form->sortedCopy().lines(),
             (QStringList{QStringLiteral("9=a"), QStringLiteral("5=b")}));
    // The third phrase stays checked although its line left the grid.
    QVERIFY(form->phraseList().isChecked(2));
    QVERIFY(find<QPushButton>("BitBtn1")->isVisible());
    QVERIFY(!find<QProgressBar>("JvSpecialProgress2")->isVisible());
}

void TestMainWindow::resetCompletesWhenSortFails()
{
    // The sorted copy starts with a stale line so that its emptying can be seen.
    form->sortedCopy().setLines({QStringLiteral("1=old")});
    // "many" cannot be read as a weight, so the sort fails after the merge.
    fill({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         {QStringLiteral("5"), QStringLiteral("many"), QStringLiteral("7")});
    find<QPushButton>("BitBtn1")->hide();
    action("Reset1")->trigger();
    // Merged but not sorted, the sorted copy emptied, and still back to idle.
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{QStringLiteral("5=a"), QStringLiteral("many=b"), QStringLiteral("7=c")}));
    QCOMPARE(form->sortedCopy().lineCount(), 0);
    QVERIFY(find<QPushButton>("BitBtn1")->isVisible());
    QVERIFY(!find<QProgressBar>("JvSpecialProgress2")->isVisible());
    // Refreshit is false because the sort failed, yet the window is back to idle.
    QVERIFY(!form->Refreshit());
}

void TestMainWindow::clearSearchTermList()
{
    auto* box = find<QComboBox>("ComboBox1");
    // Duplicate entries in the box are removed too.
    box->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("one")});
    typeSearch(QStringLiteral("three"));
    action("ClearSearchTermList1")->trigger();
    QCOMPARE(box->count(), 0);
    QCOMPARE(box->currentText(), QString());
    // With the text gone, the search rule disables both Get Words and Search.
    QVERIFY(!find<QPushButton>("BitBtn1")->isEnabled());
    QVERIFY(!action("Go1")->isEnabled());
}

void TestMainWindow::exitAndCloseBoxEndTheWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit button") << "dxButton13";
    QTest::newRow("Exit menu item") << "Exit1";
    QTest::newRow("close box") << "";
}

void TestMainWindow::exitAndCloseBoxEndTheWindow()
{
    QFETCH(QString, how);
    // Any non-empty name other than "Exit1" means the Exit button; an empty one means the close
    // box, and close() returning true means the window accepted.
    if (how == QStringLiteral("Exit1"))
        action("Exit1")->trigger();
    else if (!how.isEmpty())
        QTest::mouseClick(find<QPushButton>("dxButton13"), Qt::LeftButton);
    else
        QVERIFY(form->close());
    QVERIFY(!form->isVisible());
}

void TestMainWindow::webItemsChangeNothing()
{
    // The web items leave the lists, the grid and the page as they were, and the window stays
    // open.
    fill({QStringLiteral("a")}, {QStringLiteral("1")});
    form->resultsGrid().setLines({QStringLiteral("1=a")});
    for (const char* name : {"GotoOvertureAdvertiserLogin1", "GotoOvertureAdvertiserCenter1",
                             "GotoOrvelleSoftwareHomePage1"})
        action(name)->trigger();
    QCOMPARE(form->resultsGrid().lines(), QStringList{QStringLiteral("1=a")});
    QCOMPARE(form->phraseList().count(), 1);
    QVERIFY(form->isVisible());
    QCOMPARE(find<QTabWidget>("JvPageControl1")->currentIndex(), 0);
}

void TestMainWindow::errorTrapHidesIndicators_data()
{
    QTest::addColumn<bool>("throughEventLoop");
    QTest::newRow("guarded handler") << false;
    QTest::newRow("event dispatch") << true;
}

void TestMainWindow::errorTrapHidesIndicators()
{
    // The test runs twice: once through ErrorTrap::guard, once by a throw escaping event dispatch.
    QFETCH(bool, throughEventLoop);
    auto* strip = find<QWidget>("VrBlotter1");
    auto* bar = find<QProgressBar>("JvSpecialProgress2");
    // Both indicators are shown first so that their hiding can be seen.
    strip->show();
    bar->show();
    bool rest = false;
    if (throughEventLoop) {
        Failing failing;
        QEvent event(QEvent::User);
        // The test goes on after this call, so the throw from Failing does not reach here.
        QCoreApplication::sendEvent(&failing, &event);
    } else {
        ErrorTrap::guard([&] {
            throw std::bad_alloc();
            // Never reached: rest stays false, which shows the throw ended the lambda.
            rest = true;
        });
    }
    QVERIFY(!rest);
    QVERIFY(!strip->isVisible());
    QVERIFY(!bar->isVisible());
    // The trap hides the indicators without showing a message box.
    QVERIFY(MessageBox::shown().isEmpty());

    // The next command works as usual.
    form->resultsGrid().setLines({QStringLiteral("5=a"), QStringLiteral("500=b")});
    // With the default threshold of 100, the filter drops "5=a" and keeps "500=b", so the window
    // still works after the error.
    QTest::mouseClick(find<QPushButton>("dxButton6"), Qt::LeftButton);
    QCOMPARE(form->resultsGrid().lines(), QStringList{QStringLiteral("500=b")});
}

void TestMainWindow::filterAndRestoreFromButtons()
{
    // "none" has an empty weight, so the merge keeps all four lines but the sort fails.
    fill({QStringLiteral("low"), QStringLiteral("mid"), QStringLiteral("high"),
          QStringLiteral("none")},
         {QStringLiteral("99"), QStringLiteral("100"), QStringLiteral("1500"), QStringLiteral("")});
    form->finishingSequence();
    QCOMPARE(form->resultsGrid().lineCount(), 4);
    QVERIFY(!form->Refreshit()); // the empty weight cannot be sorted
    fill({QStringLiteral("low"), QStringLiteral("mid"), QStringLiteral("high")},
         {QStringLiteral("99"), QStringLiteral("100"), QStringLiteral("1500")});
    // Merged and sorted by weight, heaviest first.
    QVERIFY(form->finishingSequence());
    const QStringList sorted{QStringLiteral("1500=high"), QStringLiteral("100=mid"),
                             QStringLiteral("99=low")};
    QCOMPARE(form->resultsGrid().lines(), sorted);

    // The default threshold of 100 keeps weights of 100 or more: "99=low" goes and "100=mid"
    // stays.
    QTest::mouseClick(find<QPushButton>("dxButton6"), Qt::LeftButton);
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{QStringLiteral("1500=high"), QStringLiteral("100=mid")}));
    QVERIFY(!find<QProgressBar>("JvSpecialProgress2")->isVisible());
    find<QSpinBox>("filter")->setValue(1000);
    action("FindinResults1")->trigger();
    QCOMPARE(form->resultsGrid().lines(), QStringList{QStringLiteral("1500=high")});
    // Lowering the threshold brings nothing back, because the filter works on the grid as it
    // stands.
    find<QSpinBox>("filter")->setValue(1);
    action("FindinResults1")->trigger();
    QCOMPARE(form->resultsGrid().lines(), QStringList{QStringLiteral("1500=high")});

    // dxButton7 restores the sorted list.
    QTest::mouseClick(find<QPushButton>("dxButton7"), Qt::LeftButton);
    QCOMPARE(form->resultsGrid().lines(), sorted);
    // An export replaces the grid with the lists; restore brings the sort back.
    form->ExportSelectedClick();
    // The grid takes the lists' own order, with 99 first, not the sorted one.
    QCOMPARE(form->resultsGrid().lines(),
             (QStringList{QStringLiteral("99=low"), QStringLiteral("100=mid"),
                          QStringLiteral("1500=high")}));
    action("RestoreOriginalList1")->trigger();
    QCOMPARE(form->resultsGrid().lines(), sorted);
}

void TestMainWindow::filterWithUnreadableThreshold()
{
    form->resultsGrid().setLines(
        {QStringLiteral("0=zero"), QStringLiteral("1=one"), QStringLiteral("-1=minus")});
    auto* spin = find<QSpinBox>("filter");
    // Clearing the spin box's editor leaves it with no readable value.
    spin->findChild<QLineEdit*>()->clear();
    QVERIFY(!spin->hasAcceptableInput());
    form->BitBtn14Click();
    // Weights 0 and -1 are dropped, and only "1=one" is kept.
    QCOMPARE(form->resultsGrid().lines(), QStringList{QStringLiteral("1=one")});
}

void TestMainWindow::phraseEditedInTheGrid()
{
    auto* grid = find<QTableView>("final");
    // Column 1 of the single blank row is the phrase cell.
    const QModelIndex blank = grid->model()->index(0, 1);
    grid->setCurrentIndex(blank);
    grid->edit(blank);
    // QTRY is used because the editor gets focus only once editing starts.
    QTRY_VERIFY(grid->focusWidget() && qobject_cast<QLineEdit*>(grid->focusWidget()));
    auto* editor = qobject_cast<QLineEdit*>(grid->focusWidget());
    QTest::keyClicks(editor, QStringLiteral("ab"));
    // Each keystroke already rewrote the line.
    QCOMPARE(form->resultsGrid().lines(), QStringList{QStringLiteral("=ab")});
    QTest::keyClick(editor, Qt::Key_Return);
    // Return commits without adding a row or touching the sorted copy, and the weight stays empty.
    QCOMPARE(form->resultsGrid().lines(), QStringList{QStringLiteral("=ab")});
    QCOMPARE(form->sortedCopy().lineCount(), 0);
    QCOMPARE(grid->model()->rowCount(), 1);
}

void TestMainWindow::uncheckAllEmptiesGrid()
{
    fill({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("1"), QStringLiteral("2")});
    form->finishingSequence();
    // Unchecking all empties the grid and every check, while the sorted copy keeps the two merged
    // lines.
    form->BitBtn3Click();
    QCOMPARE(form->resultsGrid().lineCount(), 0);
    QVERIFY(!form->phraseList().isChecked(0));
    QCOMPARE(form->sortedCopy().lineCount(), 2);
}

void TestMainWindow::hintsFollowTheSwitch()
{
    auto* filterButton = find<QPushButton>("dxButton6");
    QCOMPARE(filterButton->toolTip(), QStringLiteral("Filter Results by Weight"));
    // Hints are shown on a yellow background.
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 255, 0));
    QVERIFY(ApplicationEvents::showsHints(form));
    find<QCheckBox>("JvCheckBox1")->setChecked(false);
    QVERIFY(!ApplicationEvents::showsHints(form));
    // A tooltip request sent straight to the button while hints are off shows no tip.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), filterButton->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(filterButton, &help);
    QVERIFY(!QToolTip::isVisible());
    // Turning the switch back on restores hints.
    find<QCheckBox>("JvCheckBox1")->setChecked(true);
    QVERIFY(ApplicationEvents::showsHints(form));
}

void TestMainWindow::controlsHaveAccessibleNames()
{
    // Each listed control must expose a non-empty accessible name.
    for (const char* name : {"ComboBox1", "final", "filter", "counter", "L1", "JvSpecialProgress2",
                             "BitBtn1", "BitBtn7", "dxButton6", "JvCheckBox1", "AutoSkip"}) {
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(find<QWidget>(name));
        QVERIFY2(accessible, name);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), name);
    }
    for (QAction* item : form->menuBar()->findChildren<QAction*>()) {
        // Items that open a submenu and items with no object name are skipped; all the others need
        // text.
        if (!item->isSeparator() && item->menu() == nullptr && !item->objectName().isEmpty())
            QVERIFY2(!item->text().isEmpty(), qPrintable(item->objectName()));
    }
}

PELIKARD_GUI_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
