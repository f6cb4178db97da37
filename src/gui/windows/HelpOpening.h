#pragma once

#include <QString>

class HelpWindow;
class QWidget;

// Help > Contents: the help file in the desktop's help viewer when there is
// one, else in the program's own help window.
namespace HelpOpening
{

// The help file: beside the program (a build or a portable copy), else in
// ../share/pelikard, where an installed program's shared files are.
QString helpFile(const QString& programFolder);

// Opens the help file found beside the running program.
HelpWindow* open(QWidget* parent);
// A file that cannot be read gets a message box naming it and the reason.
// The program's own window when that is what shows the help, else null. The
// window is the parent's, and a second call shows it again.
HelpWindow* open(QWidget* parent, const QString& fileName);

} // namespace HelpOpening
