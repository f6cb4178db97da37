#pragma once

#include "core/research/LocalService.h"

#include <QProcess>
#include <QString>

// Starts the suggestion server on this machine when nothing answers at the
// service's address, and stops it again when it is destroyed. A server someone
// else started is only asked, never stopped.
class LocalServiceStarter
{
public:
    enum class Outcome {
        // Something already answers there; nothing was started.
        Answering,
        Started,
        // `problem` says why: no program, it ended, or it did not answer in time.
        Failed,
    };

    // `program` is the server to start, e.g. besideProgram().
    explicit LocalServiceStarter(QString program);
    ~LocalServiceStarter();
    LocalServiceStarter(const LocalServiceStarter&) = delete;
    LocalServiceStarter& operator=(const LocalServiceStarter&) = delete;

    // pelikard-suggestd in the running program's own folder: the server of the
    // same install (which finds its data from there).
    static QString besideProgram();
    // Whether a connection to the endpoint opens within `waitMs`.
    static bool answers(const LocalService::Endpoint& endpoint, int waitMs = 1000);

    // Starts the server on the endpoint unless something answers there, and
    // waits until it answers, `waitMs` at most.
    Outcome ensure(const LocalService::Endpoint& endpoint, int waitMs, QString* problem);
    // Stops the server this started, if it did; nothing else.
    void stop();
    bool started() const { return m_process.state() != QProcess::NotRunning; }

private:
    QString m_program;
    QProcess m_process;
};
