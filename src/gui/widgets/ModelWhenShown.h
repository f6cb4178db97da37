#pragma once

#include <QObject>
#include <QPointer>

class QAbstractItemModel;
class QAbstractItemView;

// Gives a view that starts hidden its model when it is first shown. A view
// follows every reset of its model even while hidden (a table view keeps an
// entry per row in its header), which for a list of a million rows nobody
// looks at is memory and time spent for nothing.
class ModelWhenShown : public QObject
{
    Q_OBJECT
public:
    static void set(QAbstractItemView& view, QAbstractItemModel& model);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModelWhenShown(QAbstractItemView& view, QAbstractItemModel& model);

    QAbstractItemView& m_view;
    QPointer<QAbstractItemModel> m_model;
};
