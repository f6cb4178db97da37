#pragma once

#include <QAccessibleWidget>

class QTextBrowser;

// A help page as a screen reader meets it: a read-only document named as the
// view is named, whose text is the page's text, with a caret and a selection
// the reader can move through it.
class HelpPageAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit HelpPageAccessible(QTextBrowser* view);

    // Makes every help page view answer with this; called once per view made.
    static void install();

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QTextBrowser* view() const;
    QString plainText() const;
};
