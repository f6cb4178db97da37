// The inputs of the benchmarks, made here so that no benchmark measures in the
// process that produced its input:
//   bench_input phrases FILE N   weight=phrase lines (LF), as a research gathers
//                                them: about 30% repeat an earlier phrase, some in
//                                other a-z case
//   bench_input raw FILE N       a raw results file of N lines
#include "core/results/RawFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr quint32 seed = 20261215;

bool writePhrases(const QString& path, int count)
{
    QRandomGenerator random(seed);
    QStringList words;
    for (int i = 0; i < 6000; ++i) {
        QString word;
        const int length = 3 + random.bounded(7);
        for (int j = 0; j < length; ++j)
            word += QChar(u'a' + random.bounded(26));
        if (i % 97 == 0)
            word += u'é';
        words.append(word);
    }
    QStringList phrases;
    phrases.reserve(count);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray piece;
    while (phrases.size() < count) {
        QString phrase;
        if (!phrases.isEmpty() && random.bounded(100) < 30) {
            phrase = phrases.at(random.bounded(int(phrases.size())));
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_input phrases|raw FILE N\n");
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
