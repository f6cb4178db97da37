#pragma once

#include <QMessageBox>
#include <QString>

// Every message box of the program goes through here, so that tests can answer
// them without a modal loop.
class MessageBox
{
public:
    struct Shown {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };

    static QMessageBox::StandardButton
    show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // A box of the program: its title is the program's name.
    static QMessageBox::StandardButton
    tell(QWidget* parent, QMessageBox::Icon icon, const QString& text,
         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Answers for the boxes to come, first in first out.
    static void setNextAnswer(QMessageBox::StandardButton answer);
    // With no answer queued a box then returns its default button at once
    // instead of waiting for a person.
    static void setAutomatic(bool automatic);
    static const QList<Shown>& shown();
    static void clearShown();
};
