/*
 * Builds the Sources dialog: the feed sources listed on the left with add, stop and remove
 * buttons, and on the right the selected source's template, expansion sets, depth and request
 * limit, plus a button to use it for research. The dialog keeps its own SourceList copy, replaced
 * by setSources(). The buttons only emit requests for listeners to carry out, while edits to the
 * reach controls are written into the copy and emitted as reachEdited. m_filling marks the
 * stretches where the code itself sets the controls, so those changes are not taken as edits.
 */
#include "gui/windows/SourcesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Gives the check box caption for each expansion set; the empty string after the switch is reached
// only for a value outside the four cases.
QString setCaption(Expansions::Set set)
{
    switch (set) {
    case Expansions::Set::AToZ:
        return u"Letters a to z (term a, term b, ...)"_s;
    case Expansions::Set::Digits:
        return u"Digits 0 to 9 (term 0, term 1, ...)"_s;
    case Expansions::Set::Questions:
        return u"Questions (how term, what term, ...)"_s;
    case Expansions::Set::Prepositions:
        return u"Prepositions (term for, term with, ...)"_s;
    }
    return {};
}

QPushButton* button(const QString& name, const QString& caption, const QString& hint,
                    QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // The accessible name drops the mnemonic & and any "...": "Add From &Site..." becomes "Add
    // From Site".
    b->setAccessibleName(QString(caption).remove(u'&').remove(u"..."_s));
    b->setToolTip(hint);
    b->setAccessibleDescription(hint);
    // Not auto-default, so a focused button does not become the dialog's default for Enter.
    b->setAutoDefault(false);
    return b;
}

// QSpinBox keeps its value within this range, clamping anything outside it.
QSpinBox* numberBox(const QString& name, const QString& caption, int low, int high, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    box->setRange(low, high);
    return box;
}

} // namespace

SourcesDialog::SourcesDialog(QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_template(new QLineEdit(this)),
      m_depth(numberBox(u"SourceDepth"_s, u"Depth"_s, 1, FeedSource::maxDepth, this)),
      m_limit(numberBox(u"SourceRequestLimit"_s, u"Request limit"_s, 1, FeedSource::maxRequestLimit,
                        this)),
      m_addFromSite(button(u"AddFromSite"_s, u"Add From &Site..."_s,
                           u"Find the suggestion feed a web site announces and add it"_s, this)),
      m_addTemplate(button(u"AddTemplate"_s, u"Add &Template..."_s,
                           u"Add a suggestion feed by its address template"_s, this)),
      m_remove(button(u"RemoveSource"_s, u"&Remove"_s, u"Remove the selected source"_s, this)),
      m_use(button(u"UseForResearch"_s, u"&Use for Research"_s,
                   u"The next research asks the selected source"_s, this)),
      m_stop(button(u"StopSearch"_s, u"Sto&p"_s, u"Stop asking the site"_s, this)),
      m_status(new QLabel(this)), m_chosen(new QLabel(this))
{
    setObjectName(u"SourcesDialog"_s);
    setWindowTitle(u"Sources"_s);
    setAccessibleName(u"Sources"_s);
    resize(640, 440);

    m_list->setObjectName(u"SourceList"_s);
    m_list->setAccessibleName(u"Sources"_s);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_template->setObjectName(u"SourceTemplate"_s);
    m_template->setAccessibleName(u"Template"_s);
    m_template->setReadOnly(true);
    m_status->setObjectName(u"SourcesStatus"_s);
    m_status->setAccessibleName(u"Status"_s);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_chosen->setObjectName(u"ChosenSource"_s);
    m_chosen->setAccessibleName(u"Used for research"_s);
    // Stop stays hidden until setSearching(true) shows it.
    m_stop->hide();

    auto* listLabel = new QLabel(u"Sour&ces:"_s, this);
    listLabel->setBuddy(m_list);
    auto* left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(m_list, 1);
    left->addWidget(m_chosen);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {m_addFromSite, m_addTemplate, m_stop, m_remove})
        commands->addWidget(b);
    commands->addStretch();
    left->addLayout(commands);

    auto* sets = new QGroupBox(u"Expansions"_s, this);
    sets->setObjectName(u"ExpansionSets"_s);
    sets->setAccessibleName(u"Expansions"_s);
    auto* setRows = new QVBoxLayout(sets);
    for (const Expansions::Set set : Expansions::allSets()) {
        auto* box = new QCheckBox(setCaption(set), sets);
        box->setObjectName(u"Expansion_"_s + Expansions::nameOf(set));
        box->setAccessibleName(setCaption(set));
        setRows->addWidget(box);
        m_sets.insert(set, box);
        // toggled fires for the code's own setChecked calls as well as for clicks; reachChanged
        // ignores the former through m_filling.
        connect(box, &QCheckBox::toggled, this, &SourcesDialog::reachChanged);
    }
    auto* form = new QFormLayout;
    form->addRow(u"&Template:"_s, m_template);
    form->addRow(sets);
    form->addRow(u"&Depth:"_s, m_depth);
    form->addRow(u"Request &limit:"_s, m_limit);
    m_depth->setToolTip(u"1: the term and its expansions; 2: also each suggestion they found"_s);
    m_limit->setToolTip(u"The most requests one research sends to the feed"_s);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(m_use);
    right->addStretch();

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->setObjectName(u"SourcesButtons"_s);
    close->button(QDialogButtonBox::Close)->setObjectName(u"CloseSources"_s);
    close->button(QDialogButtonBox::Close)->setAccessibleName(u"Close"_s);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(columns, 1);
    rows->addWidget(m_status);
    rows->addWidget(close);

    connect(m_list, &QListWidget::currentRowChanged, this, &SourcesDialog::showSelected);
    connect(m_depth, &QSpinBox::valueChanged, this, &SourcesDialog::reachChanged);
    connect(m_limit, &QSpinBox::valueChanged, this, &SourcesDialog::reachChanged);
    connect(m_addFromSite, &QPushButton::clicked, this, &SourcesDialog::addFromSiteRequested);
    connect(m_addTemplate, &QPushButton::clicked, this, &SourcesDialog::addTemplateRequested);
    connect(m_stop, &QPushButton::clicked, this, &SourcesDialog::stopRequested);
    connect(m_remove, &QPushButton::clicked, this,
            [this] { emit removeRequested(selectedIndex()); });
    connect(m_use, &QPushButton::clicked, this, [this] { emit useRequested(selectedIndex()); });
    // Runs the same setup on the member's initial list, so the controls match it from the start.
    setSources(m_sources, 0);
}

void SourcesDialog::setSources(const SourceList& sources, int selected)
{
    m_sources = sources;
    // Clearing and refilling the list can change the current row; with m_filling set, showSelected
    // returns at once for those signals.
    m_filling = true;
    m_list->clear();
    for (const FeedSource& source : sources.sources()) {
        auto* item = new QListWidgetItem(source.name, m_list);
        item->setToolTip(source.isBuiltIn() ? u"The program's own suggestion service"_s
                                            : source.templateText);
    }
    m_chosen->setText(u"Used for research: %1"_s.arg(sources.chosen().name));
    m_filling = false;
    // A selection out of range, -1 included, falls back to the first row: with 3 sources, a
    // request for 5 selects row 0.
    select(selected >= 0 && selected < sources.count() ? selected : 0);
    // Called directly as well, because select() fires no row change when the list is empty or the
    // row is already current.
    showSelected();
}

int SourcesDialog::selectedIndex() const
{
    // -1 when the list has no current row.
    return m_list->currentRow();
}

void SourcesDialog::select(int index)
{
    m_list->setCurrentRow(index);
}

void SourcesDialog::setStatus(const QString& text)
{
    m_status->setText(text);
}

void SourcesDialog::setSearching(bool searching)
{
    m_addFromSite->setEnabled(!searching);
    // While a search runs, Add From Site is disabled and Stop is shown in its place.
    m_stop->setVisible(searching);
}

void SourcesDialog::showSelected()
{
    if (m_filling)
        return;
    const int i = selectedIndex();
    const bool any = i >= 0 && i < m_sources.count();
    // Without a valid selection, a default FeedSource fills the controls.
    const FeedSource source = any ? m_sources.at(i) : FeedSource{};
    // Set while the controls are updated, so their signals do not reach reachChanged and write
    // these values back into m_sources.
    m_filling = true;
    m_template->setText(source.isBuiltIn() ? u"(the program's own service)"_s
                                           : source.templateText);
    // The start of an address says most about it.
    m_template->setCursorPosition(0);
    for (auto it = m_sets.cbegin(); it != m_sets.cend(); ++it)
        it.value()->setChecked(source.expansions.sets.contains(it.key()));
    m_depth->setValue(source.depth);
    m_limit->setValue(source.requestLimit);
    m_filling = false;
    // Remove needs a selected source that is not built in; Use needs one that is not already the
    // chosen source.
    m_remove->setEnabled(any && !source.isBuiltIn());
    m_use->setEnabled(any && i != m_sources.chosenIndex());
    for (QWidget* w : std::initializer_list<QWidget*>{m_depth, m_limit})
        w->setEnabled(any);
    for (QCheckBox* box : m_sets)
        box->setEnabled(any);
}

void SourcesDialog::reachChanged()
{
    const int i = selectedIndex();
    // Ignores changes the code makes itself and changes with no valid selected source.
    if (m_filling || i < 0 || i >= m_sources.count())
        return;
    // Starts from the stored choice so that the order of the kept sets survives.
    ExpansionChoice expansions = m_sources.at(i).expansions;
    // The sets stay in the order they were chosen; a new one goes last.
    expansions.sets.removeIf(
        [this](Expansions::Set set) { return !m_sets.value(set)->isChecked(); });
    // Stored [Digits, AToZ] with Digits unchecked and Questions checked: removeIf leaves [AToZ],
    // and this loop appends Questions, giving [AToZ, Questions].
    for (auto it = m_sets.cbegin(); it != m_sets.cend(); ++it) {
        if (it.value()->isChecked() && !expansions.sets.contains(it.key()))
            expansions.sets.append(it.key());
    }
    // The dialog's copy is updated before the signal goes out, and the signal carries the same
    // values.
    m_sources.setReach(i, expansions, m_depth->value(), m_limit->value());
    emit reachEdited(i, expansions, m_depth->value(), m_limit->value());
}
