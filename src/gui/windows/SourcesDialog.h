#pragma once

#include "core/feeds/SourceList.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// Tools > Sources: where a research asks for suggestions. It shows a list of
// sources (the built-in service first) and the selected one's template,
// expansion sets, depth and request limit, and hands every command to its
// owner through signals; the owner changes the list and shows it again.
class SourcesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SourcesDialog(QWidget* parent);

    // Shows the list, `selected` selected (the built-in service when out of range).
    void setSources(const SourceList& sources, int selected);
    int selectedIndex() const;
    void select(int index);
    // A line under the list: what is going on, or what just happened.
    void setStatus(const QString& text);
    // While a site is being asked: "Add From Site..." waits, Stop is offered.
    void setSearching(bool searching);

    QListWidget* list() const { return m_list; }
    QPushButton* addFromSiteButton() const { return m_addFromSite; }
    QPushButton* addTemplateButton() const { return m_addTemplate; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* useButton() const { return m_use; }
    QPushButton* stopButton() const { return m_stop; }
    QCheckBox* setBox(Expansions::Set set) const { return m_sets.value(set); }
    QSpinBox* depthBox() const { return m_depth; }
    QSpinBox* limitBox() const { return m_limit; }
    QLabel* statusLine() const { return m_status; }
    QLabel* chosenLine() const { return m_chosen; }

signals:
    void addFromSiteRequested();
    void addTemplateRequested();
    void stopRequested();
    void removeRequested(int index);
    void useRequested(int index);
    // The selected source's sets, depth or limit changed by the user.
    void reachEdited(int index, const ExpansionChoice& expansions, int depth, int requestLimit);

private:
    void showSelected();
    void reachChanged();

    QListWidget* m_list;
    QLineEdit* m_template;
    QMap<Expansions::Set, QCheckBox*> m_sets;
    QSpinBox* m_depth;
    QSpinBox* m_limit;
    QPushButton* m_addFromSite;
    QPushButton* m_addTemplate;
    QPushButton* m_remove;
    QPushButton* m_use;
    QPushButton* m_stop;
    QLabel* m_status;
    QLabel* m_chosen;
    SourceList m_sources;
    // Set while the controls are filled from the list, not by the user.
    bool m_filling = false;
};
