#pragma once

#include "core/research/PageFailure.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Every page a research asked for, one entry each, in the order they ended.
class ResearchLog
{
public:
    struct Entry {
        // As asked for.
        QString address;
        // For a feed's answer, the query it was asked; empty for a page.
        QString query;
        // The result page, or a sub-page.
        bool resultPage = false;
        // Why the page did not load; none when it loaded.
        std::optional<PageFailure> failure;
        // Where the load ended, after any redirects.
        QString reached;
        // From the first request for the page to its outcome, waits included.
        qint64 elapsedMs = 0;
        int phrasesRead = 0;
        int retries = 0;
        // The search term the request asked for.
        QString term;

        bool loaded() const { return !failure; }
        // "loaded", or the failure's word.
        QString outcome() const { return failure ? failure->outcome() : loadedOutcome(); }
    };

    static QStringList headings();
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
