// The research: the main window's handlers that start and stop it, read the
// result page and walk the sub-pages. Each page loader event decides the next
// step; there is no loop of its own.
#include "gui/widgets/FourDigitDisplay.h"
#include "net/PageLoader.h"
#include "core/research/PageReading.h"
#include "core/research/Pause.h"
#include "core/research/ResearchTexts.h"
#include "gui/widgets/GradientProgress.h"
#include "core/research/SearchText.h"
#include "gui/windows/doorway1.h"
#include "gui/seams/MessageBox.h"
#include "gui/windows/doorway2.h"
#include "core/results/PhraseList.h"
#include "core/results/TextList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace
{
const QString aboutBlank = QStringLiteral("about:blank");
// An entry without an address is loaded as one that cannot be: it fails like
// any unloadable page instead of leaving the crawl waiting for an event.
const QString noAddress = QStringLiteral("about:no-address");

void inform(QWidget* parent, const QString& text)
{
    MessageBox::show(parent, QMessageBox::Information, QStringLiteral("Orvelle Keyword Pelikard"),
                     text);
}
} // namespace

void TForm1::BitBtn1Enter()
{
    ComboBox1Change();
    if (!isSearchTextUsable(ComboBox1->currentText()))
        return;
    m_form2->show();
    // The history keeps every term started, repeats included.
    ComboBox1->addItem(ComboBox1->currentText());
    BitBtn1->hide();
    m_form2->JvSpecialProgress1->hide();
    BitBtn1Click();
}

void TForm1::BitBtn1Click()
{
    subPageErrors = 0;
    m_phraseList->clear();
    m_weightList->clear();
    m_subPageList->clear();
    subPageIndex = 0;
    const QString address =
        ResearchTexts::resultPageAddress(m_serviceHost, ComboBox1->currentText());
    mainPagePending = true;
    m_form2->JvSpecialProgress1->show();
    WebBrowser1->Navigate(address);
}

void TForm1::BitBtn5Click()
{
    m_form2->close();
    // A sort that fails must not keep Reset from bringing the window back to idle.
    finishingSequence();
    WebBrowser1->Stop();
    WebBrowser2->Stop();
    // The research ends here for good: the blank page that follows is no result page.
    mainPagePending = false;
    WebBrowser1->Navigate(aboutBlank);
    WebBrowser2->Navigate(aboutBlank);
    BitBtn1->show();
}

void TForm1::TabSheet2Enter()
{
    if (m_form2) {
        m_form2->JvSpecialProgress1->hide();
        m_form2->close();
    }
    SaveAll1->setEnabled(true);
    extReportAll1->setEnabled(true);
    HTMLReportAll1->setEnabled(true);
}

void TForm1::WebBrowser1DocumentComplete()
{
    if (!mainPagePending)
        return;
    mainPagePending = false;
    const HtmlDocument& page = WebBrowser1->document();
    PageReading::appendPairs(page, *m_phraseList, *m_weightList);
    m_subPageList->appendAll(PageReading::linkAddresses(page));
    readSubPage = true;
    counter->setText(QString::number(m_phraseList->count()));
    GradientProgress* bar = m_form2->JvSpecialProgress1;
    bar->setProgressMaximum(counter->text().toInt() + 3);
    bar->show();
    bar->setProgressPosition(3);
    m_form2->VrNum2->setValue(m_subPageList->count());
    subPageIndex = 0;
    WebBrowser1Enter();
}

void TForm1::WebBrowser1Enter()
{
    // After a Reset the second loader sits at the blank page: the result page is
    // then asked for once more before the crawl begins.
    if (WebBrowser2->LocationURL() == aboutBlank) {
        WebBrowser2->Navigate(QString());
        BitBtn1Click();
    } else {
        BitBtn4Click();
    }
}

void TForm1::WebBrowser1NavigateError()
{
    mainPagePending = false;
    m_form2->close();
    finishingSequence();
    MessageBox::show(this, QMessageBox::Critical, QStringLiteral("Orvelle Keyword Pelikard"),
                     ResearchTexts::resultPageFailed);
    BitBtn1->show();
}

void TForm1::BitBtn4Click()
{
    crawlRunning = true;
    const int n = m_subPageList->count();
    if (subPageIndex <= n - 1) {
        const QString address = m_subPageList->at(subPageIndex);
        m_subPageList->setSelectedIndex(subPageIndex);
        L1->setText(QString::number(subPageIndex));
        m_form2->VrNum1->setValue(subPageIndex);
        readSubPage = true;
        WebBrowser2->Navigate(address.isEmpty() ? noAddress : address);
        return;
    }
    readSubPage = false;
    GradientProgress* bar = m_form2->JvSpecialProgress1;
    bar->setProgressPosition(bar->maximum());
    m_form2->close();
    finishingSequence();
    // Every entry was requested; the ones that did not fail loaded.
    inform(this, subPageErrors > 0
                     ? ResearchTexts::partialSummary(counter->text(), n, subPageErrors)
                     : ResearchTexts::finishedSummary(counter->text(), n - subPageErrors));
    BitBtn1->show();
}

void TForm1::WebBrowser2DocumentComplete(const QString& URL)
{
    if (URL == aboutBlank)
        return;
    m_form2->JvSpecialProgress1->setProgressPosition(m_subPageList->selectedIndex());
    if (!crawlRunning)
        return;
    if (readSubPage)
        PageReading::appendPairs(WebBrowser2->document(), *m_phraseList, *m_weightList);
    counter->setText(QString::number(m_phraseList->count()));
    m_form2->VrNum3->setValue(m_phraseList->count());
    // A plain pause between pages, as the bandwidth setting asks.
    sleepMilliseconds(pauseMs);
    ++subPageIndex;
    BitBtn4Click();
}

void TForm1::WebBrowser2NavigateError()
{
    readSubPage = false;
    ++subPageErrors;
    if (AutoSkip->isChecked())
        return;
    const auto answer = MessageBox::show(
        this, QMessageBox::Critical, QStringLiteral("Orvelle Keyword Pelikard"),
        ResearchTexts::subPageFailed, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    BitBtn1->show();
    if (answer != QMessageBox::No)
        return;
    m_form2->close();
    finishingSequence();
    inform(this, ResearchTexts::cancelSummary(counter->text(), subPageIndex + 1, subPageErrors));
    BitBtn1->show();
    readSubPage = false;
    crawlRunning = false;
}
