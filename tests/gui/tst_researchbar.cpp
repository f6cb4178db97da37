// The progress window's bar through a research: range and position worked out
// from the research's events, as the bar has always moved.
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

    QTest::newRow("started: hidden as it was") << QStringList{u"started"_s} << false << 100 << -1;
    QTest::newRow("result page asked for: shown")
        << QStringList{u"started"_s, u"requested"_s} << true << 100 << -1;
    QTest::newRow("result page read: phrases and three, at 3")
        << QStringList{u"started"_s, u"requested"_s, u"read 10"_s} << true << 13 << 3;
    QTest::newRow("each sub-page answered: its list index")
        << QStringList{u"read 10"_s, u"answered 0"_s, u"answered 1"_s, u"answered 5"_s} << true
        << 13 << 5;
    QTest::newRow("every sub-page asked for: full")
        << QStringList{u"read 10"_s, u"answered 2"_s, u"ended complete"_s} << true << 13 << 13;
    QTest::newRow("cut short: where it stood")
        << QStringList{u"read 10"_s, u"answered 2"_s, u"ended"_s} << true << 13 << 2;
    QTest::newRow("an index past the range held at its end")
        << QStringList{u"read 0"_s, u"answered 7"_s} << true << 3 << 3;
    QTest::newRow("the next research starts from the last one's bar")
        << QStringList{u"read 10"_s, u"answered 8"_s, u"ended"_s, u"started"_s, u"requested"_s}
        << true << 13 << 8;
    QTest::newRow("resumed: the result page's range, position kept")
        << QStringList{u"read 10"_s, u"answered 2"_s, u"started"_s, u"resumed 4"_s} << true << 7
        << 2;
    QTest::newRow("hidden when the research page is entered")
        << QStringList{u"read 10"_s, u"hide"_s} << false << 13 << 3;
}

void TestResearchBar::eventsMoveTheBar()
{
    QFETCH(QStringList, events);
    QFETCH(bool, shown);
    QFETCH(int, maximum);
    QFETCH(int, position);

    GradientProgress widget;
    widget.hide();
    ResearchBar bar(widget);
    for (const QString& event : events) {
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
}

QTEST_MAIN(TestResearchBar)
#include "tst_researchbar.moc"
