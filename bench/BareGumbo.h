#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <gumbo.h>

// The baseline for reading pages: gumbo alone, with the options the program uses.
inline double bareGumboMs(const QByteArray& html)
{
    QElapsedTimer timer;
    timer.start();
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, html.constData(), size_t(html.size()));
    gumbo_destroy_output(&options, output);
    return double(timer.nsecsElapsed()) / 1e6;
}
