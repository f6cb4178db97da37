#pragma once

#include "core/files/WriteResult.h"
#include "core/lists/ListComparison.h"

#include <QIODevice>
#include <QList>
#include <QString>

// One part of a comparison as CSV, with a title row: new and gone phrases as
// "weight,phrase", changed weights as "phrase,old weight,new weight,difference"
// (the difference empty where a weight is no number).
namespace ComparisonExport
{

enum class Part { Added, Gone, Changed };

// `order` gives the rows as the user sorted them (places in that part's
// list); empty means the part's own order.
WriteResult encode(const ListComparison& comparison, Part part, const QList<int>& order,
                   QIODevice& sink);
// Written whole or not at all.
WriteResult save(const QString& path, const ListComparison& comparison, Part part,
                 const QList<int>& order = {});

} // namespace ComparisonExport
