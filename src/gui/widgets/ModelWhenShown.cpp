/*
 * Sets a view's model at once if the view is visible. Otherwise a filter object, parented to the
 * view, sets the model at the view's first Show event, then removes and deletes itself.
 */
#include "gui/widgets/ModelWhenShown.h"

#include <QAbstractItemView>
#include <QEvent>

ModelWhenShown::ModelWhenShown(QAbstractItemView& view, QAbstractItemModel& model)
    : QObject(&view), m_view(view), m_model(&model)
{
}

void ModelWhenShown::set(QAbstractItemView& view, QAbstractItemModel& model)
{
    if (view.isVisible()) {
        view.setModel(&model);
        return;
    }
    view.installEventFilter(new ModelWhenShown(view, model));
}

bool ModelWhenShown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view && event->type() == QEvent::Show) {
        m_view.removeEventFilter(this);
        // m_model is a QPointer, so a model destroyed before the view is shown is skipped.
        if (m_model)
            m_view.setModel(m_model);
        deleteLater();
    }
    return QObject::eventFilter(watched, event);
}
