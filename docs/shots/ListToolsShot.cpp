// Draws the main window with the Word Counts and Group Phrases panels open on
// a small list, without a display, into the PNG named on the command line:
//     QT_QPA_PLATFORM=offscreen list_tools_shot docs/list-tools.png
#include "ShotSetup.h"
#include "gui/main/ListTools.h"
#include "gui/windows/PelikardApplication.h"
#include "gui/windows/PhraseGroupsPanel.h"
#include "gui/windows/Windows.h"
#include "gui/windows/WordCountsPanel.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTreeView>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    PelikardApplication app(argc, argv);
    // Without an output path the program stops with 2 before any settings or windows are created.
    if (argc < 2)
        return 2;
    QTemporaryDir settings;
    // The settings folder and the automatic dialog answers are set before the windows exist. The
    // temporary folder is removed when main returns, so the shot leaves no settings behind.
    prepareShot(settings);

    Windows windows;
    TForm1& form = windows.form1;
    form.resize(1280, 760);
    form.show();
    // Each line is weight=phrase, already in falling weight order. Several phrases share words,
    // such as garden, hose and shears, so both panels have something to show.
    form.resultLists().takeLoaded(
        {u"8100=garden tools"_s,      u"5400=garden tool set"_s,    u"4400=tools for garden"_s,
         u"3600=garden tool"_s,       u"2900=cheap garden tools"_s, u"2400=garden hose"_s,
         u"1900=garden hoses"_s,      u"1600=hose for garden"_s,    u"1300=garden gloves"_s,
         u"1000=gardening gloves"_s,  u"880=garden shed"_s,         u"720=garden sheds"_s,
         u"590=wooden garden shed"_s, u"480=garden tools uk"_s,     u"390=hand tools"_s,
         u"320=garden hand tools"_s,  u"260=pruning shears"_s,      u"210=shears for pruning"_s,
         u"170=garden shears"_s,      u"140=lawn mower"_s});
    // The panels are opened through the same actions the menus use, found by object name.
    for (const char* tool : {"WordCounts1", "GroupPhrases1"})
        form.findChild<QAction*>(QString::fromLatin1(tool))->trigger();

    // The panels get two seconds to fill and lay out before their docks are sized.
    settle(2000);
    // The two docks are split 330 and 360 pixels high, then the word-counts dock is set 380 pixels
    // wide.
    form.resizeDocks({form.listTools().wordCountsPanel(), form.listTools().phraseGroupsPanel()},
                     {330, 360}, Qt::Vertical);
    form.resizeDocks({form.listTools().wordCountsPanel()}, {380}, Qt::Horizontal);
    QTreeView* tree = form.listTools().phraseGroupsPanel()->tree();
    // The first three top-level groups are opened so the picture shows their member phrases.
    for (int row = 0; row < 3; ++row)
        tree->expand(tree->model()->index(row, 0));
    QCoreApplication::processEvents();
    return form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
