/*
 * Implements the progress sink as a bar: the maximum sets a range that starts at zero, with a
 * negative maximum taken as zero, and each position is clamped into that range.
 */
#include "gui/widgets/GradientProgress.h"

GradientProgress::GradientProgress(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    setFixedHeight(20);
    setStyleSheet(QStringLiteral(
        "QProgressBar { background: black; color: white; font-weight: bold; border: 0; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
        " stop:0 #ffff00, stop:1 #ff0000); }"));
}

void GradientProgress::setProgressMaximum(int maximum)
{
    setRange(0, qMax(0, maximum));
}

void GradientProgress::setProgressPosition(int position)
{
    // For example, with maximum 100 a position of 130 shows as 100, and -5 shows as 0.
    setValue(qBound(minimum(), position, maximum()));
}
