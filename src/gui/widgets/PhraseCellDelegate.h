#pragma once

#include <QStyledItemDelegate>

// Edits a phrase cell in place and writes each keystroke through to the grid
// line, so the line is current while the user is still typing.
class PhraseCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
