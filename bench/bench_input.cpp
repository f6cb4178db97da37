// The inputs of the benchmarks, made here so that no benchmark measures in the
// process that produced its input:
//   bench_input phrases FILE N   weight=phrase lines (LF), as a research gathers
//                                them: about 30% repeat an earlier phrase, some in
//                                other a-z case
//   bench_input raw FILE N       a raw results file of N lines
//   bench_input weeks DIR N RUNS the raw results files of RUNS weekly researches
//                                of one term, week-1.okr on: N phrases each, none
//                                repeated, sorted by weight; each week keeps 90%
//                                of the last one's phrases with their weights
//                                changed a little and finds 10% new ones; the
//                                first week also as week-1.tsv (phrase TAB weight)
#include "PhraseMaker.h"
#include "core/results/RawFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr quint32 seed = 20261215;

bool writePhrases(const QString& path, int count)
{
    QRandomGenerator random(seed);
    const QStringList words = PhraseMaker::vocabulary(random, 6000);
    QStringList phrases;
    phrases.reserve(count);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray piece;
    while (phrases.size() < count) {
        const QString phrase = PhraseMaker::nextPhrase(random, words, phrases, 30);
        phrases.append(phrase);
        const qint64 weight = qint64(random.bounded(2000000)) - 1000;
        piece += QByteArray::number(weight) + '=' + phrase.toUtf8() + '\n';
        if (piece.size() > (1 << 20)) {
            file.write(piece);
            piece.clear();
        }
    }
    file.write(piece);
    return file.flush() && file.error() == QFileDevice::NoError;
}

bool writeRaw(const QString& path, int count)
{
    QRandomGenerator random(seed);
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QString::number(random.bounded(2000000)) + u'=' +
                     QStringLiteral("keyword phrase ") + QString::number(random.bounded(5000000)));
    QString error;
    if (RawFile::write(path, lines, &error))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
}

struct Found {
    QString phrase;
    qint32 weight;
};

// A phrase no earlier week found, in no case.
QString newPhrase(QRandomGenerator& random, const QStringList& words, QSet<QString>& seen)
{
    for (;;) {
        const QString phrase = PhraseMaker::nextPhrase(random, words, {}, 0);
        if (!seen.contains(phrase.toLower())) {
            seen.insert(phrase.toLower());
            return phrase;
        }
    }
}

bool writeWeeks(const QString& dir, int count, int runs)
{
    QRandomGenerator random(seed);
    const QStringList words = PhraseMaker::vocabulary(random, 6000);
    QSet<QString> seen;
    seen.reserve(count + qsizetype(count) * runs / 10);
    std::vector<Found> week;
    for (int i = 0; i < count; ++i)
        week.push_back({newPhrase(random, words, seen), qint32(random.bounded(2000000))});
    for (int run = 1; run <= runs; ++run) {
        if (run > 1) {
            for (Found& found : week) {
                if (random.bounded(10) == 0) {
                    found = {newPhrase(random, words, seen), qint32(random.bounded(2000000))};
                } else {
                    const qint32 spread = found.weight / 20 + 1;
                    found.weight =
                        std::max(0, found.weight + qint32(random.bounded(spread)) - spread / 2);
                }
            }
        }
        std::vector<Found> sorted = week;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Found& a, const Found& b) { return a.weight > b.weight; });
        QStringList lines;
        lines.reserve(count);
        for (const Found& found : sorted)
            lines.append(QString::number(found.weight) + u'=' + found.phrase);
        QString error;
        const QString name = QDir(dir).filePath(QStringLiteral("week-%1.okr").arg(run));
        if (!RawFile::write(name, lines, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        if (run == 1) {
            QFile tsv(QDir(dir).filePath(QStringLiteral("week-1.tsv")));
            if (!tsv.open(QIODevice::WriteOnly))
                return false;
            QByteArray piece;
            for (const Found& found : sorted) {
                piece += found.phrase.toUtf8() + '\t' + QByteArray::number(found.weight) + '\n';
                if (piece.size() > (1 << 20)) {
                    tsv.write(piece);
                    piece.clear();
                }
            }
            tsv.write(piece);
            if (!tsv.flush() || tsv.error() != QFileDevice::NoError)
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "weeks") == 0)
        return writeWeeks(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]))
                   ? 0
                   : 1;
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_input phrases|raw FILE N | weeks DIR N RUNS\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    if (std::strcmp(argv[1], "phrases") == 0)
        return writePhrases(path, count) ? 0 : 1;
    if (std::strcmp(argv[1], "raw") == 0)
        return writeRaw(path, count) ? 0 : 1;
    return 2;
}
