/*
 * Builds a help window from a help archive it owns: a tree of contents topics beside a page view,
 * with Back, Forward and Home buttons above them. Each tree item keeps its topic's page under
 * pageRole. Picking an item opens that page through the view. Each change of the view's source
 * moves the tree's current item to the matching entry while the tree's signals are blocked, so
 * neither side sets the other off again. m_archive is declared first, so it is set before the view
 * is built on it in the initializer list.
 */
#include "gui/widgets/HelpWindow.h"

#include "core/help/HelpArchive.h"
#include "core/help/HelpPath.h"
#include "gui/widgets/HelpPageView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace
{
// Item data role under which each contents entry stores its archive page path.
constexpr int pageRole = Qt::UserRole;

QToolButton* addButton(QHBoxLayout* row, const QString& caption)
{
    auto* button = new QToolButton;
    button->setText(caption);
    button->setAutoRaise(true);
    row->addWidget(button);
    return button;
}

QString withoutFragment(const QString& page)
{
    // Keeps the text before the first '#': "/a.html#part" gives "/a.html", and text without '#'
    // comes back whole.
    return page.section(u'#', 0, 0);
}
} // namespace

HelpWindow::HelpWindow(std::unique_ptr<HelpArchive> archive, QWidget* parent)
    : QWidget(parent, Qt::Window), m_archive(std::move(archive)), m_contents(new QTreeWidget),
      m_page(new HelpPageView(*m_archive))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(m_archive->title());
    // A window without a parent has no owner to delete it, so it deletes itself when closed.
    if (!parent)
        setAttribute(Qt::WA_DeleteOnClose);

    m_contents->setObjectName(QStringLiteral("helpContents"));
    m_contents->setAccessibleName(QStringLiteral("Contents"));
    m_contents->setHeaderHidden(true);
    m_contents->setColumnCount(1);
    addTopics(nullptr, m_archive->contents());
    m_contents->expandAll();

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 2, 4, 2);
    QToolButton* back = addButton(buttons, QStringLiteral("Back"));
    QToolButton* forward = addButton(buttons, QStringLiteral("Forward"));
    QToolButton* home = addButton(buttons, QStringLiteral("Home"));
    buttons->addStretch();
    // The view's backwardAvailable and forwardAvailable signals, connected below, enable these
    // buttons once there is history to move through.
    back->setEnabled(false);
    forward->setEnabled(false);
    home->setEnabled(!m_archive->defaultPage().isEmpty());

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_page);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({280, 540});

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addLayout(buttons);
    rows->addWidget(splitter, 1);
    resize(820, 580);

    connect(back, &QToolButton::clicked, m_page, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_page, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { showPage(m_archive->defaultPage()); });
    connect(m_page, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(m_page, &QTextBrowser::sourceChanged, this, &HelpWindow::markCurrentTopic);
    connect(m_contents, &QTreeWidget::currentItemChanged, this, &HelpWindow::showTopic);

    // Connections are made before this step so that it takes effect. The default page comes first;
    // without one, the first top-level topic is made current, and currentItemChanged then shows
    // its page.
    if (!m_archive->defaultPage().isEmpty())
        showPage(m_archive->defaultPage());
    else if (m_contents->topLevelItemCount() > 0)
        m_contents->setCurrentItem(m_contents->topLevelItem(0));
}

HelpWindow::~HelpWindow() = default;

QString HelpWindow::fileName() const
{
    return m_archive->fileName();
}

void HelpWindow::showPage(const QString& page)
{
    m_page->followLink(HelpPageView::addressOf(page));
}

void HelpWindow::addTopics(QTreeWidgetItem* parent, const QList<HelpTopic>& topics)
{
    for (const HelpTopic& topic : topics) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
        // A topic without a title shows its page path instead.
        item->setText(0, topic.title.isEmpty() ? topic.page : topic.title);
        item->setData(0, pageRole, topic.page);
        addTopics(item, topic.children);
    }
}

void HelpWindow::showTopic(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString page = item->data(0, pageRole).toString();
    // Paths starting with '/' are archive pages, and other entries open only when
    // HelpPath::isExternal accepts them; anything else is ignored.
    if (page.startsWith(u'/'))
        showPage(page);
    else if (HelpPath::isExternal(page))
        m_page->followLink(QUrl(page));
}

// The entry of the page shown is the current one, however the page was reached.
void HelpWindow::markCurrentTopic(const QUrl& address)
{
    // Called as the page changes, before the view's source() does.
    const QString shown = HelpPageView::pageOf(address);
    // If the current item already names this page, fragments aside, it stays current, so the
    // user's pick among several entries for one page is kept.
    QTreeWidgetItem* current = m_contents->currentItem();
    if (current && withoutFragment(current->data(0, pageRole).toString()) == shown)
        return;
    // Blocking stops setCurrentItem from firing showTopic, which would send the view to the page
    // again.
    const QSignalBlocker quiet(m_contents);
    // The first entry in tree order whose page matches becomes current; when none matches, no
    // entry is left current.
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it) {
        if (withoutFragment((*it)->data(0, pageRole).toString()) == shown) {
            m_contents->setCurrentItem(*it);
            return;
        }
    }
    m_contents->setCurrentItem(nullptr);
}
