#include "gui/seams/DesktopOpen.h"

#include <QDesktopServices>

namespace
{
bool recordingMode = false;
QList<QUrl>& opened()
{
    static QList<QUrl> list;
    return list;
}
} // namespace

void DesktopOpen::open(const QUrl& target)
{
    if (recordingMode) {
        opened().append(target);
        return;
    }
    // Whether anything could open it is the desktop's business, not ours.
    QDesktopServices::openUrl(target);
}

void DesktopOpen::setRecording(bool recording)
{
    recordingMode = recording;
}

const QList<QUrl>& DesktopOpen::recorded()
{
    return opened();
}

void DesktopOpen::clearRecorded()
{
    opened().clear();
}
