/*
 * Takes the default editor and, when it is a line edit, commits its data on each user edit instead
 * of only when editing ends.
 */
#include "gui/widgets/PhraseCellDelegate.h"

#include <QLineEdit>

QWidget* PhraseCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        connect(line, &QLineEdit::textEdited, this,
                [this, line] { emit const_cast<PhraseCellDelegate*>(this)->commitData(line); });
    }
    return editor;
}
