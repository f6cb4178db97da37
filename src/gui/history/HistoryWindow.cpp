/*
 * The History window: a table of runs above a pair of tabs, Phrases and What Changed, beside the
 * charts, with Open, What Changed, Delete, Refresh and the Remember switch. Each file access is a
 * job on HistoryAccess, whose answer whenDone hands to a callback here. Because answers come
 * later, each callback first checks that it is still wanted: refresh and phraseChosen by a read
 * counter, runChosen by the chosen run's id. Choosing a run loads its phrases and bars, and
 * selecting its first phrase then loads that phrase's trend.
 */
#include "gui/history/HistoryWindow.h"

#include "core/history/ChangesModel.h"
#include "core/history/HistorySummary.h"
#include "core/history/RunPhrasesModel.h"
#include "core/history/RunsModel.h"
#include "gui/history/HistoryCharts.h"
#include "gui/seams/MessageBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

QTableView* makeTable(QAbstractItemModel* model, const QString& name, const QString& accessible,
                      QWidget* parent)
{
    auto* table = new QTableView(parent);
    table->setObjectName(name);
    table->setAccessibleName(accessible);
    table->setModel(model);
    // Read-only tables in which one whole row is chosen at a time.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    // Each row is 6 pixels taller than the font's height.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    // The model's own order first; a click on a heading sorts.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    return table;
}

QPushButton* makeButton(const QString& caption, const char* name, const QString& accessible,
                        QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(accessible);
    return button;
}

// What a runs read hands back: the runs, the counts from phraseCounts, the error to tell and any
// set-aside report.
struct RunsRead {
    QList<RunRecord> runs;
    QHash<qint64, qint64> counts;
    QString error;
    QString setAside;
};

} // namespace

HistoryWindow::HistoryWindow(QWidget* parent, const QString& historyFile)
    : QWidget(parent, Qt::Window), m_access(std::make_unique<HistoryAccess>(historyFile)),
      m_runs(new RunsModel(this)), m_phrases(new RunPhrasesModel(this)),
      m_changes(new ChangesModel(this)),
      m_exportDialog{u"Export What Changed"_s, u"changes"_s, u"csv"_s,
                     u"CSV Files (*.csv);;Excel Workbook (*.xlsx);;All Files (*.*)"_s}
{
    setObjectName(u"HistoryWindow"_s);
    setWindowTitle(u"History"_s);
    setAccessibleName(u"History"_s);
    resize(1040, 720);

    m_runTable = makeTable(m_runs, u"RunsTable"_s, u"Runs"_s, this);
    // Column widths stay as set and the user may drag them, while the last column still stretches.
    m_runTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_runTable->setColumnWidth(RunsModel::Started, 130);
    m_runTable->setColumnWidth(RunsModel::Terms, 180);
    m_runTable->setColumnWidth(RunsModel::Source, 170);
    m_runTable->setColumnWidth(RunsModel::Pages, 170);
    m_charts = new HistoryCharts(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(u"HistorySummary"_s);
    m_summary->setAccessibleName(u"Last research"_s);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* lower = new QSplitter(Qt::Horizontal, this);
    // buildLists makes m_phraseTable, m_changeTable and m_export, which the connections and
    // updateButtons below need, so it must run first.
    lower->addWidget(buildLists());
    lower->addWidget(m_charts);
    lower->setStretchFactor(0, 2);
    lower->setStretchFactor(1, 3);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_runTable);
    split->addWidget(lower);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);

    auto* rows = new QVBoxLayout(this);
    // buildButtons makes the buttons that updateButtons enables.
    rows->addWidget(buildButtons());
    rows->addWidget(split, 1);
    rows->addWidget(m_summary);

    // The current row drives the choice, not the selection, because chosenRun reads the current
    // index.
    connect(m_runTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ErrorTrap::guard([this] { runChosen(); }); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(m_runTable, &QTableView::doubleClicked, this,
            [this] { ErrorTrap::guard([this] { openRun(); }); });
    connect(m_phraseTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Nothing is read when phraseAt gives no phrase for the new current row.
                if (const StoredPhrase* phrase = m_phrases->phraseAt(current.row()))
                    ErrorTrap::guard([&] { phraseChosen(phrase->shown); });
            });
    connect(m_changeTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (const ChangeRow* row = m_changes->rowAt(current.row()))
                    ErrorTrap::guard([&] { phraseChosen(row->change.shown); });
            });
    // No run is chosen yet, so the run buttons start off.
    updateButtons();
}

HistoryWindow::~HistoryWindow() = default;

QWidget* HistoryWindow::buildButtons()
{
    auto* bar = new QWidget(this);
    m_open = makeButton(u"Open"_s, "OpenRun", u"Open"_s, bar);
    m_open->setToolTip(u"Puts the run's phrases into the results grid"_s);
    m_whatChanged = makeButton(u"What Changed"_s, "WhatChanged", u"What Changed"_s, bar);
    m_whatChanged->setToolTip(u"Compares the run with the run of its terms before it"_s);
    m_delete = makeButton(u"Delete"_s, "DeleteRun", u"Delete"_s, bar);
    auto* refreshButton = makeButton(u"Refresh"_s, "RefreshRuns", u"Refresh"_s, bar);
    m_remember = new QCheckBox(u"Remember every research"_s, bar);
    m_remember->setObjectName(u"RememberResearch"_s);
    m_remember->setAccessibleName(u"Remember every research"_s);
    // On until HistoryTool sets the stored value through setRemember.
    m_remember->setChecked(true);

    // Wraps a member step in ErrorTrap::guard for a clicked connection.
    const auto guarded = [this](void (HistoryWindow::*step)()) {
        return [this, step] { ErrorTrap::guard([&] { (this->*step)(); }); };
    };
    connect(m_open, &QPushButton::clicked, this, guarded(&HistoryWindow::openRun));
    connect(m_whatChanged, &QPushButton::clicked, this, guarded(&HistoryWindow::whatChanged));
    connect(m_delete, &QPushButton::clicked, this, guarded(&HistoryWindow::deleteRun));
    connect(refreshButton, &QPushButton::clicked, this, guarded(&HistoryWindow::refresh));
    // Signal to signal: the toggle leaves the window as rememberToggled, without a step of its
    // own.
    connect(m_remember, &QCheckBox::toggled, this, &HistoryWindow::rememberToggled);

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_open);
    row->addWidget(m_whatChanged);
    row->addWidget(m_delete);
    row->addWidget(refreshButton);
    row->addStretch(1);
    row->addWidget(m_remember);
    return bar;
}

QWidget* HistoryWindow::buildLists()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"HistoryTabs"_s);
    m_tabs->setAccessibleName(u"The run's phrases and changes"_s);
    m_phraseTable = makeTable(m_phrases, u"RunPhrasesTable"_s, u"Phrases of the run"_s, m_tabs);
    m_tabs->addTab(m_phraseTable, u"Phrases"_s);

    auto* changesPage = new QWidget(m_tabs);
    m_changeTable = makeTable(m_changes, u"ChangesTable"_s, u"What changed"_s, changesPage);
    m_changesCaption =
        new QLabel(u"What Changed compares the run with the run before it."_s, changesPage);
    m_changesCaption->setObjectName(u"ChangesCaption"_s);
    m_changesCaption->setWordWrap(true);
    m_export = makeButton(u"Export..."_s, "ExportChanges", u"Export what changed"_s, changesPage);
    connect(m_export, &QPushButton::clicked, this,
            [this] { ErrorTrap::guard([this] { exportChanges(); }); });
    auto* page = new QVBoxLayout(changesPage);
    page->addWidget(m_changesCaption);
    page->addWidget(m_changeTable, 1);
    auto* exportRow = new QHBoxLayout;
    exportRow->addStretch(1);
    exportRow->addWidget(m_export);
    page->addLayout(exportRow);
    m_tabs->addTab(changesPage, u"What Changed"_s);
    return m_tabs;
}

void HistoryWindow::setSummary(const QString& line)
{
    m_summary->setText(line);
}

void HistoryWindow::setRemember(bool on)
{
    // Blocked, so that setting the box from outside does not send rememberToggled back.
    const QSignalBlocker quiet(m_remember);
    m_remember->setChecked(on);
}

bool HistoryWindow::told(const QString& error)
{
    // Returns whether there was nothing to say; callers stop on false.
    if (error.isEmpty())
        return true;
    MessageBox::tell(this, QMessageBox::Warning, error);
    return false;
}

const RunRecord* HistoryWindow::chosenRun() const
{
    // The current row, not the selection; null when there is no current row or runAt has no run
    // for it.
    const QModelIndex current = m_runTable->selectionModel()->currentIndex();
    return current.isValid() ? m_runs->runAt(current.row()) : nullptr;
}

void HistoryWindow::updateButtons()
{
    const bool chosen = chosenRun() != nullptr;
    m_open->setEnabled(chosen);
    m_whatChanged->setEnabled(chosen);
    m_delete->setEnabled(chosen);
    // Export needs rows in What Changed, not a chosen run.
    m_export->setEnabled(m_changes->rowCount() > 0);
}

void HistoryWindow::refresh()
{
    const RunRecord* chosen = chosenRun();
    // The id to choose again after the read, or 0 when none, in which case rowOf is not asked.
    const qint64 keep = chosen ? chosen->id : 0;
    // Each refresh takes a new number, and an answer from an older one is dropped below.
    const quint64 read = ++m_runRead;
    whenDone(m_access->run<RunsRead>([](HistoryAccess::Session& session) {
        RunsRead out;
        // No file yet: nothing was remembered, nothing is wrong.
        if (!session.database.isOpen() && !session.fileExists())
            return out;
        const bool opened = session.ensureOpen(&out.error);
        // The set-aside report is taken out of the session, so it is told only once.
        out.setAside = std::exchange(session.setAside, QString());
        if (!opened)
            return out;
        HistoryResult<QList<RunRecord>> runs = session.store.runs();
        HistoryResult<QHash<qint64, qint64>> counts = session.store.phraseCounts();
        // Only one error is told, the runs' error before the counts'.
        out.error = !runs.ok() ? runs.error : counts.error;
        out.runs = std::move(runs.value);
        out.counts = std::move(counts.value);
        return out;
    }),
             [this, keep, read](const RunsRead& got) {
                 if (read != m_runRead)
                     return;
                 // The set-aside report comes first, then the error; each shows a warning only
                 // when it is not empty.
                 told(got.setAside);
                 told(got.error);
                 m_runs->setRuns(got.runs, got.counts);
                 // The sort the user chose stays.
                 const QHeaderView* header = m_runTable->horizontalHeader();
                 // After new data the model is in store order; a chosen heading sorts it again,
                 // and -1 means none was chosen.
                 if (header->sortIndicatorSection() >= 0)
                     m_runs->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
                 // Ids are the file's: one deleted may come back for another run.
                 m_phrasesWanted = 0;
                 // The kept run's row, or -1 when it is gone, in which case the first row is
                 // chosen.
                 const int row = keep ? m_runs->rowOf(keep) : -1;
                 if (m_runs->rowCount() > 0)
                     m_runTable->selectRow(row >= 0 ? row : 0);
                 else
                     runChosen();
             });
}

void HistoryWindow::runChosen()
{
    // The buttons follow the choice first, also when nothing is chosen.
    updateButtons();
    const RunRecord* run = chosenRun();
    if (!run) {
        m_phrasesWanted = 0;
        m_phrases->setPhrases(0, {});
        m_tabs->setTabText(0, u"Phrases"_s);
        m_charts->clear();
        return;
    }
    // The same run asked for again reads nothing; refresh resets m_phrasesWanted to force a new
    // read.
    if (run->id == m_phrasesWanted)
        return;
    const qint64 id = run->id;
    m_phrasesWanted = id;
    // Taken now, while the run is at hand; the job and the callback get copies.
    const QString title = u"Heaviest phrases of \"%1\", %2"_s.arg(
        run->terms, HistorySummary::shownTime(run->started));
    whenDone(m_access->run<HistoryResult<QList<StoredPhrase>>>(
                 [id](HistoryAccess::Session& session) -> HistoryResult<QList<StoredPhrase>> {
                     QString error;
                     if (!session.ensureOpen(&error))
                         return {{}, error};
                     return session.store.phrasesOf(id);
                 }),
             [this, id, title](const HistoryResult<QList<StoredPhrase>>& got) {
                 const RunRecord* now = chosenRun();
                 // Dropped if another run was chosen meanwhile or the read failed; told shows the
                 // failure.
                 if (!now || now->id != id || !told(got.error))
                     return;
                 m_phrases->setPhrases(id, got.value);
                 // For example "Phrases (37)" for 37 phrases.
                 m_tabs->setTabText(0, u"Phrases (%1)"_s.arg(got.value.size()));
                 // New phrases start in the model's own order, whatever heading was clicked
                 // before.
                 m_phraseTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
                 // showTop takes the first topCount of the list as it comes.
                 m_charts->showTop(title, got.value);
                 // The heaviest phrase's trend at once: the chart is never empty for a run.
                 if (m_phrases->rowCount() > 0)
                     m_phraseTable->selectRow(0);
             });
}

void HistoryWindow::phraseChosen(const QString& phrase)
{
    const RunRecord* run = chosenRun();
    if (!run)
        return;
    // The terms are copied for the job and the callback.
    const QString terms = run->terms;
    // Only the latest trend read is shown; moving quickly through the phrases drops the older
    // answers.
    const quint64 read = ++m_trendRead;
    whenDone(
        m_access->run<HistoryResult<QList<TrendPoint>>>(
            [phrase, terms](HistoryAccess::Session& session) -> HistoryResult<QList<TrendPoint>> {
                QString error;
                if (!session.ensureOpen(&error))
                    return {{}, error};
                // The trend of this phrase over the runs of the chosen run's terms.
                return session.store.trend(phrase, terms);
            }),
        [this, read, phrase, terms](const HistoryResult<QList<TrendPoint>>& got) {
            if (read != m_trendRead || !told(got.error))
                return;
            m_charts->showTrend(phrase, terms, got.value);
        });
}
