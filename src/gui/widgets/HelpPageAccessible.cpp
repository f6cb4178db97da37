/*
 * Gives help page views an accessibility object that reports a read-only, multi-line document and
 * answers the text interface from the view itself. install registers a factory a single time, and
 * the factory builds an interface only for widgets whose class name matches the help view's. Each
 * text query reads the document's plain text afresh. Caret and selection moves go through the
 * view's own text cursor, so the screen reader and the view share one caret. Offsets from the
 * reader are clamped to the length of the plain text.
 */
#include "gui/widgets/HelpPageAccessible.h"

#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

namespace
{
// The class name the help page view's meta-object carries.
constexpr char viewClass[] = "HelpPageView";

QAccessibleInterface* makeFor(const QString& className, QObject* object)
{
    // The class name alone decides; the widget check comes before the static_cast, which takes any
    // widget of that class to be a QTextBrowser.
    if (className == QLatin1String(viewClass) && object && object->isWidgetType())
        return new HelpPageAccessible(static_cast<QTextBrowser*>(object));
    return nullptr;
}
} // namespace

HelpPageAccessible::HelpPageAccessible(QTextBrowser* view)
    : QAccessibleWidget(view, QAccessible::Document)
{
}

void HelpPageAccessible::install()
{
    // A function-local static runs the lambda once, however many views call install, so the
    // factory is registered a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&makeFor);
        return true;
    }();
    Q_UNUSED(installed);
}

QTextBrowser* HelpPageAccessible::view() const
{
    return static_cast<QTextBrowser*>(widget());
}

QString HelpPageAccessible::plainText() const
{
    return view()->document()->toPlainText();
}

QAccessible::State HelpPageAccessible::state() const
{
    // Starts from the widget's own state, such as focus and visibility, and adds the document
    // flags to it.
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString HelpPageAccessible::text(QAccessible::Text t) const
{
    // Value carries the whole page as plain text; the name and the other texts come from the
    // widget as usual.
    if (t == QAccessible::Value)
        return plainText();
    return QAccessibleWidget::text(t);
}

void* HelpPageAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Screen readers reach the text methods below only through this cast.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void HelpPageAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = view()->textCursor();
    // Only one selection exists, the cursor's, so any other index, or no selection at all, reports
    // 0..0.
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

int HelpPageAccessible::selectionCount() const
{
    return view()->textCursor().hasSelection() ? 1 : 0;
}

void HelpPageAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void HelpPageAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = view()->textCursor();
    cursor.clearSelection();
    view()->setTextCursor(cursor);
}

void HelpPageAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // Offsets past the end are pulled back: with 50 characters, setSelection(0, 40, 99) selects
    // 40..50.
    const int last = characterCount();
    QTextCursor cursor = view()->textCursor();
    cursor.setPosition(qBound(0, startOffset, last));
    // Moving first without KeepAnchor and then with it leaves the anchor at start and the position
    // at end, so end may come before start for a backward selection.
    cursor.setPosition(qBound(0, endOffset, last), QTextCursor::KeepAnchor);
    view()->setTextCursor(cursor);
}

int HelpPageAccessible::cursorPosition() const
{
    return view()->textCursor().position();
}

void HelpPageAccessible::setCursorPosition(int position)
{
    QTextCursor cursor = view()->textCursor();
    cursor.setPosition(qBound(0, position, characterCount()));
    view()->setTextCursor(cursor);
}

QString HelpPageAccessible::text(int startOffset, int endOffset) const
{
    const QString all = plainText();
    const int from = qBound(0, startOffset, int(all.size()));
    // to is bounded below by from, so a reversed range such as (10, 4) gives an empty string, not
    // a negative length.
    const int to = qBound(from, endOffset, int(all.size()));
    return all.mid(from, to - from);
}

int HelpPageAccessible::characterCount() const
{
    return int(plainText().size());
}

QRect HelpPageAccessible::characterRect(int offset) const
{
    QTextCursor cursor(view()->document());
    cursor.setPosition(qBound(0, offset, characterCount()));
    QRect at = view()->cursorRect(cursor);
    // cursorRect is a thin caret, so the width becomes the font's average character width, at
    // least 1, giving the reader a box for the character.
    at.setWidth(qMax(1, view()->fontMetrics().averageCharWidth()));
    return QRect(view()->viewport()->mapToGlobal(at.topLeft()), at.size());
}

int HelpPageAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    // A point outside the visible viewport answers -1, meaning no character is there.
    if (!view()->viewport()->rect().contains(local))
        return -1;
    return view()->cursorForPosition(local).position();
}

void HelpPageAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Scrolls by selecting the range and letting the view bring the cursor, now at endIndex, into
    // sight.
    setSelection(0, startIndex, endIndex);
    view()->ensureCursorVisible();
}

QString HelpPageAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // No text attributes are told: the whole text is one run.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
