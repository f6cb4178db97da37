#pragma once

#include "core/feeds/SourceList.h"

#include <QObject>
#include <QString>

class FeedDiscovery;
class QLabel;
class QMainWindow;
class SettingsFolder;
class SourcesDialog;

// Tools > Sources: the sources file of the settings folder (read at the first
// showing, written whole after every change), the Sources dialog, the search
// for a site's feed, and the source the next research asks. A source other
// than the built-in service is named in the main window's status bar.
class SourcesTool : public QObject
{
    Q_OBJECT
public:
    SourcesTool(QMainWindow& window, SettingsFolder& folder);
    ~SourcesTool() override;

    // Reads the sources file; one that cannot be read is named in a warning
    // and set aside, and only the built-in service is offered.
    void load();
    void openDialog();

    const SourceList& sources() const { return m_sources; }
    const FeedSource& chosenSource() const { return m_sources.chosen(); }
    // Hands the chosen source, with its expansions, depth and request limit,
    // to whoever runs the research: the research engine takes it from
    // sourceChosen, and the status bar names it.
    void applyChosenSource();

    SourcesDialog* dialog() const { return m_dialog; }
    QLabel* indicator() const { return m_indicator; }
    FeedDiscovery& discovery() const { return *m_discovery; }

signals:
    void sourceChosen(const FeedSource& source);

private:
    void addFromSite();
    void siteFound(const FeedSource& source);
    void siteFailed(const QString& message);
    void addTemplate();
    void remove(int index);
    void use(int index);
    void editReach(int index, const ExpansionChoice& expansions, int depth, int requestLimit);
    // Writes the file; false, after telling the user, when it could not be written.
    bool save();
    void refused(const QString& what, const QString& why);

    QMainWindow& m_window;
    SettingsFolder& m_folder;
    SourceList m_sources;
    SourcesDialog* m_dialog;
    FeedDiscovery* m_discovery;
    QLabel* m_indicator;
    bool m_loaded = false;
};
