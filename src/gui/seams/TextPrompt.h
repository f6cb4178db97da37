#pragma once

#include <QList>
#include <QString>
#include <optional>

class QWidget;

// Every question the program asks for a line of text goes through here, so
// that tests can answer it without a modal loop.
class TextPrompt
{
public:
    struct Shown {
        QString title;
        QString label;
    };

    // The line typed, or none when the user cancels.
    static std::optional<QString> ask(QWidget* parent, const QString& title, const QString& label,
                                      const QString& text = {});

    // Answers for the prompts to come, first in first out; none cancels.
    static void setNextAnswer(std::optional<QString> answer);
    // With no answer queued a prompt then cancels at once.
    static void setAutomatic(bool automatic);
    static const QList<Shown>& shown();
    static void clearShown();
};
