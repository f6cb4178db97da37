/*
 * Runs one hostile case in this process and prints its time, peak memory, whether it was read, its
 * cell and link counts and a one-line outcome. A Read case decodes and parses the file directly;
 * every other way serves the file with HostileServer on loopback and lets PageLoader fetch it
 * inside a local event loop guarded by a timer.
 */
#include "HostileChild.h"

#include "HostileServer.h"
#include "PeakMemory.h"
#include "core/html/HtmlDocument.h"
#include "core/html/PageDecoding.h"
#include "net/PageLoader.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace
{

// Past the loader's own total timeout, so that one always speaks first.
constexpr int guardMs = PageLoader::totalTimeoutMs + 30'000;

// ended means an answer came back, a parse result or DocumentComplete; read means a document came
// with no reason against it.
struct Outcome {
    bool ended = false;
    bool read = false;
    int cells = 0;
    int links = 0;
    QString whyNot;
    double ms = 0;
};

Outcome readFile(const QString& path)
{
    Outcome outcome;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.whyNot = QStringLiteral("no page file ") + path;
        return outcome;
    }
    QByteArray page = file.readAll();
    file.close();
    QElapsedTimer timer;
    // Reading the file is left out; the timer covers decoding and parsing only.
    timer.start();
    // As the loader reads a body: the raw bytes go once they are decoded.
    const QByteArray utf8 = PageDecoding::toUtf8(std::exchange(page, {}), "text/html");
    const auto document =
        HtmlDocument::parse(utf8, QUrl(QStringLiteral("http://127.0.0.1/page")), &outcome.whyNot);
    outcome.ms = double(timer.nsecsElapsed()) / 1e6;
    outcome.ended = true;
    outcome.read = document != nullptr;
    if (document) {
        outcome.cells = document->length(u"TD");
        outcome.links = document->length(u"A");
    }
    return outcome;
}

Outcome load(HostileCases::Way way, const QString& path)
{
    Outcome outcome;
    HostileServer server(way, path);
    if (!server.listening()) {
        outcome.whyNot = QStringLiteral("no server on 127.0.0.1");
        return outcome;
    }
    PageLoader loader;
    QEventLoop loop;
    QObject::connect(&loader, &PageLoader::DocumentComplete, &loop, [&] {
        outcome.ended = true;
        loop.quit();
    });
    // Whichever fires first, DocumentComplete or this guard, quits the loop; ended tells the two
    // apart.
    QTimer::singleShot(guardMs, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    loader.Navigate(server.url());
    loop.exec();
    outcome.ms = double(timer.nsecsElapsed()) / 1e6;
    if (!outcome.ended) {
        outcome.whyNot = QStringLiteral("did not end within %1 s").arg(guardMs / 1000);
        return outcome;
    }
    // An empty error text counts as read; the counts come from the loader's document whether or
    // not it was refused.
    outcome.whyNot = loader.errorText();
    outcome.read = outcome.whyNot.isEmpty();
    outcome.cells = loader.document().length(u"TD");
    outcome.links = loader.document().length(u"A");
    return outcome;
}

} // namespace

int runHostileCase(const HostileCases::Case& hostile, const QString& file)
{
    const Outcome outcome =
        hostile.way == HostileCases::Way::Read ? readFile(file) : load(hostile.way, file);
    // Not read but ended gives "refused:" with the reason, never ended gives "failed:"; simplified
    // keeps a multi-line reason on the outcome line.
    const QString words =
        outcome.read
            ? QStringLiteral("read, %1 cells, %2 links").arg(outcome.cells).arg(outcome.links)
            : (outcome.ended ? QStringLiteral("refused: ") : QStringLiteral("failed: ")) +
                  outcome.whyNot;
    std::printf("ms=%.1f peak_mb=%.1f read=%d cells=%d links=%d\noutcome: %s\n", outcome.ms,
                peakRssMb(), outcome.read ? 1 : 0, outcome.cells, outcome.links,
                qPrintable(words.simplified()));
    // A refusal still exits 0; only a case that never ended, or never started, exits 1.
    return outcome.ended ? 0 : 1;
}
