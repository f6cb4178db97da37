#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One research as the history keeps it.
struct RunRecord {
    qint64 id = 0; // given by the store
    QDateTime started;
    QDateTime ended;
    QString source; // the suggestion source it asked
    QString terms;  // the search terms as typed
    qint64 pauseMs = 0;
    qint64 pagesLoaded = 0;
    qint64 pagesFailed = 0;
    QString outcome;       // how it ended, in the program's words
    bool complete = false; // false only for a store that was cut off
};

struct StoredPhrase {
    QString shown;
    QString folded;
    qint32 weight = 0;
};

// A phrase whose weight differs between two runs, or that is in one only
// (its weight in the other is then 0).
struct PhraseChange {
    QString shown;
    qint32 oldWeight = 0;
    qint32 newWeight = 0;
    qint64 difference() const { return qint64(newWeight) - oldWeight; }
};

struct RunChanges {
    QList<PhraseChange> added;
    QList<PhraseChange> gone;
    QList<PhraseChange> risen;
    QList<PhraseChange> fallen;
};

// A phrase's weight in one run; `present` is false where the run did not find it.
struct TrendPoint {
    qint64 runId = 0;
    QDateTime started;
    bool present = false;
    qint32 weight = 0;
};

// A result or the reason there is none, naming the file.
template <typename T> struct HistoryResult {
    T value{};
    QString error;
    bool ok() const { return error.isEmpty(); }
};
