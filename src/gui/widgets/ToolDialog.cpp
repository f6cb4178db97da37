/*
 * Builds the shared dialog frame: a dialog without a parent, with the given window flags, whose
 * vertical layout takes the content first and then the button bar from addButtons. The left button
 * rejects the dialog and the right one accepts it.
 */
#include "gui/widgets/ToolDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

ToolDialog::ToolDialog(const char* name, const QString& caption, Qt::WindowFlags frame)
    : QDialog(nullptr, frame), m_rows(new QVBoxLayout(this))
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
}

void ToolDialog::addButtons(const char* leftName, const QString& left, const QString& leftHint,
                            const char* rightName, const QString& right, const QString& rightHint)
{
    auto* bar = new QHBoxLayout;
    auto* cancel = new QPushButton(left, this);
    cancel->setObjectName(QString::fromLatin1(leftName));
    m_right = new QPushButton(right, this);
    m_right->setObjectName(QString::fromLatin1(rightName));
    if (!leftHint.isEmpty())
        cancel->setToolTip(leftHint);
    if (!rightHint.isEmpty())
        m_right->setToolTip(rightHint);
    for (QPushButton* button : {cancel, m_right}) {
        // With neither button default or auto-default, Enter presses neither of them.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_right, &QPushButton::clicked, this, &QDialog::accept);
    bar->addWidget(cancel);
    bar->addStretch(1);
    bar->addWidget(m_right);
    // The bar is appended to the layout, so content added to contentLayout() afterwards would land
    // below it.
    m_rows->addLayout(bar);
}

void ToolDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape is accepted and dropped before QDialog sees it, since QDialog would otherwise reject
    // the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
