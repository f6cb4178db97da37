#include "gui/seams/DesktopOpen.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace
{
bool recordingMode = false;
bool recordedHandler = true;
// xdg-mime is a shell script that may ask the desktop; the user is waiting.
constexpr int handlerQueryMs = 2000;

QList<QUrl>& opened()
{
    static QList<QUrl> list;
    return list;
}

// The desktop file xdg-mime names for a type; empty when it names none.
QString defaultApplication(const QString& xdgMime, const QString& mimeType)
{
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(handlerQueryMs)) {
        query.kill();
        query.waitForFinished();
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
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

bool DesktopOpen::hasHandlerFor(const QString& fileName)
{
    if (recordingMode)
        return recordedHandler;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return false;
    // Desktops register handlers under the type's older names too.
    QStringList names{type.name()};
    names += type.aliases();
    for (const QString& name : names) {
        const QString application = defaultApplication(xdgMime, name);
        // A default left behind by a program since removed opens nothing.
        if (!application.isEmpty() &&
            !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, application).isEmpty())
            return true;
    }
    return false;
}

void DesktopOpen::setRecording(bool recording)
{
    recordingMode = recording;
}

void DesktopOpen::setRecordedHandler(bool exists)
{
    recordedHandler = exists;
}

const QList<QUrl>& DesktopOpen::recorded()
{
    return opened();
}

void DesktopOpen::clearRecorded()
{
    opened().clear();
}
