/*
 * Checks each program's hand-written man page against its own --help output. The data function
 * pairs every built program with its page. The test collects each option token from the usage text
 * and requires it in the page's roff source as a whole word. Then, when man is installed, it
 * renders the page and expects no warnings and a SYNOPSIS heading.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// The manual pages are written by hand: each must name every option its
// program's --help lists, and read without a warning.
class TestManPages : public QObject
{
    Q_OBJECT
private slots:
    void namesEveryOption_data();
    void namesEveryOption();
};

void TestManPages::namesEveryOption_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("page");
    const QString pages = QStringLiteral(MAN_PAGES_DIR);
    QTest::newRow("pelikard") << QStringLiteral(PELIKARD_APP_PATH) << pages + u"/pelikard.1"_s;
    QTest::newRow("pelikard-cli") << QStringLiteral(PELIKARD_CLI_PATH)
                                  << pages + u"/pelikard-cli.1"_s;
    QTest::newRow("pelikard-suggestd")
        << QStringLiteral(SUGGESTD_PATH) << pages + u"/pelikard-suggestd.1"_s;
}

void TestManPages::namesEveryOption()
{
    QFETCH(QString, program);
    QFETCH(QString, page);
    QProcess help;
    help.start(program, {u"--help"_s});
    QVERIFY(help.waitForFinished(30000));
    QCOMPARE(help.exitCode(), 0);
    const QString usage = QString::fromLocal8Bit(help.readAllStandardOutput());

    QFile file(page);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
    // What the reader sees of the roff source: plain hyphens, no font changes.
    QString text = QString::fromUtf8(file.readAll());
    // "\-" becomes "-" and the \fB, \fI, \fR and \fP font escapes are dropped, so "\fB\-\-help\fP"
    // reads as "--help" and can match below.
    text.replace(u"\\-"_s, u"-"_s).remove(QRegularExpression(u"\\\\f[BIRP]"_s));

    // The lookbehind keeps hyphens inside words out: in "read-only --verbose" only "--verbose" is
    // taken; single-dash tokens such as "-o" count too.
    static const QRegularExpression option(u"(?<![\\w-])--?[a-z][a-z0-9-]*"_s);
    QStringList options;
    for (const QRegularExpressionMatch& match : option.globalMatch(usage))
        options.append(match.captured());
    options.removeDuplicates();
    QVERIFY(options.contains(u"--help"_s) && options.contains(u"--version"_s));
    for (const QString& name : std::as_const(options)) {
        // Bounded on both sides so that "--out" is not found inside "--output".
        const QRegularExpression named(u"(?<![\\w-])"_s + QRegularExpression::escape(name) +
                                       u"(?![\\w-])"_s);
        QVERIFY2(text.contains(named), qPrintable(name + u" is not in "_s + page));
    }

    const QString man = QStandardPaths::findExecutable(u"man"_s);
    if (man.isEmpty())
        QSKIP("man is not installed");
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed width keeps the rendering from depending on the terminal the tests run in.
    environment.insert(u"MANWIDTH"_s, u"80"_s);
    reader.setProcessEnvironment(environment);
    // --warnings sends the formatter's warnings to stderr, which must stay empty; -l reads the
    // given file instead of searching the manual path.
    reader.start(man, {u"--warnings"_s, u"-E"_s, u"UTF-8"_s, u"-l"_s, page});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(reader.readAllStandardError()), QString());
    QVERIFY(reader.readAllStandardOutput().contains("SYNOPSIS"));
}

QTEST_GUILESS_MAIN(TestManPages)
#include "tst_manpages.moc"
