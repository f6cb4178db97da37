/*
 * Starts the HUGEPAGES_PROBE program once per row with a controlled environment, then reads its
 * standard output to see whether it started a second time with huge pages. With nothing set, or
 * with an unrelated tunable, a restart is expected. With glibc.malloc.hugetlb already set, or with
 * the opt-out variable present, no restart is expected.
 */
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// The probe is built without sanitizers (they bring their own allocator, and
// then the programs start only once), so the new start itself is what runs.
class TestHugePages : public QObject
{
    Q_OBJECT

private slots:
    void startsOnceMoreWithTheTunable_data();
    void startsOnceMoreWithTheTunable();
};

void TestHugePages::startsOnceMoreWithTheTunable_data()
{
    QTest::addColumn<QString>("tunables");
    QTest::addColumn<bool>("optOut");
    QTest::addColumn<bool>("restarted");

    QTest::newRow("nothing set") << QString() << false << true;
    QTest::newRow("the user's own tunable kept") << u"glibc.malloc.arena_max=2"_s << false << true;
    QTest::newRow("the user's own choice of huge pages")
        << u"glibc.malloc.hugetlb=0"_s << false << false;
    QTest::newRow("switched off") << QString() << true << false;
}

void TestHugePages::startsOnceMoreWithTheTunable()
{
    QFETCH(QString, tunables);
    QFETCH(bool, optOut);
    QFETCH(bool, restarted);

    QFile modes(u"/sys/kernel/mm/transparent_hugepage/enabled"_s);
    // A row expecting a restart needs the kernel to offer transparent huge pages. If the mode file
    // cannot be read, or its bracketed mode is never, the row is skipped rather than failed. Rows
    // expecting no restart run anyway.
    if (restarted && (!modes.open(QIODevice::ReadOnly) || modes.readAll().contains("[never]")))
        QSKIP("this machine offers no transparent huge pages");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables are cleared first so the shell running the tests cannot change a row's
    // outcome; GLIBC_TUNABLES is set only for a non-null string.
    environment.remove(u"GLIBC_TUNABLES"_s);
    environment.remove(u"PELIKARD_NO_HUGE_PAGES"_s);
    if (!tunables.isNull())
        environment.insert(u"GLIBC_TUNABLES"_s, tunables);
    if (optOut)
        environment.insert(u"PELIKARD_NO_HUGE_PAGES"_s, u"1"_s);
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(HUGEPAGES_PROBE), {});
    QVERIFY(probe.waitForFinished(10000));
    QCOMPARE(probe.exitCode(), 0);
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());

    QVERIFY2(out.contains(u"started_with_huge_pages=%1\n"_s.arg(restarted ? 1 : 0)),
             qPrintable(out));
    // What it starts sees the environment it was given.
    QVERIFY2(out.contains(u"tunables_now=%1\n"_s.arg(tunables.isNull() ? u"(unset)"_s : tunables)),
             qPrintable(out));
    QVERIFY2(out.contains(u"marker_left=0\n"_s), qPrintable(out));
}

QTEST_GUILESS_MAIN(TestHugePages)
#include "tst_hugepages.moc"
