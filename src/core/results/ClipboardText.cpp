#include "core/results/ClipboardText.h"

namespace ClipboardText
{

std::optional<QString> of(const QStringList& lines)
{
    if (lines.isEmpty() || (lines.size() == 1 && lines.first().isEmpty()))
        return std::nullopt;
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace ClipboardText
