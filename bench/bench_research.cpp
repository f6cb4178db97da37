// A whole research, "Get Words!" to the summary box, over pelikard-suggestd on
// loopback with a result page linking to 200 sub-pages and a pause of 1 ms,
// beside the sum of curl fetching the same 201 addresses in one process, a
// bare gumbo parse of the same 201 pages and the 200 pauses; rounds of both in
// turn, each round's ratio kept.
//   bench_research [--rounds N] [--figures FILE] [--pause=MS] SUGGESTD
#include "Child.h"
#include "CurlBaseline.h"
#include "Report.h"
#include "Suggestd.h"
#include "core/research/ResearchTexts.h"
#include "core/results/TextList.h"
#include "gui/seams/MessageBox.h"
#include "gui/windows/Windows.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// Sleeps in an event loop until the summary box is shown: a timer looks every
// millisecond, so waiting keeps no core busy while the research runs.
bool waitForSummary(int timeoutMs)
{
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, &loop, [&loop] {
        if (!MessageBox::shown().isEmpty())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    look.start(1);
    if (MessageBox::shown().isEmpty())
        loop.exec();
    return !MessageBox::shown().isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const DriverOptions options = parseDriverOptions(argc, argv, {});
    const auto [pauseMs, suggestd] = Suggestd::researchArguments(options.rest);
    if (suggestd.isEmpty()) {
        std::fprintf(stderr, "usage: bench_research [--rounds N] [--pause=MS] SUGGESTD\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString data = dir.filePath(u"keywords.tsv"_s);
    if (!Suggestd::writeKeywords(data))
        return 2;
    QProcess server;
    const QString base =
        Suggestd::start(server, suggestd, {u"--related"_s, u"200"_s, u"--data"_s, data});
    if (base.isEmpty())
        return 2;

    MessageBox::setAutomatic(true);
    Windows windows;
    TForm1& form = windows.form1;
    form.setServiceHost(QUrl(base).authority());
    form.show();
    QCoreApplication::processEvents();
    form.setPauseMs(pauseMs);
    form.findChild<QComboBox*>(u"ComboBox1"_s)->setEditText(u"widget"_s);

    bool finished = true;
    const auto runResearch = [&form, &finished]() {
        MessageBox::clearShown();
        QElapsedTimer timer;
        timer.start();
        form.BitBtn1Enter();
        finished = waitForSummary(60000) && finished;
        return double(timer.nsecsElapsed()) / 1e6;
    };
    // A first research, untimed, finds the addresses and warms both sides up.
    runResearch();
    QStringList urls{ResearchTexts::resultPageAddress(QUrl(base).authority(), u"widget"_s)};
    urls += form.subPageList().lines();

    std::vector<double> research, baseline, curls, parses;
    const double pauses = 200.0 * pauseMs;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> steps{
            [&] {
                const CurlBaseline curl = curlAndParse(urls, QDir(dir.path()));
                finished = finished && curl.parseMs >= 0;
                curls.push_back(curl.curlMs);
                parses.push_back(curl.parseMs);
                baseline.push_back(curl.curlMs + curl.parseMs + pauses);
            },
            [&] { research.push_back(runResearch()); },
        };
        inTurn(round, steps);
    }
    const QString summary =
        MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().last().text;
    server.terminate();
    server.waitForFinished();

    std::printf("summary: %s\n", qPrintable(QString(summary).replace(u"\n\r"_s, u" | "_s)));
    std::printf("pages: %lld, pause %u ms\n", qint64(urls.size()), pauseMs);
    Report report(options);
    report.heading("a whole research over 200 sub-pages");
    report.row("research, click to summary box", research, "ms", "research_ms");
    report.row("baseline: curl + bare parse + pauses", baseline, "ms", "research_baseline_ms");
    report.row("  curl, 201 pages in one process", curls, "ms");
    report.row("  bare gumbo parse of the 201 pages", parses, "ms");
    report.row("research / baseline", Report::ratios(research, baseline), "x",
               "research_vs_curl_parse_pause");
    return finished && urls.size() == 201 ? 0 : 1;
}
