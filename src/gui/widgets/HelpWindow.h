#pragma once

#include <QWidget>
#include <memory>

class HelpArchive;
class HelpPageView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;
struct HelpTopic;

// The program's own help viewer: a help file's contents beside its pages.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(std::unique_ptr<HelpArchive> archive, QWidget* parent = nullptr);
    ~HelpWindow() override;

    QString fileName() const;
    QTreeWidget* contentsList() const { return m_contents; }
    HelpPageView* pageView() const { return m_page; }
    // An archive path, "#fragment" allowed.
    void showPage(const QString& page);

private:
    void addTopics(QTreeWidgetItem* parent, const QList<HelpTopic>& topics);
    void showTopic(QTreeWidgetItem* item);
    void markCurrentTopic(const QUrl& shown);

    std::unique_ptr<HelpArchive> m_archive;
    QTreeWidget* m_contents;
    HelpPageView* m_page;
};
