#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

class HistoryWindow;
class QWidget;
class SettingsFolder;

// Tools > History: the History window (made at its first opening) and the
// "Remember every research" switch, kept in the settings folder. Whoever
// stores researches asks storing() and hears storingChanged; after storing
// one it hands the summary line to researchEnded.
class HistoryTool : public QObject
{
    Q_OBJECT
public:
    HistoryTool(QWidget& mainWindow, SettingsFolder& folder);
    ~HistoryTool() override;

    // Shows the window, its runs read anew.
    void openWindow();
    // Null before the first opening.
    HistoryWindow* window() const { return m_window; }

    // On unless the user turned it off.
    bool storing() const;
    // Kept in the settings folder at once; a failure to keep it is told.
    void setStoring(bool on);

public slots:
    // The line on the research just stored, shown in the window; its runs are read again.
    void researchEnded(const QString& line);

signals:
    void storingChanged(bool on);
    // The History window's Open: grid lines ("weight=phrase") for the results grid.
    void openLines(const QStringList& lines);

private:
    HistoryWindow& ensureWindow();

    QWidget& m_mainWindow;
    SettingsFolder& m_folder;
    HistoryWindow* m_window = nullptr;
    // Read from the settings folder at the first question.
    mutable std::optional<bool> m_storing;
    QString m_lastLine;
};
