// The merge as a whole process, for setting beside the coreutils pipeline that
// also starts, reads its file and writes its result: started as the program
// starts, it reads the weight=phrase lines into the phrase
// and weight lists, checks all, merges into the grid, sorts by weight and
// writes the sorted lines (LF) to OUT, written plainly as the pipeline's
// redirection writes, with no sync. Nothing is timed here: the driver times
// the whole process.
//   bench_merge_whole FILE N OUT
#include "PhraseInput.h"
#include "core/results/GridRows.h"
#include "core/results/PhraseList.h"
#include "core/results/ResultOps.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_merge_whole FILE N OUT\n");
        return 2;
    }
    auto weights = std::make_shared<TextArena>();
    auto phraseText = std::make_shared<TextArena>();
    if (!PhraseInput::read(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]), *weights,
                           *phraseText))
        return 2;
    PhraseList phrases;
    phrases.setText(std::move(phraseText));
    phrases.checkAll();
    const auto sorted = ResultOps::sortByWeight(
        ResultOps::mergeIntoGrid(phrases, GridRows::Text(std::move(weights))));
    if (!sorted)
        return 1;
    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    QByteArray piece;
    for (qsizetype r = 0; r < sorted->size(); ++r) {
        const GridRows::Parts line = sorted->parts(r);
        if (line.weight.isUtf8() && line.phrase.isUtf8()) {
            piece += line.weight.utf8();
            if (line.separated)
                piece += '=';
            piece += line.phrase.utf8();
        } else {
            piece += sorted->line(r).toUtf8();
        }
        piece += '\n';
        if (piece.size() >= (1 << 20)) {
            if (file.write(piece) != piece.size())
                return 2;
            piece.clear();
        }
    }
    if (file.write(piece) != piece.size() || !file.flush())
        return 2;
    return 0;
}
