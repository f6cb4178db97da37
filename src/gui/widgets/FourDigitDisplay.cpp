/*
 * Shows a flat, green-on-black four-digit LCD that starts at 1 and clamps every value it is given.
 */
#include "gui/widgets/FourDigitDisplay.h"

FourDigitDisplay::FourDigitDisplay(QWidget* parent) : QLCDNumber(4, parent)
{
    setSegmentStyle(QLCDNumber::Flat);
    setStyleSheet(QStringLiteral("color: #30ff30; background: black;"));
    setFrameShape(QFrame::NoFrame);
    setValue(1);
}

void FourDigitDisplay::setValue(int value)
{
    // For example, 0 shows as 1 and 12000 as 9999.
    display(qBound(1, value, 9999));
}
