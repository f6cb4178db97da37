#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// A program run as a child process while this test's event loop keeps
// serving its scripted servers.
struct CliRun {
    // The machine's environment without its proxy settings (a test asks servers
    // on this machine), the user's data folder, where pelikard-cli keeps its
    // research journal, moved to `dataHome`.
    static QProcessEnvironment testEnvironment(const QString& dataHome)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                                 "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        return environment;
    }

    int status = -1;
    QByteArray out;
    QByteArray err;

    static CliRun
    run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
        const QByteArray& input = {})
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        CliRun result;
        if (!process.waitForStarted())
            return result;
        process.write(input);
        process.closeWriteChannel();
        // Waiting in the event loop, so servers in this process answer meanwhile.
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60'000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return result;
    }
};
