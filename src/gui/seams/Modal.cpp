/*
 * Counts every modal showing; in automatic mode it shows the dialog and closes it at once with the
 * next queued result, or with Accepted when the queue is empty.
 */
#include "gui/seams/Modal.h"

#include <QDialog>
#include <QQueue>

namespace
{
bool automaticMode = false;
int shown = 0;
QQueue<int>& results()
{
    static QQueue<int> queue;
    return queue;
}
} // namespace

int Modal::exec(QDialog& dialog)
{
    ++shown;
    if (!automaticMode)
        return dialog.exec();
    dialog.show();
    const int result = results().isEmpty() ? int(QDialog::Accepted) : results().dequeue();
    // done sets the result and hides the dialog, as a real close would.
    dialog.done(result);
    return result;
}

void Modal::setAutomatic(bool automatic)
{
    automaticMode = automatic;
}

int Modal::shownCount()
{
    return shown;
}

void Modal::setNextResult(int result)
{
    results().enqueue(result);
}
