/*
 * Builds the options dialog: two check boxes and a bandwidth combo box in the tool dialog's
 * content area, with Cancel and OK below. preferences() reads the three controls into a
 * Preferences value and setPreferences() writes one back into them. OK emits preferencesChosen
 * with the current choices and only then accepts.
 */
#include "gui/windows/OptionsDialog.h"

#include "core/ErrorTrap.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TForm7::TForm7()
    : ToolDialog("Form7", QStringLiteral("Orvelle Keyword Pelikard - Program Properties"),
                 Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint)
{
    // An 11-pixel font set on the dialog, so the controls inside it use it too.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    QBoxLayout* rows = contentLayout();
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
    // Index 0 is "[Auto]"; Preferences carries the index, not the text.
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setAccessibleName(QStringLiteral("Bandwidth Usage"));
    label->setBuddy(ComboBox1);
    bandwidth->addWidget(label);
    bandwidth->addWidget(ComboBox1, 1);
    rows->addLayout(bandwidth);

    addButtons("dxButton11", QStringLiteral("Cancel"), QString(), "dxButton1", QStringLiteral("OK"),
               QString());
    // OK applies the settings before the dialog closes.
    rightButton()->disconnect(this);
    connect(rightButton(), &QPushButton::clicked, this,
            [this] { ErrorTrap::guard([this] { BitBtn6Click(); }); });
    // Fixed at the layout's preferred size, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

Preferences TForm7::preferences() const
{
    return {JvCheckBox1->isChecked(), AutoSkip->isChecked(), ComboBox1->currentIndex()};
}

void TForm7::setPreferences(const Preferences& shown)
{
    JvCheckBox1->setChecked(shown.showHints);
    AutoSkip->setChecked(shown.autoSkip);
    ComboBox1->setCurrentIndex(shown.bandwidthIndex);
}

void TForm7::BitBtn6Click()
{
    emit preferencesChosen(preferences());
    // The signal goes out before accept(), while the dialog is still open.
    accept();
}

void TForm7::BitBtn1Click()
{
    reject();
}
