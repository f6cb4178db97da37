/*
 * Tests WordSplitter, which cuts a phrase into case-folded words, and WordFilter, which drops
 * phrases that hold any "leave out" entry as whole words in sequence, or that lack any "keep only"
 * entry. The splitter is checked against ICU's word break iterator on folded text, from both
 * UTF-16 and UTF-8. The filter judges the same phrases three ways, each of which must keep the
 * same phrases and report the same counts per entry: one by one with keeps, as "weight=phrase"
 * lines with apply, and as GridRows with applyRows, which filters the rows in place. The filter is
 * also checked together with merging a PhraseList into the grid, both after the merge and beside
 * it.
 */
#include "core/lists/WordFilter.h"
#include "core/lists/WordSplitter.h"
#include "core/results/GridRows.h"
#include "core/results/PhraseList.h"
#include "core/results/ResultOps.h"
#include "core/results/TextArena.h"
#include "support/GridLines.h"

#include <QRandomGenerator>
#include <QTest>

#include <unicode/ubrk.h>
#include <unicode/ustring.h>

// Registered so that WordLists can be a QTest data column in listsJudgedBesideTheMerge_data.
Q_DECLARE_METATYPE(WordLists)

using namespace Qt::StringLiterals;

namespace
{

// ICU's own word break iterator on the folded phrase: what the splitter's
// table must agree with.
QStringList icuWords(QStringView phrase)
{
    if (phrase.isEmpty())
        return {};
    // Folding may lengthen text (ß becomes "ss", one unit to two), so the buffer gets three units
    // per input unit plus one; u_strFoldCase returns the folded length, and only that much is
    // handed to the iterator.
    std::vector<char16_t> folded(size_t(phrase.size()) * 3 + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strFoldCase(folded.data(), int32_t(folded.size()), phrase.utf16(),
                                         int32_t(phrase.size()), U_FOLD_CASE_DEFAULT, &status);
    // Word rules for the locale named by an empty string, run over the folded text, so the words
    // come out folded just as the splitter's do.
    UBreakIterator* breaks = ubrk_open(UBRK_WORD, "", folded.data(), length, &status);
    QStringList words;
    int32_t start = ubrk_first(breaks);
    for (int32_t end = ubrk_next(breaks); end != UBRK_DONE; end = ubrk_next(breaks)) {
        // A rule status at or above UBRK_WORD_NONE_LIMIT marks a segment as a word (number,
        // letter, kana or ideograph). Spaces and punctuation fall below it and are skipped.
        if (ubrk_getRuleStatus(breaks) >= UBRK_WORD_NONE_LIMIT)
            words.append(QString::fromUtf16(folded.data() + start, end - start));
        // Each segment starts where the previous one ended, whether or not it was kept.
        start = end;
    }
    ubrk_close(breaks);
    return words;
}

QStringList splitterWords(WordSplitter& splitter, QStringView phrase)
{
    splitter.split(phrase);
    QStringList words;
    for (qsizetype i = 0; i < splitter.count(); ++i)
        words.append(splitter.word(i).toString());
    return words;
}

QString show(QStringView text)
{
    QString shown;
    for (const QChar c : text)
        shown += c.unicode() < 0x80 && c.isPrint()
                     ? QString(c)
                     : u"\\u%1"_s.arg(int(c.unicode()), 4, 16, QChar(u'0'));
    return shown;
}

QString difference(WordSplitter& splitter, QStringView phrase)
{
    // The failure message: the phrase, then the splitter's words and ICU's words, each list joined
    // by "|".
    return u"\"%1\": %2 where ICU has %3"_s.arg(show(phrase),
                                                show(splitterWords(splitter, phrase).join(u'|')),
                                                show(icuWords(phrase).join(u'|')));
}

// The words and how the phrase writes them, as a splitter gives them.
QStringList wordsAndWritten(const WordSplitter& splitter)
{
    QStringList words;
    // Each folded word is paired with the phrase's own spelling of it, such as "strasse/STRAẞE",
    // so two splitters agree only if they fold alike and point at the same stretch of text.
    for (qsizetype i = 0; i < splitter.count(); ++i)
        words.append(splitter.word(i).toString() + u'/' + splitter.written(i).toString());
    return words;
}

QStringList lines(const QStringList& phrases)
{
    QStringList grid;
    // Weights count down from 100, so phrase i becomes "100-i=phrase" (100=, 99=, 98=, ...), and
    // each kept line can be told from the others by its weight.
    for (int i = 0; i < phrases.size(); ++i)
        grid.append(QString::number(100 - i) + u'=' + phrases.at(i));
    return grid;
}

// The phrases judged as the grid's rows, which must keep what judging them as
// lines keeps, with the same counts; gives the lines' result.
WordFilterResult rowsAsLines(const WordFilter& filter, const QStringList& phrases)
{
    // Both forms are built from the same lines. applyRows removes from rows in place, so
    // rows.lines() afterwards are the rows it kept.
    const WordFilterResult byLines = filter.apply(lines(phrases));
    GridRows rows = GridRows::fromLines(lines(phrases));
    const WordFilterResult byRows = filter.applyRows(rows);
    // QCOMPARE returns from the function it sits in when it fails, and that needs a void function,
    // so the checks sit in a lambda. Callers look at QTest::currentTestFailed afterwards.
    [&] {
        QCOMPARE(rows.lines(), byLines.lines);
        QCOMPARE(byRows.leaveOutRemoved, byLines.leaveOutRemoved);
        QCOMPARE(byRows.keepOnlyRemoved, byLines.keepOnlyRemoved);
    }();
    // Callers get the line result so that they can check its counts.
    return byLines;
}

} // namespace

class TestWordFilter : public QObject
{
    Q_OBJECT
private slots:
    void splitsWords_data();
    void splitsWords();
    void tableAgreesWithIcuForEveryCharacter();
    void tableAgreesWithIcuOnMixedText();
    void bytesSplitAsText_data();
    void bytesSplitAsText();
    void wordRules_data();
    void wordRules();
    void rowsJudgedAsLinesOnMixedText();
    void rowsJudgedAsTextWhereverTheirBytesEnd_data();
    void rowsJudgedAsTextWhereverTheirBytesEnd();
    void rowsJudgedAsLinesWithManyAsciiEntries();
    void countsWhatEachEntryRemoved();
    void emptyListsGiveTheGridUntouched();
    void mergeThenFilterKeepsGridOrder();
    void listsJudgedBesideTheMerge_data();
    void listsJudgedBesideTheMerge();
};

void TestWordFilter::splitsWords_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QStringList>("words");
    // Folding lowers the case, and runs of blanks give no empty words.
    QTest::newRow("spaces and case") << u"  Free   VPN "_s << QStringList{u"free"_s, u"vpn"_s};
    QTest::newRow("punctuation parts")
        << u"free-trial, (vpn)!"_s << QStringList{u"free"_s, u"trial"_s, u"vpn"_s};
    // An apostrophe between letters, and a point between digits, stay inside the word, as ICU's
    // rules have it.
    QTest::newRow("apostrophe inside") << u"don't stop"_s << QStringList{u"don't"_s, u"stop"_s};
    QTest::newRow("decimal number") << u"3.5 inch"_s << QStringList{u"3.5"_s, u"inch"_s};
    // Both capital sharp s and ß fold to "ss", so both spellings give the same word.
    QTest::newRow("sharp s folds") << u"STRAẞE Straße"_s << QStringList{u"strasse"_s, u"strasse"_s};
    // Folding turns the final sigma into σ, and the accent in κόσμος stays, so the two words
    // differ.
    QTest::newRow("greek final sigma")
        << u"ΚΟΣΜΟΣ κόσμος"_s << QStringList{u"κοσμοσ"_s, u"κόσμοσ"_s};
    QTest::newRow("cyrillic") << u"Купить Обувь"_s << QStringList{u"купить"_s, u"обувь"_s};
    // A combining accent stays with the letter before it, in the same word.
    QTest::newRow("combining accent")
        << u"cafe\u0301 noir"_s << QStringList{u"cafe\u0301"_s, u"noir"_s};
    // ICU splits Han text by dictionary, and here 中文 stays one word.
    QTest::newRow("han by dictionary") << u"中文 abc"_s << QStringList{u"中文"_s, u"abc"_s};
    QTest::newRow("nothing but punctuation") << u"!! -- ??"_s << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
}

void TestWordFilter::splitsWords()
{
    QFETCH(QString, phrase);
    QFETCH(QStringList, words);
    WordSplitter splitter;
    QCOMPARE(splitterWords(splitter, phrase), words);
    // A second split with the same splitter must give the same words again, this time compared
    // with ICU's.
    QCOMPARE(splitterWords(splitter, phrase), icuWords(phrase));
}

void TestWordFilter::tableAgreesWithIcuForEveryCharacter()
{
    // Every boundary rule looks at most one character to each side, so each
    // character between letters, between digits and alone shows its class.
    WordSplitter splitter;
    // Each UTF-16 unit from 1 up to U+058F is tried alone and in seven settings.
    for (char16_t c = 1; c < 0x0590; ++c) {
        const QString x(QChar{c});
        // The settings put the character between letters, between digits, after a letter, before a
        // digit, doubled before a letter, after an underscore, and after a letter and a digit.
        for (const QString& phrase :
             {x, u"ab"_s + x + u"cd"_s, u"12"_s + x + u"34"_s, u"a"_s + x, x + u"1"_s,
              x + x + u"a"_s, u"_"_s + x, u"a1"_s + x + u"z"_s}) {
            // QFAIL stops at the first disagreement and shows the phrase escaped, along with both
            // lists of words.
            if (splitterWords(splitter, phrase) != icuWords(phrase))
                QFAIL(qPrintable(difference(splitter, phrase)));
        }
    }
}

void TestWordFilter::tableAgreesWithIcuOnMixedText()
{
    // Letters, digits, joiners, middle characters of several kinds, letters whose folding changes
    // length or dotting, a combining accent, a Hebrew letter, a tab and "$", mixed at random.
    const QString alphabet = u"aZ9_ .,;:'’\"-@·ßéÆıİ\u037e\u0387ЖЯ\u0301\u05d0\t$"_s;
    // A fixed seed makes every run try the same 20000 phrases, so a failure repeats.
    QRandomGenerator random(20261215);
    WordSplitter splitter;
    WordSplitter bytes;
    for (int round = 0; round < 20000; ++round) {
        QString phrase;
        // From one to nine characters, each drawn from the alphabet.
        const int length = 1 + random.bounded(9);
        for (int i = 0; i < length; ++i)
            phrase += alphabet.at(random.bounded(int(alphabet.size())));
        if (splitterWords(splitter, phrase) != icuWords(phrase))
            QFAIL(qPrintable(difference(splitter, phrase)));
        // The same phrase as UTF-8.
        const QByteArray utf8 = phrase.toUtf8();
        // The same splitter object is reused for every round's bytes, which also checks that one
        // split leaves nothing behind for the next.
        bytes.split(QByteArrayView(utf8));
        if (wordsAndWritten(bytes) != wordsAndWritten(splitter))
            QFAIL(qPrintable(u"\"%1\" as UTF-8: %2"_s.arg(
                show(phrase), show(wordsAndWritten(bytes).join(u'|')))));
    }
}

void TestWordFilter::bytesSplitAsText_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::newRow("ascii") << u"Free VPN for Mac"_s;
    QTest::newRow("ascii middle characters") << u"CAN'T e.g. 1,000.5 a:b x;y it's"_s;
    QTest::newRow("ascii joiners") << u"_ __ a_b @ me@X.com _1"_s;
    QTest::newRow("ascii controls") << u"a\tb\r\nc\u0001d\u007f"_s;
    QTest::newRow("sharp s") << u"STRAẞE Straße ss"_s;
    // ﬀ, İ and ẞ each fold to more than one unit, so a folded word is longer than its written
    // stretch, and written() must still point at the right bytes.
    QTest::newRow("folding that lengthens") << u"\uFB00 \u0130stanbul \u1E9E\u1E9E"_s;
    QTest::newRow("accents, composed and not") << u"Café cafe\u0301 NOËL"_s;
    QTest::newRow("curly apostrophe") << u"don’t DON’T"_s;
    QTest::newRow("greek and cyrillic") << u"ΚΟΣΜΟΣ Купить-Обувь"_s;
    QTest::newRow("hebrew") << u"\u05e9\u05dc\u05d5\u05dd abc"_s;
    QTest::newRow("han and kana") << u"中文 東京タワー abc"_s;
    QTest::newRow("emoji") << u"👍🏽 ok 🇩🇪 red❤️shoes"_s;
    QTest::newRow("digits of other scripts") << u"٣٤ ١٢٣ 42"_s;
    // U+FEFF takes three bytes in UTF-8 at the start, so every word's place in bytes is shifted
    // from its place in text.
    QTest::newRow("byte order mark first") << u"\uFEFFFree vpn"_s;
    QTest::newRow("no word") << u" -- !? "_s;
    QTest::newRow("empty") << QString();
}

void TestWordFilter::bytesSplitAsText()
{
    // The phrase as the grid's rows hold it, UTF-8, gives the words its
    // UTF-16 text gives, written as the phrase writes them.
    QFETCH(QString, phrase);
    WordSplitter text;
    WordSplitter bytes;
    text.split(phrase);
    const QByteArray utf8 = phrase.toUtf8();
    // Through QByteArrayView the splitter reads the UTF-8 bytes rather than UTF-16 text.
    bytes.split(QByteArrayView(utf8));
    QCOMPARE(wordsAndWritten(bytes), wordsAndWritten(text));
    // Reused after a phrase past ASCII, and the other way round.
    bytes.split(QByteArrayView("Plain ASCII"));
    bytes.split(QByteArrayView(utf8));
    // The reused splitter must give exactly the first result.
    QCOMPARE(wordsAndWritten(bytes), wordsAndWritten(text));
}

void TestWordFilter::wordRules_data()
{
    QTest::addColumn<QStringList>("leaveOut");
    QTest::addColumn<QStringList>("keepOnly");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QStringList>("kept");

    const QStringList freeCases{u"Free trial"_s, u"free VPN"_s, u"freedom app"_s,
                                u"vpn for FREE!"_s, u"carefree"_s};
    // FREE matches "free" in any case, but only as a whole word, so freedom and carefree stay.
    QTest::newRow("whole words, any case") << QStringList{u"FREE"_s} << QStringList{} << freeCases
                                           << QStringList{u"freedom app"_s, u"carefree"_s};
    // ß folds to "ss", so straße matches STRASSE and strasse. strass is a shorter word and
    // Hauptstraße a longer one, so both stay.
    QTest::newRow("sharp s matches SS")
        << QStringList{u"straße"_s} << QStringList{}
        << QStringList{u"STRASSE 5"_s, u"strasse"_s, u"strass"_s, u"Hauptstraße"_s}
        << QStringList{u"strass"_s, u"Hauptstraße"_s};
    // A multi-word entry matches only its words next to each other and in order. The blanks and
    // hyphen between how and TO do not matter, but a word between them, or the other order, does.
    QTest::newRow("several words in sequence")
        << QStringList{u"how to"_s} << QStringList{}
        << QStringList{u"how to knit"_s, u"to how knit"_s, u"how  TO-knit"_s, u"how do to"_s,
                       u"knit how"_s}
        << QStringList{u"to how knit"_s, u"how do to"_s, u"knit how"_s};
    // A phrase is kept only if it holds every keep-only entry, in any order and case. shoe and
    // reddish are not shoes and red.
    QTest::newRow("keep needs every entry")
        << QStringList{} << QStringList{u"shoes"_s, u"red"_s}
        << QStringList{u"red shoes"_s, u"shoes, RED"_s, u"red shoe"_s, u"blue shoes"_s,
                       u"reddish shoes"_s}
        << QStringList{u"red shoes"_s, u"shoes, RED"_s};
    QTest::newRow("both lists") << QStringList{u"cheap"_s} << QStringList{u"shoes"_s}
                                << QStringList{u"cheap shoes"_s, u"shoes sale"_s, u"cheap hats"_s,
                                               u"hats"_s}
                                << QStringList{u"shoes sale"_s};
    // Entries that split into no words are ignored, so these lists remove nothing, not even the
    // phrase "--".
    QTest::newRow("blank and punctuation entries mean nothing")
        << QStringList{u""_s, u"  "_s, u"--"_s} << QStringList{u"?"_s}
        << QStringList{u"a b"_s, u"--"_s} << QStringList{u"a b"_s, u"--"_s};
    // The entry's parentheses and blanks fall away and leave the word jobs, which job does not
    // match.
    QTest::newRow("entry punctuation is ignored")
        << QStringList{u"  (jobs)  "_s} << QStringList{} << QStringList{u"jobs near me"_s, u"job"_s}
        << QStringList{u"job"_s};
    // Folding keeps accents, so cafe does not match café.
    QTest::newRow("accents are letters of their own")
        << QStringList{u"cafe"_s} << QStringList{}
        << QStringList{u"café paris"_s, u"CAFE paris"_s, u"Café"_s}
        << QStringList{u"café paris"_s, u"Café"_s};
    // e.g, can't and 3.5 are single words, so e g, cant and 3 5 are other words and stay.
    QTest::newRow("words across middle characters")
        << QStringList{u"e.g"_s, u"can't"_s, u"3.5"_s} << QStringList{}
        << QStringList{u"e.g. shoes"_s, u"e g shoes"_s, u"cant stop"_s,
                       u"CAN'T stop"_s, u"size 3.5"_s,  u"size 3 5"_s}
        << QStringList{u"e g shoes"_s, u"cant stop"_s, u"size 3 5"_s};
    // The entries match only where the phrase forms the same single word, so a b and me x com,
    // split into separate words, stay.
    QTest::newRow("underscore and at sign join")
        << QStringList{u"a_b"_s, u"me@x.com"_s} << QStringList{}
        << QStringList{u"a_b c"_s, u"a b"_s, u"mail ME@x.com"_s, u"me x com"_s}
        << QStringList{u"a b"_s, u"me x com"_s};
    // The entries fold into ASCII (ﬀ to "ff", the Kelvin sign to "k"), so FF shop and k pop go,
    // while off and ok are other words.
    QTest::newRow("entries that fold into ASCII")
        << QStringList{u"\uFB00"_s, u"\u212A"_s} << QStringList{}
        << QStringList{u"FF shop"_s, u"off"_s, u"k pop"_s, u"ok"_s}
        << QStringList{u"off"_s, u"ok"_s};
    const QString lone(QChar(0xD800));
    // A lone high surrogate, which is not valid UTF-16, does not stop free from matching either
    // before or after it.
    QTest::newRow("lone surrogate kept aside")
        << QStringList{u"free"_s} << QStringList{}
        << QStringList{u"free "_s + lone, u"vpn"_s + lone, lone + u"Free"_s}
        << QStringList{u"vpn"_s + lone};
    // ß matches the SS in "SS shoes" and ẞ, 中文 is a word of its own, and 👍 is no word, so "shoes
    // 👍" holds only shoes and stays.
    QTest::newRow("past ascii in rows")
        << QStringList{u"ß"_s, u"中文"_s} << QStringList{u"shoes"_s}
        << QStringList{u"SS shoes"_s, u"Shoes 中文"_s, u"shoes 👍"_s, u"shoes ẞ"_s, u"shoes"_s}
        << QStringList{u"shoes 👍"_s, u"shoes"_s};
    // Phrases of 55 and 110 letters put edge at the start, in the middle and at the end of long
    // text. A run of digits joined to edge, edges, and the phrase without edge stay.
    const QString a55(55, u'a');
    QTest::newRow("words at every place of a long phrase")
        << QStringList{u"edge"_s} << QStringList{} << QStringList{u"123456789012345 edge"_s,
                                                                  u"12345678901234 edge"_s,
                                                                  u"1234567890123456edge"_s,
                                                                  a55 + u" xy edge"_s,
                                                                  a55 + u" edge"_s,
                                                                  a55 + u" edges"_s,
                                                                  u"EDGE "_s + a55 + a55,
                                                                  a55 + a55 + u"é edge"_s,
                                                                  a55 + u"é"_s}
        << QStringList{u"1234567890123456edge"_s, a55 + u" edges"_s, a55 + u"é"_s};
    // An entry with more words than the phrase cannot match, while the longer phrase that holds
    // all three words in order goes.
    QTest::newRow("entry longer than phrase")
        << QStringList{u"free vpn trial"_s} << QStringList{}
        << QStringList{u"free vpn"_s, u"best free vpn trial"_s} << QStringList{u"free vpn"_s};
}

void TestWordFilter::wordRules()
{
    QFETCH(QStringList, leaveOut);
    QFETCH(QStringList, keepOnly);
    QFETCH(QStringList, phrases);
    QFETCH(QStringList, kept);

    // keeps judges one phrase at a time. Its verdicts are the reference that apply and applyRows
    // must both meet.
    const WordFilter filter(WordLists{leaveOut, keepOnly});
    QStringList keptOneByOne;
    for (const QString& phrase : phrases) {
        if (filter.keeps(phrase))
            keptOneByOne.append(phrase);
    }
    QCOMPARE(keptOneByOne, kept);
    const WordFilterResult result = filter.apply(lines(phrases));
    QStringList keptLines;
    // section(u'=', 1) gives back everything after the first "=", which is the phrase.
    for (const QString& line : result.lines)
        keptLines.append(line.section(u'=', 1));
    QCOMPARE(keptLines, kept);
    // removed counts the dropped lines.
    QCOMPARE(result.removed, phrases.size() - kept.size());

    // The grid's rows: the same rows kept, the same counts.
    GridRows rows = GridRows::fromLines(lines(phrases));
    const WordFilterResult byRows = filter.applyRows(rows);
    QCOMPARE(rows.lines(), result.lines);
    QCOMPARE(byRows.removed, result.removed);
    QCOMPARE(byRows.leaveOutRemoved, result.leaveOutRemoved);
    QCOMPARE(byRows.keepOnlyRemoved, result.keepOnlyRemoved);
    // applyRows filters rows in place and leaves the lines of its result empty.
    QVERIFY(byRows.lines.isEmpty());
}

void TestWordFilter::rowsJudgedAsLinesOnMixedText()
{
    // The grid's rows are judged on their bytes, lines on their text: each
    // phrase of every ASCII character and a few past it, short and long, goes
    // or stays alike both ways, for the same entries.
    QString alphabet = u"ab1_@ .,;:'\"-\tßé中👍"_s;
    // All printable ASCII from ! to ~ joins the alphabet.
    for (char16_t c = 0x21; c < 0x7F; ++c)
        alphabet += QChar(c);
    QRandomGenerator random(20261216);
    const auto text = [&](int most) {
        QString t;
        // bounded(most) gives 0 to most - 1, so empty entries and empty phrases occur.
        const int length = random.bounded(most);
        for (int i = 0; i < length; ++i)
            t += alphabet.at(random.bounded(int(alphabet.size())));
        return t;
    };
    for (int round = 0; round < 20; ++round) {
        WordLists lists;
        // Every fourth entry, from the first, goes to keep only and the rest to leave out, each at
        // most three characters.
        for (int e = 0; e < 40; ++e)
            (e % 4 ? lists.leaveOut : lists.keepOnly).append(text(4));
        // Fixed leave-out entries with middle and joining characters that random text can match.
        lists.leaveOut += {u"ab"_s, u"b.a"_s, u"a'b"_s, u"1,1"_s, u"__"_s, u"a_b"_s, u"@a"_s};
        QStringList phrases;
        // Two phrases in three are at most 11 characters and the others at most 89.
        for (int i = 0; i < 300; ++i)
            phrases.append(text(i % 3 ? 12 : 90));
        rowsAsLines(WordFilter(lists), phrases);
        // A failure inside rowsAsLines cannot end this test from its lambda, so the test ends
        // here.
        if (QTest::currentTestFailed())
            return;
    }
}

void TestWordFilter::rowsJudgedAsTextWhereverTheirBytesEnd_data()
{
    QTest::addColumn<QStringList>("leaveOut");
    QTest::addColumn<QStringList>("keepOnly");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QStringList>("kept");

    // Phrases of 1 to 64 bytes, each word at the start, in the middle and at
    // the end, its letters in any case.
    const auto word = [](int length) {
        QString w;
        for (int i = 0; i < length; ++i)
            w += QChar(u'a' + i % 26);
        return w;
    };
    // Word lengths at and beside 8, 16 and 64, repeating a to z.
    for (const int length : {1, 7, 8, 9, 15, 16, 17, 63, 64}) {
        const QString w = word(length);
        const QString upper = w.toUpper();
        QStringList phrases{w, upper};
        QStringList kept;
        // Each longer phrase is added only while it fits in 64 bytes, so a 64-byte word comes only
        // bare and in capitals.
        if (length < 64)
            phrases += {u" "_s + upper, w + u" "_s};
        if (length + 2 <= 64) {
            phrases += {u"x "_s + w, upper + u" x"_s, u"x "_s + w + u"z"_s, w.chopped(1) + u" x"_s};
            // Of the phrases added here, only two stay: a longer word ending in z and a word one
            // letter short. Every other phrase holds the whole word and goes.
            kept += {u"x "_s + w + u"z"_s, w.chopped(1) + u" x"_s};
        }
        if (length + 4 <= 64)
            phrases.append(u"x "_s + upper + u" y"_s);
        QTest::addRow("a word of %d bytes", length)
            << QStringList{w} << QStringList{} << phrases << kept;
    }
    // free does not match freedom or fre, and vpnservice does not match vpnservices or vpnservic
    // e.
    QTest::newRow("prefix and longer word")
        << QStringList{u"free"_s, u"vpnservice"_s} << QStringList{}
        << QStringList{u"freedom vpn"_s, u"fre vpn"_s,    u"vpnservices"_s,
                       u"vpnservic e"_s, u"VPNSERVICE"_s, u"a vpnService"_s}
        << QStringList{u"freedom vpn"_s, u"fre vpn"_s, u"vpnservices"_s, u"vpnservic e"_s};
    // Entries alike in their first eight bytes must still be told apart by the bytes after them,
    // in either direction of length.
    QTest::newRow("words alike in their first eight bytes")
        << QStringList{u"abcdefgh1"_s, u"abcdefghijklmnopq"_s} << QStringList{}
        << QStringList{u"abcdefgh2"_s,         u"abcdefgh1"_s,           u"abcdefgh"_s,
                       u"abcdefghijklmnopr"_s, u"ABCDEFGHIJKLMNOPQ x"_s, u"abcdefgh12"_s}
        << QStringList{u"abcdefgh2"_s, u"abcdefgh"_s, u"abcdefghijklmnopr"_s, u"abcdefgh12"_s};
    // __ is a word and matches only __, while a lone _ is no word, so "a _ b" does not hold a_b.
    QTest::newRow("underscore, at sign and digits")
        << QStringList{u"a_b"_s, u"me@x"_s, u"42"_s, u"__"_s} << QStringList{}
        << QStringList{u"_ a_b"_s, u"a _ b"_s, u"ME@X"_s, u"me @x"_s,   u"x42"_s,
                       u"42"_s,    u"__"_s,    u"_"_s,    u"a b _ 42"_s}
        << QStringList{u"a _ b"_s, u"me @x"_s, u"x42"_s, u"_"_s};
    // The lone _ is no word, so "how _ to" still holds how and to in sequence, whereas __ is a
    // word and stands between them.
    QTest::newRow("two words, the lone underscore between them no word")
        << QStringList{u"how to"_s} << QStringList{}
        << QStringList{u"how _ to"_s, u"how __ to"_s, u"HOW TO"_s, u"to how"_s, u"how"_s}
        << QStringList{u"how __ to"_s, u"to how"_s, u"how"_s};
    // Two long words, matched even after a repeat of the first one; klmnopqrsu differs only in its
    // last letter and stays.
    QTest::newRow("two long words across the eight bytes")
        << QStringList{u"abcdefghij klmnopqrst"_s} << QStringList{}
        << QStringList{u"ABCDEFGHIJ klmnopqrst x"_s, u"abcdefghij klmnopqrsu"_s,
                       u"x abcdefghij abcdefghij klmnopqrst"_s}
        << QStringList{u"abcdefghij klmnopqrsu"_s};
    // Phrases of six and eight words, where "five four" matches only in that order.
    QTest::newRow("more than four words")
        << QStringList{u"six"_s, u"five four"_s} << QStringList{}
        << QStringList{u"one two three four five six"_s, u"a b c d e f g h"_s,
                       u"a b c d e five four"_s, u"a b c d e four five"_s}
        << QStringList{u"a b c d e f g h"_s, u"a b c d e four five"_s};
    // The empty phrase lacks both keep-only entries and goes, and reds is not red.
    QTest::newRow("keep only, by whole words")
        << QStringList{u"cheap"_s} << QStringList{u"shoes"_s, u"red"_s}
        << QStringList{u"red shoes"_s, u"RED SHOES CHEAP"_s, u"reds shoes"_s, u"shoes red x"_s,
                       u""_s}
        << QStringList{u"red shoes"_s, u"shoes red x"_s};
    // CAFÉ folds to café and goes, Straẞe and STRASSE match straße, and cafe, or café followed by
    // a combining accent, are other words.
    QTest::newRow("past ascii, two bytes a character")
        << QStringList{u"café"_s, u"straße"_s} << QStringList{}
        << QStringList{u"CAFÉ noir"_s, u"cafe noir"_s,  u"STRASSE"_s,
                       u"Straẞe x"_s,  u"Ωmega café"_s, u"café\u0301"_s}
        << QStringList{u"cafe noir"_s, u"café\u0301"_s};
}

void TestWordFilter::rowsJudgedAsTextWhereverTheirBytesEnd()
{
    // Rows are judged on their bytes, which may be followed by more of their
    // arena or end with it: either way as the text is judged.
    QFETCH(QStringList, leaveOut);
    QFETCH(QStringList, keepOnly);
    QFETCH(QStringList, phrases);
    QFETCH(QStringList, kept);
    const WordFilter filter(WordLists{leaveOut, keepOnly});
    const WordFilterResult byLines = filter.apply(lines(phrases));
    QStringList keptByText;
    for (const QString& line : byLines.lines)
        keptByText.append(line.section(u'=', 1));
    QCOMPARE(keptByText, kept);

    // Run characters after each phrase, where a run read too far would end.
    const QString after = u"_@9Zz"_s.repeated(30);
    QStringList followed;
    QList<quint32> picks;
    for (const QString& phrase : phrases) {
        // Phrases sit at the even places of followed, each with the filler after it in the same
        // arena, and picks point the rows at the phrases alone.
        picks.append(quint32(followed.size()));
        followed += {phrase, after};
    }
    // Every row's weight is "1", held in an arena of its own that all the grids here share.
    const auto weights = std::make_shared<const TextArena>(
        TextArena::fromStrings(QStringList(followed.size(), u"1"_s)));
    GridRows rows(weights, std::make_shared<const TextArena>(TextArena::fromStrings(followed)),
                  picks);
    const WordFilterResult byRows = filter.applyRows(rows);
    QStringList keptRows;
    for (qsizetype i = 0; i < rows.size(); ++i)
        keptRows.append(rows.phraseText(i));
    QCOMPARE(keptRows, kept);
    QCOMPARE(byRows.leaveOutRemoved, byLines.leaveOutRemoved);
    QCOMPARE(byRows.keepOnlyRemoved, byLines.keepOnlyRemoved);

    // Each phrase the last bytes of its arena.
    QStringList alone;
    for (const QString& phrase : phrases) {
        // An arena holding just the phrase, so its bytes end exactly where the arena ends.
        GridRows one(weights, std::make_shared<const TextArena>(TextArena::fromStrings({phrase})),
                     {0});
        (void)filter.applyRows(one);
        // applyRows filtered in place, so one row left means the phrase was kept.
        if (one.size() == 1)
            alone.append(phrase);
    }
    QCOMPARE(alone, kept);
}

void TestWordFilter::rowsJudgedAsLinesWithManyAsciiEntries()
{
    // Thousands of entries, short and long, so that words share their first
    // bytes and their places in the tables; phrases of their words and of
    // words a letter off, in any case, with "_", "@" and digits.
    QRandomGenerator random(20261217);
    const QString letters = u"abAB1_@"_s;
    const auto text = [&](int shortest, int longest) {
        QString t;
        const int length = shortest + random.bounded(longest - shortest + 1);
        for (int i = 0; i < length; ++i)
            t += letters.at(random.bounded(int(letters.size())));
        return t;
    };
    WordLists lists;
    QStringList words;
    for (int e = 0; e < 3000; ++e) {
        // One entry in ten is 9 to 20 characters long and the rest 3 to 8.
        const QString w = e % 10 ? text(3, 8) : text(9, 20);
        // Each entry whose index is a multiple of 7 gains a second word of 1 to 4 characters.
        words.append(w);
        lists.leaveOut.append(e % 7 ? w : w + u' ' + text(1, 4));
    }
    QStringList phrases;
    for (int i = 0; i < 3000; ++i) {
        QString phrase;
        const int count = 1 + random.bounded(7);
        for (int w = 0; w < count; ++w) {
            // Half the words come from the entries and the rest are random; a quarter of them are
            // upper-cased.
            QString word =
                random.bounded(2) ? words.at(random.bounded(int(words.size()))) : text(1, 12);
            if (random.bounded(4) == 0)
                word = word.toUpper();
            phrase += (w ? u" "_s : QString()) + word;
        }
        // Cut to 70 characters, which may cut the last word into one that is a letter off.
        phrases.append(phrase.left(70));
    }
    // The same with fewer entries and "Keep only" entries beside them.
    const WordLists fewer{lists.leaveOut.mid(0, 300), {u"a"_s}};
    for (const WordLists& each : {lists, fewer}) {
        const WordFilterResult byLines = rowsAsLines(WordFilter(each), phrases);
        if (QTest::currentTestFailed())
            return;
        // Some of each verdict, or the comparison tells little.
        QVERIFY2(
            byLines.removed > 20 && byLines.lines.size() > 20,
            qPrintable(u"%1 kept, %2 removed"_s.arg(byLines.lines.size()).arg(byLines.removed)));
    }
}

void TestWordFilter::countsWhatEachEntryRemoved()
{
    // The blank entries hold no word, yet each still gets its own place in the counts.
    const WordLists lists{{u"free"_s, u""_s, u"jobs"_s, u"free jobs"_s, u"unused"_s},
                          {u"london"_s, u"  "_s, u"remote"_s}};
    const QStringList phrases{u"free jobs london remote"_s, // free, jobs, free jobs
                              u"jobs in London"_s,          // jobs; lacks remote
                              u"remote work london"_s,      // kept
                              u"free stuff"_s,              // free; lacks both
                              u"Remote London"_s};          // kept
    const WordFilterResult result = WordFilter(lists).apply(lines(phrases));
    QCOMPARE(result.lines, (QStringList{u"98=remote work london"_s, u"96=Remote London"_s}));
    QCOMPARE(result.removed, 3);
    // Each entry counts every phrase it matched, even one that another entry also removed, so the
    // counts sum to 5 for 3 removed lines. The first phrase counts for free, jobs and free jobs;
    // the blank entry and unused count 0.
    QCOMPARE(result.leaveOutRemoved, (QList<int>{2, 0, 2, 1, 0}));
    // Keep-only counts are the removed phrases lacking each entry: london is lacking only in free
    // stuff, and remote in jobs in London and free stuff.
    QCOMPARE(result.keepOnlyRemoved, (QList<int>{1, 0, 2}));
}

void TestWordFilter::emptyListsGiveTheGridUntouched()
{
    const QStringList grid = lines({u"free vpn"_s, u"no weight"_s, u"=odd"_s});
    // Having no lists at all, and having lists whose entries hold no word, both leave the filter
    // empty.
    for (const WordLists& lists : {WordLists{}, WordLists{{u""_s, u" "_s}, {u"!!"_s}}}) {
        const WordFilter filter(lists);
        QVERIFY(filter.isEmpty());
        const WordFilterResult result = filter.apply(grid);
        QCOMPARE(result.lines, grid);
        // The very same list, not a copy: nothing was done.
        QCOMPARE(result.lines.constData(), grid.constData());
        QCOMPARE(result.removed, 0);
        // The counts still have one place per entry that was given.
        QCOMPARE(result.leaveOutRemoved.size(), lists.leaveOut.size());
        QCOMPARE(result.keepOnlyRemoved.size(), lists.keepOnly.size());

        GridRows rows = GridRows::fromLines(grid);
        const QStringList entries = rows.phraseEntries();
        QCOMPARE(filter.applyRows(rows).removed, 0);
        QCOMPARE(rows.lines(), grid);
        // Still the rows read from the lines, sharing their entries.
        QVERIFY(rows.cellsAreEntries());
        // No rows were rebuilt, so the phrase entries are the very same shared data.
        QCOMPARE(rows.phraseEntries().constData(), entries.constData());
    }
}

void TestWordFilter::mergeThenFilterKeepsGridOrder()
{
    // A research's phrases, repeats in other a-z case among them: merging and
    // filtering gives the merged grid less the phrases the lists rule out.
    PhraseList phrases;
    phrases.setPhrases({u"free vpn"_s, u"vpn app"_s, u"FREE VPN"_s, u"Vpn App"_s, u"best vpn"_s,
                        u"free  trial"_s});
    phrases.checkAll();
    const QStringList weights{u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"50"_s, u"60"_s};
    // GridLines::mergeIntoGrid gives the merged lines that the filter must then trim.
    const QStringList merged = GridLines::mergeIntoGrid(phrases, weights);
    // With empty lists, mergeWithLists gives exactly the merge.
    QCOMPARE(mergeWithLists(phrases, weights, WordFilter(WordLists{})).lines, merged);
    const WordFilterResult result =
        mergeWithLists(phrases, weights, WordFilter(WordLists{{u"free"_s}, {}}));
    // Merging counts the case repeats once, so free removes two lines, free vpn and free  trial.
    // vpn app keeps weight 20, the weight of its first spelling.
    QCOMPARE(result.lines, (QStringList{u"20=vpn app"_s, u"50=best vpn"_s}));
    QCOMPARE(result.leaveOutRemoved, QList<int>{2});
    // Weights held in an arena, as the research's lists hold them: the same.
    const auto held = std::make_shared<const TextArena>(TextArena::fromStrings(weights));
    const WordFilterResult fromHeld =
        mergeWithLists(phrases, held, WordFilter(WordLists{{u"free"_s}, {}}));
    QCOMPARE(fromHeld.lines, result.lines);
    QCOMPARE(fromHeld.leaveOutRemoved, result.leaveOutRemoved);
}

void TestWordFilter::listsJudgedBesideTheMerge_data()
{
    QTest::addColumn<WordLists>("lists");
    QTest::newRow("leave out") << WordLists{{u"free"_s, u"vpn app"_s, u"\u00fcber"_s, u"x=y"_s},
                                            {}};
    QTest::newRow("keep only") << WordLists{{}, {u"vpn"_s, u"best"_s}};
    QTest::newRow("both") << WordLists{{u"trial"_s, u"@home"_s}, {u"vpn"_s}};
}

void TestWordFilter::listsJudgedBesideTheMerge()
{
    // Enough phrases for the lists to judge the rows on a second thread as
    // the merge makes them: the rows and the counts are those of the lists
    // applied after the merge. Repeats in other case, text past ASCII, a lone
    // surrogate, weights holding "=" and phrases not checked among them.
    QFETCH(WordLists, lists);
    const QStringList words{u"free"_s,      u"VPN"_s, u"app"_s,   u"best"_s,      u"trial"_s,
                            u"\u00dcber"_s, u"x=y"_s, u"@home"_s, u"caf\u00e9"_s, u"\xd800"_s};
    QRandomGenerator random(7);
    QStringList texts, weights;
    for (int i = 0; i < 60000; ++i) {
        QString phrase = words.at(random.bounded(words.size()));
        for (int w = random.bounded(4); w > 0; --w)
            phrase += u' ' + words.at(random.bounded(words.size()));
        // A third of the phrases are upper-cased, so repeats in other case occur.
        texts.append(random.bounded(3) == 0 ? phrase.toUpper() : phrase);
        // One weight in fifty is "7=b", holding "=", and the rest are the phrase's index.
        weights.append(random.bounded(50) == 0 ? u"7=b"_s : QString::number(i));
    }
    PhraseList phrases;
    phrases.setPhrases(texts);
    phrases.checkAll();
    // Every eleventh phrase, starting with the first, is left unchecked.
    for (int i = 0; i < texts.size(); i += 11)
        phrases.setChecked(i, false);
    const auto held = std::make_shared<const TextArena>(TextArena::fromStrings(weights));
    const WordFilter filter(lists);

    // The expected result: merge first, then filter the rows in place.
    GridRows after = ResultOps::mergeIntoGrid(phrases, held);
    const WordFilterResult expected = filter.applyRows(after);
    // The lists must remove something, or the comparison would say little.
    QVERIFY(expected.removed > 0);
    WordFilterResult result;
    // mergeRowsWithLists merges and judges together, and fills result with the counts.
    const GridRows beside = mergeRowsWithLists(phrases, held, filter, &result);
    QCOMPARE(beside.lines(), after.lines());
    QCOMPARE(result.removed, expected.removed);
    QCOMPARE(result.leaveOutRemoved, expected.leaveOutRemoved);
    QCOMPARE(result.keepOnlyRemoved, expected.keepOnlyRemoved);
}

QTEST_GUILESS_MAIN(TestWordFilter)
#include "tst_wordfilter.moc"
