// The inputs of the benchmarks, made here so that no benchmark measures in the
// process that produced its input:
//   bench_input phrases FILE N   weight=phrase lines (LF), as a research gathers
//                                them: about 30% repeat an earlier phrase, some in
//                                other a-z case
//   bench_input raw FILE N       a raw results file of N lines
#include "PhraseMaker.h"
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
