/*
 * Manages the suggestion sources behind the sources dialog. The list is read from the settings
 * folder when the dialog is first opened. Each add, removal, choice or reach edit changes
 * m_sources, saves it and refreshes the dialog. When the chosen source changes or its settings
 * change, the status bar indicator is updated and sourceChosen is emitted. Sources from a site
 * come back later: addFromSite starts FeedDiscovery, which answers through found or failed.
 * Refusals show on the dialog's status line and in a warning box.
 */
#include "gui/main/SourcesTool.h"

#include "core/ErrorTrap.h"
#include "core/feeds/SourcesFile.h"
#include "gui/main/SettingsFolder.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/TextPrompt.h"
#include "gui/windows/SourcesDialog.h"
#include "net/FeedDiscovery.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

using namespace Qt::StringLiterals;

// The dialog and the indicator are parented to the main window and the discovery to this object,
// so Qt deletes them with their parents.
SourcesTool::SourcesTool(QMainWindow& window, SettingsFolder& folder)
    : m_window(window), m_folder(folder), m_dialog(new SourcesDialog(&window)),
      m_discovery(new FeedDiscovery(this)), m_indicator(new QLabel(&window))
{
    m_indicator->setObjectName(u"SourceIndicator"_s);
    m_indicator->setAccessibleName(u"Suggestion source"_s);
    // Stays hidden until applyChosenSource picks a source that is not built in.
    m_indicator->hide();
    window.statusBar()->addPermanentWidget(m_indicator);

    // Wraps a member function so the signal's arguments are forwarded to it inside
    // ErrorTrap::guard. Every handler below except Stop's gets this wrapping.
    const auto guarded = [this](auto step) {
        return [this, step](auto&&... args) { ErrorTrap::guard([&] { (this->*step)(args...); }); };
    };
    connect(m_dialog, &SourcesDialog::addFromSiteRequested, this,
            guarded(&SourcesTool::addFromSite));
    connect(m_dialog, &SourcesDialog::addTemplateRequested, this,
            guarded(&SourcesTool::addTemplate));
    connect(m_dialog, &SourcesDialog::stopRequested, this, [this] {
        m_discovery->cancel();
        m_dialog->setSearching(false);
        m_dialog->setStatus(u"Stopped."_s);
    });
    connect(m_dialog, &SourcesDialog::removeRequested, this, guarded(&SourcesTool::remove));
    connect(m_dialog, &SourcesDialog::useRequested, this, guarded(&SourcesTool::use));
    connect(m_dialog, &SourcesDialog::reachEdited, this, guarded(&SourcesTool::editReach));
    connect(m_discovery, &FeedDiscovery::found, this, guarded(&SourcesTool::siteFound));
    connect(m_discovery, &FeedDiscovery::failed, this, guarded(&SourcesTool::siteFailed));
}

SourcesTool::~SourcesTool() = default;

void SourcesTool::load()
{
    // Set before the read, so openDialog does not read again after a failed read.
    m_loaded = true;
    SourcesFile::ReadResult read = SourcesFile::read(m_folder.path());
    m_sources = std::move(read.sources);
    // After the warning, the sources that read returned are still used.
    if (read.failure)
        MessageBox::tell(&m_window, QMessageBox::Warning, SourcesFile::warning(read));
    m_dialog->setSources(m_sources, m_sources.chosenIndex());
    applyChosenSource();
}

void SourcesTool::openDialog()
{
    if (!m_loaded)
        load();
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void SourcesTool::applyChosenSource()
{
    const FeedSource& chosen = m_sources.chosen();
    m_indicator->setText(u"Suggestions from: %1"_s.arg(chosen.name));
    // The indicator appears only for a source that is not built in, but its text is kept current
    // either way.
    m_indicator->setVisible(!chosen.isBuiltIn());
    emit sourceChosen(chosen);
}

bool SourcesTool::save()
{
    const auto failure = SourcesFile::write(m_folder.path(), m_sources);
    if (!failure)
        return true;
    MessageBox::tell(m_dialog, QMessageBox::Warning,
                     tr("Your sources could not be saved:\n%1: %2")
                         .arg(QDir::toNativeSeparators(failure->path), failure->reason));
    // Callers go on after a false return, so the change stays in memory and on screen even when
    // saving fails.
    return false;
}

void SourcesTool::refused(const QString& what, const QString& why)
{
    m_dialog->setStatus(what + u": "_s + why);
    MessageBox::tell(m_dialog, QMessageBox::Warning, what + u":\n"_s + why);
}

void SourcesTool::addFromSite()
{
    const auto typed = TextPrompt::ask(m_dialog, u"Add From Site"_s,
                                       u"Address or host of a page that announces its search:"_s);
    // A cancelled prompt or a blank entry starts no search.
    if (!typed || typed->trimmed().isEmpty())
        return;
    m_dialog->setSearching(true);
    m_discovery->start(*typed);
    // The status is set only when the search is still running after start.
    if (m_discovery->isRunning())
        m_dialog->setStatus(u"Looking for a suggestion feed at %1 ..."_s.arg(
            m_discovery->pageAddress().toDisplayString()));
}

void SourcesTool::siteFound(const FeedSource& found)
{
    m_dialog->setSearching(false);
    FeedSource source = found;
    // A site found twice, or two sites of one name, get a number rather than a refusal.
    for (int n = 2; m_sources.indexOf(source.name) >= 0; ++n)
        source.name = u"%1 (%2)"_s.arg(found.name).arg(n);
    QString why;
    if (!m_sources.add(source, &why)) {
        refused(u"The source could not be added"_s, why);
        return;
    }
    save();
    // The last entry is selected in the dialog.
    m_dialog->setSources(m_sources, m_sources.count() - 1);
    m_dialog->setStatus(u"Added \"%1\": %2"_s.arg(source.name, source.templateText));
}

void SourcesTool::siteFailed(const QString& message)
{
    m_dialog->setSearching(false);
    refused(u"No source was added"_s, message);
}

void SourcesTool::addTemplate()
{
    const auto name = TextPrompt::ask(m_dialog, u"Add Template"_s, u"Name of the source:"_s);
    // Cancelling either prompt adds nothing. Text that is typed is left for add to accept or to
    // refuse with a reason.
    if (!name)
        return;
    const auto text =
        TextPrompt::ask(m_dialog, u"Add Template"_s,
                        u"Address of its suggestions, with {searchTerms} where the term goes:"_s);
    if (!text)
        return;
    QString why;
    if (!m_sources.add(FeedSource{*name, *text, {}}, &why)) {
        refused(u"The source was not added"_s, why);
        return;
    }
    save();
    m_dialog->setSources(m_sources, m_sources.count() - 1);
    m_dialog->setStatus(u"Added \"%1\"."_s.arg(m_sources.at(m_sources.count() - 1).name));
}

void SourcesTool::remove(int index)
{
    // Index 0 is never removed, and neither is an index out of range.
    if (index <= 0 || index >= m_sources.count())
        return;
    const QString name = m_sources.at(index).name;
    const bool wasChosen = index == m_sources.chosenIndex();
    m_sources.remove(index);
    save();
    // The selection keeps the same index, or moves to the new last entry. Removing index 4 of 5
    // leaves 4 entries and selects 3.
    m_dialog->setSources(m_sources, std::min(index, m_sources.count() - 1));
    m_dialog->setStatus(u"Removed \"%1\"."_s.arg(name));
    // After the chosen source is removed, the indicator and sourceChosen follow whatever m_sources
    // now reports as chosen.
    if (wasChosen)
        applyChosenSource();
}

void SourcesTool::use(int index)
{
    // A choice that choose refuses is neither saved nor shown.
    if (!m_sources.choose(index))
        return;
    save();
    m_dialog->setSources(m_sources, index);
    applyChosenSource();
}

void SourcesTool::editReach(int index, const ExpansionChoice& expansions, int depth,
                            int requestLimit)
{
    QString why;
    // A refused change is reported and not saved.
    if (!m_sources.setReach(index, expansions, depth, requestLimit, &why)) {
        refused(u"The source was not changed"_s, why);
        return;
    }
    save();
    // Only the chosen source's reach change is announced again through sourceChosen.
    if (index == m_sources.chosenIndex())
        applyChosenSource();
}
