// The texts of a scheduled research: each outside value stays one argument
// that means itself, in systemd's unit files and in a crontab line run by
// /bin/sh, and list reads back what add wrote.
#include "core/schedule/ScheduleUnits.h"
#include "support/CronPassing.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
namespace Units = ScheduleUnits;

namespace
{

// Values a path, a term file's name or an option's value may hold.
const QStringList nasty{
    u"plain"_s,
    u""_s,
    u"two words"_s,
    u"say \"hi\""_s,
    u"back\\slash"_s,
    u"ends in \\"_s,
    u"100%"_s,
    u"%h and %%"_s,
    u"$HOME ${PATH} $$"_s,
    u";"_s,
    u"a ; rm -rf /"_s,
    u"it's"_s,
    u"'\\''"_s,
    u"\\%"_s,
    u"a\\%b"_s,
    u"tab\there"_s,
    u"$(id) `id`"_s,
    u"\\x41"_s,
    u"größe, 日本"_s,
    u"-dash"_s,
    u"@at"_s,
};

// The terms path holds a % and the environment value holds a $, so each quoting rule shows up in
// unitTexts.
Units::Job job()
{
    return Units::Job{
        u"tea-2"_s,
        Units::Every::Weekly,
        u"/opt/pelikard/bin/pelikard-cli"_s,
        {u"research"_s, u"--terms"_s, u"/home/u/my terms%.txt"_s, u"--pause"_s, u"5"_s},
        {{u"XDG_DATA_HOME"_s, u"/home/u/$data"_s}}};
}

} // namespace

class TestScheduleUnits : public QObject
{
    Q_OBJECT
private slots:
    void execWord_data();
    void execWord();
    void execWordsReadBackEveryValue();
    void environmentKeepsDollar();
    void cronWordsMeanThemselvesToShell();
    void cronRefusesLineBreaks();
    void names_data();
    void names();
    void timerFileNames();
    void unitTexts();
    void readBack();
};

void TestScheduleUnits::execWord_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("word");
    QTest::newRow("plain") << u"research"_s << u"\"research\""_s;
    QTest::newRow("empty") << u""_s << u"\"\""_s;
    QTest::newRow("blank") << u"my terms.txt"_s << u"\"my terms.txt\""_s;
    QTest::newRow("quote") << u"a\"b"_s << u"\"a\\\"b\""_s;
    QTest::newRow("backslash") << u"a\\b"_s << u"\"a\\\\b\""_s;
    QTest::newRow("percent") << u"%h"_s << u"\"%%h\""_s;
    QTest::newRow("dollar") << u"$HOME"_s << u"\"$$HOME\""_s;
    QTest::newRow("semicolon") << u";"_s << u"\";\""_s;
    QTest::newRow("line break") << u"a\nb"_s << u"\"a\\x0ab\""_s;
    QTest::newRow("tab") << u"a\tb"_s << u"\"a\\x09b\""_s;
    QTest::newRow("delete") << u"a\x7f"_s << u"\"a\\x7f\""_s;
    QTest::newRow("letters") << u"größe"_s << u"\"größe\""_s;
}

void TestScheduleUnits::execWord()
{
    QFETCH(QString, value);
    QFETCH(QString, word);
    QCOMPARE(Units::execWord(value), word);
}

void TestScheduleUnits::execWordsReadBackEveryValue()
{
    QStringList values = nasty;
    // Line breaks are added only here: execWord can carry them, while cronWord refuses them.
    values << u"line\nbreak"_s << u"carriage\rreturn"_s;
    QStringList words;
    for (const QString& value : std::as_const(values))
        words.append(Units::execWord(value));
    // Joined with single spaces and split again, the words must give back every value, the empty
    // one included.
    QCOMPARE(Units::execWords(words.join(u' ')), values);
    // Extra blanks before, between and after words are skipped.
    QCOMPARE(Units::execWords(u"  plain  \"two words\" "_s),
             (QStringList{u"plain"_s, u"two words"_s}));
}

void TestScheduleUnits::environmentKeepsDollar()
{
    // Unlike execWord, environmentWord keeps $ as it is, while still doubling % and escaping " and
    // \.
    QCOMPARE(Units::environmentWord(u"XDG_DATA_HOME=/a $b/%c\"\\"_s),
             u"\"XDG_DATA_HOME=/a $b/%%c\\\"\\\\\""_s);
}

void TestScheduleUnits::cronWordsMeanThemselvesToShell()
{
    // printf's own % is this test's, not the line's: only the words go through cron.
    const QString command = u"printf '%s\\n'"_s;
    QString words;
    for (const QString& value : nasty) {
        const std::optional<QString> word = Units::cronWord(value);
        QVERIFY(word);
        words += u' ' + *word;
    }
    QProcess shell;
    // The output equals the values only if each word reached printf as a single argument holding
    // its original text.
    shell.start(u"/bin/sh"_s, {u"-c"_s, command + asCronPasses(words)});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    QString expected;
    for (const QString& value : nasty)
        expected += value + u'\n';
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), expected);
}

void TestScheduleUnits::cronRefusesLineBreaks()
{
    // cronWord gives no word for \n or \r, and cronLine gives no line if any argument or
    // environment value holds one.
    QVERIFY(!Units::cronWord(u"a\nb"_s));
    QVERIFY(!Units::cronWord(u"a\rb"_s));
    Units::Job broken = job();
    broken.arguments.append(u"x\ny"_s);
    QVERIFY(!Units::cronLine(broken));
    broken = job();
    broken.environment.append({u"XDG_CONFIG_HOME"_s, u"x\ny"_s});
    QVERIFY(!Units::cronLine(broken));
}

void TestScheduleUnits::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("good");
    QTest::newRow("word") << u"tea"_s << true;
    QTest::newRow("signs") << u"Tea_2-b"_s << true;
    // 64 characters is accepted and 65 is refused.
    QTest::newRow("longest") << QString(64, u'a') << true;
    QTest::newRow("too long") << QString(65, u'a') << false;
    QTest::newRow("empty") << u""_s << false;
    QTest::newRow("slash") << u"a/b"_s << false;
    QTest::newRow("dots") << u".."_s << false;
    QTest::newRow("blank") << u"a b"_s << false;
    QTest::newRow("at") << u"a@b"_s << false;
    QTest::newRow("backslash") << u"a\\x2d"_s << false;
    // As the rows show, only ASCII letters, digits, _ and - are accepted.
    QTest::newRow("letter from elsewhere") << u"größe"_s << false;
    QTest::newRow("line break") << u"a\n"_s << false;
}

void TestScheduleUnits::names()
{
    QFETCH(QString, name);
    QFETCH(bool, good);
    QCOMPARE(Units::isName(name), good);
}

void TestScheduleUnits::timerFileNames()
{
    QCOMPARE(Units::timerFile(u"tea"_s), u"pelikard-tea.timer"_s);
    QCOMPARE(Units::serviceFile(u"tea"_s), u"pelikard-tea.service"_s);
    // nameOfTimerFile gives an empty QString for a wrong prefix or suffix and for a name isName
    // would refuse.
    QCOMPARE(Units::nameOfTimerFile(u"pelikard-tea.timer"_s), u"tea"_s);
    QCOMPARE(Units::nameOfTimerFile(u"pelikard-.timer"_s), QString());
    QCOMPARE(Units::nameOfTimerFile(u"pelikard-a b.timer"_s), QString());
    QCOMPARE(Units::nameOfTimerFile(u"other-tea.timer"_s), QString());
    QCOMPARE(Units::nameOfTimerFile(u"pelikard-tea.service"_s), QString());
}

void TestScheduleUnits::unitTexts()
{
    // The % in the terms path is doubled in ExecStart, while the $ in Environment stays single.
    QCOMPARE(Units::serviceText(job()),
             u"# pelikard-cli schedule tea-2\n"
             "[Unit]\n"
             "Description=Pelikard keyword research tea-2\n"
             "\n"
             "[Service]\n"
             "Type=oneshot\n"
             "Environment=\"XDG_DATA_HOME=/home/u/$data\"\n"
             "ExecStart=\"/opt/pelikard/bin/pelikard-cli\" \"research\" \"--terms\" "
             "\"/home/u/my terms%%.txt\" \"--pause\" \"5\"\n"
             "StandardOutput=null\n"_s);
    QCOMPARE(Units::timerText(job()), u"# pelikard-cli schedule tea-2\n"
                                      "[Unit]\n"
                                      "Description=Pelikard keyword research tea-2, weekly\n"
                                      "\n"
                                      "[Timer]\n"
                                      "OnCalendar=weekly\n"
                                      "Persistent=true\n"
                                      "\n"
                                      "[Install]\n"
                                      "WantedBy=timers.target\n"_s);
    // In the crontab line, words are single-quoted and % is written as \% outside the quotes,
    // since cron gives an unescaped % a meaning of its own. Output goes to /dev/null.
    QCOMPARE(Units::cronLine(job()),
             u"@weekly XDG_DATA_HOME='/home/u/$data' '/opt/pelikard/bin/pelikard-cli' "
             "'research' '--terms' '/home/u/my terms'\\%'.txt' '--pause' '5' >/dev/null"_s);
}

void TestScheduleUnits::readBack()
{
    for (const Units::Every every :
         {Units::Every::Daily, Units::Every::Weekly, Units::Every::Monthly}) {
        Units::Job each = job();
        each.every = every;
        const std::optional<Units::Listed> listed =
            Units::read(each.name, Units::serviceText(each), Units::timerText(each));
        QVERIFY(listed);
        QCOMPARE(listed->name, u"tea-2"_s);
        // everyName and everyNamed must be inverses for every frequency.
        QCOMPARE(listed->every, Units::everyName(every));
        QCOMPARE(Units::everyNamed(listed->every), every);
        // The terms file comes back as the raw value, with the doubled % undone.
        QCOMPARE(listed->termsFile, u"/home/u/my terms%.txt"_s);
    }
    // Units of the same name that are not ours, or another schedule's.
    QVERIFY(!Units::read(u"tea-2"_s, u"[Unit]\n"_s, Units::timerText(job())));
    // The same texts read under another schedule's name are refused.
    QVERIFY(!Units::read(u"tea"_s, Units::serviceText(job()), Units::timerText(job())));
    QVERIFY(!Units::everyNamed(u"hourly"_s));
}

QTEST_GUILESS_MAIN(TestScheduleUnits)
#include "tst_scheduleunits.moc"
