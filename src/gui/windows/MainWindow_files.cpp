// The main window's handlers for results files, copies, reports, help, web
// pages and the about box: each hands its command to a part.
#include "gui/main/ClipboardCopy.h"
#include "gui/main/Reports.h"
#include "gui/main/ResultFiles.h"
#include "gui/main/WebPages.h"
#include "gui/seams/DesktopOpen.h"
#include "gui/seams/Modal.h"
#include "gui/windows/AboutBox.h"
#include "gui/windows/HelpOpening.h"
#include "gui/windows/MainWindow.h"

#include <QUrl>

// Saves every result row through the results-files part; the Save Results button and the Ctrl+S
// menu item both call this.
void TForm1::save1()
{
    m_files->saveAll();
}

// Saves only the checked rows; its button is created hidden and disabled.
void TForm1::save()
{
    m_files->saveChecked();
}

void TForm1::BitBtn13Click()
{
    m_files->load();
}

void TForm1::JvMultilineButton2Click()
{
    m_files->saveFiltered();
}

void TForm1::JvMultilineButton1Click()
{
    m_files->saveWordsOnly();
}

void TForm1::CopyResultstoClipboard1Click()
{
    m_copies->copyResults();
}

void TForm1::CopyWordsonly1Click()
{
    m_copies->copyWordsOnly();
}

void TForm1::Text1()
{
    m_reports->textReportOfAll();
}

void TForm1::BitBtn8Click()
{
    m_reports->textReport();
}

void TForm1::BitBtn9Click()
{
    m_reports->htmlReportOfAll();
}

void TForm1::BitBtn12Click()
{
    m_reports->htmlReport();
}

// The bottom bar uses this text as the caption of its home-page button.
QString TForm1::homePageAddress()
{
    return WebPages::homePage();
}

void TForm1::JvHTButton4Click()
{
    HelpOpening::open(this);
}

void TForm1::JvHTButton15Click()
{
    // Opens the home page with the desktop's default handler.
    DesktopOpen::open(QUrl(WebPages::homePage()));
}

void TForm1::JvHTButton1Click()
{
    DesktopOpen::open(QUrl(WebPages::advertiserCenter()));
}

void TForm1::JvHTButton3Click()
{
    DesktopOpen::open(QUrl(WebPages::advertiserLogin()));
}

void TForm1::About1Click()
{
    // Shows the about box modally and ignores how it was closed.
    Modal::exec(*m_about);
}
