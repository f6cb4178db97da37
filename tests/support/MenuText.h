#pragma once

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QString>

// Menu captions as the user reads them and a screen reader says them.
namespace MenuText
{

// The text without the access key's "&"; "&&" stands for one "&".
inline QString shown(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// What the accessibility bus gives as the name of an item of its menu.
inline QString accessibleName(QAction* item)
{
    for (QObject* owner : item->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(owner);
        QAccessibleInterface* accessible =
            menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
        for (int i = 0; accessible && i < accessible->childCount(); ++i) {
            if (accessible->child(i)->object() == item)
                return accessible->child(i)->text(QAccessible::Name);
        }
    }
    return QStringLiteral("<not in a menu>");
}

} // namespace MenuText
