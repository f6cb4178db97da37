#pragma once

#include <QDialog>

class QBoxLayout;
class QPushButton;

// The frame the program's small dialogs share: a window whose bottom bar holds
// a left (cancelling) and a right (confirming) button, neither of them default,
// and that Escape leaves open.
class ToolDialog : public QDialog
{
    Q_OBJECT
protected:
    ToolDialog(const char* name, const QString& caption, Qt::WindowFlags frame);
    // Adds the bottom bar; the content goes above it into contentLayout().
    void addButtons(const char* leftName, const QString& left, const QString& leftHint,
                    const char* rightName, const QString& right, const QString& rightHint);
    QBoxLayout* contentLayout() const { return m_rows; }
    QPushButton* rightButton() const { return m_right; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    QBoxLayout* m_rows;
    QPushButton* m_right = nullptr;
};
