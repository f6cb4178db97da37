// Draws the main window after a research for "garden tools", without a
// display, into the PNG named on the command line; the phrases are the sample
// service's own (server/data/keywords.tsv):
//     QT_QPA_PLATFORM=offscreen main_window_shot server/data/keywords.tsv docs/screenshot.png
#include "ShotSetup.h"
#include "gui/windows/PelikardApplication.h"
#include "gui/windows/Windows.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    PelikardApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QFile keywords(QString::fromLocal8Bit(argv[1]));
    if (!keywords.open(QIODevice::ReadOnly))
        return 1;
    QStringList lines;
    while (!keywords.atEnd()) {
        const QList<QByteArray> fields = keywords.readLine().trimmed().split('\t');
        if (fields.size() == 2 && fields.first().contains("garden tools"))
            lines.append(QString::fromUtf8(fields.at(1) + '=' + fields.at(0)));
    }

    QTemporaryDir settings;
    prepareShot(settings);

    Windows windows;
    TForm1& form = windows.form1;
    form.resize(1280, 800);
    form.show();
    form.findChild<QComboBox*>(u"ComboBox1"_s)->setEditText(u"garden tools"_s);
    // As Load Results: the grid sorted by weight.
    form.resultLists().takeLoaded(std::move(lines));
    QCoreApplication::processEvents();
    return form.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
