#pragma once

#include "gui/seams/FileDialog.h"
#include "gui/windows/ListPanel.h"

class PhraseGroupsModel;
class QComboBox;
class QPushButton;
class QTreeView;

// Tools > Group Phrases: phrases with the same stems of their significant
// words as one group, named after its heaviest phrase, the group's weight the
// sum of its phrases'. The language chooses the stemmer and stop words;
// "Export as CSV..." writes group, weight and phrase rows.
class PhraseGroupsPanel : public ListPanel
{
    Q_OBJECT
public:
    explicit PhraseGroupsPanel(QWidget* parent);

    PhraseGroupsModel* model() const { return m_model; }
    QTreeView* tree() const { return m_tree; }
    QComboBox* languageBox() const { return m_language; }
    QPushButton* exportButton() const { return m_export; }
    // The stemmer's name of the chosen language ("english").
    QString language() const;
    // Asks for a file and writes the groups shown; a failure names the file and the reason.
    void exportCsv();

protected:
    std::function<Show()> work(const GridRows& rows) override;

private:
    PhraseGroupsModel* m_model;
    QComboBox* m_language;
    QTreeView* m_tree;
    QPushButton* m_export;
    FileDialog::Options m_exportDialog;
};
