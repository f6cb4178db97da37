// A research of one term on pelikard-suggestd's suggestion feed with all four
// expansion sets (61 requests) and a pause of 1 ms, run by the engine in this
// process, beside libcurl fetching the same 61 addresses in this process too
// (bench/CurlBaseline.h), a tight JSON parse of each answer and 60 pauses
// slept as the research sleeps them; rounds of both in turn, every round's phrases checked against
// the first research's: a round that fails or finds other phrases gives a failure line, not a
// figure.
//   bench_feed [--rounds N] [--figures FILE] [--pause=MS] SUGGESTD
#include "Child.h"
#include "CurlBaseline.h"
#include "Report.h"
#include "Suggestd.h"
#include "core/feeds/SourceList.h"
#include "core/research/Pause.h"
#include "core/research/ResearchEngine.h"
#include "core/research/ResearchView.h"
#include "core/session/ResultLists.h"
#include "net/PageLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// Quits the loop when the research ends; shows nothing.
class QuietView : public ResearchView
{
public:
    std::function<void()> ended;
    QString summary;
    void researchStarted(const QString&) override {}
    void resultPageRequested() override {}
    void resultPageRead(int, int) override {}
    void researchResumed(int, int, int) override {}
    void subPageRequested(int) override {}
    void subPageAnswered(int) override {}
    void phrasesGathered(int) override {}
    void loadingEnded(bool) override {}
    void researchFinished(const QString& text) override
    {
        summary = text;
        ended();
    }
    void failureTold(const QString& text) override
    {
        summary = text;
        ended();
    }
    void researchStopped() override { ended(); }
    bool questionAsked(const QString&) override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const DriverOptions options = parseDriverOptions(argc, argv, {});
    const auto [pauseMs, suggestd] = Suggestd::researchArguments(options.rest);
    if (suggestd.isEmpty()) {
        std::fprintf(stderr, "usage: bench_feed [--rounds N] [--pause=MS] SUGGESTD\n");
        return 2;
    }
    QProcess server;
    const QString base = Suggestd::start(server, suggestd);
    if (base.isEmpty())
        return 2;

    PageLoader resultPage;
    PageLoader subPages;
    ResultLists lists;
    QuietView view;
    ResearchEngine engine(resultPage, subPages, lists, view, &sleepMilliseconds);
    engine.setPauseMs(pauseMs);
    ExpansionChoice all;
    all.sets = Expansions::allSets();
    engine.setSource(FeedSource{u"suggestd"_s, base + u"/suggest?q={searchTerms}"_s, all});
    engine.setSearchTerm(u"car"_s);

    const auto runResearch = [&] {
        QEventLoop loop;
        view.ended = [&loop] { loop.quit(); };
        QElapsedTimer timer;
        timer.start();
        engine.start();
        loop.exec();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    const auto phrasesOf = [&] {
        const QStringList phrases = lists.phrases().phrases();
        return QSet<QString>(phrases.cbegin(), phrases.cend());
    };
    // A first research, untimed, finds the addresses and warms both sides up.
    runResearch();
    QStringList urls;
    for (const ResearchLog::Entry& entry : engine.log().entries())
        urls.append(entry.address);
    const QSet<QString> expected = phrasesOf();

    bool same = urls.size() == 61 && !expected.isEmpty();
    std::vector<double> research, baseline, curls, parses;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> steps{
            [&] {
                const CurlPages curl = curlFetch(urls);
                if (!curl.failure.isEmpty())
                    std::fprintf(stderr, "libcurl failed: %s\n", qPrintable(curl.failure));
                QSet<QString> found;
                QElapsedTimer timer;
                timer.start();
                for (const QByteArray& body : curl.bodies) {
                    const QJsonArray phrases =
                        QJsonDocument::fromJson(body).array().at(1).toArray();
                    for (const QJsonValue& phrase : phrases)
                        found.insert(phrase.toString());
                }
                const double parseMs =
                    found == expected ? double(timer.nsecsElapsed()) / 1e6 : std::nan("");
                const double curlMs = curl.ms;
                curls.push_back(curlMs);
                parses.push_back(parseMs);
                baseline.push_back(curlMs + parseMs + sleptPausesMs(int(urls.size() - 1), pauseMs));
            },
            [&] {
                const double ms = runResearch();
                const bool found = phrasesOf() == expected && engine.log().entries().size() == 61;
                research.push_back(found ? ms : std::nan(""));
            },
        };
        inTurn(round, steps);
    }
    server.terminate();
    server.waitForFinished();

    std::printf("summary: %s\n", qPrintable(QString(view.summary).replace(u"\n\r"_s, u" | "_s)));
    std::printf("requests: %lld, phrases: %lld, pause %u ms, first research as expected: %s\n",
                qint64(urls.size()), qint64(expected.size()), pauseMs, same ? "yes" : "NO");
    Report report(options);
    report.heading("a feed research of one term, 61 requests");
    report.row("feed research, engine in process", research, "ms", "feed_research_ms");
    report.row("baseline: libcurl + JSON parse + pauses", baseline, "ms",
               "feed_research_baseline_ms");
    report.row("  libcurl, 61 answers in this process", curls, "ms");
    report.row("  JSON parse of the 61 answers", parses, "ms");
    report.row("feed research / baseline", Report::ratios(research, baseline), "x",
               "feed_research_vs_curl_parse_pause", Limit{1.2});
    return same && !report.failed() ? 0 : 1;
}
