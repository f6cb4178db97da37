#pragma once

#include "core/research/PageSource.h"

#include <QList>
#include <QString>
#include <QStringList>

// Every page a research asked for, one entry each, in the order they ended.
class ResearchLog
{
public:
    struct Entry {
        QString address;
        // The search term the request asked for.
        QString term;
        // "loaded", or why not.
        QString outcome;
        bool loaded = false;
        // From the first request for the page to its outcome, waits included.
        qint64 elapsedMs = 0;
        int phrasesRead = 0;
        int retries = 0;
    };

    static QStringList headings();
    // The outcome text of a failure: the HTTP status and its text, or what went wrong.
    static QString outcomeOf(const PageFailure& failure);
    static QString loadedOutcome();
    // The term a sub-page address asks for: its "term" query value, decoded
    // as a form encodes it ("+" a blank, "%xx" a UTF-8 byte); empty without one.
    static QString termOf(const QString& address);
    // The columns holding numbers.
    static bool isNumberColumn(int column) { return column >= 3; }

    void clear() { m_entries.clear(); }
    void append(Entry entry) { m_entries.append(std::move(entry)); }
    const QList<Entry>& entries() const { return m_entries; }
    QList<Entry> failures() const;

    // One entry's cells, as the table shows them.
    static QStringList cells(const Entry& entry);
    // Headings and every entry, tab-separated lines: what a copy puts on the clipboard.
    QString text() const;

private:
    QList<Entry> m_entries;
};

// The standard text of an HTTP status ("Too Many Requests"); empty for one without.
QString httpStatusText(int status);
