/*
 * Builds the three link addresses from the hosts and scheme in ProductSettings, each with a fixed
 * path appended; the home and advertiser pages always use http, and the login page takes its
 * scheme from the settings.
 */
#include "gui/main/WebPages.h"

#include "core/ProductSettings.h"

namespace WebPages
{

QString homePage()
{
    return QStringLiteral("http://") + QString::fromUtf8(ProductSettings::homeHost) +
           QStringLiteral("/");
}

QString advertiserCenter()
{
    return QStringLiteral("http://") + QString::fromUtf8(ProductSettings::advertiserHost) +
           QStringLiteral("/d/USm/adcenter/index.jhtml");
}

QString advertiserLogin()
{
    return QString::fromUtf8(ProductSettings::loginScheme) + QStringLiteral("://") +
           QString::fromUtf8(ProductSettings::loginHost) + QStringLiteral("/s/dtc/center/");
}

} // namespace WebPages
