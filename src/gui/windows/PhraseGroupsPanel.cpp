/*
 * Builds the Group Phrases panel: a language box, an export button and a tree over a
 * PhraseGroupsModel. work() captures the grid rows and the chosen language and returns a job that
 * groups them and gives back a second step, which puts the result into the model. Changing the
 * language calls refresh(). exportCsv() writes what the model currently holds, as a workbook or as
 * CSV depending on the chosen file name.
 */
#include "gui/windows/PhraseGroupsPanel.h"

#include "core/ErrorTrap.h"
#include "core/lists/GroupExport.h"
#include "core/lists/ListWorkbooks.h"
#include "core/lists/PhraseGroups.h"
#include "core/lists/PhraseGroupsModel.h"
#include "core/lists/Stemmer.h"
#include "core/results/FileErrors.h"
#include "gui/seams/MessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

PhraseGroupsPanel::PhraseGroupsPanel(QWidget* parent)
    : ListPanel(u"GroupPhrasesPanel"_s, u"Group Phrases"_s, parent),
      m_model(new PhraseGroupsModel(this)),
      m_exportDialog{u"Export Groups as CSV"_s, u"groups"_s, u"csv"_s,
                     u"CSV Files (*.csv);;Excel Workbook (*.xlsx);;All Files (*.*)"_s}
{
    auto* body = new QWidget(this);
    // Wide enough for a phrase and its numbers beside the grid.
    body->setMinimumWidth(280);
    m_language = new QComboBox(body);
    m_language->setObjectName(u"GroupLanguage"_s);
    m_language->setAccessibleName(u"Language"_s);
    for (const QString& name : Stemmer::languages()) {
        QString shown = name;
        // Only the shown text is capitalized ("english" shows as "English"); the item data keeps
        // the stemmer's own name, which language() returns.
        shown[0] = shown[0].toUpper();
        m_language->addItem(shown, name);
    }
    // If the default language is not among the items, findData gives -1 and the box shows no
    // choice.
    m_language->setCurrentIndex(m_language->findData(Stemmer::defaultLanguage()));
    auto* languageLabel = new QLabel(u"&Language:"_s, body);
    languageLabel->setBuddy(m_language);
    connect(m_language, &QComboBox::currentIndexChanged, this,
            [this] { ErrorTrap::guard([this] { refresh(); }); });

    m_export = new QPushButton(u"Export as CSV..."_s, body);
    m_export->setObjectName(u"ExportGroups"_s);
    m_export->setAccessibleName(u"Export groups as CSV"_s);
    connect(m_export, &QPushButton::clicked, this,
            [this] { ErrorTrap::guard([this] { exportCsv(); }); });

    m_tree = new QTreeView(body);
    m_tree->setObjectName(u"GroupTree"_s);
    m_tree->setAccessibleName(u"Phrase groups"_s);
    m_tree->setModel(m_model);
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->header()->setStretchLastSection(false);
    // Every column as wide as its widest cell, scrolling sideways when needed.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* bar = new QHBoxLayout;
    bar->addWidget(languageLabel);
    bar->addWidget(m_language, 1);
    bar->addWidget(m_export);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->addLayout(bar);
    rows->addWidget(m_tree, 1);
    setWidget(body);
}

QString PhraseGroupsPanel::language() const
{
    return m_language->currentData().toString();
}

std::function<ListPanel::Show()> PhraseGroupsPanel::work(const GridRows& rows)
{
    // The language is read when the job is made and captured by value with the rows, so later
    // changes to the box do not affect this job.
    return [this, rows, language = language()]() -> Show {
        std::optional<PhraseGrouping> grouping = PhraseGroups::group(rows, language);
        auto made =
            std::make_shared<PhraseGrouping>(grouping ? std::move(*grouping) : PhraseGrouping{});
        return [this, rows, made] { m_model->setGrouping(rows, std::move(*made)); };
    };
}

void PhraseGroupsPanel::exportCsv()
{
    const QString path = FileDialog::getSaveFileName(this, m_exportDialog);
    // An empty path means no file was chosen, and nothing is written.
    if (path.isEmpty())
        return;
    // A name ListWorkbooks takes as a workbook is saved as one; any other name goes through
    // GroupExport, whichever filter was picked.
    const WriteResult written =
        ListWorkbooks::isWorkbookName(path)
            ? ListWorkbooks::saveGroups(path, m_model->rows(), m_model->grouping())
            : GroupExport::save(path, m_model->rows(), m_model->grouping());
    // A failed write tests false and carries the reason shown in the message.
    if (!written)
        MessageBox::tell(this, QMessageBox::Critical,
                         FileErrors::cannotWrite(path, written.reason()));
}
