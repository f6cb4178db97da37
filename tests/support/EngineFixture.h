#pragma once
// One research engine between two scripted page sources, with its lists and a
// recording view: what every engine test drives, made afresh for each test.
#include "core/research/ResearchEngine.h"
#include "core/session/ResultLists.h"
#include "support/ScriptedSource.h"

struct EngineFixture {
    ScriptedSource resultSource;
    ScriptedSource subSource;
    ResultLists lists;
    RecordingView view;
    // Each pause is noted in the view's log.
    ResearchEngine engine{resultSource, subSource, lists, view,
                          [this](quint32 ms, qint64) { view.note(u"pause %1"_s.arg(ms)); }};

    EngineFixture() { engine.setServiceHost(ScriptedSite::host); }
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    void start(const QString& term = ScriptedSite::term)
    {
        engine.setSearchTerm(term);
        engine.start();
    }
    // The research is over, no page waits to be asked for again and no source
    // has an answer on its way.
    bool settled() const
    {
        return view.startShown && !engine.isWaiting() && resultSource.pending == 0 &&
               subSource.pending == 0;
    }
};
