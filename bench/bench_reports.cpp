// The HTML report: building its text for 100,000 rows beside a plain loop of
// string appends writing the same bytes, and the preview opening reports of
// 10,000 and 100,000 rows (offscreen), with peak memory.
#include "PeakMemory.h"
#include "gui/windows/Windows.h"
#include "core/reports/ReportTexts.h"

#include "gui/widgets/ReportView.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace
{
QList<std::pair<QString, QString>> rowsOf(int count)
{
    QList<std::pair<QString, QString>> rows;
    for (int i = 0; i < count; ++i)
        rows.append(
            {QString::number(100000 - i), QStringLiteral("keyword phrase %1 & more").arg(i)});
    return rows;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList description =
        ReportTexts::defaultDescription(QStringLiteral("127.0.0.1:8765"));
    const auto rows = rowsOf(100000);

    QElapsedTimer timer;
    double build = 1e300, plain = 1e300;
    ReportTexts::HtmlReport report;
    for (int run = 0; run < 5; ++run) {
        timer.start();
        report =
            ReportTexts::htmlReport(QStringLiteral("Report"), description, rows, int(rows.size()),
                                    QStringLiteral("http://127.0.0.1:8765/"));
        build = std::min(build, double(timer.nsecsElapsed()) / 1e6);
        // The baseline: the same bytes from a plain loop of string appends, with the
        // rows' few special characters written out by hand.
        timer.start();
        QStringList same;
        same.reserve(report.lines.size());
        for (int i = 0; i < 19; ++i)
            same.append(report.lines.at(i));
        for (const auto& [weight, phrase] : rows) {
            same.append(QStringLiteral("<TR>"));
            same.append(QStringLiteral("<TD bgColor=#e8e8e8>"));
            same.append(QStringLiteral("<P align=right><FONT color=#7f007f>&nbsp;") + weight +
                        QStringLiteral("</font></P></TD>"));
            QString cell = phrase;
            cell.replace(u'&', QStringLiteral("&amp;"));
            same.append(QStringLiteral("<TD bgColor=#e8e8e8>") + cell +
                        QStringLiteral("</TD></TR>"));
        }
        for (qsizetype i = 19 + 4 * rows.size(); i < report.lines.size(); ++i)
            same.append(report.lines.at(i));
        if (same != report.lines)
            return 1;
        plain = std::min(plain, double(timer.nsecsElapsed()) / 1e6);
    }

    Windows windows;
    TForm5& preview = windows.form5;
    preview.show();
    double open10k = 0, open100k = 0;
    for (int count : {10000, 100000}) {
        const auto part = rowsOf(count);
        const QStringList lines =
            ReportTexts::htmlReport(QStringLiteral("Report"), description, part, count,
                                    QStringLiteral("http://127.0.0.1:8765/"))
                .lines;
        timer.start();
        preview.showDocument(lines);
        preview.DHTMLSafe1->repaint();
        (count == 10000 ? open10k : open100k) = double(timer.nsecsElapsed()) / 1e6;
    }

    std::printf("HTML text, 100,000 rows %8.1f ms\n", build);
    std::printf("plain appends, same     %8.1f ms\n", plain);
    std::printf("build / plain           %8.2f\n", build / plain);
    std::printf("preview, 10,000 rows    %8.1f ms\n", open10k);
    std::printf("preview, 100,000 rows   %8.1f ms\n", open100k);
    std::printf("peak memory             %8.1f MB\n", double(peakRssKb()) / 1024);
    return 0;
}
