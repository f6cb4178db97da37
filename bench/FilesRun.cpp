#include "FilesRun.h"
#include "PeakMemory.h"
#include "core/results/GridTable.h"
#include "core/results/RawFile.h"
#include "gui/seams/FileDialog.h"
#include "gui/seams/MessageBox.h"
#include "gui/windows/Windows.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace
{
// A failure shows a box; answered at once, it fails the run instead of hanging it.
bool loadInto(TForm1& form, const QString& input, int count)
{
    FileDialog::setAutomatic(true);
    MessageBox::setAutomatic(true);
    FileDialog::setNextFileName(input);
    form.BitBtn13Click();
    return MessageBox::shown().isEmpty() && form.sortedCopy().lineCount() == count;
}
// The raw file's lines as sort's redirection writes its output: plain writes
// with no sync and no rename, so the whole process compares with sort's.
bool writePlainly(const QString& path, const GridRows& rows)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && RawFile::encode(rows, file).ok() && file.flush();
}
} // namespace

int runLoad(const QString& input, int count, const QString& out)
{
    Windows windows;
    TForm1& form = windows.form1;
    const double baseMb = currentRssMb();
    QElapsedTimer timer;
    timer.start();
    const bool loaded = loadInto(form, input, count);
    const double load = double(timer.nsecsElapsed()) / 1e6;
    std::printf("load_ms=%.3f base_mb=%.1f peak_mb=%.1f\n", load, baseMb, peakRssMb());
    return loaded && writePlainly(out, form.sortedCopy().rows()) ? 0 : 1;
}

int runSave(const QString& input, int count, const QString& out)
{
    Windows windows;
    TForm1& form = windows.form1;
    if (!loadInto(form, input, count))
        return 1;
    FileDialog::setNextFileName(out);
    QElapsedTimer timer;
    timer.start();
    form.save1();
    const double save = double(timer.nsecsElapsed()) / 1e6;
    std::printf("save_ms=%.3f peak_mb=%.1f\n", save, peakRssMb());
    return MessageBox::shown().isEmpty() ? 0 : 1;
}
