// One million phrases through check all, merge, sort and filter, timed beside a
// coreutils pipeline that computes the same list; then the grid's reset and first
// paint with a million rows.
#include "PeakMemory.h"
#include "gui/windows/Windows.h"
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/ResultOps.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace
{

struct Data {
    QStringList phrases;
    QStringList weights;
};

// About 30% of the phrases repeat an earlier one, some of those in other a-z case.
Data generate(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QStringList words;
    for (int i = 0; i < 6000; ++i) {
        QString word;
        const int length = 3 + random.bounded(7);
        for (int j = 0; j < length; ++j)
            word += QChar(u'a' + random.bounded(26));
        if (i % 97 == 0)
            word += QString::fromUtf8("é");
        words.append(word);
    }
    Data data;
    data.phrases.reserve(count);
    data.weights.reserve(count);
    QSet<QString> seen;
    while (data.phrases.size() < count) {
        QString phrase;
        if (!data.phrases.isEmpty() && random.bounded(100) < 30) {
            phrase = data.phrases.at(random.bounded(int(data.phrases.size())));
            if (random.bounded(3) == 0)
                phrase = random.bounded(2) ? phrase.toUpper() : phrase.toLower();
        } else {
            const int n = 2 + random.bounded(3);
            for (int w = 0; w < n; ++w) {
                if (w)
                    phrase += u' ';
                phrase += words.at(random.bounded(int(words.size())));
            }
            if (random.bounded(50) == 0)
                phrase[0] = phrase[0].toUpper();
        }
        data.phrases.append(phrase);
        data.weights.append(QString::number(qint64(random.bounded(2000000)) - 1000));
    }
    return data;
}

double ms(QElapsedTimer& timer)
{
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const Data data = generate(count, 20261215);
    const long rssBefore = peakRssKb();

    PhraseList phrases;
    phrases.setPhrases(data.phrases);
    QElapsedTimer timer;
    timer.start();
    phrases.checkAll();
    const double tCheck = ms(timer);
    const QStringList merged = ResultOps::mergeIntoGrid(phrases, data.weights);
    const double tMerge = ms(timer);
    const auto sorted = ResultOps::sortByWeight(merged);
    const double tSort = ms(timer);
    const QStringList filtered = ResultOps::filterByWeight(*sorted, 1000);
    const double tFilter = ms(timer);
    const long rssPeak = peakRssKb();

    // The baseline reads the same lines and keeps the first of each a-z-folded phrase.
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("phrases.txt"));
    const QString output = dir.filePath(QStringLiteral("baseline.txt"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        QByteArray all;
        for (int i = 0; i < count; ++i)
            all += (data.weights.at(i) + u'=' + data.phrases.at(i)).toUtf8() + '\n';
        file.write(all);
    }
    const QString pipeline =
        QStringLiteral(
            "LC_ALL=C awk '{k=tolower(substr($0,index($0,\"=\")+1)); if(!(k in s)){s[k]=1; "
            "print}}' '%1' | LC_ALL=C sort -s -t= -k1,1nr > '%2'")
            .arg(input, output);
    timer.restart();
    if (std::system(pipeline.toLocal8Bit().constData()) != 0)
        return 2;
    const double tBaseline = ms(timer);
    QFile result(output);
    if (!result.open(QIODevice::ReadOnly))
        return 2;
    const QStringList expected =
        QString::fromUtf8(result.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const bool same = expected == *sorted;

    // The main window's grid: model reset and first paint of every visible row.
    Windows windows;
    TForm1& form = windows.form1;
    form.resize(1280, 900);
    form.show();
    QCoreApplication::processEvents();
    auto* view = form.findChild<QTableView*>(QStringLiteral("final"));
    timer.restart();
    form.resultsGrid().setLines(*sorted);
    view->viewport()->repaint();
    const double tPaint = ms(timer);
    view->scrollToBottom();
    view->viewport()->repaint();
    const double tScroll = ms(timer);

    std::printf("phrases                 %d (%lld distinct, %lld after filter)\n", count,
                qint64(sorted->size()), qint64(filtered.size()));
    std::printf("check all               %8.1f ms\n", tCheck);
    std::printf("merge into grid         %8.1f ms\n", tMerge);
    std::printf("sort by weight          %8.1f ms\n", tSort);
    std::printf("filter (threshold 1000) %8.1f ms\n", tFilter);
    std::printf("baseline awk | sort     %8.1f ms\n", tBaseline);
    std::printf("merge+sort / baseline   %8.3f\n", (tMerge + tSort) / tBaseline);
    std::printf("grid reset+first paint  %8.1f ms\n", tPaint);
    std::printf("grid scroll to bottom   %8.1f ms\n", tScroll);
    std::printf("peak memory             %8.1f MB (%.1f MB of it the generated input)\n",
                double(rssPeak) / 1024, double(rssBefore) / 1024);
    std::printf("same lines as baseline  %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}
