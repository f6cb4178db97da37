// Renders the main window with a few sample results to a PNG (offscreen).
#include "app/Windows.h"
#include "results/PhraseList.h"
#include "results/TextList.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmap>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The output path is the first argument when one is given, otherwise screenshot.png in the
    // working directory.
    const QString target =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshot.png");
    Windows windows;
    TForm1& form = windows.form1;
    form.resize(1024, 640);
    form.show();
    form.findChild<QComboBox*>(QStringLiteral("ComboBox1"))
        ->setEditText(QStringLiteral("garden tools"));
    // Ten phrases and ten weight lines are set in the same order, so the two lists are equally
    // long.
    form.phraseList().setPhrases({"garden tools", "garden hand tools", "Garden Tools",
                                  "cheap garden tools", "garden tool set", "garden tools uk",
                                  "electric garden tools", "garden tools for kids",
                                  "antique garden tools", "garden tools storage"});
    form.weightList().setLines(
        {"48211", "3310", "48211", "5920", "14880", "2301", "7766", "1820", "960", "4410"});
    form.finishingSequence();
    // Pending layout and paint events run here, so the grab below captures the filled and drawn
    // window.
    QCoreApplication::processEvents();
    // Exit status is 0 when the PNG is written and 1 when saving fails; the image format follows
    // the file's suffix.
    return form.grab().save(target) ? 0 : 1;
}
