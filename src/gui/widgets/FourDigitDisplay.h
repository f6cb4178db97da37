#pragma once

#include <QLCDNumber>

// A four-digit numeric display that shows values from 1 to 9999; anything
// below shows as 1, anything above as 9999.
class FourDigitDisplay : public QLCDNumber
{
    Q_OBJECT
public:
    explicit FourDigitDisplay(QWidget* parent = nullptr);

    void setValue(int value);
    int shownValue() const { return intValue(); }
};
