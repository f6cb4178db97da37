/*
 * Builds a one-row bar of caption, find line, match count and close button. The line's text
 * changes and the button's clicks are forwarded as the bar's own signals. An event filter on the
 * line takes plain Escape, so the window's own Escape never sees that key while the line has it.
 */
#include "gui/widgets/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

FindBar::FindBar(QWidget* parent)
    : QWidget(parent), m_text(new QLineEdit(this)), m_count(new QLabel(this)),
      m_close(new QToolButton(this))
{
    setObjectName(u"FindBar"_s);
    auto* caption = new QLabel(u"&Find:"_s, this);
    // The "&" makes Alt+F move focus to the find line.
    caption->setBuddy(m_text);
    m_text->setObjectName(u"FindText"_s);
    m_text->setAccessibleName(u"Find phrases"_s);
    m_text->setPlaceholderText(u"Phrases holding..."_s);
    m_text->setClearButtonEnabled(true);
    // Installed so that eventFilter sees the line's key events before the line does.
    m_text->installEventFilter(this);
    m_count->setObjectName(u"FindCount"_s);
    m_count->setAccessibleName(u"Matches"_s);
    // Reserves the width of "0000000 matches" so the row does not shift as the count grows.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(u"0000000 matches"_s));
    m_close->setObjectName(u"FindClose"_s);
    m_close->setText(u"Close"_s);
    m_close->setAccessibleName(u"Close find bar"_s);
    m_close->setAutoRaise(true);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(caption);
    // Stretch 1 gives the find line all spare width.
    row->addWidget(m_text, 1);
    row->addWidget(m_count);
    row->addWidget(m_close);

    connect(m_text, &QLineEdit::textChanged, this, &FindBar::textChanged);
    connect(m_close, &QToolButton::clicked, this, &FindBar::closeRequested);
}

void FindBar::setCountText(const QString& text)
{
    m_count->setText(text);
    // A screen reader hears the count with the label's name.
    m_count->setAccessibleDescription(text);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    // Escape here belongs to the bar, not to the window's own Escape.
    const bool escape =
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    // Only unmodified Escape is taken; Shift+Escape and the like pass through.
    if (watched == m_text && escape) {
        // Accepting the ShortcutOverride keeps Escape from firing a shortcut, so it arrives as a
        // KeyPress; only that KeyPress emits, once per press.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            emit closeRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
