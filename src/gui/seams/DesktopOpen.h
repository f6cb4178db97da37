#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// The desktop's "open" for files and web pages. Tests record instead of opening.
class DesktopOpen
{
public:
    static void open(const QUrl& target);
    // Whether the desktop has a program that opens files like this one, as
    // xdg-mime tells; no xdg-mime, no answer in time or no installed program
    // means none. While recording, the answer a test set (yes at first).
    static bool hasHandlerFor(const QString& fileName);
    static void setRecording(bool recording);
    static void setRecordedHandler(bool exists);
    static const QList<QUrl>& recorded();
    static void clearRecorded();
};
