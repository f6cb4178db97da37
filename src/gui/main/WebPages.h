#pragma once

#include <QString>

// The web pages the main window's links open.
namespace WebPages
{
QString homePage();
QString advertiserCenter();
QString advertiserLogin();
} // namespace WebPages
