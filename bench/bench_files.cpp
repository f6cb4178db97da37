// Raw results files with a million lines, beside coreutils in the same run:
//  - Load Results and its sort against `sort -s -t= -k1,1nr` of the same file;
//  - Save Results against `cp` of a file of the same size.
#include "gui/windows/Windows.h"
#include "gui/seams/FileDialog.h"
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/RawFile.h"
#include "core/results/TextList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace
{
double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}
double shell(const QString& command)
{
    return timed([&] { QProcess::execute(QStringLiteral("sh"), {"-c", command}); });
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.okr"));
    {
        QRandomGenerator random(20261215);
        QStringList lines;
        lines.reserve(count);
        for (int i = 0; i < count; ++i) {
            lines.append(QString::number(random.bounded(2000000)) + u'=' +
                         QStringLiteral("keyword phrase ") +
                         QString::number(random.bounded(5000000)));
        }
        QString error;
        if (!RawFile::write(input, lines, &error))
            return 2;
    }
    FileDialog::setAutomatic(true);
    Windows windows;
    TForm1& form = windows.form1;

    const double sortTime = shell(QStringLiteral("LC_ALL=C sort -s -t= -k1,1nr '%1' > '%2'")
                                      .arg(input, dir.filePath(QStringLiteral("sorted.txt"))));
    FileDialog::setNextFileName(input);
    const double loadTime = timed([&] { form.BitBtn13Click(); });
    const bool sorted = form.sortedCopy().lineCount() == count;

    const double cpTime =
        shell(QStringLiteral("cp '%1' '%2'").arg(input, dir.filePath(QStringLiteral("copy.okr"))));
    FileDialog::setNextFileName(dir.filePath(QStringLiteral("saved.okr")));
    const double saveTime = timed([&] { form.save1(); });
    const bool same =
        QFile(dir.filePath(QStringLiteral("saved.okr"))).size() == QFile(input).size();

    std::printf("lines                   %8d (%.1f MB)\n", count,
                double(QFile(input).size()) / (1 << 20));
    std::printf("sort -s -t= -k1,1nr     %8.1f ms\n", sortTime);
    std::printf("Load Results + sort     %8.1f ms\n", loadTime);
    std::printf("load / sort             %8.2f\n", loadTime / sortTime);
    std::printf("cp                      %8.1f ms\n", cpTime);
    std::printf("Save Results            %8.1f ms\n", saveTime);
    std::printf("save / cp               %8.2f\n", saveTime / cpTime);
    return sorted && same ? 0 : 1;
}
