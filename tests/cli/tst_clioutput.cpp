// pelikard-cli finds an output it cannot write before the research starts:
// no request goes out, nothing is created, an existing file stays as it was.
// Some cases need an ordinary user (root may write any folder); the test
// script runs this test once more as one.
#include "support/CliRun.h"
#include "support/SuggestionSite.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// The exit status when the output cannot be written.
constexpr int exitOutputNotWritten = 4;
} // namespace

class TestCliOutput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Cleared so each case can check that no term reached the service.
    void init() { site.terms.clear(); }
    void refusedAtOnce_data();
    void refusedAtOnce();

private:
    SuggestionSite site;
    QTemporaryDir dir;
};

void TestCliOutput::initTestCase()
{
    QVERIFY(site.isListening());
    QVERIFY(dir.isValid());
    if (::access(PELIKARD_CLI_PATH, X_OK) != 0)
        QSKIP("this user cannot run the program where the build left it");
    // The result page for "tea" links /sub/0, so a run that got past the check would also request
    // that sub-page.
    site.page("/sub/0", SuggestionSite::cellsPage({u"h"_s, u"30"_s, u"tea cups"_s}));
    site.results[u"tea"_s] =
        SuggestionSite::cellsPage({u"Count"_s, u"120"_s, u"tea"_s}, {site.url(u"/sub/0"_s)});
}

void TestCliOutput::refusedAtOnce_data()
{
    // Each row gives the output path, the reason expected after "Could not write", and whether the
    // case only holds for a non-root user.
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("asUserOnly");
    // The files and folders are made here, in the shared temporary folder, before the rows that
    // name them.
    const QString d = dir.path();
    QVERIFY(QDir().mkpath(d + u"/folder"_s));
    QVERIFY(TestFiles::write(d + u"/plain.txt"_s, "a file\n"));
    QVERIFY(QDir().mkpath(d + u"/read-only"_s));
    // Read and execute for the owner, but no write.
    QVERIFY(QFile::setPermissions(d + u"/read-only"_s, QFile::ReadOwner | QFile::ExeOwner |
                                                           QFile::ReadUser | QFile::ExeUser));
    QVERIFY(TestFiles::write(d + u"/kept.okr"_s, "7=kept\r\n"));
    // An existing output with content, made read-only, which must survive the refused run
    // unchanged.
    QVERIFY(QFile::setPermissions(d + u"/kept.okr"_s, QFile::ReadOwner | QFile::ReadUser));

    QTest::newRow("missing folder")
        << d + u"/none/out.okr"_s << u"the folder %1/none does not exist"_s.arg(d) << false;
    // The output path names an existing folder.
    QTest::newRow("folder as the path") << d + u"/folder"_s << u"it is a folder"_s << false;
    // A plain file stands where a folder of the path should be.
    QTest::newRow("a file on the way")
        << d + u"/plain.txt/out.okr"_s << u"%1/plain.txt is not a folder"_s.arg(d) << false;
    QTest::newRow("read-only folder")
        << d + u"/read-only/out.okr"_s
        << u"the folder %1/read-only cannot be written (Permission denied)"_s.arg(d) << true;
    QTest::newRow("read-only file") << d + u"/kept.okr"_s << u"Permission denied"_s << true;
}

void TestCliOutput::refusedAtOnce()
{
    QFETCH(QString, out);
    QFETCH(QString, reason);
    QFETCH(bool, asUserOnly);
    if (asUserOnly && geteuid() == 0)
        QSKIP("root may write any folder; the test script runs this as an ordinary user");
    // Empty when the path does not exist. Compared after each run.
    const QByteArray before = TestFiles::read(out);
    // The long and short spellings of the option must be refused the same way.
    for (const QString& option : {u"--out"_s, u"-o"_s}) {
        const CliRun run = CliRun::run(QStringLiteral(PELIKARD_CLI_PATH),
                                       {u"research"_s, u"--pause"_s, u"1"_s, u"--service"_s,
                                        site.host(), option, out, u"tea"_s},
                                       CliRun::testEnvironment(dir.filePath(u"data"_s)));
        QCOMPARE(run.status, exitOutputNotWritten);
        // The whole standard error is this one line.
        QCOMPARE(QString::fromUtf8(run.err), u"Could not write \"%1\": %2\n"_s.arg(out, reason));
        QCOMPARE(run.out, QByteArray());
        // At once: the service never heard of the term, and nothing was written.
        QCOMPARE(site.terms, QStringList());
        QCOMPARE(TestFiles::read(out), before);
        // No research journal was left in the data folder, as one would be if the research had
        // begun.
        QVERIFY(QDir(dir.filePath(u"data/pelikard-cli"_s))
                    .entryList({u"research*"_s}, QDir::Files)
                    .isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestCliOutput)
#include "tst_clioutput.moc"
