#pragma once

#include <QApplication>

// Sends whatever escapes an event handler to the error trap instead of letting
// it end the program.
class PelikardApplication : public QApplication
{
    Q_OBJECT
public:
    PelikardApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
