#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

// The text viewer: shows a text the user may select and copy but not change.
class TForm9 : public QDialog
{
    Q_OBJECT
public:
    TForm9();

    const QStringList& lines() const { return m_lines; }
    void clearLines() { setLines({}); }
    void setLines(const QStringList& lines);
    void appendLine(const QString& line);

    // The whole text, lines joined by CR LF, onto the clipboard; an empty text
    // leaves the clipboard as it was.
    void copyAllToClipboard();

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList m_lines;
    QPlainTextEdit* SynEdit1;
};
