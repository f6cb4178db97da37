// The HTML report: building its text for 100,000 rows beside a plain loop of
// string appends writing the same bytes (rounds of both, in turn), and the preview
// opening reports of 10,000 and 100,000 rows (offscreen), each round in a fresh
// process, with its peak memory.
//   bench_reports [--rounds N] [--figures FILE]
//   bench_reports --preview ROWS       one fresh process's preview
#include "Child.h"
#include "PeakMemory.h"
#include "Report.h"
#include "core/reports/ReportTexts.h"
#include "gui/widgets/ReportView.h"
#include "gui/windows/Windows.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

QList<std::pair<QString, QString>> rowsOf(int count)
{
    QList<std::pair<QString, QString>> rows;
    for (int i = 0; i < count; ++i)
        rows.append({QString::number(100000 - i), u"keyword phrase %1 & more"_s.arg(i)});
    return rows;
}

QStringList description()
{
    return ReportTexts::defaultDescription(u"127.0.0.1:8765"_s);
}

ReportTexts::HtmlReport reportOf(const QList<std::pair<QString, QString>>& rows)
{
    return ReportTexts::htmlReport(u"Report"_s, description(), rows, int(rows.size()),
                                   u"http://127.0.0.1:8765/"_s);
}

// The same bytes from a plain loop of string appends, with the rows' few special
// characters written out by hand.
QStringList plainAppends(const QStringList& lines, const QList<std::pair<QString, QString>>& rows)
{
    QStringList same;
    same.reserve(lines.size());
    for (int i = 0; i < 19; ++i)
        same.append(lines.at(i));
    for (const auto& [weight, phrase] : rows) {
        same.append(u"<TR>"_s);
        same.append(u"<TD bgColor=#e8e8e8>"_s);
        same.append(u"<P align=right><FONT color=#7f007f>&nbsp;"_s + weight +
                    u"</font></P></TD>"_s);
        QString cell = phrase;
        cell.replace(u'&', u"&amp;"_s);
        same.append(u"<TD bgColor=#e8e8e8>"_s + cell + u"</TD></TR>"_s);
    }
    for (qsizetype i = 19 + 4 * rows.size(); i < lines.size(); ++i)
        same.append(lines.at(i));
    return same;
}

int runPreview(int count)
{
    Windows windows;
    TForm5& preview = windows.form5;
    preview.show();
    const QStringList lines = reportOf(rowsOf(count)).lines;
    QElapsedTimer timer;
    timer.start();
    preview.showDocument(lines);
    preview.DHTMLSafe1->repaint();
    std::printf("preview_ms=%.3f peak_mb=%.1f\n", double(timer.nsecsElapsed()) / 1e6, peakRssMb());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--preview") == 0) {
        // Started as the program starts.
        QApplication app(argc, argv);
        return runPreview(std::atoi(argv[2]));
    }
    const DriverOptions options = parseDriverOptions(argc, argv, {});
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Report report(options);
    const auto rows = rowsOf(100000);
    // Rounds of both in turn; the plain loop copies the lines around the rows
    // from a report made beforehand.
    const QStringList expected = reportOf(rows).lines;
    std::vector<double> build, plain;
    bool same = true;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<std::function<void()>> steps{
            [&] {
                QElapsedTimer timer;
                timer.start();
                const ReportTexts::HtmlReport html = reportOf(rows);
                build.push_back(double(timer.nsecsElapsed()) / 1e6);
                same = same && html.lines == expected;
            },
            [&] {
                QElapsedTimer timer;
                timer.start();
                const QStringList lines = plainAppends(expected, rows);
                plain.push_back(double(timer.nsecsElapsed()) / 1e6);
                same = same && lines == expected;
            },
        };
        inTurn(round, steps);
    }
    report.heading("HTML report text, 100,000 rows");
    report.row("report text", build, "ms");
    report.row("plain appends, same lines", plain, "ms");
    report.row("build / plain", Report::ratios(build, plain), "x", "report_build_vs_plain",
               Limit{2});

    const std::string self = executableDir() + "/bench_reports";
    std::vector<double> open10k, open100k, peak10k, peak100k;
    for (int round = 0; round < options.rounds; ++round) {
        const ChildRun small = runChild({self, "--preview", "10000"});
        const ChildRun large = runChild({self, "--preview", "100000"});
        same = same && small.ok && large.ok;
        open10k.push_back(small.value("preview_ms"));
        peak10k.push_back(small.value("peak_mb"));
        open100k.push_back(large.value("preview_ms"));
        peak100k.push_back(large.value("peak_mb"));
    }
    report.heading("HTML preview, fresh process each");
    report.row("preview, 10,000 rows", open10k, "ms", "preview_10k_ms", Limit{2000});
    report.row("preview, 100,000 rows", open100k, "ms", "preview_100k_ms", Limit{15000});
    report.row("peak memory, 10,000 rows", peak10k, "MB", "preview_peak_mb_10k");
    report.row("peak memory, 100,000 rows", peak100k, "MB", "preview_peak_mb_100k", Limit{1000});
    std::printf("report text as the plain appends: %s\n", same ? "yes" : "NO");
    return same && !report.failed() ? 0 : 1;
}
