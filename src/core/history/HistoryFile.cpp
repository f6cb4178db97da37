/*
 * Locates the user's history file and opens it through HistoryDatabase, making its folder first.
 * When asked, it sets a foreign or damaged file aside and opens a fresh one at the same path.
 */
#include "core/history/HistoryFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace HistoryFile
{

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           u"/pelikard/history.sqlite"_s;
}

Opened open(HistoryDatabase& database, bool setAsideBad, const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return {false,
                u"The history file \"%1\" cannot be used: its folder could not be made."_s.arg(
                    QDir::toNativeSeparators(file)),
                {}};
    HistoryDatabase::Opening opening = database.open(file);
    const bool bad = opening.refusal == HistoryDatabase::Refusal::NotADatabase ||
                     opening.refusal == HistoryDatabase::Refusal::Damaged;
    // Other refusals, such as Newer or ReadOnly, are not set aside because the file may still be
    // good, so only their reason is passed on.
    if (opening.ok() || !bad || !setAsideBad)
        return {opening.ok(), opening.reason, {}};
    const QString aside = HistoryDatabase::setAside(file);
    const QString told =
        opening.reason + u' ' +
        (aside.isEmpty() ? u"It was removed; a new one is started."_s
                         : u"It was moved to \"%1\"; a new one is started at \"%2\"."_s.arg(
                               QDir::toNativeSeparators(aside), QDir::toNativeSeparators(file)));
    // The second open decides ok and the error, while told keeps the first refusal and where the
    // old file went.
    opening = database.open(file);
    return {opening.ok(), opening.reason, told};
}

} // namespace HistoryFile
