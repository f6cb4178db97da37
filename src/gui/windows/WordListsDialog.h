#pragma once

#include "core/lists/WordFilter.h"

#include <QDialog>

class QPlainTextEdit;
class QTableWidget;
struct ListEffect;

// Tools > Word Lists: the two lists, one word or phrase a line, and what each
// entry took out of the grid at the last merge. OK (accepted()) hands the
// lists on; the window saves and applies them.
class WordListsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WordListsDialog(QWidget* parent);

    void setLists(const WordLists& lists);
    // The lines as typed, blanks around an entry and blank lines left out.
    WordLists lists() const;
    void showEffect(const ListEffect& effect);

    QPlainTextEdit* leaveOutEdit() const { return m_leaveOut; }
    QPlainTextEdit* keepOnlyEdit() const { return m_keepOnly; }
    QTableWidget* leaveOutEffect() const { return m_leaveOutEffect; }
    QTableWidget* keepOnlyEffect() const { return m_keepOnlyEffect; }

private:
    QPlainTextEdit* m_leaveOut;
    QPlainTextEdit* m_keepOnly;
    QTableWidget* m_leaveOutEffect;
    QTableWidget* m_keepOnlyEffect;
};
