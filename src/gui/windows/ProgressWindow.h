#pragma once

#include <QWidget>

class FourDigitDisplay;
class GradientProgress;
class QLabel;
class QPushButton;
class TForm1;

// The progress window: shown while a research loads pages, in place of the
// main window, which it hides while shown and shows again when it closes.
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(TForm1& mainWindow);

    GradientProgress* JvSpecialProgress1 = nullptr;
    FourDigitDisplay* VrNum1 = nullptr;
    FourDigitDisplay* VrNum2 = nullptr;
    FourDigitDisplay* VrNum3 = nullptr;
    // Beneath the displays: the countdown while the service is busy, else empty.
    QLabel* ServiceBusy = nullptr;

    void FormShow();
    void FormClose();
    void BitBtn5Click();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TForm1& m_mainWindow;
};
