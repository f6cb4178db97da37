/*
 * Builds the progress window as its own top-level tool window, holding the main window by
 * reference. It stacks a label, a hidden gradient bar, an endless busy bar, three four-digit
 * displays on black, a service-busy line, and Stop and Minimize buttons. A show made by the
 * program hides the main window and zeroes the displays, and closing shows and enables the main
 * window again. Stop runs the main window's BitBtn5Click first and then closes this window.
 */
#include "gui/windows/ProgressWindow.h"

#include "core/ErrorTrap.h"
#include "core/ProductName.h"
#include "gui/widgets/FourDigitDisplay.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/ApplicationEvents.h"
#include "gui/windows/MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Makes a named button whose hint serves as both its tool tip and its accessible description.
QPushButton* button(const char* name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAccessibleDescription(hint);
    return b;
}
} // namespace

// No parent widget, so this is a separate top-level window; the main window it refers to must
// outlive it.
TForm2::TForm2(TForm1& mainWindow)
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(productName);
    setFixedSize(352, 150);
    // Closing this window never ends the program; the main window does.
    setAttribute(Qt::WA_QuitOnClose, false);
    ApplicationEvents::setShowsHints(this, true);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 6, 8, 6);
    rows->setSpacing(4);
    auto* processing = new QLabel(QStringLiteral("Processing..."), this);
    processing->setObjectName(QStringLiteral("JvAppearingLabel1"));
    rows->addWidget(processing);
    JvSpecialProgress1 = new GradientProgress(this);
    JvSpecialProgress1->setObjectName(QStringLiteral("JvSpecialProgress1"));
    JvSpecialProgress1->setAccessibleName(QStringLiteral("Progress"));
    JvSpecialProgress1->setFixedHeight(16);
    // Hidden at first; of the two bars, only the busy bar below shows from the start.
    JvSpecialProgress1->hide();
    rows->addWidget(JvSpecialProgress1);
    auto* waiting = new QProgressBar(this);
    waiting->setObjectName(QStringLiteral("JvWaitingGradient1"));
    waiting->setAccessibleName(QStringLiteral("Working"));
    // A range of 0 to 0 makes QProgressBar show a moving busy indicator instead of a value.
    waiting->setRange(0, 0);
    waiting->setTextVisible(false);
    waiting->setFixedHeight(5);
    rows->addWidget(waiting);

    auto* displays = new QWidget(this);
    displays->setObjectName(QStringLiteral("VrBlotter1"));
    displays->setStyleSheet(QStringLiteral("QWidget#VrBlotter1 { background: black; }"
                                           "QLabel { color: #30ff30; }"));
    // Without this attribute a plain QWidget does not paint the style sheet's black background.
    displays->setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(displays);
    grid->setContentsMargins(6, 2, 6, 2);
    // Each entry names the member to fill, so the loop both creates the three displays and stores
    // them in VrNum1, VrNum2 and VrNum3, in columns 0, 1 and 2, with captions on row 0 and
    // displays on row 1.
    const struct {
        const char* name;
        const char* caption;
        FourDigitDisplay** display;
    } parts[] = {{"VrNum1", "Sub Pages :", &VrNum1},
                 {"VrNum2", "Pages All:", &VrNum2},
                 {"VrNum3", "Total Words:", &VrNum3}};
    int column = 0;
    for (const auto& part : parts) {
        const QString caption = QString::fromLatin1(part.caption);
        grid->addWidget(new QLabel(caption, displays), 0, column);
        *part.display = new FourDigitDisplay(displays);
        (*part.display)->setObjectName(QString::fromLatin1(part.name));
        (*part.display)->setAccessibleName(caption);
        grid->addWidget(*part.display, 1, column++);
    }
    // The displays take any spare height.
    rows->addWidget(displays, 1);
    ServiceBusy = new QLabel(this);
    ServiceBusy->setObjectName(QStringLiteral("ServiceBusy"));
    ServiceBusy->setAccessibleName(QStringLiteral("Service busy"));
    // One line of its own; the displays give up the room for it.
    ServiceBusy->setFixedHeight(14);
    rows->addWidget(ServiceBusy);

    auto* buttons = new QHBoxLayout;
    QPushButton* stop =
        button("dxButton11", QStringLiteral("Stop"), QStringLiteral("Cancel"), this);
    QPushButton* minimize =
        button("dxButton1", QStringLiteral("Minimize"), QStringLiteral("Minimize to"), this);
    connect(stop, &QPushButton::clicked, this,
            [this] { ErrorTrap::guard([this] { BitBtn5Click(); }); });
    connect(minimize, &QPushButton::clicked, this,
            [this] { ErrorTrap::guard([this] { BitBtn1Click(); }); });
    buttons->addWidget(stop);
    buttons->addStretch(1);
    buttons->addWidget(minimize);
    rows->addLayout(buttons);
}

void TForm2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring from minimized; only shows
    // made by the program run FormShow, so restoring does not zero the counters.
    if (!event->spontaneous())
        ErrorTrap::guard([this] { FormShow(); });
}

void TForm2::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window; a research goes on behind it.
    ErrorTrap::guard([this] { FormClose(); });
    event->accept();
}

void TForm2::FormShow()
{
    // The main window stays hidden for as long as this one is shown.
    m_mainWindow.hide();
    VrNum1->setValue(0);
    VrNum2->setValue(0);
    VrNum3->setValue(0);
}

void TForm2::FormClose()
{
    m_mainWindow.show();
    // Enabled as well as shown, whatever state it was left in.
    m_mainWindow.setEnabled(true);
}

void TForm2::BitBtn5Click()
{
    // The main window's handler runs while this window is still open; close() then goes through
    // closeEvent, which shows the main window again.
    m_mainWindow.BitBtn5Click();
    close();
}

void TForm2::BitBtn1Click()
{
    showMinimized();
    // Handles pending events at once, so the window is minimized before control returns to the
    // caller.
    QCoreApplication::processEvents();
}
