#pragma once

class QDialog;

// Every window the program shows modally goes through here, so that tests can
// look at it without a modal loop.
class Modal
{
public:
    // Shows the dialog modally and returns its result.
    static int exec(QDialog& dialog);
    // Then a dialog is shown and closed again at once, as if accepted.
    static void setAutomatic(bool automatic);
    static int shownCount();
    // The result the next automatic showing gives, first in first out.
    static void setNextResult(int result);
};
