/*
 * Checks two small readers through tables of cases. parseWeight and parseWeightCell read a signed
 * decimal int that may have leading spaces and nothing else around it. isSearchTextUsable and
 * trimSearchText decide whether search text holds anything besides blanks and control characters.
 * Each data function lists inputs with the expected verdict, and its test fetches one row at a
 * time and compares. The weight test also hands the same text to parseWeightCell as the start of a
 * line, so both readers must agree on every row.
 */
#include "core/research/SearchText.h"
#include "core/results/Weight.h"

#include <QTest>

class TestWeightAndSearchText : public QObject
{
    Q_OBJECT
private slots:
    void weight_data();
    void weight();
    void searchText_data();
    void searchText();
};

void TestWeightAndSearchText::weight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    // Rows marked invalid carry 0 as their value, and the test never reads it for them.
    QTest::newRow("plain") << "1500" << true << 1500;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("plus sign") << "+7" << true << 7;
    QTest::newRow("minus sign") << "-3" << true << -3;
    // Only spaces may lead. A tab before the digits is refused, and so is any blank after the
    // number or after the sign.
    QTest::newRow("leading blank") << " 12" << true << 12;
    QTest::newRow("leading blanks and sign") << "   -45" << true << -45;
    QTest::newRow("leading zeros") << "007" << true << 7;
    // The int bounds: 2147483647 and -2147483648 pass, and one step past either fails, so the
    // reader must catch overflow rather than wrap.
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int, so a plain
    // -2147483648 would not have type int.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("blank after sign") << "- 3" << false << 0;
    QTest::newRow("two signs") << "+-3" << false << 0;
    QTest::newRow("thousands separator") << "1,000" << false << 0;
    QTest::newRow("one past largest") << "2147483648" << false << 0;
    QTest::newRow("one below smallest") << "-2147483649" << false << 0;
    QTest::newRow("huge") << "99999999999999999999999" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("tab before") << "\t5" << false << 0;
    QTest::newRow("hex") << "$1F" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    // Only the ASCII digits 0 to 9 count, so digits of other scripts and the fullwidth digit are
    // refused.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << false << 0;
    // Leading zeros do not count towards overflow: twelve of them before the largest int still
    // parse to it.
    QTest::newRow("many leading zeros") << "0000000000002147483647" << true << 2147483647;
    QTest::newRow("minus zero") << "-0" << true << 0;
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\uff11") << false << 0;
}

void TestWeightAndSearchText::weight()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const auto parsed = parseWeight(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);

    // Read from a line's bytes, up to its first "=", in one pass: the same.
    const QByteArray cell = text.toUtf8();
    // The cell ends at the first "=". The bare cell covers a line with no "=", and "=7=x" checks
    // that nothing after the first "=" is read into the number.
    for (const QByteArray& line : {cell, cell + "=red car", cell + "=", cell + "=7=x"}) {
        const auto fromLine = parseWeightCell(line);
        QCOMPARE(fromLine.has_value(), valid);
        if (valid)
            QCOMPARE(*fromLine, value);
    }
}

void TestWeightAndSearchText::searchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("blanks") << "    " << false << "";
    // Tab, carriage return, line feed and the other controls below 0x20 count as blank, so this
    // text is unusable and trims to empty.
    QTest::newRow("control characters")
        << QStringLiteral("\t\r\n\x01\x1f ") << false << QStringLiteral("");
    QTest::newRow("letter with blanks") << "  a  " << true << "a";
    QTest::newRow("inner blanks kept") << " red  car " << true << "red  car";
    // U+00A0 is neither trimmed nor blank here, so text of it alone is usable, unlike an ASCII
    // space.
    QTest::newRow("non-breaking space counts")
        << QString(QChar(0xa0)) << true << QString(QChar(0xa0));
    QTest::newRow("unicode") << QString::fromUtf8(" café ") << true << QString::fromUtf8("café");
}

void TestWeightAndSearchText::searchText()
{
    QFETCH(QString, text);
    QFETCH(bool, usable);
    QFETCH(QString, trimmed);
    QCOMPARE(isSearchTextUsable(text), usable);
    // trimSearchText gives a view, hence toString, and it cuts only at the ends, so inner runs of
    // spaces stay.
    QCOMPARE(trimSearchText(text).toString(), trimmed);
}

QTEST_APPLESS_MAIN(TestWeightAndSearchText)
#include "tst_weightandsearchtext.moc"
