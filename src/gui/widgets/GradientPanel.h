#pragma once

#include <QColor>
#include <QWidget>

// A panel painted with a vertical gradient behind its children.
class GradientPanel : public QWidget
{
    Q_OBJECT
public:
    GradientPanel(QColor from, QColor to, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_from;
    QColor m_to;
};
