#pragma once
// A page source and a view for driving the research engine without a network
// or windows: pages answered from tables through the event loop, and every
// event the engine tells noted in order.
#include "core/html/HtmlDocument.h"
#include "core/research/PageSource.h"
#include "core/research/ResearchTexts.h"
#include "core/research/ResearchView.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// A page holding the cells in one table row and a link to each address; a
// null address gives a link without one.
inline std::shared_ptr<const HtmlDocument> page(const QStringList& cells,
                                                const QStringList& links = {})
{
    QString html = u"<html><body><table><tr>"_s;
    for (const QString& cell : cells)
        html += u"<td>"_s + cell + u"</td>"_s;
    html += u"</tr></table>"_s;
    for (const QString& link : links)
        html += link.isNull() ? u"<a>no address</a>"_s : u"<a href='"_s + link + u"'>x</a>"_s;
    html += u"</body></html>"_s;
    return HtmlDocument::parse(html.toUtf8(), QUrl(u"http://service.test/"_s));
}

// Answers from the event loop, as a page loader does: a page from its table,
// a failure for an address it does not know, nothing at all for a held
// address or the empty one.
class ScriptedSource : public QObject, public PageSource
{
public:
    QHash<QString, std::shared_ptr<const HtmlDocument>> pages;
    QSet<QString> held;
    QStringList asked;
    // When each was asked, in milliseconds since the source was made.
    QList<qint64> askedAtMs;
    // Failures given before the page, one per request, for an address.
    QHash<QString, QList<PageFailure>> failFirst;
    // Bodies answered while bodies are kept (a feed's answers), by address.
    QHash<QString, QByteArray> bodies;
    // How an address without a page fails; a 404 without one here.
    QHash<QString, PageFailure> failures;
    int pending = 0;

    ScriptedSource() { m_clock.start(); }

    void navigate(const QString& address) override
    {
        ++m_load;
        m_location = address;
        asked.append(address);
        askedAtMs.append(m_clock.elapsed());
        if (address.isEmpty() || held.contains(address))
            return;
        later([this, address] { answer(address); });
    }
    void stop() override { ++m_load; }
    QString location() const override { return m_location; }
    const HtmlDocument& document() const override { return *m_document; }
    void keepBodies(qint64 maxBytes) override { keptBodies = maxBytes; }
    const QByteArray& body() const override { return m_body; }
    qint64 keptBodies = 0;

private:
    void later(std::function<void()> step)
    {
        ++pending;
        QMetaObject::invokeMethod(
            this,
            [this, load = m_load, step = std::move(step)] {
                --pending;
                if (load == m_load)
                    step();
            },
            Qt::QueuedConnection);
    }
    void complete(std::shared_ptr<const HtmlDocument> document, const QString& address)
    {
        m_document = std::move(document);
        reportCompleted(address);
    }
    void answer(const QString& address)
    {
        m_body.clear();
        if (address == u"about:blank"_s)
            return complete(HtmlDocument::empty(), address);
        PageFailure failure{address, 404, u"Not Found"_s, PageFailure::Kind::HttpStatus, {}};
        if (auto first = failFirst.find(address); first != failFirst.end() && !first->isEmpty()) {
            failure = first->takeFirst();
        } else if (const auto found = pages.constFind(address); found != pages.cend()) {
            return complete(*found, address);
        } else if (const auto kept = bodies.constFind(address);
                   keptBodies > 0 && kept != bodies.cend()) {
            m_body = *kept;
            return complete(HtmlDocument::empty(), address);
        } else if (const auto given = failures.constFind(address); given != failures.cend()) {
            failure = *given;
        }
        failure.address = address;
        m_document = HtmlDocument::empty();
        reportFailed(failure);
    }

    quint64 m_load = 0;
    QElapsedTimer m_clock;
    QString m_location;
    std::shared_ptr<const HtmlDocument> m_document = HtmlDocument::empty();
    QByteArray m_body;
};

// Every event of the research, one line each, in order; the question answered
// from a queue. The busy seconds are kept apart: they count down on their own clock.
class RecordingView : public ResearchView
{
public:
    QStringList log;
    QList<bool> answers;
    // As the windows have them: "Get Words!" hidden from the start of a research
    // to its end, the progress window open until loading ended.
    bool startShown = true;
    bool progressOpen = false;

    void note(const QString& line) { log.append(line); }
    void researchStarted(const QString& term) override
    {
        startShown = false;
        progressOpen = true;
        note(u"started "_s + term);
    }
    void resultPageRequested() override { note(u"result page requested"_s); }
    void resultPageRead(int phrases, int subPages) override
    {
        note(u"result page read: %1 phrases, %2 sub-pages"_s.arg(phrases).arg(subPages));
    }
    void researchResumed(int resultPhrases, int subPages, int phrases) override
    {
        note(u"resumed: %1 phrases, %2 sub-pages, %3 gathered"_s.arg(resultPhrases)
                 .arg(subPages)
                 .arg(phrases));
    }
    void subPageRequested(int index) override { note(u"sub-page %1 requested"_s.arg(index)); }
    void subPageAnswered(int index) override { note(u"sub-page %1 answered"_s.arg(index)); }
    void phrasesGathered(int phrases) override { note(u"phrases %1"_s.arg(phrases)); }
    void loadingEnded(bool complete) override
    {
        progressOpen = false;
        note(complete ? u"loading complete"_s : u"loading ended"_s);
    }
    void researchFinished(const QString& summary) override
    {
        startShown = true;
        note(u"tell: "_s + summary);
    }
    void failureTold(const QString& error) override
    {
        startShown = true;
        note(u"warn: "_s + error);
    }
    void researchStopped() override
    {
        startShown = true;
        note(u"stopped"_s);
    }
    QList<int> busySeconds;
    void serviceBusy(int secondsLeft) override { busySeconds.append(secondsLeft); }
    int logChanges = 0;
    void logChanged() override { ++logChanges; }

    bool questionAsked(const QString& question) override
    {
        note(u"asked: "_s + question);
        startShown = true;
        return answers.isEmpty() ? true : answers.takeFirst();
    }

    QStringList boxes() const
    {
        QStringList out;
        for (const QString& line : log) {
            if (line.startsWith(u"tell: "_s) || line.startsWith(u"warn: "_s) ||
                line.startsWith(u"asked: "_s))
                out.append(line);
        }
        return out;
    }
};

// The service the engine tests ask, and the research they run most.
namespace ScriptedSite
{
inline const QString host = u"service.test"_s;
inline const QString term = u"red car"_s;

inline QString resultAddress(const QString& forTerm = term)
{
    return ResearchTexts::resultPageAddress(host, forTerm);
}

inline QString subAddress(int i)
{
    return u"http://sub.test/%1"_s.arg(i);
}

// "red car": a result page of two pairs linking three sub-pages, which hold
// three, one and one more pairs.
inline void addRedCar(ScriptedSource& results, ScriptedSource& subPages)
{
    results.pages[resultAddress()] =
        page({u"Count"_s, u"120"_s, u"red car"_s, u"40"_s, u"red cars"_s},
             {subAddress(0), subAddress(1), subAddress(2)});
    subPages.pages[subAddress(0)] = page({u"h"_s, u"30"_s, u"tea cups"_s, u"5"_s, u"Red Car"_s});
    subPages.pages[subAddress(1)] = page({u"h"_s, u"70"_s, u"blue car"_s});
    subPages.pages[subAddress(2)] = page({u"h"_s, u"2"_s, u"tea pot"_s});
}
} // namespace ScriptedSite
