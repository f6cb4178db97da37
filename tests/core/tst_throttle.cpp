// An action asked for often runs at most once an interval, and never misses
// the last ask.
#include "core/platform/Throttle.h"

#include <QTest>

class TestThrottle : public QObject
{
    Q_OBJECT
private slots:
    void firstAskAtOnceTheRestTogether();
    void flushRunsWhatIsAsked();
};

void TestThrottle::firstAskAtOnceTheRestTogether()
{
    int runs = 0;
    Throttle throttle(50, [&runs] { ++runs; });
    throttle.ask();
    QCOMPARE(runs, 1);
    for (int i = 0; i < 100; ++i)
        throttle.ask();
    QCOMPARE(runs, 1);
    // The hundred asks are run once, when the interval ends.
    QTRY_COMPARE(runs, 2);
}

void TestThrottle::flushRunsWhatIsAsked()
{
    int runs = 0;
    Throttle throttle(10'000, [&runs] { ++runs; });
    throttle.flush();
    QCOMPARE(runs, 0);
    throttle.ask();
    throttle.ask();
    QCOMPARE(runs, 1);
    throttle.flush();
    QCOMPARE(runs, 2);
    throttle.flush();
    QCOMPARE(runs, 2);
    // After a flush the next ask runs at once again.
    throttle.ask();
    QCOMPARE(runs, 3);
}

QTEST_GUILESS_MAIN(TestThrottle)
#include "tst_throttle.moc"
