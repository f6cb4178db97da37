/*
 * Runs a dialog modally, or in automatic mode shows it, accepts it and returns at once; every call
 * is counted.
 */
#include "Modal.h"

#include <QDialog>

namespace
{
bool automaticMode = false;
int shown = 0;
} // namespace

int Modal::exec(QDialog& dialog)
{
    ++shown;
    if (!automaticMode)
        return dialog.exec();
    dialog.show();
    dialog.accept();
    return QDialog::Accepted;
}

void Modal::setAutomatic(bool automatic)
{
    automaticMode = automatic;
}

int Modal::shownCount()
{
    return shown;
}
