/*
 * Reads weight=phrase input into two text arenas, then times each ResultOps step in turn with one
 * timer that restarts between steps. Resident memory is sampled once the input is in, and the peak
 * is sampled right after sorting. The sorted lines are written to out joined by '\n', with a final
 * newline. With grid, a window is shown and the grid's reset and scroll are timed through forced
 * repaints. Returns 1 when sorting gives no list, and 2 on input or output failure or a missing
 * view.
 */
#include "MergeRun.h"
#include "PeakMemory.h"
#include "PhraseInput.h"
#include "core/results/GridTable.h"
#include "core/results/PhraseList.h"
#include "core/results/ResultOps.h"
#include "gui/windows/Windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Restarting on each read lets consecutive calls time consecutive steps.
double ms(QElapsedTimer& timer)
{
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return elapsed;
}

} // namespace

int runMerge(const QString& input, int count, const QString& out, bool grid)
{
    auto weightText = std::make_shared<TextArena>();
    auto phraseText = std::make_shared<TextArena>();
    if (!PhraseInput::read(input, count, *weightText, *phraseText))
        return 2;
    const GridRows::Text weights = std::move(weightText);
    PhraseList phrases;
    phrases.setText(std::move(phraseText));
    const double inputMb = currentRssMb();

    QElapsedTimer timer;
    timer.start();
    phrases.checkAll();
    const double check = ms(timer);
    const GridRows merged = ResultOps::mergeIntoGrid(phrases, weights);
    const double merge = ms(timer);
    const auto sorted = ResultOps::sortByWeight(merged);
    const double sort = ms(timer);
    // Taken before filtering and writing, so the peak covers reading through sorting only.
    const double peakMb = peakRssMb();
    if (!sorted)
        return 1;
    // Restarted so the peak reading is not counted in the filter time.
    timer.restart();
    // When the filter gives no list, kept reports the sorted size.
    const auto filtered = ResultOps::filterByWeight(*sorted, 1000);
    const double filter = ms(timer);
    std::printf("check_ms=%.3f merge_ms=%.3f sort_ms=%.3f filter_ms=%.3f input_mb=%.1f "
                "peak_mb=%.1f distinct=%lld kept=%lld\n",
                check, merge, sort, filter, inputMb, peakMb, qint64(sorted->size()),
                qint64(filtered ? filtered->size() : sorted->size()));

    QFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(sorted->lines().join(u'\n').toUtf8()) < 0 ||
        file.write("\n") != 1 || !file.flush())
        return 2;
    file.close();
    if (!grid)
        return 0;

    // The main window's grid: model reset and first paint of every visible row.
    Windows windows;
    TForm1& form = windows.form1;
    form.resize(1280, 900);
    form.show();
    // Lets the window show and lay out before timing starts, so that work is not counted in
    // grid_ms.
    QCoreApplication::processEvents();
    auto* view = form.findChild<QTableView*>(QStringLiteral("final"));
    if (!view)
        return 2;
    timer.restart();
    form.resultsGrid().setRows(*sorted);
    // repaint paints at once, unlike update, so painting falls inside the timed span.
    view->viewport()->repaint();
    const double paint = ms(timer);
    view->scrollToBottom();
    view->viewport()->repaint();
    const double scroll = ms(timer);
    std::printf("grid_ms=%.3f scroll_ms=%.3f\n", paint, scroll);
    return 0;
}
