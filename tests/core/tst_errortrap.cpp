// The error trap shows nothing, hands the failure to its handler and leaves a
// warning in its logging category.
#include "core/ErrorTrap.h"

#include <QTest>
#include <stdexcept>

class TestErrorTrap : public QObject
{
    Q_OBJECT
private slots:
    void failuresAreHandledAndLogged();
};

void TestErrorTrap::failuresAreHandledAndLogged()
{
    int handled = 0;
    bool knownKind = false;
    ErrorTrap::setHandler([&](const std::exception* error) {
        ++handled;
        knownKind = error != nullptr;
    });
    bool after = false;
    QTest::ignoreMessage(QtWarningMsg, "An event handler stopped at a failure: no such cell");
    ErrorTrap::guard([&] {
        throw std::out_of_range("no such cell");
        after = true;
    });
    QCOMPARE(handled, 1);
    QVERIFY(knownKind);
    QVERIFY(!after);

    QTest::ignoreMessage(QtWarningMsg, "An event handler stopped at a failure of unknown kind");
    ErrorTrap::guard([] { throw 42; });
    QCOMPARE(handled, 2);
    QVERIFY(!knownKind);

    // A handler that fails itself is swallowed too.
    ErrorTrap::setHandler([](const std::exception*) { throw std::runtime_error("again"); });
    QTest::ignoreMessage(QtWarningMsg, "An event handler stopped at a failure: first");
    ErrorTrap::guard([] { throw std::runtime_error("first"); });
    ErrorTrap::setHandler({});
}

QTEST_GUILESS_MAIN(TestErrorTrap)
#include "tst_errortrap.moc"
