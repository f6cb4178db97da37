#include "cli/CliHistoryFile.h"
#include "cli/Printing.h"

#include "core/history/HistoryStore.h"
#include "core/results/Weight.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdio>

namespace CliHistoryFile
{

namespace
{

} // namespace

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/pelikard/history.sqlite");
}

bool open(HistoryDatabase& database, bool setAsideBad, QString* error)
{
    const QString file = path();
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("The history file \"%1\" cannot be used: its folder could not be "
                                "made.")
                     .arg(QDir::toNativeSeparators(file));
        return false;
    }
    HistoryDatabase::Opening opening = database.open(file);
    const bool bad = opening.refusal == HistoryDatabase::Refusal::NotADatabase ||
                     opening.refusal == HistoryDatabase::Refusal::Damaged;
    if (opening.ok() || !bad || !setAsideBad) {
        *error = opening.reason;
        return opening.ok();
    }
    const QString aside = HistoryDatabase::setAside(file);
    printProblem(opening.reason + u' ' +
                 (aside.isEmpty()
                      ? QStringLiteral("It was removed; a new one is started.")
                      : QStringLiteral("It was moved to \"%1\"; a new one is started at \"%2\".")
                            .arg(QDir::toNativeSeparators(aside), QDir::toNativeSeparators(file))));
    opening = database.open(file);
    *error = opening.reason;
    return opening.ok();
}

void storeResearch(RunRecord run, const QStringList& lines)
{
    QStringList phrases;
    QList<qint32> weights;
    phrases.reserve(lines.size());
    weights.reserve(lines.size());
    for (const QString& line : lines) {
        // As the output has it: the weight before the first "=", the phrase after.
        const qsizetype split = line.indexOf(u'=');
        const QString phrase = split < 0 ? line : line.mid(split + 1);
        if (phrase.isEmpty())
            continue;
        phrases.append(phrase);
        weights.append(split < 0 ? 0 : parseWeight(QStringView(line).left(split)).value_or(0));
    }
    HistoryDatabase database;
    QString error;
    if (!open(database, true, &error)) {
        printProblem(error + QStringLiteral(" This research is not kept in the history."));
        return;
    }
    HistoryStore store(database);
    const HistoryResult<qint64> stored = store.storeRun(run, phrases, weights);
    if (!stored.ok())
        printProblem(stored.error + QStringLiteral(" This research is not kept in the history."));
}

} // namespace CliHistoryFile
