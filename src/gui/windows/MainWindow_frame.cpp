// The browser page, the busy strip and the bottom bar of the main window.
#include "core/ProductName.h"
#include "core/ProductSettings.h"
#include "gui/widgets/GradientPanel.h"
#include "gui/windows/MainWindow.h"
#include "net/PageLoader.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace
{
// Keeps a panel over the whole of its parent page.
class CoverPanel : public GradientPanel
{
public:
    // Paints a dark blue gradient and watches the page's events. It gets no geometry of its own
    // until the page's first resize sets it.
    explicit CoverPanel(QWidget* page) : GradientPanel(QColor(0, 0, 96), QColor(0, 64, 160), page)
    {
        page->installEventFilter(this);
    }

protected:
    // Returns false so the page still handles its own resize. raise() puts the panel back above
    // the page's other children each time.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        return false;
    }
};

// Makes a counter label that starts at "0". The object name lets other code find it by name, and
// assistive tools read the accessible name.
QLabel* counterLabel(const char* name, const QString& accessibleName, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(accessibleName);
    return label;
}
} // namespace

// Builds the first tab: two frames holding the page loaders, the two counters and a hidden button.
// CoverPanel is created last and lies over all of them, so the user sees only the gradient.
QWidget* TForm1::buildBrowserPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* grid = new QGridLayout(page);
    auto* resultFrame = new QGroupBox(QStringLiteral("Overture result page"), page);
    resultFrame->setObjectName(QStringLiteral("GroupBox3"));
    auto* subFrame = new QGroupBox(QStringLiteral("Overture sub-result page"), page);
    subFrame->setObjectName(QStringLiteral("GroupBox4"));
    // The page loaders live in their frames; nothing of them is ever drawn.
    WebBrowser1->setParent(resultFrame);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser2->setParent(subFrame);
    WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
    grid->addWidget(resultFrame, 0, 0, 1, 4);
    grid->addWidget(subFrame, 1, 0, 1, 4);

    // L1 and counter are kept on the window so that other code can update them; the captions
    // beside them are not kept.
    L1 = counterLabel("L1", QStringLiteral("Sub Results Processed"), page);
    counter = counterLabel("counter", QStringLiteral("Keyphrases found"), page);
    grid->addWidget(new QLabel(QStringLiteral("Sub Results \nProcessed:"), page), 2, 0);
    grid->addWidget(L1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Keyphrases \nfound:"), page), 2, 2);
    grid->addWidget(counter, 2, 3);

    // BitBtn4 gets no hint and no handler argument, and it is hidden at once.
    QPushButton* open = addButton(page, "BitBtn4", QStringLiteral("Ouvert!"), {});
    open->hide();
    // Owned by the page, so it needs no field and is deleted along with the page.
    new CoverPanel(page);
    return page;
}

// Builds a 23-pixel black strip with a red lamp and a "Please, wait..." line. It is stored in
// VrBlotter1 and starts hidden; the HTML report shows it while the preview loads.
QWidget* TForm1::buildBusyStrip()
{
    VrBlotter1 = new QFrame;
    VrBlotter1->setObjectName(QStringLiteral("VrBlotter1"));
    VrBlotter1->setAccessibleName(QStringLiteral("Please, wait..."));
    VrBlotter1->setFixedHeight(23);
    VrBlotter1->setStyleSheet(
        QStringLiteral("QFrame#VrBlotter1 { background: black; border: 2px groove #00c000; }"));
    auto* row = new QHBoxLayout(VrBlotter1);
    row->setContentsMargins(6, 2, 6, 2);
    auto* lamp = new QLabel(VrBlotter1);
    lamp->setObjectName(QStringLiteral("VrLed1"));
    lamp->setFixedSize(11, 11);
    lamp->setStyleSheet(QStringLiteral("background: #ff2020; border-radius: 5px;"));
    auto* text = new QLabel(QStringLiteral("Please, wait..."), VrBlotter1);
    text->setObjectName(QStringLiteral("Label1"));
    text->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    row->addWidget(lamp);
    row->addWidget(text);
    row->addStretch(1);
    VrBlotter1->hide();
    return VrBlotter1;
}

QWidget* TForm1::buildBottomBar()
{
    auto* bar = new QGroupBox;
    bar->setObjectName(QStringLiteral("JvGroupBox1"));
    // The bar stays 50 pixels high. The home link sits on the left, and the check boxes and Exit
    // are pushed to the right by the stretch.
    bar->setFixedHeight(50);
    auto* row = new QHBoxLayout(bar);
    // The button's caption is the home-page address, and clicking it opens that same address.
    QPushButton* home =
        addButton(bar, "dxButton12", homePageAddress(), QStringLiteral("Click here to visit our"),
                  &TForm1::JvHTButton15Click);
    home->setCursor(Qt::PointingHandCursor);
    home->setFlat(true);
    row->addWidget(home);
    row->addStretch(1);

    JvCheckBox1 = new QCheckBox(QStringLiteral("Show Help Hints"), bar);
    JvCheckBox1->setObjectName(QStringLiteral("JvCheckBox1"));
    // Checked before bind, so setting this starting state runs no handler.
    JvCheckBox1->setChecked(true);
    // Click handlers run on every change of state, also when the program sets it.
    bind(JvCheckBox1, &QCheckBox::toggled, &TForm1::JvCheckBox1Click);
    AutoSkip = new QCheckBox(QStringLiteral("AutoSkip Errors"), bar);
    AutoSkip->setObjectName(QStringLiteral("AutoSkip"));
    // As with JvCheckBox1, the state is set before binding so that no handler runs at startup.
    AutoSkip->setChecked(true);
    bind(AutoSkip, &QCheckBox::toggled, &TForm1::AutoSkipClick);
    row->addWidget(JvCheckBox1);
    row->addWidget(AutoSkip);

    // The tooltip is "Quit " followed by the product name; the handler closes the window.
    QPushButton* exit = addButton(bar, "dxButton13", QStringLiteral("Exit"),
                                  QStringLiteral("Quit ") + productName, &TForm1::BitBtn6Click);
    exit->setIcon(exit->style()->standardIcon(QStyle::SP_DialogCloseButton));
    row->addWidget(exit);
    return bar;
}
