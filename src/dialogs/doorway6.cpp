/*
 * The options dialog: two check boxes and a bandwidth list, whose choices go to the main window on
 * OK. The controls start at the defaults of Preferences, with both boxes on and the first entry
 * chosen. Both buttons run their step through ErrorTrap::guard, and the dialog hands itself to the
 * main window when it is made.
 */
#include "doorway6.h"

#include "app/ErrorTrap.h"
#include "app/doorway1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm7::TForm7(TForm1& mainWindow)
    : QDialog(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Orvelle Keyword Pelikard - Program Properties"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    auto* rows = new QVBoxLayout(this);
    JvCheckBox1 = new QCheckBox(QStringLiteral("Show Help Hints"), this);
    JvCheckBox1->setObjectName(QStringLiteral("JvCheckBox1"));
    JvCheckBox1->setChecked(true);
    AutoSkip = new QCheckBox(QStringLiteral("AutoSkip Errors"), this);
    AutoSkip->setObjectName(QStringLiteral("AutoSkip"));
    AutoSkip->setChecked(true);
    rows->addWidget(JvCheckBox1);
    rows->addWidget(AutoSkip);
    auto* bandwidth = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Bandwidth Usage:"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("[Auto]"), QStringLiteral("Low Bandwidth"),
                         QStringLiteral("Medium"), QStringLiteral("Unlimited")});
    // Entries 0 to 3 follow this order, which is the index the options file keeps on its third
    // line.
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setAccessibleName(QStringLiteral("Bandwidth Usage"));
    label->setBuddy(ComboBox1);
    bandwidth->addWidget(label);
    bandwidth->addWidget(ComboBox1, 1);
    rows->addLayout(bandwidth);

    auto* strip = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("dxButton11"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("dxButton1"));
    // Neither is the default: Enter presses a button only while it has the focus.
    for (QPushButton* button : {cancel, ok}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(ok, &QPushButton::clicked, this,
            [this] { ErrorTrap::guard([this] { BitBtn6Click(); }); });
    connect(cancel, &QPushButton::clicked, this,
            [this] { ErrorTrap::guard([this] { BitBtn1Click(); }); });
    strip->addWidget(cancel);
    strip->addStretch(1);
    strip->addWidget(ok);
    rows->addLayout(strip);
    // Fixed at the size the finished layout asks for, so this must come after every row is added.
    setFixedSize(sizeHint());

    mainWindow.setOptionsDialog(this);
}

void TForm7::BitBtn6Click()
{
    // The order here is hints, then AutoSkip, then the entry; optionLines takes AutoSkip first, so
    // the two orders must not be mixed up.
    m_mainWindow.applyOptions(JvCheckBox1->isChecked(), AutoSkip->isChecked(),
                              ComboBox1->currentIndex());
    accept();
}

void TForm7::BitBtn1Click()
{
    reject();
}

void TForm7::keyPressEvent(QKeyEvent* event)
{
    // Escape is taken and dropped, so QDialog never rejects on it; only Cancel or the frame's
    // close button end the dialog without applying.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
