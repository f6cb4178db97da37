#pragma once

#include <QString>

// The program's name as the user sees it in captions and message boxes.
inline const QString productName = QStringLiteral("Orvelle Keyword Pelikard");
