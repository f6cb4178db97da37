// Draws the History window over six researches for "garden tools" and one for
// "hand trowel", without a display, into the PNG named on the command line; the
// phrases are the sample service's own (server/data/keywords.tsv), their
// weights moved a little from run to run:
//     QT_QPA_PLATFORM=offscreen history_shot server/data/keywords.tsv docs/history-window.png
#include "ShotSetup.h"
#include "core/history/HistoryFile.h"
#include "core/history/HistoryStore.h"
#include "core/history/HistorySummary.h"
#include "gui/history/HistoryTool.h"
#include "gui/history/HistoryWindow.h"
#include "gui/windows/PelikardApplication.h"

#include <QAction>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

struct Keyword {
    QString phrase;
    qint32 weight;
};

QList<Keyword> keywordsOf(const QString& path, const QByteArray& terms)
{
    QList<Keyword> found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split('\t');
        if (fields.size() == 2 && fields.first().contains(terms))
            found.append({QString::fromUtf8(fields.at(0)), fields.at(1).toInt()});
    }
    return found;
}

// Run `run` of `runs`: weights drift by phrase, a few phrases come late or go early.
bool storeRun(HistoryStore& store, const QString& terms, const QList<Keyword>& keywords, int run,
              int runs, const QDateTime& started)
{
    QStringList phrases;
    QList<qint32> weights;
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        if ((i % 7 == 3 && run < 2) || (i % 11 == 5 && run == runs - 1))
            continue;
        const double drift = 0.75 + 0.05 * run * ((i % 5) - 1) + 0.04 * ((i * 7 + run * 3) % 5);
        phrases.append(keywords.at(i).phrase);
        weights.append(qint32(keywords.at(i).weight * drift));
    }
    RunRecord record;
    record.started = started;
    record.ended = started.addSecs(95 + run * 7);
    record.source = u"Built-in service"_s;
    record.terms = terms;
    record.pauseMs = 1000;
    record.pagesLoaded = 14 + run;
    record.pagesFailed = run == 3 ? 1 : 0;
    record.outcome = u"finished"_s;
    return store.storeRun(record, phrases, weights).ok();
}

} // namespace

int main(int argc, char** argv)
{
    // The history of this picture only, never the user's.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    PelikardApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QList<Keyword> garden = keywordsOf(QString::fromLocal8Bit(argv[1]), "garden tools");
    const QList<Keyword> trowel = keywordsOf(QString::fromLocal8Bit(argv[1]), "trowel");
    if (garden.isEmpty())
        return 1;
    QString summary;
    {
        HistoryDatabase database;
        if (!HistoryFile::open(database, false).ok)
            return 1;
        HistoryStore store(database);
        const QDateTime first(QDate(2026, 11, 2), QTime(9, 30), Qt::LocalTime);
        constexpr int runs = 6;
        for (int run = 0; run < runs; ++run) {
            if (!storeRun(store, u"garden tools"_s, garden, run, runs,
                          first.addDays(7 * run).toUTC()))
                return 1;
            if (run == 2 && !trowel.isEmpty() &&
                !storeRun(store, u"hand trowel"_s, trowel, 0, 1, first.addDays(15).toUTC()))
                return 1;
        }
        // The line the last research would have told.
        const QList<RunRecord> stored = store.runs().value;
        if (stored.size() < 2)
            return 1;
        const HistoryResult<RunChanges> changes = store.changes(stored.at(1).id, stored.at(0).id);
        if (!changes.ok())
            return 1;
        summary = HistorySummary::line(stored.at(1), changes.value);
    }

    QTemporaryDir settings;
    prepareShot(settings);
    Windows windows;
    TForm1& form = windows.form1;
    form.show();
    form.findChild<QAction*>(u"History1"_s)->trigger();
    HistoryWindow* window = form.historyTool().window();
    window->resize(1100, 820);
    if (!QTest::qWaitFor([window] { return !window->busy(); }, 10000))
        return 1;
    window->setSummary(
        u"garden tools: 4 new, 3 gone, 31 risen, 27 fallen since 2026-11-30 09:30"_s);
    // The third phrase has the livelier line.
    window->phraseTable()->selectRow(2);
    if (!QTest::qWaitFor([window] { return !window->busy(); }, 10000))
        return 1;
    settle(500);
    return window->grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
