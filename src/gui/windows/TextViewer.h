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

    QStringList lines() const;
    void clearLines() { setLines({}); }
    void setLines(const QStringList& lines);
    // The text whole: `lines` lines joined by CR LF, none holding a line break.
    void setText(const QString& joined, qsizetype lines);
    void appendLine(const QString& line);

    // The whole text, lines joined by CR LF, onto the clipboard; an empty text
    // leaves the clipboard as it was.
    void copyAllToClipboard();

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList m_lines;
    // Set whole, the text stands for the lines: -1 while they are m_lines.
    QString m_joined;
    qsizetype m_joinedLines = -1;
    QPlainTextEdit* SynEdit1;
};
