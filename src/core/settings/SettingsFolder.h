#pragma once

#include <QString>

// Which folder holds the options, history and word-list files: the user's
// configuration folder for an installed program (a system folder is no place
// for one user's settings, and root could write there), else beside the
// program as long as that folder can be written (a build or an unpacked copy).
namespace Settings
{

struct ProgramPlace {
    // The running program's folder.
    QString folder;
    // The build was made to be installed (the package build marks it so).
    bool builtInstalled = false;
    // The prefix the build was set up to install into, e.g. /usr/local.
    QString installPrefix;
};

// Built to be installed, or running from bin/ of /usr, /usr/local, / or the
// build's install prefix.
bool isInstalled(const ProgramPlace& place);
// The user's configuration folder for the programs: ~/.config/pelikard.
QString userFolder();
QString folderFor(const ProgramPlace& place);
// The rule for the running program, with the marks its build gave it.
QString folderForThisProgram();

} // namespace Settings
