#pragma once

#include <QList>
#include <QUrl>

// The desktop's "open" for files and web pages. Tests record instead of opening.
class DesktopOpen
{
public:
    static void open(const QUrl& target);
    static void setRecording(bool recording);
    static const QList<QUrl>& recorded();
    static void clearRecorded();
};
