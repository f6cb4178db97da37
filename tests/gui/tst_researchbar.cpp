// The progress window's bar through a research: range and position worked out
// from the research's events: the pages of the research, counted to the end.
#include "gui/main/ResearchBar.h"
#include "gui/widgets/GradientProgress.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestResearchBar : public QObject
{
    Q_OBJECT
private slots:
    void eventsMoveTheBar_data();
    void eventsMoveTheBar();
};

void TestResearchBar::eventsMoveTheBar_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("percent");

    // Every sub-page of ten asked for and answered, in order.
    QStringList allTen{u"read 10"_s};
    for (int i = 0; i < 10; ++i)
        allTen << u"asking %1"_s.arg(i) << u"answered %1"_s.arg(i);
    // Keeps "read 10" and the first eight asking and answered pairs, 1 + 2 * 8 = 17 entries, so
    // the last one is "answered 7".
    QStringList eightOfTen = allTen.mid(0, 1 + 2 * 8);

    // Before any page is read the bar keeps a 100 maximum, a value of -1 and empty text.
    QTest::newRow("started: hidden as it was")
        << QStringList{u"started"_s} << false << 100 << -1 << QString();
    QTest::newRow("result page asked for: shown")
        << QStringList{u"started"_s, u"requested"_s} << true << 100 << -1 << QString();
    // "read 10" sets the maximum to 1 + 10 + 3 = 14 and the value to 1; 1/14 shows as 7%.
    QTest::newRow("result page read: one page of it, its sub-pages and three finishing steps")
        << QStringList{u"started"_s, u"requested"_s, u"read 10"_s} << true << 14 << 1 << u"7%"_s;
    QTest::newRow("a sub-page asked for: the pages before it done")
        << QStringList{u"read 10"_s, u"asking 0"_s} << true << 14 << 1 << u"7%"_s;
    // "answered n" sets the value to n + 2: answered 1 gives 3, and 3/14 = 21.4 shows as 21%.
    QTest::newRow("each sub-page answered: one step more")
        << QStringList{u"read 10"_s, u"asking 0"_s, u"answered 0"_s, u"asking 1"_s, u"answered 1"_s}
        << true << 14 << 3 << u"21%"_s;
    QTest::newRow("8 of 10 sub-pages done: the pages counted, not the phrases")
        << eightOfTen << true << 14 << 9 << u"64%"_s;
    // "answered 9" gives 11, and 11/14 = 78.6 shows as 78%, so the percent is cut off, not
    // rounded.
    QTest::newRow("every sub-page answered: only the finishing steps left")
        << allTen << true << 14 << 11 << u"78%"_s;
    QTest::newRow("the research ends: full")
        << (allTen + QStringList{u"ended complete"_s}) << true << 14 << 14 << u"100%"_s;
    QTest::newRow("no sub-pages: full at the end too")
        << QStringList{u"read 0"_s, u"ended complete"_s} << true << 4 << 4 << u"100%"_s;
    // An "ended" without "complete" leaves the value at the 4 set by answered 2 instead of filling
    // the bar.
    QTest::newRow("cut short: where it stood")
        << QStringList{u"read 10"_s, u"answered 2"_s, u"ended"_s} << true << 14 << 4 << u"28%"_s;
    // "read 0" makes the maximum 1 + 0 + 3 = 4; answered 7 would give 9, so the value stops at 4.
    QTest::newRow("an index past the range held at its end")
        << QStringList{u"read 0"_s, u"answered 7"_s} << true << 4 << 4 << u"100%"_s;
    // Neither "started" nor "requested" resets the bar, so the 10 left by answered 8 remains.
    QTest::newRow("the next research starts from the last one's bar")
        << QStringList{u"read 10"_s, u"answered 8"_s, u"ended"_s, u"started"_s, u"requested"_s}
        << true << 14 << 10 << u"71%"_s;
    // "resumed 10" widens the range from the 7 set by read 3 to 14, and "asking 6" sets 1 + 6 = 7,
    // half of it.
    QTest::newRow("resumed: the pages done as the next is asked for")
        << QStringList{u"read 3"_s, u"answered 2"_s, u"started"_s, u"resumed 10"_s, u"asking 6"_s}
        << true << 14 << 7 << u"50%"_s;
    QTest::newRow("hidden when the research page is entered")
        << QStringList{u"read 10"_s, u"hide"_s} << false << 14 << 1 << u"7%"_s;
}

void TestResearchBar::eventsMoveTheBar()
{
    QFETCH(QStringList, events);
    QFETCH(bool, shown);
    QFETCH(int, maximum);
    QFETCH(int, position);
    QFETCH(QString, percent);

    GradientProgress widget;
    // The widget starts hidden so each row can tell which events show it.
    widget.hide();
    ResearchBar bar(widget);
    for (const QString& event : events) {
        // A missing second word gives an empty string, read as 0, and "ended" alone passes false
        // to loadingEnded.
        const QStringList words = event.split(u' ');
        const int number = words.value(1).toInt();
        if (words.first() == u"started"_s)
            bar.researchStarted();
        else if (words.first() == u"requested"_s)
            bar.resultPageRequested();
        else if (words.first() == u"read"_s)
            bar.resultPageRead(number);
        else if (words.first() == u"resumed"_s)
            bar.researchResumed(number);
        else if (words.first() == u"asking"_s)
            bar.subPageRequested(number);
        else if (words.first() == u"answered"_s)
            bar.subPageAnswered(number);
        else if (words.first() == u"ended"_s)
            bar.loadingEnded(words.value(1) == u"complete"_s);
        else if (words.first() == u"hide"_s)
            bar.hide();
        else
            QFAIL(qPrintable(event));
    }
    QCOMPARE(!widget.isHidden(), shown);
    QCOMPARE(widget.maximum(), maximum);
    QCOMPARE(widget.value(), position);
    QCOMPARE(widget.text(), percent);
}

QTEST_MAIN(TestResearchBar)
#include "tst_researchbar.moc"
