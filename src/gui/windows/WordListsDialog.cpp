/*
 * Edits the two word lists as plain text, one entry a line, and shows how many phrases each entry
 * removed at the last merge. setLists fills the editors by joining entries with newlines. lists()
 * reads them back trimmed, leaving blank lines out. showEffect refills both read-only tables from
 * a ListEffect. Each list gets a grid column holding its caption, its editor, a "Removed" caption
 * and its table.
 */
#include "gui/windows/WordListsDialog.h"

#include "core/session/ResultLists.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

QPlainTextEdit* listEdit(const QString& name, const QString& caption, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(caption);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves focus to the next control instead of typing a tab into the list.
    edit->setTabChangesFocus(true);
    return edit;
}

QTableWidget* effectTable(const QString& name, const QString& caption, QWidget* parent)
{
    // The table starts with no rows; fill sets the row count for each list shown.
    auto* table = new QTableWidget(0, 2, parent);
    table->setObjectName(name);
    table->setAccessibleName(caption);
    table->setHorizontalHeaderLabels({u"Entry"_s, u"Phrases removed"_s});
    // The entry column takes the spare width, and the count column is only as wide as its numbers.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    return table;
}

QStringList entries(const QPlainTextEdit* edit)
{
    QStringList list;
    // Each line is trimmed and empty ones dropped, keeping order and duplicates: "  cat \n\n dog"
    // gives "cat" and "dog".
    for (const QString& line : edit->toPlainText().split(u'\n')) {
        const QString entry = line.trimmed();
        if (!entry.isEmpty())
            list.append(entry);
    }
    return list;
}

void fill(QTableWidget* table, const QStringList& list, const QList<int>& removed)
{
    // Setting the row count to the list's size drops rows left from a longer earlier list; each
    // cell is then replaced by a new item.
    table->setRowCount(int(list.size()));
    for (int row = 0; row < list.size(); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(list.at(row)));
        // A missing count shows as 0: entries "a" and "b" with counts [3] show 3 and 0.
        auto* count = new QTableWidgetItem(QString::number(removed.value(row)));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 1, count);
    }
}

} // namespace

WordListsDialog::WordListsDialog(QWidget* parent)
    : QDialog(parent), m_leaveOut(listEdit(u"LeaveOutList"_s, u"Leave out phrases with"_s, this)),
      m_keepOnly(listEdit(u"KeepOnlyList"_s, u"Keep only phrases with"_s, this)),
      m_leaveOutEffect(effectTable(u"LeaveOutRemoved"_s,
                                   u"Removed by Leave out phrases with in the last merge"_s, this)),
      m_keepOnlyEffect(effectTable(u"KeepOnlyRemoved"_s,
                                   u"Removed by Keep only phrases with in the last merge"_s, this))
{
    setObjectName(u"WordListsDialog"_s);
    setWindowTitle(u"Word Lists"_s);
    resize(620, 480);

    auto* grid = new QGridLayout;
    const auto column = [&](int at, const QString& caption, QPlainTextEdit* edit,
                            QTableWidget* effect) {
        auto* label = new QLabel(caption, this);
        // With the buddy set, the & in each caption makes Alt+L or Alt+K move focus to that
        // editor.
        label->setBuddy(edit);
        grid->addWidget(label, 0, at);
        grid->addWidget(edit, 1, at);
        grid->addWidget(new QLabel(u"Removed in the last merge:"_s, this), 2, at);
        grid->addWidget(effect, 3, at);
    };
    column(0, u"&Leave out phrases with"_s, m_leaveOut, m_leaveOutEffect);
    column(1, u"&Keep only phrases with"_s, m_keepOnly, m_keepOnlyEffect);
    // Spare height goes to the editors at twice the tables' share, so 300 spare pixels give them
    // about 200 and the tables 100.
    grid->setRowStretch(1, 2);
    grid->setRowStretch(3, 1);

    auto* hint = new QLabel(u"One word or phrase a line. Words match whole and in any case; "
                            "a phrase is kept only when it holds every entry of the second "
                            "list. The lists apply from the next research or load."_s,
                            this);
    hint->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"WordListsButtons"_s);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"WordListsOk"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"WordListsCancel"_s);
    // OK only closes the dialog; the owner reads the lists afterwards through lists().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* rows = new QVBoxLayout(this);
    rows->addLayout(grid, 1);
    rows->addWidget(hint);
    rows->addWidget(buttons);
}

void WordListsDialog::setLists(const WordLists& lists)
{
    // Entries from lists() come back unchanged through this join, since they are already trimmed
    // and nonempty.
    m_leaveOut->setPlainText(lists.leaveOut.join(u'\n'));
    m_keepOnly->setPlainText(lists.keepOnly.join(u'\n'));
}

WordLists WordListsDialog::lists() const
{
    // The first list is the leave-out one and the second the keep-only one, the same order
    // setLists reads.
    return {entries(m_leaveOut), entries(m_keepOnly)};
}

void WordListsDialog::showEffect(const ListEffect& effect)
{
    // The tables show the lists as they were at the merge, from effect.lists, which can differ
    // from what the editors now hold.
    fill(m_leaveOutEffect, effect.lists.leaveOut, effect.leaveOutRemoved);
    fill(m_keepOnlyEffect, effect.lists.keepOnly, effect.keepOnlyRemoved);
}
