/*
 * Shows a read-only text held in one of two forms: a list of lines, marked by m_joinedLines being
 * -1, or one CR LF-joined text with the line count its caller gave. setLines and setText each
 * switch to their form and refill the view; appendLine turns the joined form back into a list
 * first. lines() and copyAllToClipboard read whichever form is current. A show made by the program
 * scrolls the view back to its start.
 */
#include "gui/windows/TextViewer.h"

#include "core/ErrorTrap.h"
#include "core/results/ClipboardText.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TForm9::TForm9() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Clipboard Content"));
    setGeometry(192, 107, 544, 375);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(
        new QLabel(QStringLiteral("Following Text Copied in Windows Clipboard:"), this));

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("VrBlotter1"));
    frame->setStyleSheet(
        QStringLiteral("QFrame#VrBlotter1 { background: black; border: 3px groove #00ff00; }"));
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(4, 4, 4, 4);
    SynEdit1 = new QPlainTextEdit(frame);
    SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
    SynEdit1->setAccessibleName(QStringLiteral("Following Text Copied in Windows Clipboard"));
    SynEdit1->setReadOnly(true);
    SynEdit1->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    SynEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    SynEdit1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: yellow; "
                                           "border: 0; }"));
    // The typewriter hint and fixed pitch make a monospaced font stand in when Courier New is
    // missing.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setPixelSize(13);
    SynEdit1->setFont(fixed);
    inFrame->addWidget(SynEdit1);
    rows->addWidget(frame, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("dxButton1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(ok);
    rows->addLayout(bar);
}

QStringList TForm9::lines() const
{
    // A negative count marks the list form.
    if (m_joinedLines < 0)
        return m_lines;
    // A count of zero means an empty text, giving no lines instead of one empty line; otherwise
    // "a\r\nb" with a count of 2 splits into two lines.
    return m_joinedLines == 0 ? QStringList() : m_joined.split(QStringLiteral("\r\n"));
}

void TForm9::setLines(const QStringList& lines)
{
    m_joined.clear();
    m_joinedLines = -1;
    m_lines = lines;
    SynEdit1->setPlainText(m_lines.join(u'\n'));
}

void TForm9::setText(const QString& joined, qsizetype lines)
{
    m_lines.clear();
    m_joined = joined;
    m_joinedLines = lines;
    // The view breaks lines at CR LF as at LF: no second text is made for it.
    SynEdit1->setPlainText(m_joined);
}

void TForm9::appendLine(const QString& line)
{
    // Appending needs the list form, so a joined text is split into m_lines once and the joined
    // form dropped.
    if (m_joinedLines >= 0) {
        // This must run before the count is reset, since lines() reads the joined form while the
        // count is still set.
        m_lines = lines();
        m_joined.clear();
        m_joinedLines = -1;
    }
    m_lines.append(line);
    SynEdit1->appendPlainText(line);
}

void TForm9::copyAllToClipboard()
{
    const std::optional<QString> text =
        m_joinedLines < 0 ? ClipboardText::of(m_lines) : ClipboardText::of(m_joined, m_joinedLines);
    // When ClipboardText::of gives no text, neither the selection nor the clipboard is touched.
    if (!text)
        return;
    SynEdit1->selectAll();
    QApplication::clipboard()->setText(*text);
}

void TForm9::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for, not ones the window system sends, reset the view, and
    // FormShow runs inside ErrorTrap::guard.
    if (!event->spontaneous())
        ErrorTrap::guard([this] { FormShow(); });
}

void TForm9::FormShow()
{
    // The whole text is on the clipboard; the view opens with nothing selected, at the top.
    QTextCursor start = SynEdit1->textCursor();
    start.movePosition(QTextCursor::Start);
    SynEdit1->setTextCursor(start);
    SynEdit1->ensureCursorVisible();
}
