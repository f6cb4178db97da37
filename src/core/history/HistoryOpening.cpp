/*
 * Opens the history file at a given path as HistoryFile::open does, filling an Opened field by
 * field. It makes the folder, then opens the database, and for a foreign or damaged file it sets
 * the file aside once and retries.
 */
#include "core/history/HistoryOpening.h"

#include <QDir>
#include <QFileInfo>

namespace HistoryOpening
{

Opened open(HistoryDatabase& database, const QString& path, bool setAsideBad)
{
    Opened opened;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        opened.error = QStringLiteral("The history file \"%1\" cannot be used: its folder could "
                                      "not be made.")
                           .arg(QDir::toNativeSeparators(path));
        return opened;
    }
    HistoryDatabase::Opening opening = database.open(path);
    const bool bad = opening.refusal == HistoryDatabase::Refusal::NotADatabase ||
                     opening.refusal == HistoryDatabase::Refusal::Damaged;
    // Any refusal that is not set aside leaves ok false, with the refusal's reason as the error.
    if (opening.ok() || !bad || !setAsideBad) {
        opened.ok = opening.ok();
        opened.error = opening.reason;
        return opened;
    }
    // setAside keeps the first open's reason even when the retry below fails, so the caller can
    // report both messages.
    const QString aside = HistoryDatabase::setAside(path);
    opened.setAside =
        opening.reason + u' ' +
        (aside.isEmpty()
             ? QStringLiteral("It was removed; a new one is started.")
             : QStringLiteral("It was moved to \"%1\"; a new one is started at \"%2\".")
                   .arg(QDir::toNativeSeparators(aside), QDir::toNativeSeparators(path)));
    opening = database.open(path);
    opened.ok = opening.ok();
    opened.error = opening.reason;
    return opened;
}

} // namespace HistoryOpening
