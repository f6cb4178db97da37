/*
 * Routes every message box through one shared state. Each box is first recorded in shown, then
 * answered from the queue, else by automatic mode, else by a real QMessageBox. tell is show with
 * the program's name as its title.
 */
#include "gui/seams/MessageBox.h"

#include "core/ProductName.h"

#include <QQueue>

namespace
{
struct SeamState {
    QQueue<QMessageBox::StandardButton> answers;
    QList<MessageBox::Shown> shown;
    bool automatic = false;
};
SeamState& seam()
{
    static SeamState state;
    return state;
}
} // namespace

QMessageBox::StandardButton MessageBox::show(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    // Recorded before any answer is chosen, so tests see queued and automatic boxes as well.
    seam().shown.append({icon, title, text});
    if (!seam().answers.isEmpty())
        return seam().answers.dequeue();
    if (seam().automatic) {
        if (defaultButton != QMessageBox::NoButton)
            return defaultButton;
        // Automatic with no default button: Ok if it is offered, otherwise NoButton, so Yes|No
        // without a default gives NoButton.
        return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::NoButton;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

QMessageBox::StandardButton MessageBox::tell(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    return show(parent, icon, productName, text, buttons, defaultButton);
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    seam().answers.enqueue(answer);
}

void MessageBox::setAutomatic(bool automatic)
{
    seam().automatic = automatic;
}

const QList<MessageBox::Shown>& MessageBox::shown()
{
    return seam().shown;
}

void MessageBox::clearShown()
{
    seam().shown.clear();
    // Unused queued answers are dropped too, so none carries over to a later box.
    seam().answers.clear();
}
