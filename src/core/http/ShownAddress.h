#pragma once

#include <QString>

// An address as it may be shown, logged, kept or passed on: without the user
// name and password it may carry ("http://user:secret@host/" gives
// "http://host/"). Any other text comes back as it was.
QString withoutUserInfo(const QString& address);
