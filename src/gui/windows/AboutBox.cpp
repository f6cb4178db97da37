/*
 * Builds the about dialog: a tool window with a title and close button, holding a black frame with
 * a groove border. Inside the frame, a gradient panel carries two columns of bold white text, and
 * below it a bar shows the version on the left and an OK button on the right. The dialog is fixed
 * at its size hint once everything is laid out, so it cannot be resized.
 */
#include "gui/windows/AboutBox.h"

#include "core/ProductName.h"
#include "core/ProductSettings.h"
#include "gui/widgets/GradientPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Joins the lines with newlines into one label; its transparent background lets the panel's
// gradient show through.
QLabel* whiteLabel(const QStringList& lines, QWidget* parent)
{
    auto* label = new QLabel(lines.join(u'\n'), parent);
    label->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 13px; "
                                        "background: transparent;"));
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}
} // namespace

TForm6::TForm6()
    : QDialog(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("About ") + productName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("VrBlotter1"));
    frame->setStyleSheet(
        QStringLiteral("QFrame#VrBlotter1 { background: black; border: 3px groove #00ff00; }"));
    auto* inFrame = new QVBoxLayout(frame);
    auto* panel = new GradientPanel(QColor(255, 0, 0), QColor(64, 0, 96), frame);
    auto* columns = new QHBoxLayout(panel);
    // The QString(n, u'-') entries are lines of n dashes that act as separators between groups of
    // text.
    columns->addWidget(whiteLabel(
        {QStringLiteral("Orvelle Keyword Pelikard Keywords..."), QString(34, u'-'),
         QStringLiteral("This program is a front end to a"),
         QStringLiteral("keyword-suggestion web service."),
         QStringLiteral("Do not use it if you cannot agree"),
         QStringLiteral("to the service's terms and"), QStringLiteral("conditions of use."),
         QString(33, u'-'), QStringLiteral("The program simulates a standard"),
         QStringLiteral("user's behaviour while that user"),
         QStringLiteral("works with the service.")},
        panel));
    columns->addWidget(whiteLabel({QStringLiteral("Use this tool to find popular keywords"),
                                   QStringLiteral("and key phrases for your needs."), QString(),
                                   QStringLiteral("How does it work? It loads the first"),
                                   QStringLiteral("page of results for the searched term,"),
                                   QStringLiteral("then downloads the related results"),
                                   QStringLiteral("for that term."), QString(47, u'-'),
                                   QStringLiteral("Orvelle Keyword Pelikard"),
                                   QStringLiteral("(c) 2026 Orvelle Software")},
                                  panel));
    inFrame->addWidget(panel, 1);
    auto* bar = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), frame);
    ok->setObjectName(QStringLiteral("dxButton1"));
    // With auto-default off, OK does not become the default button when it takes focus.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The version string is read as Latin-1 from ProductSettings::version, and the caption goes
    // through tr so it can be translated.
    auto* version =
        new QLabel(tr("Version %1").arg(QString::fromLatin1(ProductSettings::version)), frame);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setStyleSheet(QStringLiteral("color: #30ff30;"));
    bar->addWidget(version);
    bar->addStretch(1);
    bar->addWidget(ok);
    inFrame->addLayout(bar);
    outer->addWidget(frame);
    // Fixed only after every widget is added, so the size hint covers all of them.
    setFixedSize(sizeHint());
}
