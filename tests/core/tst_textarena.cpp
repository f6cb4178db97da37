#include "core/results/PhraseKey.h"
#include "core/results/PhraseList.h"
#include "core/results/RawFile.h"
#include "core/results/ResultOps.h"
#include "core/results/TextArena.h"
#include "core/results/Weight.h"
#include "support/EncodedRows.h"

#include <QBuffer>
#include <QHash>
#include <QStringDecoder>
#include <QTest>

using namespace Qt::StringLiterals;

// Phrases and weights are held once as UTF-8: every text must come back as it
// went in, and merging, sorting, loading and saving must give what they gave
// when each text was a string of its own.
class TestTextArena : public QObject
{
    Q_OBJECT
private slots:
    void textsComeBackAsTheyWent();
    void wellFormedAsTheDecoderReadsIt_data();
    void wellFormedAsTheDecoderReadsIt();
    void filesReadAndWrittenAsLines_data();
    void filesReadAndWrittenAsLines();
    void mergedAndSortedAsStrings();
    void weightsReadAsNumbers_data();
    void weightsReadAsNumbers();
    void listsAndGridShareWithoutChangingEachOther();
};

namespace
{
QString unit(char16_t c)
{
    return QString(QChar(c));
}

// Phrases the bytes make awkward: non-ASCII, a-z folding edges, lone halves
// of surrogate pairs, a mark at the start, "=" inside, empty, huge.
QStringList awkward()
{
    return {u""_s,
            u"free vpn"_s,
            u"FREE VPN"_s,
            u"straße"_s,
            u"STRASSE"_s,
            u"İstanbul"_s,
            u"istanbul"_s,
            u"café"_s,
            u"CAFÉ"_s,
            u"Café"_s,
            u"日本語 テスト"_s,
            u"emoji 😀"_s,
            unit(0xFEFF) + u"marked"_s,
            u"half "_s + unit(0xD83D),
            unit(0xDE00) + u" low half"_s,
            u"a=b=c"_s,
            u" leading and trailing "_s,
            QString(3 << 20, u'x') + u"é"_s};
}

// The merge as it was on strings: a phrase, a-z folded, is looked up among
// the phrase cells of the rows kept so far.
QStringList mergedAsStrings(const QStringList& phrases, const QStringList& weights)
{
    QStringList lines;
    QSet<QString> seen;
    for (qsizetype i = 0; i < phrases.size(); ++i) {
        const QString weight = i < weights.size() ? weights.at(i) : QString();
        const qsizetype eq = weight.indexOf(u'=');
        const QString cell = eq < 0 ? phrases.at(i) : weight.mid(eq + 1) + u'=' + phrases.at(i);
        if (seen.contains(PhraseKey::folded(phrases.at(i))))
            continue;
        seen.insert(PhraseKey::folded(cell));
        lines.append(weight + u'=' + phrases.at(i));
    }
    return lines;
}
} // namespace

void TestTextArena::textsComeBackAsTheyWent()
{
    const QStringList texts = awkward() + QStringList{QString(17 << 20, u'y'), u"after"_s};
    const TextArena arena = TextArena::fromStrings(texts);
    QCOMPARE(arena.size(), texts.size());
    QCOMPARE(arena.strings(), texts);
    QVERIFY(!arena.isUtf8(texts.indexOf(u"half "_s + unit(0xD83D))));
    QCOMPARE(arena.utf8(texts.indexOf(u"straße"_s)), "stra\xc3\x9f"
                                                     "e"_ba);

    // A copy, and what is appended after it, stand on their own.
    TextArena copy = arena;
    copy.append(u"more"_s);
    copy.append(arena, 3);
    QCOMPARE(copy.strings(texts.size()), (QStringList{u"more"_s, u"straße"_s}));
    QCOMPARE(arena.size(), texts.size());
    QCOMPARE(copy.strings().mid(0, texts.size()), texts);
}

void TestTextArena::wellFormedAsTheDecoderReadsIt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "5=red car"_ba;
    QTest::newRow("two bytes") << "caf\xc3\xa9"_ba;
    QTest::newRow("four bytes") << "\xf0\x9f\x98\x80"_ba;
    QTest::newRow("mark") << "\xef\xbb\xbf"
                             "x"_ba;
    QTest::newRow("overlong slash") << "\xc0\xaf"_ba;
    QTest::newRow("overlong three") << "\xe0\x80\xaf"_ba;
    QTest::newRow("surrogate") << "\xed\xa0\x80"_ba;
    QTest::newRow("past the last") << "\xf4\x90\x80\x80"_ba;
    QTest::newRow("cut short") << "ab\xe6\x97"_ba;
    QTest::newRow("lone continuation") << "a\x80"
                                          "b"_ba;
    QTest::newRow("latin-1") << "caf\xe9"_ba;
    QTest::newRow("noncharacter") << "\xef\xbf\xbf"_ba;
    QTest::newRow("last scalar") << "\xf4\x8f\xbf\xbf"_ba;
}

void TestTextArena::wellFormedAsTheDecoderReadsIt()
{
    QFETCH(QByteArray, bytes);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    const bool kept = !decoder.hasError() && text.toUtf8() == bytes;
    QCOMPARE(isWellFormedUtf8(bytes), kept);
    if (kept) {
        QString widened;
        utf8Into(bytes, widened);
        QCOMPARE(widened, text);
    }
}

void TestTextArena::filesReadAndWrittenAsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("weights") << "007=a\r\n+5=b\r\n1e3=c\r\n=d\r\n 12=e\r\n-0=f\r\n"_ba;
    QTest::newRow("without =") << "plain\r\nx=y\nlast"_ba;
    QTest::newRow("more =") << "1=a=b\r\n==\r\n="_ba;
    QTest::newRow("non-ascii") << "3=caf\xc3\xa9\r\n\xc3\xa9=\xe6\x97\xa5\r\n"_ba;
    QTest::newRow("not utf-8") << "1=caf\xe9\r\n\xff=x\r\n2=\xed\xa0\x80\r\n"_ba;
    QTest::newRow("mark first") << "\xef\xbb\xbf"
                                   "1=a\r\n\xef\xbb\xbf"
                                   "2=b\r\n"_ba;
    QTest::newRow("nul ends") << QByteArray("1=a\r\n2=b\0c\r\n", 12);
    QTest::newRow("huge") << "9=" + QByteArray(5 << 20, 'w') + "\r\n1=x"_ba;
    // Past the 16 MB an entry's offset field reaches, and a line longer than
    // its length field holds.
    QByteArray many;
    for (int i = 0; i < 600000; ++i)
        many += QByteArray::number(i % 997) + "=phrase number " + QByteArray::number(i) + "\r\n";
    QTest::newRow("past one block") << many;
    QTest::newRow("longer than a field") << "1=a\r\n7=" + QByteArray(17 << 20, 'l') + "\r\n2=b"_ba;
}

void TestTextArena::filesReadAndWrittenAsLines()
{
    QFETCH(QByteArray, bytes);
    const QStringList lines = RawFile::split(bytes);
    const GridRows rows = RawFile::splitRows(bytes);
    QCOMPARE(rows.lines(), lines);
    QCOMPARE(encoded(rows), RawFile::join(lines));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const qsizetype at = lines.at(r).indexOf(u'=');
        QCOMPARE(rows.weightCell(r), at < 0 ? QString() : lines.at(r).left(at));
        QCOMPARE(rows.phraseCell(r), at < 0 ? lines.at(r) : lines.at(r).mid(at + 1));
        QCOMPARE(rows.weightNumber(r), parseWeight(rows.weightCell(r)));
    }
    // Sorted, the lines are those the strings give, in the same order.
    const auto sorted = ResultOps::sortByWeight(rows);
    const auto sortedAsLines = ResultOps::sortByWeight(GridRows::fromLines(lines));
    QCOMPARE(sorted.has_value(), sortedAsLines.has_value());
    if (sorted)
        QCOMPARE(sorted->lines(), sortedAsLines->lines());
}

void TestTextArena::mergedAndSortedAsStrings()
{
    QStringList phrases = awkward();
    phrases += awkward();
    phrases += {u"free VPN"_s, u"Free Vpn"_s, u"b=free vpn"_s, u"c"_s, u"half "_s + unit(0xD83D)};
    QStringList weights;
    for (qsizetype i = 0; i < phrases.size(); ++i)
        weights.append(QString::number((i * 37) % 11));
    // Weights holding "=" move their rest into the phrase cell; one is awkward itself.
    weights[phrases.size() - 3] = u"4=x"_s;
    weights[phrases.size() - 2] = u"5=b"_s;
    weights[3] = u"7"_s + unit(0xD800) + u"=q"_s;

    PhraseList list;
    list.setPhrases(phrases);
    list.checkAll();
    const GridRows merged = ResultOps::mergeIntoGrid(list, weights);
    QCOMPARE(merged.lines(), mergedAsStrings(phrases, weights));
    const QStringList lines = merged.lines();
    QCOMPARE(encoded(merged), RawFile::join(lines));

    // Weights that do not read leave the order alone; taken out, the sort is
    // the one the strings give.
    QVERIFY(!ResultOps::sortByWeight(merged));
    QStringList readable;
    for (const QString& line : lines) {
        if (parseWeight(line.left(line.indexOf(u'='))))
            readable.append(line);
    }
    const auto sorted = ResultOps::sortByWeight(GridRows::fromLines(readable));
    QVERIFY(sorted);
    QStringList expected = readable;
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return *parseWeight(a.left(a.indexOf(u'='))) > *parseWeight(b.left(b.indexOf(u'=')));
    });
    QCOMPARE(sorted->lines(), expected);
}

void TestTextArena::weightsReadAsNumbers_data()
{
    QTest::addColumn<QString>("text");
    for (const QString& text :
         {u""_s, u"007"_s, u"+5"_s, u"-5"_s, u"1e3"_s, u"  12"_s, u"12 "_s, u"2147483647"_s,
          u"2147483648"_s, u"-2147483648"_s, u"-2147483649"_s, u"99999999999999999999"_s, u"+"_s,
          u"-"_s, u"٣"_s, u"１"_s})
        QTest::newRow(qPrintable(text.isEmpty() ? u"empty"_s : text)) << text;
}

void TestTextArena::weightsReadAsNumbers()
{
    QFETCH(QString, text);
    QCOMPARE(parseWeight(QByteArrayView(text.toUtf8())), parseWeight(text));
}

void TestTextArena::listsAndGridShareWithoutChangingEachOther()
{
    // Rows loaded from a file share the file's bytes with the lists; phrases a
    // research appends afterwards, and phrases typed into the grid, leave the
    // other side as it was.
    const GridRows loaded = RawFile::splitRows("2=b\r\n1=a\r\n3=caf\xc3\xa9\r\n"_ba);
    PhraseList phrases;
    phrases.setText(loaded.phraseText());
    QCOMPARE(phrases.text().get(), loaded.phraseText().get());
    phrases.appendAll({u"new"_s, u"half "_s + unit(0xDC00)});
    QCOMPARE(loaded.lines(), (QStringList{u"2=b"_s, u"1=a"_s, u"3=café"_s}));
    QCOMPARE(phrases.phrases(),
             (QStringList{u"b"_s, u"a"_s, u"café"_s, u"new"_s, u"half "_s + unit(0xDC00)}));

    GridRows edited = loaded;
    edited.setPhrase(0, u"typed"_s);
    edited.appendCells(u"9"_s, u"more"_s);
    edited.appendCells(u"8"_s, u"again"_s);
    GridRows copy = edited;
    edited.setPhrase(3, u"changed"_s);
    QCOMPARE(edited.lines(),
             (QStringList{u"2=typed"_s, u"1=a"_s, u"3=café"_s, u"9=changed"_s, u"8=again"_s}));
    QCOMPARE(copy.lines(),
             (QStringList{u"2=typed"_s, u"1=a"_s, u"3=café"_s, u"9=more"_s, u"8=again"_s}));
    QCOMPARE(loaded.lines(), (QStringList{u"2=b"_s, u"1=a"_s, u"3=café"_s}));
    QCOMPARE(ResultOps::sortByWeight(copy)->lines(),
             (QStringList{u"9=more"_s, u"8=again"_s, u"3=café"_s, u"2=typed"_s, u"1=a"_s}));
}

QTEST_GUILESS_MAIN(TestTextArena)
#include "tst_textarena.moc"
