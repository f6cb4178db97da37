// pelikard-cli schedule writes a systemd user service and timer for a research,
// has systemd check them and enables the timer, or gives the crontab line
// when no user manager runs; list and remove find them again. systemctl and
// systemd-analyze are scripts of the test's own, which note how they were
// called, so no running systemd is needed.
#include "support/CliRun.h"
#include "support/CronPassing.h"
#include "support/SuggestionSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

constexpr int exitRefused = 1;
constexpr int exitUsage = 2;

// Each call is one line of its arguments, a tab after each. The manager
// answers when the file "manager" exists and will not enable when
// "enable-fails" does; systemd-analyze refuses when the file "refuse" does.
const char systemctlScript[] = R"(#!/bin/sh
printf '%s\t' "$@" >> "$FAKE_SYSTEMD/systemctl.log"
printf '\n' >> "$FAKE_SYSTEMD/systemctl.log"
case "$2" in
is-system-running)
    if [ -e "$FAKE_SYSTEMD/manager" ]; then echo running; exit 0; fi
    echo offline; exit 1;;
enable)
    if [ -e "$FAKE_SYSTEMD/enable-fails" ]; then
        echo 'Failed to enable unit: Unit file pelikard-tea.timer does not exist.' >&2; exit 1
    fi;;
show)
    echo UnitFileState=enabled
    echo 'NextElapseUSecRealtime=Mon 2026-12-21 00:00:00 UTC';;
esac
exit 0
)";

const char analyzeScript[] = R"(#!/bin/sh
printf '%s\t' "$@" >> "$FAKE_SYSTEMD/analyze.log"
printf '\n' >> "$FAKE_SYSTEMD/analyze.log"
if [ -e "$FAKE_SYSTEMD/refuse" ]; then
    echo 'pelikard-tea.timer: Timer unit lacks value setting. Refusing.' >&2
    exit 1
fi
exit 0
)";

QString text(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList lines(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestCliSchedule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void addWritesCheckedUnitsAndEnablesTheTimer();
    void refusedUnitsAreNotLeft();
    void enableFailureIsSaid();
    void withoutManagerTheCronLineIsGiven();
    void printCronWritesNothing();
    void cronLineRunsTheResearchIntoTheHistory();
    void existingNeedsReplace();
    void listShowsOurSchedules_data();
    void listShowsOurSchedules();
    void removeDisablesAndDeletes();
    void othersUnitsStay();
    void usageErrors_data();
    void usageErrors();
    void realSystemdAcceptsTheUnits();

private:
    CliRun cli(const QStringList& arguments, const QString& path = {});
    CliRun add(const QStringList& extra = {});
    QString folder() const { return home->filePath(u"config/systemd/user"_s); }
    QString unit(const QString& name) const { return folder() + u'/' + name; }
    QStringList calls(const QString& log) const
    {
        return lines(text(fake->filePath(log)).toUtf8());
    }
    void managerRuns() { QVERIFY(writeFile(fake->filePath(u"manager"_s), {})); }
    QStringList writtenUnits() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::System, QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QTemporaryDir> fake;
    QString termsFile;
    QString program;
};

void TestCliSchedule::initTestCase()
{
    if (::access(PELIKARD_CLI_PATH, X_OK) != 0)
        QSKIP("this user cannot run the program where the build left it");
    program = QFileInfo(QStringLiteral(PELIKARD_CLI_PATH)).canonicalFilePath();
}

void TestCliSchedule::init()
{
    home = std::make_unique<QTemporaryDir>();
    fake = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid() && fake->isValid());
    QVERIFY(QDir(fake->path()).mkdir(u"bin"_s));
    for (const auto& [name, script] :
         {std::pair{u"systemctl"_s, systemctlScript}, {u"systemd-analyze"_s, analyzeScript}}) {
        const QString path = fake->filePath(u"bin/"_s + name);
        QVERIFY(writeFile(path, script));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
    }
    // A name the unit and /bin/sh must both keep whole.
    termsFile = home->filePath(u"my \"terms\" 100% $HOME.txt"_s);
    QVERIFY(writeFile(termsFile, "tea\ngreen tea\n"));
}

CliRun TestCliSchedule::cli(const QStringList& arguments, const QString& path)
{
    QProcessEnvironment environment = CliRun::testEnvironment(home->filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home->filePath(u"config"_s));
    environment.insert(u"FAKE_SYSTEMD"_s, fake->path());
    environment.insert(u"PATH"_s, path.isEmpty() ? fake->filePath(u"bin"_s) : path);
    environment.remove(u"PELIKARD_SERVICE"_s);
    return CliRun::run(QStringLiteral(PELIKARD_CLI_PATH), arguments, environment);
}

CliRun TestCliSchedule::add(const QStringList& extra)
{
    return cli(QStringList{u"schedule"_s, u"add"_s, u"tea"_s, u"--every"_s, u"weekly"_s,
                           u"--terms"_s, termsFile} +
               extra);
}

void TestCliSchedule::addWritesCheckedUnitsAndEnablesTheTimer()
{
    managerRuns();
    const CliRun run = add({u"--pause"_s, u"20"_s, u"-q"_s});
    QVERIFY2(run.status == 0, run.err.constData());
    QVERIFY2(run.out.contains("pelikard-tea.timer is enabled, next run Mon 2026-12-21"),
             run.out.constData());
    QCOMPARE(writtenUnits(), (QStringList{u"pelikard-tea.service"_s, u"pelikard-tea.timer"_s}));

    const QString service = text(unit(u"pelikard-tea.service"_s));
    QVERIFY(service.startsWith(u"# pelikard-cli schedule tea\n"_s));
    QVERIFY(service.contains(u"\nType=oneshot\n"_s));
    QVERIFY(service.contains(u"\nStandardOutput=null\n"_s));
    QVERIFY2(service.contains(u"\nExecStart=\""_s + program + u"\" \"research\" \"--terms\" \""_s +
                              home->path() +
                              u"/my \\\"terms\\\" 100%% $$HOME.txt\" \"--pause\" \"20\" "
                              "\"--quiet\"\n"_s),
             qPrintable(service));
    QVERIFY(service.contains(u"\nEnvironment=\"XDG_DATA_HOME="_s + home->filePath(u"data"_s) +
                             u"\"\n"_s));
    const QString timer = text(unit(u"pelikard-tea.timer"_s));
    QVERIFY(timer.contains(u"\n[Timer]\nOnCalendar=weekly\nPersistent=true\n"_s));
    QVERIFY(timer.contains(u"\n[Install]\nWantedBy=timers.target\n"_s));

    // Checked by systemd where the manager does not look, then enabled.
    const QStringList verified = calls(u"analyze.log"_s);
    QCOMPARE(verified.size(), 1);
    const QStringList words = verified.constFirst().split(u'\t', Qt::SkipEmptyParts);
    QCOMPARE(words.size(), 4);
    QCOMPARE(words.mid(0, 2), (QStringList{u"--user"_s, u"verify"_s}));
    QVERIFY(words.at(2).endsWith(u"/pelikard-tea.timer"_s));
    QVERIFY(words.at(3).endsWith(u"/pelikard-tea.service"_s));
    QVERIFY(!words.at(2).startsWith(folder()));
    QCOMPARE(calls(u"systemctl.log"_s),
             (QStringList{u"--user\tis-system-running\t"_s, u"--user\tdaemon-reload\t"_s,
                          u"--user\tenable\t--now\tpelikard-tea.timer\t"_s,
                          u"--user\tshow\t--property=UnitFileState\t"
                          "--property=NextElapseUSecRealtime\t--\tpelikard-tea.timer\t"_s}));
}

void TestCliSchedule::refusedUnitsAreNotLeft()
{
    managerRuns();
    QVERIFY(writeFile(fake->filePath(u"refuse"_s), {}));
    const CliRun run = add();
    QCOMPARE(run.status, exitRefused);
    QVERIFY2(run.err.contains("Timer unit lacks value setting. Refusing."), run.err.constData());
    QVERIFY(run.err.contains("systemd-analyze refuses the schedule \"tea\""));
    QCOMPARE(writtenUnits(), QStringList());
    QCOMPARE(calls(u"systemctl.log"_s).filter(u"enable"_s), QStringList());
}

void TestCliSchedule::enableFailureIsSaid()
{
    managerRuns();
    QVERIFY(writeFile(fake->filePath(u"enable-fails"_s), {}));
    const CliRun run = add();
    QCOMPARE(run.status, exitRefused);
    QVERIFY2(run.err.contains("systemctl --user enable --now pelikard-tea.timer failed"),
             run.err.constData());
    QVERIFY(run.err.contains("Unit file pelikard-tea.timer does not exist."));
    // Written and checked, the units stay for a later enable.
    QCOMPARE(writtenUnits().size(), 2);
}

void TestCliSchedule::withoutManagerTheCronLineIsGiven()
{
    const CliRun run = add();
    QVERIFY2(run.status == 0, run.err.constData());
    QVERIFY(run.out.contains("systemctl --user enable --now pelikard-tea.timer"));
    QVERIFY(run.out.contains("crontab -e"));
    const QStringList cron = lines(run.out).filter(QRegularExpression(u"^@weekly "_s));
    QCOMPARE(cron.size(), 1);
    QVERIFY2(cron.constFirst().contains(u" '"_s + program + u"' 'research' '--terms' '"_s +
                                        home->path() +
                                        u"/my \"terms\" 100'\\%' $HOME.txt' >/dev/null"_s),
             qPrintable(cron.constFirst()));
    QCOMPARE(writtenUnits().size(), 2);
    QCOMPARE(calls(u"systemctl.log"_s), QStringList{u"--user\tis-system-running\t"_s});
}

void TestCliSchedule::printCronWritesNothing()
{
    managerRuns();
    const CliRun run = cli({u"schedule"_s, u"add"_s, u"tea"_s, u"--every"_s, u"monthly"_s,
                            u"--terms"_s, termsFile, u"--print-cron"_s});
    QCOMPARE(run.status, 0);
    const QStringList printed = lines(run.out);
    QCOMPARE(printed.size(), 1);
    QVERIFY(printed.constFirst().startsWith(u"@monthly XDG_CONFIG_HOME='"_s));
    QVERIFY(!QFileInfo::exists(folder()));
    QCOMPARE(calls(u"systemctl.log"_s), QStringList());
    QCOMPARE(calls(u"analyze.log"_s), QStringList());
}

void TestCliSchedule::cronLineRunsTheResearchIntoTheHistory()
{
    SuggestionSite site;
    QVERIFY(site.isListening());
    site.results[u"tea"_s] =
        SuggestionSite::cellsPage({u"Count"_s, u"120"_s, u"tea"_s, u"40"_s, u"green tea"_s});
    site.results[u"green tea"_s] = SuggestionSite::cellsPage({u"Count"_s, u"40"_s, u"green tea"_s});
    const CliRun printed =
        cli({u"schedule"_s, u"add"_s, u"tea"_s, u"--every"_s, u"daily"_s, u"--terms"_s, termsFile,
             u"--service"_s, site.host(), u"--pause"_s, u"1"_s, u"--print-cron"_s});
    QCOMPARE(printed.status, 0);
    QString command = QString::fromUtf8(printed.out).trimmed();
    QVERIFY(command.startsWith(u"@daily "_s));
    command = asCronPasses(command.mid(7));
    // Run as cron would: its own environment, the folders from the line.
    QProcessEnvironment bare;
    bare.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
    bare.insert(u"HOME"_s, fake->path());
    const CliRun ran = CliRun::run(u"/bin/sh"_s, {u"-c"_s, command}, bare);
    QVERIFY2(ran.status == 0, ran.err.constData());
    QCOMPARE(ran.out, QByteArray());

    const CliRun history = cli({u"history"_s, u"list"_s, u"--format"_s, u"tsv"_s});
    QCOMPARE(history.status, 0);
    const QStringList rows = lines(history.out);
    QCOMPARE(rows.size(), 2);
    QVERIFY2(rows.at(1).contains(u"\ttea, green tea\t"_s), qPrintable(rows.at(1)));
}

void TestCliSchedule::existingNeedsReplace()
{
    managerRuns();
    QCOMPARE(add().status, 0);
    const CliRun again = add();
    QCOMPARE(again.status, exitUsage);
    QVERIFY(again.err.contains("The schedule \"tea\" exists"));
    QVERIFY(again.err.contains("--replace"));

    const CliRun replaced = cli({u"schedule"_s, u"add"_s, u"tea"_s, u"--every"_s, u"daily"_s,
                                 u"--terms"_s, termsFile, u"--replace"_s});
    QVERIFY2(replaced.status == 0, replaced.err.constData());
    QVERIFY(text(unit(u"pelikard-tea.timer"_s)).contains(u"\nOnCalendar=daily\n"_s));
    // The running timer takes its new calendar.
    QVERIFY(calls(u"systemctl.log"_s).contains(u"--user\trestart\tpelikard-tea.timer\t"_s));
}

void TestCliSchedule::listShowsOurSchedules_data()
{
    QTest::addColumn<bool>("manager");
    QTest::addColumn<QString>("format");
    QTest::newRow("table, no manager") << false << u"table"_s;
    QTest::newRow("table, manager") << true << u"table"_s;
    QTest::newRow("csv") << false << u"csv"_s;
    QTest::newRow("tsv") << true << u"tsv"_s;
    QTest::newRow("json") << true << u"json"_s;
}

void TestCliSchedule::listShowsOurSchedules()
{
    QFETCH(bool, manager);
    QFETCH(QString, format);
    QCOMPARE(add().status, 0);
    QCOMPARE(cli({u"schedule"_s, u"add"_s, u"coffee_2"_s, u"--every"_s, u"daily"_s, u"--terms"_s,
                  termsFile})
                 .status,
             0);
    // A unit of the same kind of name that is not a schedule.
    QVERIFY(writeFile(unit(u"pelikard-suggestd.timer"_s), "[Timer]\nOnCalendar=daily\n"));
    if (manager)
        managerRuns();
    const CliRun run = cli({u"schedule"_s, u"list"_s, u"--format"_s, format});
    QCOMPARE(run.status, 0);
    const QString next = manager ? u"Mon 2026-12-21 00:00:00 UTC"_s : QString();
    const QString enabled = manager ? u"yes"_s : u"no"_s;
    if (format == u"json"_s) {
        const QJsonArray array = QJsonDocument::fromJson(run.out).array();
        QCOMPARE(array.size(), 2);
        const QJsonObject tea = array.at(1).toObject();
        QCOMPARE(tea.value(u"name"_s).toString(), u"tea"_s);
        QCOMPARE(tea.value(u"every"_s).toString(), u"weekly"_s);
        QCOMPARE(tea.value(u"terms"_s).toString(), termsFile);
        QCOMPARE(tea.value(u"enabled"_s).toBool(), true);
        QCOMPARE(tea.value(u"next"_s).toString(), next);
        return;
    }
    const QStringList rows = lines(run.out);
    QCOMPARE(rows.size(), 3);
    if (format == u"table"_s) {
        QVERIFY(rows.at(0).startsWith(u"name      every   terms"_s));
        QVERIFY(rows.at(1).startsWith(u"coffee_2  daily   "_s));
        QVERIFY(rows.at(2).startsWith(u"tea       weekly  "_s + termsFile));
        QVERIFY(rows.at(2).endsWith(u"  "_s + enabled));
        QVERIFY(rows.at(2).contains(u"  "_s + (manager ? next : u"-"_s) + u"  "_s));
    } else if (format == u"csv"_s) {
        QCOMPARE(rows.at(0), u"name,every,terms,next,enabled"_s);
        QString quoted = termsFile;
        quoted.replace(u"\""_s, u"\"\""_s);
        QCOMPARE(rows.at(2), u"tea,weekly,\""_s + quoted + u"\",,no"_s);
    } else {
        QCOMPARE(rows.at(0), u"name\tevery\tterms\tnext\tenabled"_s);
        QCOMPARE(rows.at(2), u"tea\tweekly\t"_s + termsFile + u'\t' + next + u'\t' + enabled);
    }
}

void TestCliSchedule::removeDisablesAndDeletes()
{
    // Without a manager the link enabling made is taken away too.
    QCOMPARE(add().status, 0);
    QVERIFY(QDir(folder()).mkdir(u"timers.target.wants"_s));
    QVERIFY(QFile::link(unit(u"pelikard-tea.timer"_s),
                        unit(u"timers.target.wants/pelikard-tea.timer"_s)));
    CliRun run = cli({u"schedule"_s, u"remove"_s, u"tea"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(writtenUnits(), QStringList());
    QVERIFY(!QFileInfo(unit(u"timers.target.wants/pelikard-tea.timer"_s)).isSymLink());

    managerRuns();
    QCOMPARE(add().status, 0);
    run = cli({u"schedule"_s, u"remove"_s, u"tea"_s});
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.contains("Removed the schedule \"tea\"."));
    QCOMPARE(writtenUnits(), QStringList());
    const QStringList called = calls(u"systemctl.log"_s);
    QVERIFY(called.contains(u"--user\tdisable\t--now\tpelikard-tea.timer\t"_s));
    QCOMPARE(called.constLast(), u"--user\tdaemon-reload\t"_s);

    run = cli({u"schedule"_s, u"remove"_s, u"tea"_s});
    QCOMPARE(run.status, exitUsage);
    QVERIFY(run.err.contains("There is no schedule \"tea\""));
}

void TestCliSchedule::othersUnitsStay()
{
    QVERIFY(QDir().mkpath(folder()));
    const QByteArray theirs = "[Service]\nExecStart=/usr/bin/true\n";
    QVERIFY(writeFile(unit(u"pelikard-tea.service"_s), theirs));
    CliRun run = cli({u"schedule"_s, u"remove"_s, u"tea"_s});
    QCOMPARE(run.status, exitUsage);
    QVERIFY(run.err.contains("not a schedule pelikard-cli wrote"));
    run = add({u"--replace"_s});
    QCOMPARE(run.status, exitUsage);
    QCOMPARE(text(unit(u"pelikard-tea.service"_s)).toUtf8(), theirs);
    QCOMPARE(writtenUnits(), QStringList{u"pelikard-tea.service"_s});
}

void TestCliSchedule::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString terms = u"TERMS"_s;
    const QStringList every{u"--every"_s, u"daily"_s, u"--terms"_s, terms};
    QTest::newRow("no action") << QStringList{u"schedule"_s} << u"schedule takes add, list"_s;
    QTest::newRow("unknown action")
        << QStringList{u"schedule"_s, u"run"_s} << u"schedule takes add, list"_s;
    QTest::newRow("no name") << QStringList{u"schedule"_s, u"add"_s} + every
                             << u"schedule add takes a name"_s;
    QTest::newRow("slash in name")
        << QStringList{u"schedule"_s, u"add"_s, u"../x"_s} + every << u"not \"../x\""_s;
    QTest::newRow("name too long")
        << QStringList{u"schedule"_s, u"add"_s, QString(65, u'a')} + every << u"64 at most"_s;
    QTest::newRow("blank in name")
        << QStringList{u"schedule"_s, u"add"_s, u"a b"_s} + every << u"not \"a b\""_s;
    QTest::newRow("terms as words")
        << QStringList{u"schedule"_s, u"add"_s, u"tea"_s, u"green"_s} + every
        << u"the terms come from --terms FILE"_s;
    QTest::newRow("no every") << QStringList{u"schedule"_s, u"add"_s, u"tea"_s, u"--terms"_s, terms}
                              << u"needs --every"_s;
    QTest::newRow("hourly") << QStringList{u"schedule"_s, u"add"_s,     u"tea"_s, u"--every"_s,
                                           u"hourly"_s,   u"--terms"_s, terms}
                            << u"not \"hourly\""_s;
    QTest::newRow("no terms file")
        << QStringList{u"schedule"_s, u"add"_s, u"tea"_s, u"--every"_s, u"daily"_s}
        << u"needs --terms FILE"_s;
    QTest::newRow("missing terms file")
        << QStringList{u"schedule"_s, u"add"_s,     u"tea"_s,           u"--every"_s,
                       u"daily"_s,    u"--terms"_s, u"/nowhere/terms"_s}
        << u"Could not read \"/nowhere/terms\""_s;
    QTest::newRow("terms on standard input")
        << QStringList{u"schedule"_s, u"add"_s,     u"tea"_s, u"--every"_s,
                       u"daily"_s,    u"--terms"_s, u"-"_s}
        << u"not on standard input"_s;
    QTest::newRow("resume") << QStringList{u"schedule"_s, u"add"_s, u"tea"_s, u"--resume"_s} + every
                            << u"takes no option --resume"_s;
    QTest::newRow("bad research option")
        << QStringList{u"schedule"_s, u"add"_s, u"tea"_s, u"--pause"_s, u"0"_s} + every
        << u"--pause takes"_s;
    QTest::newRow("proxy password") << QStringList{u"schedule"_s, u"add"_s, u"tea"_s, u"--proxy"_s,
                                                   u"http://me:secret@127.0.0.1:3128"_s} +
                                           every
                                    << u"no proxy with a password"_s;
    QTest::newRow("list with a name")
        << QStringList{u"schedule"_s, u"list"_s, u"tea"_s} << u"takes no argument"_s;
    QTest::newRow("list format") << QStringList{u"schedule"_s, u"list"_s, u"--format"_s, u"xlsx"_s}
                                 << u"not \"xlsx\""_s;
    QTest::newRow("remove without name")
        << QStringList{u"schedule"_s, u"remove"_s} << u"needs a schedule's name"_s;
    QTest::newRow("remove bad name")
        << QStringList{u"schedule"_s, u"remove"_s, u"a/b"_s} << u"not \"a/b\""_s;
    QTest::newRow("remove with every")
        << QStringList{u"schedule"_s, u"remove"_s, u"tea"_s, u"--every"_s, u"daily"_s}
        << u"schedule remove takes no option --every"_s;
    QTest::newRow("history option")
        << QStringList{u"schedule"_s, u"add"_s, u"tea"_s, u"--keep"_s, u"3"_s} + every
        << u"schedule takes no option --keep"_s;
    QTest::newRow("every for research")
        << QStringList{u"research"_s, u"--every"_s, u"daily"_s, u"tea"_s}
        << u"research takes no option --every"_s;
}

void TestCliSchedule::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    arguments.replaceInStrings(u"TERMS"_s, termsFile);
    managerRuns();
    const CliRun run = cli(arguments);
    QCOMPARE(run.status, exitUsage);
    QVERIFY2(QString::fromLocal8Bit(run.err).contains(message), run.err.constData());
    QVERIFY(!QFileInfo::exists(folder()));
    QCOMPARE(calls(u"analyze.log"_s), QStringList());
}

void TestCliSchedule::realSystemdAcceptsTheUnits()
{
    const QString real = u"/usr/bin/systemd-analyze"_s;
    if (!QFileInfo(real).isExecutable())
        QSKIP("systemd-analyze is not installed");
    QVERIFY(QFile::remove(fake->filePath(u"bin/systemd-analyze"_s)));
    QVERIFY(QFile::link(real, fake->filePath(u"bin/systemd-analyze"_s)));
    const CliRun run = add({u"--out"_s, u"results 50%.csv"_s, u"--format"_s, u"csv"_s});
    QVERIFY2(run.status == 0, run.err.constData());
    QCOMPARE(writtenUnits().size(), 2);
    const CliRun listed = cli({u"schedule"_s, u"list"_s, u"--format"_s, u"tsv"_s});
    QCOMPARE(lines(listed.out).value(1), u"tea\tweekly\t"_s + termsFile + u"\t\tno"_s);
}

QTEST_GUILESS_MAIN(TestCliSchedule)
#include "tst_clischedule.moc"
