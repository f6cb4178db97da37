// A whole research, "Get Words!" to the summary box, over pelikard-suggestd on
// loopback with a result page linking to 200 sub-pages and a pause of 1 ms,
// beside a libcurl crawler in this process doing the same: the 201 addresses
// fetched in turn, each page parsed by bare gumbo, and after each sub-page the
// pause slept as the research sleeps it (bench/CurlBaseline.h). Rounds of both
// in turn, each round's ratio kept. The parts of that baseline are also timed
// apart (the fetches back to back, the parses, the pauses) and their sum shown
// beside it: it is lower, as a server asked without pauses never idles. A
// round counts only when its one box is the finished summary of the untimed
// first research, with the same sub-pages, and the crawler's pages are the
// fetched ones: any other box (an error, the question whether to go on) fails
// the round, which then gives a failure line, not a figure.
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

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// Sleeps in an event loop until a box is shown: a timer looks every
// millisecond, so waiting keeps no core busy while the research runs.
bool waitForBox(int timeoutMs)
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

    // The one box a research shows, or an empty text when it showed none or more.
    const auto onlyBox = [] {
        return MessageBox::shown().size() == 1 ? MessageBox::shown().first().text : QString();
    };
    // The clock stops when a box shows; the round is checked after.
    const auto runResearch = [&form]() {
        MessageBox::clearShown();
        QElapsedTimer timer;
        timer.start();
        form.BitBtn1Enter();
        const bool shown = waitForBox(60000);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // Whatever else the research shows before it is done (it answers any
        // question itself) comes now, so the check sees it.
        QCoreApplication::processEvents();
        return shown ? ms : std::nan("");
    };
    // A first research, untimed, finds the addresses and the summary every
    // timed one must end with, and warms both sides up.
    runResearch();
    const QString summary = onlyBox();
    const QStringList subPages = form.subPageList().lines();
    Report report(options);
    if (!summary.startsWith(u"RESEARCH ACTION FINISHED."_s) || subPages.size() != 200) {
        report.failure("research_warm_up: " +
                       QString(summary).replace(u"\n\r"_s, u" | "_s).toStdString());
        server.terminate();
        server.waitForFinished();
        return 1;
    }
    QStringList urls{ResearchTexts::resultPageAddress(QUrl(base).authority(), u"widget"_s)};
    urls += subPages;

    std::vector<double> research, baseline, parts, curls, parses, pauses;
    std::vector<QByteArray> fetched;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> steps{
            [&] {
                const CurlPages curl = curlFetch(urls);
                if (!curl.failure.isEmpty())
                    std::fprintf(stderr, "libcurl failed: %s\n", qPrintable(curl.failure));
                const double parse = std::isnan(curl.ms) ? std::nan("") : bareParseMs(curl.bodies);
                const double slept = sleptPausesMs(200, pauseMs);
                curls.push_back(curl.ms);
                parses.push_back(parse);
                pauses.push_back(slept);
                parts.push_back(curl.ms + parse + slept);
                if (fetched.empty())
                    fetched = curl.bodies;
            },
            [&] {
                const CurlPages crawl = curlCrawl(urls, pauseMs);
                if (!crawl.failure.isEmpty())
                    std::fprintf(stderr, "libcurl failed: %s\n", qPrintable(crawl.failure));
                const bool same = !fetched.empty() && crawl.bodies == fetched;
                if (crawl.failure.isEmpty() && !same)
                    std::fprintf(stderr, "round %d: the crawler's pages differ\n", round + 1);
                baseline.push_back(same ? crawl.ms : std::nan(""));
            },
            [&] {
                const double ms = runResearch();
                const bool done = onlyBox() == summary && form.subPageList().lines() == subPages;
                if (!done)
                    std::fprintf(stderr,
                                 "round %d: the research did not end with the summary: %s\n",
                                 round + 1,
                                 MessageBox::shown().isEmpty()
                                     ? "no box"
                                     : qPrintable(MessageBox::shown().first().text));
                research.push_back(done ? ms : std::nan(""));
            },
        };
        inTurn(round, steps);
    }
    server.terminate();
    server.waitForFinished();

    std::printf("summary: %s\n", qPrintable(QString(summary).replace(u"\n\r"_s, u" | "_s)));
    std::printf("pages: %lld, pause %u ms\n", qint64(urls.size()), pauseMs);
    report.heading("a whole research over 200 sub-pages");
    report.row("research, click to summary box", research, "ms", "research_ms");
    report.row("baseline: libcurl crawl, parse + pause a page", baseline, "ms",
               "research_baseline_ms");
    report.row("the parts apart, summed", parts, "ms", "research_parts_ms");
    report.row("  libcurl, 201 pages back to back", curls, "ms");
    report.row("  bare gumbo parse of the 201 pages", parses, "ms");
    report.row("  200 pauses, slept", pauses, "ms");
    report.row("research / baseline", Report::ratios(research, baseline), "x",
               "research_vs_curl_parse_pause", Limit{1.2});
    report.row("research / the parts summed", Report::ratios(research, parts), "x",
               "research_vs_parts_summed");
    return report.failed() ? 1 : 0;
}
