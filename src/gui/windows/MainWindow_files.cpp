// The main window's handlers that write and read raw results files and copy
// the results to the clipboard.
#include "core/results/RawFile.h"
#include "gui/seams/MessageBox.h"
#include "gui/seams/Modal.h"
#include "gui/widgets/GradientProgress.h"
#include "gui/windows/MainWindow.h"
#include "gui/windows/TextViewer.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>

bool TForm1::writeLines(const QString& path, const QStringList& lines)
{
    return writeRawFile(path, [&](QString* error) { return RawFile::write(path, lines, error); });
}

bool TForm1::writeLines(const QString& path, const GridRows& rows)
{
    return writeRawFile(path, [&](QString* error) { return RawFile::write(path, rows, error); });
}

bool TForm1::writeRawFile(const QString& path, const std::function<bool(QString*)>& write)
{
    QString error;
    if (write(&error))
        return true;
    VrBlotter1->hide();
    JvSpecialProgress2->hide();
    MessageBox::tell(this, QMessageBox::Critical,
                     tr("Could not save %1:\n%2").arg(QDir::toNativeSeparators(path), error));
    return false;
}

void TForm1::save1()
{
    m_lists->checkAll();
    save();
}

void TForm1::save()
{
    const QString path = FileDialog::getSaveFileName(this, JvSaveDialog1);
    if (path.isEmpty())
        return;
    m_lists->exportChecked();
    writeLines(path, m_lists->grid().rows());
}

void TForm1::BitBtn13Click()
{
    const QString path = FileDialog::getOpenFileName(this, JvOpenDialog1);
    if (path.isEmpty())
        return;
    QString error;
    std::optional<GridRows> rows = RawFile::readRows(path, &error);
    if (!rows) {
        // Grid, lists and search box stay as they were.
        VrBlotter1->hide();
        JvSpecialProgress2->hide();
        MessageBox::tell(this, QMessageBox::Critical,
                         tr("Could not load %1:\n%2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    m_lists->takeLoaded(std::move(*rows));
    ComboBox1->clearEditText();
}

void TForm1::JvMultilineButton2Click()
{
    const QString path = FileDialog::getSaveFileName(this, JvSaveDialog2);
    if (!path.isEmpty())
        writeLines(path, m_lists->grid().rows());
}

void TForm1::JvMultilineButton1Click()
{
    const QStringList words = m_lists->wordsOnly();
    const QString path = FileDialog::getSaveFileName(this, JvSaveDialog2);
    if (!path.isEmpty())
        writeLines(path, words);
}

void TForm1::CopyResultstoClipboard1Click()
{
    VrBlotter1->show();
    m_form9->setLines(m_lists->grid().lines());
    m_form9->copyAllToClipboard();
    VrBlotter1->hide();
    Modal::exec(*m_form9);
}

void TForm1::CopyWordsonly1Click()
{
    m_form9->setLines(m_lists->gridPhrases());
    m_form9->copyAllToClipboard();
    Modal::exec(*m_form9);
}
