#pragma once

#include "cli/CliOptions.h"
#include "core/history/HistoryRecords.h"

#include <QList>
#include <QString>

// The runs as `history list` prints them: a row each with id, started (ISO 8601,
// local time), terms, source, phrases, pages and outcome, in the format asked for.
namespace CliHistoryList
{

struct Row {
    RunRecord run;
    qint64 phrases = 0;
};

QString format(const QList<Row>& rows, CliOptions::History::Format format);

} // namespace CliHistoryList
