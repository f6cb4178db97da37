// A whole research, "Get Words!" to the summary box, over pelikard-suggestd on
// loopback with a result page linking to 200 sub-pages and a pause of 1 ms,
// beside the sum of curl fetching the same 201 addresses in one process, a
// bare gumbo parse of the same 201 pages and the 200 pauses.
#include "BareGumbo.h"
#include "gui/windows/Windows.h"
#include "gui/seams/MessageBox.h"
#include "core/research/ResearchTexts.h"
#include "core/results/TextList.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

#include <cstdio>
#include <cstdlib>

namespace
{
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("keywords.tsv"));
    {
        QFile file(data);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        file.write("widget\t100000\n");
        for (int i = 0; i < 300; ++i)
            file.write("widget model " + QByteArray::number(i) + "\t" +
                       QByteArray::number(5000 - i) + "\n");
    }
    QProcess server;
    server.start(QString::fromLocal8Bit(argv[1]),
                 {"--port", "0", "--related", "200", "--data", data});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000))
        return 2;
    QString base = QString::fromUtf8(server.readLine()).trimmed().mid(13);
    base.chop(1);

    MessageBox::setAutomatic(true);
    Windows windows;
    TForm1& form = windows.form1;
    form.setServiceHost(QUrl(base).authority());
    form.show();
    QCoreApplication::processEvents();
    form.setPauseMs(argc > 2 ? quint32(std::atoi(argv[2])) : 1u);
    form.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("widget"));

    const auto runResearch = [&form]() {
        MessageBox::clearShown();
        QElapsedTimer timer;
        timer.start();
        form.BitBtn1Enter();
        while (MessageBox::shown().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return double(timer.nsecsElapsed()) / 1e6;
    };
    // A first research, untimed, finds the addresses and warms both sides up.
    runResearch();
    QStringList urls{
        ResearchTexts::resultPageAddress(QUrl(base).authority(), QStringLiteral("widget"))};
    urls += form.subPageList().lines();
    QStringList curlArgs{"-s"};
    for (int i = 0; i < urls.size(); ++i)
        curlArgs << "-o" << dir.filePath(QString::number(i)) << urls.at(i);

    // Then five rounds of baseline and research in turn, medians compared: this
    // machine's timings wander from run to run.
    constexpr int runs = 5;
    QList<double> researchTimes, baselineTimes;
    double curl = 0, parse = 0;
    const double pauses = 200 * 1.0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(QStringLiteral("curl"), curlArgs);
        curl = double(timer.nsecsElapsed()) / 1e6;
        parse = 0;
        for (int i = 0; i < urls.size(); ++i) {
            QFile body(dir.filePath(QString::number(i)));
            if (!body.open(QIODevice::ReadOnly))
                return 2;
            parse += bareGumboMs(body.readAll());
        }
        baselineTimes.append(curl + parse + pauses);
        researchTimes.append(runResearch());
    }
    const QString summary = MessageBox::shown().last().text;
    server.terminate();
    server.waitForFinished();
    std::sort(researchTimes.begin(), researchTimes.end());
    std::sort(baselineTimes.begin(), baselineTimes.end());
    const double research = researchTimes.at(runs / 2);
    const double baseline = baselineTimes.at(runs / 2);

    std::printf("summary: %s\n", qPrintable(QString(summary).replace("\n\r", " | ")));
    std::printf("pages                   %8lld\n", qint64(urls.size()));
    std::printf("research, click to box  %8.1f ms (median of %d)\n", research, runs);
    std::printf("baseline                %8.1f ms (median of %d; last: curl %.1f + parse %.1f + "
                "pauses %.1f)\n",
                baseline, runs, curl, parse, pauses);
    std::printf("research / baseline     %8.2f\n", research / baseline);
    return urls.size() == 201 ? 0 : 1;
}
