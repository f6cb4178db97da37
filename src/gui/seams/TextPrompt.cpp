/*
 * Asks for a line of text through one shared state. Each prompt's title and label are recorded,
 * then the prompt is answered from the queue, cancelled in automatic mode, or put to a real
 * QInputDialog seeded with text.
 */
#include "gui/seams/TextPrompt.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QList>
#include <QQueue>

namespace
{
struct SeamState {
    QQueue<std::optional<QString>> answers;
    bool automatic = false;
    QList<TextPrompt::Shown> shown;
};
SeamState& seam()
{
    static SeamState state;
    return state;
}
} // namespace

std::optional<QString> TextPrompt::ask(QWidget* parent, const QString& title, const QString& label,
                                       const QString& text)
{
    seam().shown.append({title, label});
    if (!seam().answers.isEmpty())
        return seam().answers.dequeue();
    if (seam().automatic)
        return std::nullopt;
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TextPrompt"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    dialog.setInputMode(QInputDialog::TextInput);
    // The line edit gets the label as its accessible name, so it can be found by that name.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setAccessibleName(label);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void TextPrompt::setNextAnswer(std::optional<QString> answer)
{
    seam().answers.enqueue(std::move(answer));
}

void TextPrompt::setAutomatic(bool automatic)
{
    seam().automatic = automatic;
}

const QList<TextPrompt::Shown>& TextPrompt::shown()
{
    return seam().shown;
}

void TextPrompt::clearShown()
{
    // Unlike MessageBox::clearShown, this leaves queued answers in place.
    seam().shown.clear();
}
