// Draws the Sources dialog with a few feeds, one of them chosen for research,
// without a display, into the PNG named on the command line:
//     QT_QPA_PLATFORM=offscreen sources_shot docs/sources-dialog.png
#include "ShotSetup.h"
#include "core/feeds/SourcesFile.h"
#include "gui/main/SourcesTool.h"
#include "gui/windows/PelikardApplication.h"
#include "gui/windows/SourcesDialog.h"
#include "gui/windows/Windows.h"

#include <QAction>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    PelikardApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QTemporaryDir settings;
    prepareShot(settings);

    // The sources as a user would have kept them.
    SourceList sources;
    ExpansionChoice wide;
    wide.sets = {Expansions::Set::AToZ, Expansions::Set::Questions};
    if (!sources.add({u"Example Encyclopedia"_s,
                      u"https://en.example.org/w/api.php?action=opensearch&search={searchTerms}"_s,
                      wide, 2, 300}) ||
        !sources.add({u"Garden Shop"_s, u"https://shop.example/suggest?q={searchTerms}"_s, {}}) ||
        !sources.add({u"Local suggestions"_s, u"http://127.0.0.1:8080/ac?q={searchTerms}"_s, {}}) ||
        !sources.choose(1) || SourcesFile::write(settings.path(), sources))
        return 1;

    Windows windows;
    TForm1& form = windows.form1;
    form.show();
    form.findChild<QAction*>(u"Sources1"_s)->trigger();
    SourcesDialog* dialog = form.sourcesTool().dialog();
    dialog->setStatus(u"Added \"Example Encyclopedia\": "
                      "https://en.example.org/w/api.php?action=opensearch&search={searchTerms}"_s);
    settle(500);
    return dialog->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
