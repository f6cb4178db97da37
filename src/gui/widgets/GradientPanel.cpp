/*
 * Paints the whole panel with a top-to-bottom gradient from the first colour to the second.
 */
#include "gui/widgets/GradientPanel.h"

#include <QLinearGradient>
#include <QPainter>

GradientPanel::GradientPanel(QColor from, QColor to, QWidget* parent)
    : QWidget(parent), m_from(from), m_to(to)
{
}

void GradientPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The gradient spans the height at paint time, so it follows every resize.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, m_from);
    gradient.setColorAt(1, m_to);
    painter.fillRect(rect(), gradient);
}
