#pragma once

#include <QObject>
#include <exception>

class QWidget;

// The application-wide events a window can listen to: a failure that escaped a
// handler, and a hint about to be shown. It also keeps hints off every window
// whose hint switch is off.
class ApplicationEvents : public QObject
{
    Q_OBJECT
public:
    explicit ApplicationEvents(QObject* parent = nullptr);
    ~ApplicationEvents() override;

    // The form-wide hint switch: a window shows hints only while it is on.
    static void setShowsHints(QWidget* window, bool on);
    static bool showsHints(const QWidget* window);

signals:
    void exception(const std::exception* error);
    void showHint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
