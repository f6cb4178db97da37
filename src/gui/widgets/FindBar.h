#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

// A line for a text to find, the count of what it found and a close button.
// Escape in the line closes it as the button does.
class FindBar : public QWidget
{
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    QLineEdit* textLine() const { return m_text; }
    QLabel* countLabel() const { return m_count; }
    void setCountText(const QString& text);

signals:
    void textChanged(const QString& text);
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_text;
    QLabel* m_count;
    QToolButton* m_close;
};
