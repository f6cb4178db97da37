#include "core/history/HistoryFile.h"

#include <QStandardPaths>

namespace HistoryFile
{

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/pelikard/history.sqlite");
}

} // namespace HistoryFile
