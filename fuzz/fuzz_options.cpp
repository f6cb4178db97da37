// The options file (okw_options.cfg): any bytes in. Nothing may crash; lines
// never hold a line feed and read back unchanged once written with CR LF; the
// options written for what was read read back the same.
#include "core/settings/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = Settings::splitOptionsText(bytes);
    QByteArray written;
    for (const QString& line : lines) {
        if (line.contains(u'\n'))
            std::abort();
        written += line.toUtf8() + QByteArrayLiteral("\r\n");
    }
    if (Settings::splitOptionsText(written) != lines)
        std::abort();

    const Settings::Options options = Settings::readOptions(lines);
    const Settings::Options again = Settings::readOptions(Settings::optionLines(
        options.autoSkip, options.showHints, options.bandwidthIndex.value_or(0)));
    if (again.autoSkip != options.autoSkip || again.showHints != options.showHints ||
        again.bandwidthIndex != options.bandwidthIndex.value_or(0))
        std::abort();
    return 0;
}
