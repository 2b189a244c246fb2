// velmora-cli as a technician runs it: the built executable in a program
// folder of its own, its port alias registered there by the simulator.

#include "FileBytes.h"
#include "GatewayKeys.h"
#include "SimulatorProcess.h"
#include "TestShard.h"
#include "core/ConfigLayout.h"
#include "core/DefaultFile.h"
#include "core/FirmwareVersion.h"
#include "core/IniFile.h"

#include "SmallDisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <dirent.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The simulator's state before anything is written to it.
QString simQuality(int a, int k) { return two((a * 7 + (k - 1) * 3) % 99 + 1); }
// Like simQuality, a number from 1 to 99 is handed to two(), with other factors so that the two
// keys of one point differ. For address 23, point 10: (115 + 99 + 40) % 99 + 1 = 57.
QString simEdv(int a, int k) { return two((a * 5 + (k - 1) * 11 + 40) % 99 + 1); }

// Every key of every record the firmware has, with the value `expected`
// gives for it.
using Expected = std::function<QString(const QString &section, const QString &key)>;

// Walks the entries keysOf gives for the layout and reads each one from the file. A key the file
// lacks reads as "<missing>", so it never equals any expected value. Returns one line per
// difference, and an empty list when the file matches everywhere, which lets a QCOMPARE print
// every wrong key at once.
QStringList mismatches(const QString &file, const Layout &layout, const Expected &expected)
{
    QStringList out;
    for (const QString &entry : keysOf(layout)) {
        // Entries read "SECTION/Key". The section is the text before the first slash and the key
        // is everything after it.
        const QString section = entry.section(u'/', 0, 0);
        const QString key = entry.section(u'/', 1);
        const QString want = expected(section, key);
        // The default is "<missing>" rather than empty, so an absent key differs even from an
        // expected empty value.
        const QString got = ReadIniValue(file, section, key, "<missing>");
        if (got != want)
            out << QStringLiteral("[%1] %2: %3, expected %4").arg(section, key, got, want);
    }
    return out;
}

// Rebuilds the simulator's untouched values from the section and key names alone. QVR sections use
// their address and the point number that ends the key. PRODUKT sections use their number. PRINTER
// has two fixed texts. Any other section gets one digit per interface key, taken by the key's
// place in a list of four.
QString simState(const QString &section, const QString &key)
{
    // The digits that end a key such as "Qualitaet10" or "EDV10" give the point number k. They are
    // matched at the end, so the key's prefix plays no part.
    static const QRegularExpression number(QStringLiteral("(\\d+)$"));
    if (section.startsWith("QVR")) {
        // The address follows the three letters "QVR", so "QVR23" gives 23.
        const int a = section.mid(3).toInt();
        const int k = number.match(key).captured(1).toInt();
        return key.startsWith("EDV") ? simEdv(a, k) : simQuality(a, k);
    }
    if (section.startsWith("PRODUKT")) {
        const int n = section.mid(7).toInt();
        // Product n is named "Sim n" and its quality is n + 40. Product 3, for example, holds "Sim
        // 3" and two(43).
        return key == "Name" ? "Sim " + QString::number(n) : two(n + 40);
    }
    if (section == "PRINTER")
        return key == "Modell" ? "02" : "Simulierte Kopfzeile";
    // The four interface keys, in this order, take the four digits of "4125" one by one.
    // BaudrateRS485, the third key, reads "2".
    const int i = QStringList{"BaudrateRS232", "ParameterRS232", "BaudrateRS485", "ParameterRS485"}.indexOf(key);
    return QString(QLatin1String("4125").at(i));
}

// A configuration unlike the simulator's, for the write command.
QString newState(const QString &section, const QString &key)
{
    // A value that is neither the simulator's nor the same for every key, so a write visibly
    // changes most records. For QVR3 and EDV10: (9 + 5 * 7 + 0) % 97 + 1 = 45. For EDV1: (9 + 28 +
    // 1) % 97 + 1 = 39.
    if (section.startsWith("QVR"))
        return two((section.mid(3).toInt() * 3 + key.size() * 7 + key.back().digitValue()) % 97 + 1);
    // Product 4, for example, becomes "Bier 4" with quality two(14). Its name and quality both
    // differ from the simulator's "Sim 4" and two(44).
    if (section.startsWith("PRODUKT"))
        return key == "Name" ? "Bier " + section.mid(7) : two(section.mid(7).toInt() + 10);
    if (section == "PRINTER")
        return key == "Modell" ? "01" : "Neue Kopfzeile";
    // Every interface key becomes "2". A write of this state therefore sends the interface request
    // with four 2s, which fullDiskLogSaysWhatTheTransferDid looks for.
    return "2";
}

// Written as a complete read of a gateway of `firmware` would leave it, so
// that write sends it without comparing first; no [SOURCE] for an empty one.
void writeState(const QString &file, const Expected &state, const QString &firmware = QStringLiteral("3.11"))
{
    // The file is removed first, so CreateDefaultIniFile starts from the default contents and not
    // from whatever an earlier step left.
    QFile::remove(file);
    CreateDefaultIniFile(file);
    // 24 addresses of 10 points, 20 products, PRINTER and INTERFACE make 46 records. That is the
    // count the 3.11 reads in these tests report, so every record any test firmware reads gets a
    // value. For older firmware the file simply holds more records than the gateway has.
    const Layout all{24, 10, 20, true};
    // Through the working-file rules, key by key, as the window would.
    for (int a = 0; a < all.addresses; ++a) {
        // One WriteIniValues call per address, holding Qualitaet k and EDV k for k from 1 to 10 in
        // turn.
        IniValues values;
        for (int k = 1; k <= all.points; ++k) {
            for (const QString &key : {"Qualitaet" + QString::number(k), "EDV" + QString::number(k)})
                values.append({key, state("QVR" + QString::number(a), key)});
        }
        WriteIniValues(file, "QVR" + QString::number(a), values);
    }
    // Each product section gets its quality and its name in one call.
    for (int n = 1; n <= all.products; ++n) {
        const QString s = "PRODUKT" + QString::number(n);
        WriteIniValues(file, s, {{"Qualitaet", state(s, "Qualitaet")}, {"Name", state(s, "Name")}});
    }
    WriteIniValues(file, "PRINTER", {{"Modell", state("PRINTER", "Modell")}, {"Head", state("PRINTER", "Head")}});
    IniValues interface;
    for (const char *key : {"BaudrateRS232", "ParameterRS232", "BaudrateRS485", "ParameterRS485"})
        interface.append({key, state("INTERFACE", key)});
    WriteIniValues(file, "INTERFACE", interface);
    // An empty firmware leaves out [SOURCE]. The file then vouches for no read, and a write
    // compares it with the gateway first. Records is the record count of the firmware's features,
    // so the file passes as a complete read of exactly that firmware.
    if (!firmware.isEmpty())
        WriteIniValues(file, "SOURCE", {{"Firmware", firmware}, {"Complete", "yes"},
                                        {"Records", QString::number(ConfigLayout::records(
                                                        *FeaturesOfVersion(firmware)).size())}});
}

// A read stamps its time into [SOURCE] Date, so two reads of the same
// gateway differ there once a second boundary lies between them. The
// content with that value taken out, and the time it held.
struct ReadContent
{
    QByteArray withoutTime;
    QDateTime time;
};

// Finds [SOURCE] and its Date key, and removes only the value's text. The key "Date=" stays in
// place, so its position is still compared. Without [SOURCE], or with Date only in a later
// section, the content comes back whole with an invalid time.
ReadContent splitReadTime(const QByteArray &content)
{
    // Keys are looked up with CRLF around them, the line ends a read writes. A file with bare LF
    // ends is returned unsplit.
    const QByteArray header = "[SOURCE]\r\n";
    const qsizetype section = content.indexOf(header);
    if (section < 0)
        return {content, {}};
    // The start of the next section bounds the search, so a Date key further down in another
    // section is not taken for [SOURCE]'s.
    const qsizetype nextSection = content.indexOf("\r\n[", section);
    // The search starts two bytes before the header's end, at the header's own "\r\n". A Date that
    // is the section's first key is therefore found as well.
    const qsizetype key = content.indexOf("\r\nDate=", section + header.size() - 2);
    if (key < 0 || (nextSection >= 0 && key > nextSection))
        return {content, {}};
    // The value runs from after "Date=" to the next CRLF, or to the end of the content when the
    // file ends without one.
    const qsizetype valueStart = key + qsizetype(qstrlen("\r\nDate="));
    const qsizetype valueEnd = content.indexOf("\r\n", valueStart);
    const QByteArray value = content.mid(valueStart, valueEnd < 0 ? -1 : valueEnd - valueStart);
    QByteArray rest = content;
    rest.remove(valueStart, value.size());
    // Parsed as ISO 8601. A value in any other form gives an invalid QDateTime, which
    // readToStandardOutput rejects.
    return {rest, QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate)};
}

// A command's outcome. status stays -1 when the process did not exit normally, for example when it
// was killed or crashed.
struct Result
{
    int status = -1;
    QString out;
    QString err;
};

// velmora-cli copied into a fresh program folder, so that its port names
// come from that folder's ports/, and a simulator registered there.
struct Cli
{
    // Every file a command makes lies under this folder, and the folder goes away with the Cli.
    QTemporaryDir dir;
    QString exe = dir.filePath("velmora-cli");
    QProcess sim;
    QString device;

    Cli()
    {
        // The executable is copied so that its own folder is the fresh program folder. Its port
        // aliases then come from this folder's ports/ and not from the build tree.
        QFile::copy(QStringLiteral(VELMORA_CLI), exe);
        // Separate channels keep the simulator's standard error, where simLog reads its verbose
        // log, apart from its output.
        sim.setProcessChannelMode(QProcess::SeparateChannels);
    }
    ~Cli()
    {
        // The simulator is asked to end and given up to 5 s. A simulator a test has already killed
        // is simply waited for.
        sim.terminate();
        sim.waitForFinished(5000);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // startSimulator registers `name` under ports/ and returns the device the simulator serves, or
    // an empty string when it could not start. The device is kept for messages that name "COM7
    // (device)".
    bool startSim(const QStringList &arguments, const QString &name = "COM7")
    {
        device = startSimulator(sim, path("ports"), name, arguments);
        return !device.isEmpty();
    }

    // A TMPDIR of its own, so that what a command leaves there shows.
    QString tmp() const { return path("tmp"); }
    // More variables for the commands started from now on.
    QMap<QString, QString> environment;
    // A program that starts the commands (setpriv as another user), with its arguments.
    QStringList launcher;

    // `errorTerminal`: a terminal's descriptor to put in place of standard error.
    QProcess *start(const QStringList &arguments, const QString &outputFile = QString(), int errorTerminal = -1)
    {
        // The caller owns the process. finish deletes it, so every start must be matched by one
        // finish.
        auto *p = new QProcess;
        // With a launcher, its first word is the program, its other words come next, and the
        // command's own path is passed as an argument in front of the command's arguments.
        p->setProgram(launcher.isEmpty() ? exe : launcher.constFirst());
        p->setArguments(launcher.isEmpty() ? arguments : launcher.mid(1) + QStringList{exe} + arguments);
        // TMPDIR must exist before the command starts, and a test may have removed or changed it
        // in between.
        QDir().mkpath(tmp());
        // The inherited environment comes first, then TMPDIR, then the test's own variables. A
        // later insert replaces an earlier one, so a test can override even TMPDIR.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", tmp());
        for (auto it = this->environment.cbegin(); it != this->environment.cend(); ++it)
            environment.insert(it.key(), it.value());
        p->setProcessEnvironment(environment);
        // Standard output goes to a file, a FIFO for example, only when one is named. Otherwise it
        // is captured for Result.out.
        if (!outputFile.isEmpty())
            p->setStandardOutputFile(outputFile);
        // The modifier runs in the child after fork and before exec. It puts the terminal in place
        // of standard error for the command alone.
        if (errorTerminal >= 0)
            p->setChildProcessModifier([errorTerminal] { ::dup2(errorTerminal, STDERR_FILENO); });
        p->start();
        // The process is started synchronously so that processId() is valid for the tests that
        // send it signals right away.
        p->waitForStarted();
        return p;
    }

    // Far beyond any run by default: the program must end on its own.
    static Result finish(QProcess *p, int withinMs = 120000)
    {
        Result r;
        // A run that outlasts the limit is killed and then waited for. A hang therefore shows up
        // as status -1 and not as a stuck test.
        if (!p->waitForFinished(withinMs)) {
            p->kill();
            p->waitForFinished();
        }
        r.status = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        // Both channels are read after the end, when everything the command wrote is in QProcess's
        // buffers.
        r.out = QString::fromUtf8(p->readAllStandardOutput());
        r.err = QString::fromUtf8(p->readAllStandardError());
        delete p;
        return r;
    }

    // Starts and waits in one step, for commands that need no signal or log check while they run.
    Result run(const QStringList &arguments) { return finish(start(arguments)); }

    // The simulator's --verbose log so far, once `until` is in it or the
    // log has been quiet for `quietMs`.
    QByteArray simLog(const QByteArray &until = {}, int quietMs = 300)
    {
        // waitForReadyRead watches the current read channel, so standard error is made current for
        // the wait and standard output restored afterwards.
        sim.setReadChannel(QProcess::StandardError);
        // The log builds up across calls, so each call returns everything the simulator has said
        // so far. With no marker, reading goes on until nothing has come for quietMs. With a
        // marker, it waits up to 20 s for each chunk until the marker appears.
        do {
            log += sim.readAllStandardError();
        } while ((until.isEmpty() || !log.contains(until)) && sim.waitForReadyRead(until.isEmpty() ? quietMs : 20000));
        // A last read takes what came between the final wait and now.
        log += sim.readAllStandardError();
        sim.setReadChannel(QProcess::StandardOutput);
        return log;
    }
    QByteArray log;

    // Waits until the simulator has been asked for `command`.
    bool simulatorSaw(const QByteArray &command)
    {
        // The request must end its line, so "C0Z5" is not taken as seen when only a longer request
        // beginning with those bytes has come.
        return simLog("<- " + command + "\n").contains("<- " + command + "\n");
    }

    // The files of the folder, its hidden folders (a command's working
    // folder) and what is in TMPDIR.
    QStringList leftovers() const
    {
        // The listing is what a command may have left in the program folder.
        const QDir folder(dir.path());
        QStringList out = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        // Only folders whose names start with a dot are listed. The tests' own ports/ and tmp/
        // stay out, while a command's hidden working folder shows.
        out += folder.entryList({".*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        // Everything in TMPDIR counts, hidden and special files too, prefixed with "tmp/".
        for (const QString &name : QDir(tmp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                         | QDir::NoDotAndDotDot))
            out << "tmp/" + name;
        // Sorted, so the tests can compare with a sorted list whatever order the directory gives.
        out.sort();
        return out;
    }
};

// socat, started with its notices on (-d -d) so that the test can wait
// for the step it has reached; killed at the end.
struct Socat
{
    // socat runs with -d -d so that its notices, which the tests wait on, come on standard error.
    QProcess process;
    QByteArray log;

    ~Socat()
    {
        // socat is killed outright and not asked to end, so its connection and pseudo-terminal go
        // away before the next test.
        process.kill();
        process.waitForFinished(5000);
    }

    // Starts socat between `addresses` and waits until its notices hold `until`.
    bool start(const QStringList &addresses, const QByteArray &until)
    {
        // Its notices come on standard error, which waitForReadyRead then watches.
        process.setReadChannel(QProcess::StandardError);
        process.start(QStringLiteral("socat"), QStringList{"-d", "-d"} + addresses);
        if (!process.waitForStarted(5000))
            return false;
        // Waits chunk by chunk until the notice appears. Ten seconds without a new chunk counts as
        // a failed start.
        while (!log.contains(until)) {
            if (!process.waitForReadyRead(10000))
                return false;
            log += process.readAllStandardError();
        }
        return true;
    }
};

} // namespace

// Each test builds its own Cli, so every case and row gets a fresh program folder, simulator,
// alias folder and TMPDIR, and nothing one case leaves can reach another.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and every data row.
    void init() { skipOutsideShard(); }

    void firmwares_data()
    {
        // The firmware string goes both to the simulator's --firmware and to layoutOf, which gives
        // the records to compare.
        QTest::addColumn<QString>("firmware");
        QTest::newRow("106") << "106";
        QTest::newRow("311") << "311";
    }

    // The same two firmware rows serve several tests.
    void readBringsTheWholeStateAndKeepsTheRest_data() { firmwares_data(); }
    void readBringsTheWholeStateAndKeepsTheRest()
    {
        QFETCH(QString, firmware);
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", firmware}));

        // A missing FILE starts from the default contents.
        const QString fresh = cli.path("fresh.ini");
        // "COM7" is looked up through the alias the simulator registered in the program folder's
        // ports/.
        Result r = cli.run({"read", "COM7", fresh});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err)); // not a terminal: no progress
        // Every record the firmware has now holds the simulator's value.
        QCOMPARE(mismatches(fresh, layoutOf(firmware), simState), QStringList());
        // [Speech] is no gateway record, so its "0" can only come from the default contents the
        // missing file started from.
        QCOMPARE(ReadIniValue(fresh, "Speech", "Speech", "-"), QStringLiteral("0"));

        // An existing FILE keeps its comments, other keys, their order, the
        // records the firmware lacks, and its mode; the device path works too.
        const QString own = cli.path("own.ini");
        QFile f(own);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A lower-case section and key, blanks around "=" and a quoted value. The read must find
        // them as QVR3's Qualitaet1 and rewrite that line without touching its neighbours.
        f.write("; site 12, north gate\r\n[Site]\r\nContact=Meier\r\n[qvr3]\r\nqualitaet1 = \"99\"\r\nNote=keep\r\n"
                "[QVR23]\r\nEDV10=77\r\n");
        f.close();
        // Mode 0640, which the replace must keep.
        QVERIFY(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // The device path given directly, in place of the alias.
        r = cli.run({"read", cli.device, own});
        QCOMPARE(r.status, 0);
        QCOMPARE(mismatches(own, layoutOf(firmware), simState), QStringList());
        const QByteArray content = bytesOf(own);
        // The lines before the rewritten one are unchanged, and the key keeps its lower-case
        // spelling. Only ` = "99"` has become the gateway's value with no blanks or quotes.
        QVERIFY(content.startsWith("; site 12, north gate\r\n[Site]\r\nContact=Meier\r\n[qvr3]\r\nqualitaet1="));
        QVERIFY(content.contains("Note=keep\r\n"));
        // Address 23 lies beyond what firmware 1.06 reads, so its 77 stays. Under 3.11 it is
        // overwritten with simEdv(23, 10), which is 57.
        QCOMPARE(ReadIniValue(own, "QVR23", "EDV10", "-"), firmware == "106" ? "77" : simEdv(23, 10));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &st), 0);
        // Only the permission bits are compared, not the file type bits of st_mode.
        QCOMPARE(st.st_mode & 0777, 0640u);
        // Neither read left a working copy or folder behind.
        QCOMPARE(cli.leftovers(), QStringList({"fresh.ini", "own.ini", "velmora-cli"}));
    }

    // A read over a file that was edited since replaces the edits; it says
    // how many values it changed, as diff counts them.
    void readOverEditsSaysHowManyValuesChanged_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QStringList>("edits");  // SECTION/Key=value, written as the window would
        QTest::addColumn<QByteArray>("deleted"); // a line taken out of the file
        QTest::addColumn<QString>("note");
        // The note's %1 is filled with the file's path. A count of one is written "1 value", any
        // other count "N values".
        QTest::newRow("no edit") << "311" << QStringList() << QByteArray() << "no value of %1 changed";
        QTest::newRow("three values") << "311" << QStringList{"QVR3/EDV1=08", "PRODUKT2/Name=Pils", "PRINTER/Head=Brauerei Nord"}
                                      << QByteArray() << "3 values of %1 changed";
        // Deleting a key counts as one changed value, since the read puts it back.
        QTest::newRow("a key deleted") << "311" << QStringList() << QByteArray("Name=Sim 5\r\n") << "1 value of %1 changed";
        // The read leaves the records the firmware lacks alone.
        QTest::newRow("beyond the firmware") << "106" << QStringList{"QVR20/EDV1=08", "QVR3/EDV1=08"} << QByteArray()
                                             << "1 value of %1 changed";
    }
    void readOverEditsSaysHowManyValuesChanged()
    {
        QFETCH(QString, firmware);
        QFETCH(QStringList, edits);
        QFETCH(QByteArray, deleted);
        QFETCH(QString, note);
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", firmware}));
        const QString file = cli.path("site.ini");
        Result r = cli.run({"read", "COM7", file});
        QCOMPARE(r.status, 0);
        // The first read created the file, so it has no note.
        QVERIFY2(!r.out.contains("note:"), qPrintable(r.out)); // there was no file to change
        // "QVR3/EDV1=08" splits into section QVR3, key EDV1 and value 08.
        for (const QString &edit : edits)
            WriteIniValue(file, edit.section(u'/', 0, 0), edit.section(u'/', 1).section(u'=', 0, 0),
                          edit.section(u'=', 1));
        if (!deleted.isEmpty()) {
            QByteArray content = bytesOf(file);
            // The deleted line must occur exactly once, so that exactly one key goes.
            QCOMPARE(content.count(deleted), 1);
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content.replace(deleted, QByteArray()));
        }
        const QString edited = cli.path("edited.ini");
        // The edited file is kept to compare with what the second read makes of it.
        QVERIFY(QFile::copy(file, edited));

        r = cli.run({"read", "COM7", file});
        QCOMPARE(r.status, 0);
        // The first line reports the read; the second is the note.
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1], "note: " + note.arg(file));
        // The count is diff's.
        const Result diff = cli.run({"diff", edited, file});
        // The count is read from the note's first word, "3 values ..." giving 3 and "no value ..."
        // giving 0.
        const int changed = note.startsWith("no ") ? 0 : note.section(u' ', 0, 0).toInt();
        // diff prints one line per changed value and ends with status 1 when anything differs, so
        // both are checked against the note's count.
        QCOMPARE(diff.out.count(u'\n'), changed);
        QCOMPARE(diff.status, changed ? 1 : 0);
        // --quiet prints neither the report nor the note.
        QCOMPARE(cli.run({"read", "COM7", file, "--quiet"}).out, QString());
    }

    // ports: a header, then the ports in the window's order (aliases among
    // the others, by name as text), a pseudo-terminal called so.
    void portsListsAsTheWindowDoes()
    {
        Cli cli;
        // The simulator is registered as COM20 so that a second alias can sort around it.
        QVERIFY(cli.startSim({"--firmware", "311"}, "COM20"));
        // A second, lower-case alias for the same device. The listing names it COM3, as the
        // expected lines below show.
        QVERIFY(QFile::link(cli.device, cli.path("ports/com3")));
        const Result r = cli.run({"ports"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        QStringList lines = r.out.split(u'\n');
        // The output ends with a newline, so splitting leaves one empty string at the end.
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.takeFirst(), QStringLiteral("PORT\tDEVICE\tBY-ID\tUSB VENDOR\tUSB PRODUCT\tUSB SERIAL\tKIND"));
        // Besides the aliases, the machine's own ports.
        QStringList names;
        for (const QString &line : lines) {
            // Every row has seven columns, six tabs between them, whatever the port.
            QCOMPARE(line.count(u'\t'), 6);
            names << line.section(u'\t', 0, 0);
        }
        QStringList sorted = names;
        // Sorted as text without regard to case, so the check holds for the machine's own ports as
        // well.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(names, sorted);
        // As text, "COM20" sorts before "COM3", since '2' comes before '3'.
        QVERIFY2(names.indexOf("COM20") < names.indexOf("COM3"), qPrintable(r.out));
        // A pseudo-terminal has no by-id link and no USB description.
        for (const QString &name : QStringList{"COM20", "COM3"})
            QVERIFY2(lines.contains(name + "\t" + cli.device + "\t-\t-\t-\t-\tpseudo-terminal"), qPrintable(r.out));
    }

    void writeWithBackupThenTheGatewayHoldsTheFile_data() { firmwares_data(); }
    void writeWithBackupThenTheGatewayHoldsTheFile()
    {
        QFETCH(QString, firmware);
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", firmware}));
        const QString file = cli.path("new.ini");
        // newState with [SOURCE] for this firmware, so the write sends the file without comparing
        // it first.
        writeState(file, newState, firmware);
        const QByteArray sent = bytesOf(file);
        const QString backup = cli.path("backup.ini");

        // --backup reads the gateway into the backup before anything is written.
        Result r = cli.run({"write", "COM7", file, "--backup", backup});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        // The backup holds the gateway's state from before the write.
        QCOMPARE(mismatches(backup, layoutOf(firmware), simState), QStringList());
        QCOMPARE(bytesOf(file), sent); // the source stays as it was

        // A fresh read shows that the gateway now holds the file's values.
        r = cli.run({"read", "COM7", cli.path("after.ini")});
        QCOMPARE(r.status, 0);
        QCOMPARE(mismatches(cli.path("after.ini"), layoutOf(firmware), newState), QStringList());

        // The backup brings the gateway back.
        r = cli.run({"write", "COM7", backup, "--no-verify"});
        // The backup is a complete read of this gateway, so it is written without the comparison
        // that would refuse it.
        QCOMPARE(r.status, 0);
        r = cli.run({"read", "COM7", cli.path("restored.ini")});
        QCOMPARE(mismatches(cli.path("restored.ini"), layoutOf(firmware), simState), QStringList());
    }

    // A gateway that ignores the writes and echoes its old records: the run
    // sends every record, lists what was not taken and ends with status 1,
    // also without the read-back.
    void writeListsWhatTheGatewayDidNotTake_data()
    {
        QTest::addColumn<bool>("verify");
        QTest::newRow("with read-back") << true;
        QTest::newRow("--no-verify") << false;
    }
    void writeListsWhatTheGatewayDidNotTake()
    {
        QFETCH(bool, verify);
        Cli cli;
        // Product 3 is the 29th request: after the poll, the version and 24 addresses.
        QVERIFY(cli.startSim({"--firmware", "311", "--fault", "ignore-writes", "--fault-after", "28",
                              "--fault-count", "1", "--verbose"}));
        const QString file = cli.path("site.ini");
        // The file equals the gateway's state, except for product 3's name set below, so that name
        // is the only value the faulty gateway can fail to take.
        writeState(file, simState);
        WriteIniValue(file, "PRODUKT3", "Name", "Weizen");
        const QByteArray before = bytesOf(file);
        QStringList arguments{"write", "COM7", file};
        if (!verify)
            arguments << "--no-verify";
        const Result r = cli.run(arguments);
        // Status 1: the run ended, but something was not taken.
        QCOMPARE(r.status, 1);
        // Only the not-taken list carries brackets, and it has exactly the one line for product 3.
        QCOMPARE(r.out.split('\n').filter("[").join('\n'),
                 QStringLiteral("[PRODUKT3] Name: sent \"Weizen\", gateway has \"Sim 3\""));
        QVERIFY2(r.err.contains("COM7"), qPrintable(r.err));
        // The printer record, made from simState's values, still reached the simulator after the
        // ignored write. The run went on past that record and sent the rest.
        QVERIFY(cli.simulatorSaw("C1D02Simulierte Kopfzeile" + QByteArray(20, ' ')));
        // The command never changes the file it writes from.
        QCOMPARE(bytesOf(file), before);
    }

    // A value that does not fit its field, or a file with no gateway
    // settings: status 2 before the port is opened, not one byte sent.
    void writeWithABadValueSendsNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // DefaultIniContent gives each row a known text, and each row then changes one value in
        // it.
        QByteArray clean = DefaultIniContent();
        // Replaces every occurrence of `from`. The rows anchor it on a section header or a unique
        // value so that only one key changes.
        const auto with = [&clean](const QByteArray &from, const QByteArray &to) {
            QByteArray c = clean;
            c.replace(from, to);
            return c;
        };
        QTest::newRow("quality too long") << with("[QVR0]\r\nQualitaet1=01", "[QVR0]\r\nQualitaet1=123")
                                          << "[QVR0] Qualitaet1: \"123\" is not two characters";
        QTest::newRow("EDV number too short") << with("EDV4=04\r\nEDV5", "EDV4=4\r\nEDV5")
                                              << "[QVR0] EDV4: \"4\" is not two characters";
        QTest::newRow("name of 15 characters") << with("Name=Produkt  3", "Name=Weizenbier hell")
                                               << "[PRODUKT3] Name: \"Weizenbier hell\" is longer than 10 characters";
        QTest::newRow("baud index 12") << with("BaudrateRS232=3", "BaudrateRS232=12")
                                       << "[INTERFACE] BaudrateRS232: \"12\" is not a digit from 0 to 5";
        QTest::newRow("frame character") << with("Head=Deutsche Brantel", "Head=Tor <3>")
                                         << "[PRINTER] Head: \"Tor <3>\" holds \"<\", which no request can carry";
        // The name is given in UTF-8 bytes, and one of its characters has no Windows-1252 byte.
        QTest::newRow("no windows-1252 form") << with("Name=Produkt  4", "Name=\xC5\x81\xC3\xB3" "d\xC5\xBA")
                                              << "[PRODUKT4] Name: \"Łódź\" holds \"Ł\", which has no Windows-1252 form";
        // An empty file and a file of unrelated text both hold nothing to send, and the message
        // names the file through %1.
        QTest::newRow("empty file") << QByteArray("") << "%1 holds no settings of the Velmora; nothing was sent.";
        QTest::newRow("unrelated text") << QByteArray("root:x:0:0:root:/root:/bin/bash\n")
                                        << "%1 holds no settings of the Velmora; nothing was sent.";
    }
    void writeWithABadValueSendsNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", "311", "--verbose"}));
        const QString file = cli.path("bad.ini");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const Result r = cli.run({"write", "COM7", file});
        // Status 2: the command refused to run at all.
        QCOMPARE(r.status, 2);
        // The message is checked for the file's path only where it has a %1.
        QVERIFY2(r.err.contains(message.contains("%1") ? message.arg(file) : message), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QCOMPARE(cli.simLog(), QByteArray()); // the port was never opened
    }

    // A file read from other firmware is compared with the gateway first and
    // written only with --force; the records it lacks keep the gateway's
    // values, never defaults.
    void writeToOtherFirmwareNeedsForce_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("message");
        // A 3.11 gateway: the trimmed 1.06 file would change values there, so the write is refused
        // with the counts and the hints.
        QTest::newRow("read from 1.06, gateway 3.11") << "311"
            << "COM7 (%1): nothing written: Writing changes 191 values in 16 of 46 records of the Velmora.\n"
               "velmora-cli: --force writes it all the same; --dry-run lists the changes\n";
        // An empty message means the write to the same firmware goes through.
        QTest::newRow("read from 1.06, gateway 1.06") << "106" << "";
    }
    void writeToOtherFirmwareNeedsForce()
    {
        QFETCH(QString, firmware);
        QFETCH(QString, message);
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", "106"}));
        const QString file = cli.path("old.ini");
        // A read stamps the firmware and the port, with its device, into [SOURCE].
        QCOMPARE(cli.run({"read", "COM7", file}).status, 0);
        QCOMPARE(ReadIniValue(file, "SOURCE", "Firmware", "-"), QStringLiteral("1.06"));
        QCOMPARE(ReadIniValue(file, "SOURCE", "Port", "-"), QStringLiteral("COM7 (%1)").arg(cli.device));
        // Only the records firmware 1.06 has.
        QByteArray trimmed;
        bool keep = true;
        // Splitting on '\n' alone keeps each line's '\r', so the trimmed file keeps its CRLF ends.
        for (const QByteArray &line : bytesOf(file).split('\n')) {
            // keep changes only at a section header, so every line up to the next header follows
            // the header's fate. QVR16 to QVR39, PRODUKT11 to PRODUKT20 and [INTERFACE] are
            // dropped, and so are empty lines.
            if (line.startsWith('['))
                keep = !QRegularExpression(QStringLiteral("^\\[(QVR(1[6-9]|2\\d|3\\d)|PRODUKT(1[1-9]|20)|INTERFACE)\\]"))
                            .match(QString::fromLatin1(line)).hasMatch();
            if (keep && !line.isEmpty())
                trimmed += line + '\n';
        }
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(trimmed);
        out.close();
        // The simulator is restarted with the firmware of this row under the same alias. The file
        // now comes from another firmware than the gateway's.
        cli.sim.terminate();
        cli.sim.waitForFinished();
        QVERIFY(cli.startSim({"--firmware", firmware, "--verbose"}));

        Result r = cli.run({"write", "COM7", file, "--no-verify"});
        if (message.isEmpty()) {
            QCOMPARE(r.status, 0);
            return;
        }
        // Refused with status 2. The changes go to standard output, the refusal to standard error.
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, "velmora-cli: " + message.arg(cli.device));
        const QStringList lines = r.out.split('\n');
        QVERIFY2(lines.contains("note: The configuration was read from firmware 1.06; the Velmora has firmware 3.11."),
                 qPrintable(r.out));
        // Records the file lacks are listed as keeping the gateway's values, with the number of
        // values each holds.
        QVERIFY(lines.contains("keeps the gateway's value: [QVR16]: is missing (20 values)"));
        QVERIFY(lines.contains("keeps the gateway's value: [INTERFACE]: is missing (4 values)"));
        // Points 5 to 10 of the file hold the defaults of the file it was read into.
        QVERIFY(lines.contains(QStringLiteral("[QVR0] Qualitaet5: Velmora \"%1\", file \"05\"").arg(simQuality(0, 5))));
        // The refusal comes before any write request reaches the simulator.
        QVERIFY(!cli.simLog().contains("<- C1"));
        r = cli.run({"write", "COM7", file, "--no-verify", "--force"});
        QCOMPARE(r.status, 0);
        // With --force the write goes through. The interface request carries the simulator's own
        // digits 4125, because the file has no [INTERFACE] and missing records keep the gateway's
        // values.
        QVERIFY(cli.simulatorSaw("C1I4125"));
        QVERIFY(!cli.simLog().contains("<- C1I3333"));
        // QVR23 was also trimmed away, so its request carries the gateway's own quality,
        // simQuality(23, 1) = (161 + 0) % 99 + 1 = 63.
        QVERIFY(cli.simLog().contains("<- C1ZN" + simQuality(23, 1).toLatin1()));
    }

    // What goes to the gateway is what the technician meant: a file that is
    // a complete read of this gateway is written as it stands; any other is
    // compared first and refused when it would change something; a missing
    // key keeps the gateway's value; a value that does not fit sends nothing.
    // Each file through check, write --dry-run and write.
    void writeSendsOnlyWhatTheFileMeans_data()
    {
        // Edits of a complete 3.11 read of the simulator: each `from`, looked
        // for behind its section's header, becomes `to`.
        QTest::addColumn<QByteArrayList>("edits"); // section, from, to; ...
        // The status each of check, write --dry-run and write must end with for the row's file.
        QTest::addColumn<int>("check");
        QTest::addColumn<int>("dryRun");
        QTest::addColumn<int>("write");
        QTest::addColumn<QByteArray>("request"); // a write request the simulator gets; empty: no write at all
        const QByteArray name3 = "Name=Sim 3\r\n";
        const QByteArrayList weizen{"[PRODUKT3]", name3, "Name=Weizen\r\n"};
        // Takes out the [SOURCE] header with its firmware and completeness, so the file no longer
        // vouches for a complete read.
        const QByteArrayList noSource{"[SOURCE]", "[SOURCE]\r\nFirmware=3.11\r\nComplete=yes\r\n", ""};
        // A complete read with one change. check finds nothing, the dry run lists the change
        // (status 1), and the write sends product 3's request with the new name.
        QTest::newRow("complete read, one change") << weizen << 0 << 1 << 0 << QByteArray("C1P0343    Weizen");
        // QVR8's EDV1 is removed. check reports it (status 1), yet the write still sends the
        // address, with the gateway's own simEdv(8, 1) = (40 + 0 + 40) % 99 + 1 = 81 in the
        // missing key's place.
        QTest::newRow("a key missing") << QByteArrayList{"[QVR8]", "EDV1=" + simEdv(8, 1).toLatin1() + "\r\n", ""}
                                       << 1 << 0 << 0
                                       << QByteArray("C1Z8" + (simQuality(8, 1) + simQuality(8, 2) + simQuality(8, 3)
                                                               + simQuality(8, 4) + simEdv(8, 1)).toLatin1());
        // Without [SOURCE] the change can be listed, but the write refuses it with status 2 and
        // sends nothing.
        QTest::newRow("no source") << noSource + weizen << 0 << 1 << 2 << QByteArray();
        // A read marked as cut short changes no value. The write then goes through and sends,
        // among the rest, the unchanged interface request.
        QTest::newRow("read cut short, no change") << QByteArrayList{"[SOURCE]", "Complete=yes", "Complete=no"}
                                                   << 0 << 0 << 0 << QByteArray("C1I4125");
        // A [SOURCE] naming 3.10 on a 3.11 gateway is another firmware, so the change is refused
        // as in the no-source row.
        QTest::newRow("other firmware") << QByteArrayList{"[SOURCE]", "Firmware=3.11", "Firmware=3.10"} + weizen
                                        << 0 << 1 << 2 << QByteArray();
        // The name is changed to UTF-8 bytes, and a lone 0xE4 byte with a blank is put in front of
        // the header's text.
        QTest::newRow("name typed as UTF-8")
            << QByteArrayList{"[PRODUKT3]", name3, "Name=Super \xC3\x96l\r\n", "[PRINTER]", "Head=", "Head=\xE4 "}
            << 0 << 1 << 2 << QByteArray();
        // A lone CR inside a value makes check fail, and both the dry run and the write refuse it
        // with status 2.
        QTest::newRow("lone CR") << QByteArrayList{"[PRODUKT3]", name3, "Name=a\rb\r\n"} << 1 << 2 << 2 << QByteArray();
        // The explicit length of 10 keeps the NUL byte inside the value rather than ending the
        // literal there.
        QTest::newRow("NUL") << QByteArrayList{"[PRODUKT3]", name3, QByteArray("Name=a\0b\r\n", 10)} << 1 << 2 << 2
                             << QByteArray();
        // "03" is taken as the digit 3. The third interface digit becomes 3 in the request,
        // against the simulator's 2.
        QTest::newRow("interface 03") << QByteArrayList{"[INTERFACE]", "BaudrateRS485=2", "BaudrateRS485=03"}
                                      << 0 << 1 << 0 << QByteArray("C1I4135");
        // The quotes keep a name's leading and trailing blanks, and the request carries them.
        QTest::newRow("quoted blanks") << QByteArrayList{"[PRODUKT3]", name3, "Name=\"  Super  \"\r\n"}
                                       << 0 << 1 << 0 << QByteArray("C1P0343   Super  ");
    }
    void writeSendsOnlyWhatTheFileMeans()
    {
        QFETCH(QByteArrayList, edits);
        QFETCH(int, check);
        QFETCH(int, dryRun);
        QFETCH(int, write);
        QFETCH(QByteArray, request);
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", "311", "--verbose"}));
        const QString file = cli.path("site.ini");
        writeState(file, simState);
        QByteArray content = bytesOf(file);
        // Edits come in triples of section header, `from` and `to`. Each `from` is looked for from
        // its header onward, and the QVERIFY names any `from` that was not found.
        for (qsizetype i = 0; i + 2 < edits.size(); i += 3) {
            const qsizetype at = content.indexOf(edits.at(i + 1), content.indexOf(edits.at(i)));
            QVERIFY2(at >= 0, edits.at(i + 1).constData());
            content.replace(at, edits.at(i + 1).size(), edits.at(i + 2));
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();

        // check reads only the file and needs no port.
        Result r = cli.run({"check", file});
        QVERIFY2(r.status == check, qPrintable(r.out + r.err));
        r = cli.run({"write", "COM7", file, "--dry-run"});
        QVERIFY2(r.status == dryRun, qPrintable(r.out + r.err));
        // A dry run sends no write request.
        QVERIFY(!cli.simLog().contains("<- C1"));
        r = cli.run({"write", "COM7", file});
        QVERIFY2(r.status == write, qPrintable(r.out + r.err));
        const QByteArray log = cli.simLog();
        if (request.isEmpty())
            QVERIFY2(!log.contains("<- C1"), log.constData());
        else
            QVERIFY2(log.contains("<- " + request), log.constData());
        // None of the three commands changed the file.
        QCOMPARE(bytesOf(file), content);
    }

    // A reply that names another record is no answer, and a reply sent twice
    // makes no record skipped.
    void repliesOfOtherRecords_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        // A reply that names another record counts as no reply, so the run times out and fails.
        QTest::newRow("another address's record") << "other-record" << 2;
        // Each reply comes twice. The second copy must not be taken for the next record's reply,
        // so the read completes.
        QTest::newRow("each reply twice") << "duplicate" << 0;
    }
    void repliesOfOtherRecords()
    {
        QFETCH(QString, fault);
        QFETCH(int, status);
        Cli cli;
        // The fault begins after the first five replies.
        QVERIFY(cli.startSim({"--firmware", "311", "--fault", fault, "--fault-after", "5"}));
        const QString file = cli.path("read.ini");
        // The reply the run waits for never comes: waited for 1 s, not 3.
        const Result r = cli.run({"read", "COM7", file, "--reply-timeout", "1"});
        QCOMPARE(r.status, status);
        if (status == 0) {
            QCOMPARE(mismatches(file, layoutOf("311"), simState), QStringList());
        } else {
            QVERIFY2(r.err.contains("No reply from the Velmora"), qPrintable(r.err));
            // A read that failed creates no file.
            QVERIFY(!QFile::exists(file));
        }
    }

    // A gateway whose records do not fit the firmware it names: the read
    // stops at the first of them, names it, and leaves FILE as it was.
    void readOfRecordsThatDoNotFitChangesNothing()
    {
        Cli cli;
        // Address 3 is the sixth reply: after the poll, the version and addresses 0 to 2.
        QVERIFY(cli.startSim({"--firmware", "311", "--fault", "short-records", "--fault-after", "5"}));
        const QString file = cli.path("site.ini");
        // The file holds newState, so any change a stopped read made to it would show.
        writeState(file, newState);
        const QByteArray before = bytesOf(file);
        const Result r = cli.run({"read", "COM7", file});
        QCOMPARE(r.status, 2);
        // The error names the port and the first record whose reply does not fit.
        QVERIFY2(r.err.startsWith("velmora-cli: COM7")
                     && r.err.contains(QStringLiteral("The Velmora's reply for QVR3 does not fit its firmware \u2013 "
                                                      "transfer stopped")),
                 qPrintable(r.err));
        QCOMPARE(bytesOf(file), before);
        // The stopped read left no working copy.
        QCOMPARE(cli.leftovers(), QStringList({"site.ini", "velmora-cli"}));
    }

    // check: one line per value that does not fit, and with --firmware the
    // records that firmware would ignore or miss.
    void checkNamesEveryProblem_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // standard error for status 2
        const QByteArray clean = DefaultIniContent();
        QByteArray broken = clean;
        // Qualitaet1 of QVR0 becomes three characters, an error. Modell becomes 7, which only
        // warns.
        broken.replace("[QVR0]\r\nQualitaet1=01", "[QVR0]\r\nQualitaet1=123");
        broken.replace("Modell=00", "Modell=7");
        // The unchanged default contents give nothing to report. The file names no firmware and no
        // --firmware is given, so there are no notes either.
        QTest::newRow("clean") << clean << QStringList() << 0 << "";
        QTest::newRow("broken") << broken << QStringList() << 1
                                << "[QVR0] Qualitaet1: \"123\" is not two characters\n"
                                   "warning: [PRINTER] Modell: \"7\" is outside the values offered (0 to 3); it is sent as it is\n";
        // Refused as write refuses it: standard error, status 2.
        QTest::newRow("empty") << QByteArray() << QStringList() << 2
                               << "velmora-cli: %1 holds no settings of the Velmora; nothing to check\n";
        // A file whose only section is one no gateway record has counts as holding no settings,
        // even when --firmware is given.
        QTest::newRow("unrelated text") << QByteArray("[Site]\r\nContact=Meier\r\n") << QStringList{"--firmware", "3.11"} << 2
                                        << "velmora-cli: %1 holds no settings of the Velmora; nothing to check\n";
        // The expected lines for 1.06: every address from 0 to 15 lacks 8 values and every product
        // from 1 to 10 lacks 2. With Head that makes 16 * 8 + 10 * 2 + 1 = 149 missing values, the
        // count the note gives.
        QString missing106;
        for (int a = 0; a < 16; ++a)
            missing106 += QStringLiteral("[QVR%1]: is missing (8 values)\n").arg(a);
        for (int n = 1; n <= 10; ++n)
            missing106 += QStringLiteral("[PRODUKT%1]: is missing (2 values)\n").arg(n);
        QTest::newRow("for firmware 1.06") << QByteArray("[PRINTER]\r\nModell=1\r\n[INTERFACE]\r\nBaudrateRS232=1\r\n")
                                           << QStringList{"--firmware", "1.06"} << 1
                                           << missing106 + "[PRINTER] Head: is missing\n"
                                              "note: The configuration names no firmware it was read from.\n"
                                              "note: It lacks 149 values; the Velmora keeps its own for them.\n"
                                              "note: Not written, as the firmware lacks them: INTERFACE\n"
                                              "write would compare %1 with a gateway of firmware 1.06 first\n";
        // The verdict write would give: written as it stands only for the
        // firmware the file was completely read from, in either form.
        const QByteArray read311 = clean + "[SOURCE]\r\nFirmware=3.11\r\nComplete=yes\r\nRecords=46\r\n";
        QTest::newRow("read from 3.11, for 311") << read311 << QStringList{"--firmware", "311"} << 0 << "";
        // A file naming "311" passes for "3.11", so both spellings name the same firmware.
        QTest::newRow("read from 311, for 3.11") << QByteArray(clean + "[SOURCE]\r\nFirmware=311\r\nComplete=yes\r\nRecords=46\r\n")
                                                 << QStringList{"--firmware", "3.11"} << 0 << "";
        // A complete 3.11 read checked for 3.10 is another firmware, so write would compare it
        // first, and 3.10 lacks [INTERFACE].
        QTest::newRow("read from 3.11, for 3.10") << read311 << QStringList{"--firmware", "3.10"} << 1
            << "note: The configuration was read from firmware 3.11; the Velmora has firmware 3.10.\n"
               "note: Not written, as the firmware lacks them: INTERFACE\n"
               "write would compare %1 with a gateway of firmware 3.10 first\n";
        QByteArray cut = clean + "[SOURCE]\r\nFirmware=3.11\r\nComplete=no\r\nRecords=45\r\n";
        // Complete=no marks a read that was cut short, whatever its record count.
        QTest::newRow("read cut short") << cut << QStringList{"--firmware", "3.11"} << 1
            << "note: The read that made it was cut short (45 records stored).\n"
               "write would compare %1 with a gateway of firmware 3.11 first\n";
        // A [SOURCE] whose count is not the firmware's vouches for nothing:
        // a read of another firmware with its name edited, or no count.
        QTest::newRow("count of another firmware")
            << QByteArray(clean + "[SOURCE]\r\nFirmware=3.11\r\nComplete=yes\r\nRecords=37\r\n")
            << QStringList{"--firmware", "3.11"} << 1
            << "note: It names 37 records read; firmware 3.11 has 46.\n"
               "write would compare %1 with a gateway of firmware 3.11 first\n";
        // Without Records, a [SOURCE] says nothing about how much was read.
        QTest::newRow("no count") << QByteArray(clean + "[SOURCE]\r\nFirmware=3.11\r\nComplete=yes\r\n")
                                  << QStringList{"--firmware", "3.11"} << 1
                                  << "note: It does not say how many records were read.\n"
                                     "write would compare %1 with a gateway of firmware 3.11 first\n";
        QByteArray lacksEdv1 = read311;
        lacksEdv1.replace("[QVR8]\r\nQualitaet1=01\r\n", "[QVR8]\r\n");
        lacksEdv1.replace("[QVR8]\r\n", "[QVR8]\r\nQualitaet1=01\r\n");
        // The run of EDV keys that ends right before [QVR9] is QVR8's, so dropping its first key
        // leaves QVR8 without EDV1.
        lacksEdv1.replace("EDV1=01\r\nEDV2=02\r\nEDV3=03\r\nEDV4=04\r\nEDV5=05\r\nEDV6=06\r\nEDV7=07\r\nEDV8=08\r\nEDV9=09\r\nEDV10=10\r\n[QVR9]",
                          "EDV2=02\r\nEDV3=03\r\nEDV4=04\r\nEDV5=05\r\nEDV6=06\r\nEDV7=07\r\nEDV8=08\r\nEDV9=09\r\nEDV10=10\r\n[QVR9]");
        // The file names 3.11 in its [SOURCE], so check knows the firmware without --firmware and
        // reports the missing key with status 1.
        QTest::newRow("a key missing, firmware named by the file") << lacksEdv1 << QStringList() << 1
            << "[QVR8] EDV1: is missing\n";
        // Warnings leave the status alone; unprintable characters show escaped.
        QByteArray doubtful = clean;
        // "A1" is two characters but not two digits, so it draws a warning and not an error.
        doubtful.replace("[QVR2]\r\nQualitaet1=01", "[QVR2]\r\nQualitaet1=A1");
        // UTF-8 bytes in a file read as Windows-1252. The warning shows both readings.
        doubtful.replace("Name=Produkt  5", "Name=Caf\xC3\xA9 \xC3\x96l");
        // A lone 0xE9 byte is a plain Windows-1252 character here, and the expected output has no
        // line for product 6.
        doubtful.replace("Name=Produkt  6", "Name=Bier\xE9");
        QTest::newRow("warnings") << doubtful << QStringList() << 0
            << "warning: [QVR2] Qualitaet1: \"A1\" is not two digits (00 to 99)\n"
               "warning: [PRODUKT5] Name: \"CafÃ© Ã–l\" looks typed as UTF-8 (\"Café Öl\") in a Windows-1252 file\n";
        // Control characters inside a value are named, never cut.
        QByteArray controls = clean;
        controls.replace("Name=Produkt  7", "Name=a\rb");
        // An ESC and then the UTF-8 bytes of U+0085. Both show escaped in the quoted value, and
        // the line names the first control character.
        controls.replace("Head=Deutsche Brantel", "Head=Tor\x1b" "3\xc2\x85");
        QTest::newRow("control characters") << controls << QStringList() << 1
            << "[PRINTER] Head: \"Tor\\x1b3\\x85\" holds the control character \"\\x1b\"\n"
               "[PRODUKT7] Name: \"a\\rb\" holds the control character \"\\r\"\n";
    }
    void checkNamesEveryProblem()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        Cli cli;
        const QString file = cli.path("site.ini");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const Result r = cli.run(QStringList{"check", file} + arguments);
        // Status 2 puts its message on standard error, and any other status prints to standard
        // output. The other stream must stay empty.
        QCOMPARE(status == 2 ? r.err : r.out, out.contains("%1") ? out.arg(file) : out);
        QCOMPARE(status == 2 ? r.out : r.err, QString());
        QCOMPARE(r.status, status);
        // A file that does not exist is refused with status 2.
        QCOMPARE(cli.run({"check", cli.path("none.ini")}).status, 2);
    }

    void diffComparesWhatTheGatewayWouldGet_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("lines");
        QTest::newRow("same") << QByteArray("[QVR3]\nEDV2=12\n") << QByteArray("[QVR3]\nEDV2=12\n") << 0 << "";
        // Case, blanks around "=", quotes, surrounding blanks and line ends do not count as
        // differences.
        QTest::newRow("case, blanks and quotes as read")
            << QByteArray("[qvr3]\nedv2 =  \"12\" \n[produkt4]\nname=   Weizen\n")
            << QByteArray("[QVR3]\r\nEDV2=12\r\n[PRODUKT4]\r\nName=Weizen\r\n") << 0 << "";
        // Every key in the second file is new. The lines come in QVR, INTERFACE, PRINTER order,
        // whatever order the files have.
        QTest::newRow("a missing key differs from every value")
            << QByteArray("") << QByteArray("[QVR3]\nEDV2=03\n[PRINTER]\nModell=0\n[INTERFACE]\nBaudrateRS232=3\n")
            << 1
            << "[QVR3] EDV2: (missing) -> \"03\"\n"
               "[INTERFACE] BaudrateRS232: (missing) -> \"3\"\n"
               "[PRINTER] Modell: (missing) -> \"0\"\n";
        // A value that would be refused on a write is still compared as text.
        QTest::newRow("a value that does not fit differs")
            << QByteArray("[INTERFACE]\nBaudrateRS232=3\n") << QByteArray("[INTERFACE]\nBaudrateRS232=x\n") << 1
            << "[INTERFACE] BaudrateRS232: \"3\" -> \"x\"\n";
        // Values the gateway would hold alike compare equal: "03" and "3", "1" and "01", a name
        // with two or three leading blanks, a header with or without a trailing blank.
        QTest::newRow("values as the gateway holds them")
            << QByteArray("[INTERFACE]\nBaudrateRS232=03\n[PRODUKT4]\nName=\"  Super  \"\n[PRINTER]\nModell=1\nHead=\"  Tor 3 \"\n")
            << QByteArray("[INTERFACE]\nBaudrateRS232=3\n[PRODUKT4]\nName=\"   Super  \"\n[PRINTER]\nModell=01\nHead=\"  Tor 3\"\n")
            << 0 << "";
        // A header's own blanks go on the wire: a centred header differs
        // from the same words left-aligned.
        QTest::newRow("a header's own blanks")
            << QByteArray("[PRINTER]\nHead=\"  Tor 3\"\n") << QByteArray("[PRINTER]\nHead=Tor 3\n") << 1
            << "[PRINTER] Head: \"  Tor 3\" -> \"Tor 3\"\n";
        // UTF-16 text is read as the window reads it.
        const QString weizen = QStringLiteral("[PRODUKT4]\r\nName=Weizenbräu\r\n");
        // A UTF-16 little-endian byte order mark, then each character's low byte before its high
        // byte.
        QByteArray utf16le("\xFF\xFE");
        for (const QChar c : weizen)
            utf16le += QByteArray(1, char(c.unicode() & 0xFF)) + char(c.unicode() >> 8);
        // The same text in UTF-8 and in UTF-16 gives no difference.
        QTest::newRow("UTF-16 as UTF-8") << weizen.toUtf8() << utf16le << 0 << "";
        QTest::newRow("UTF-16 differs") << QByteArray("[PRODUKT4]\nName=Pils\n") << utf16le << 1
                                        << "[PRODUKT4] Name: \"Pils\" -> \"Weizenbräu\"\n";
        // Sections and keys no gateway record has, QVR30 among them, are not compared. Comments
        // are not compared either.
        QTest::newRow("keys no record has")
            << QByteArray("; one\n[Site]\nA=1\n[QVR30]\nEDV1=1\n") << QByteArray("[Site]\nA=2\n") << 0 << "";
        QTest::newRow("values differ")
            << QByteArray("[QVR3]\nQualitaet2=77\n[QVR23]\nEDV10=01\n[PRODUKT20]\nName=Weizen\n")
            << QByteArray("[QVR23]\nEDV10=02\n[PRODUKT20]\nName=Pils\n[PRINTER]\nHead=Tor 3\n[INTERFACE]\nBaudrateRS485=5\n")
            << 1
            << "[QVR3] Qualitaet2: \"77\" -> (missing)\n"
               "[QVR23] EDV10: \"01\" -> \"02\"\n"
               "[PRODUKT20] Name: \"Weizen\" -> \"Pils\"\n"
               "[INTERFACE] BaudrateRS485: (missing) -> \"5\"\n"
               "[PRINTER] Head: (missing) -> \"Tor 3\"\n";
    }
    void diffComparesWhatTheGatewayWouldGet()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(int, status);
        QFETCH(QString, lines);
        Cli cli;
        // Each pair names a file of the test's folder and the bytes it gets.
        for (const auto &[name, content] : {std::pair{"a.ini", first}, std::pair{"b.ini", second}}) {
            QFile f(cli.path(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const Result r = cli.run({"diff", cli.path("a.ini"), cli.path("b.ini")});
        // The exact lines and nothing on standard error. A difference alone does not count as an
        // error.
        QCOMPARE(r.out, lines);
        QCOMPARE(r.status, status);
        QCOMPARE(r.err, QString());
    }

    // A gateway or port that fails, at connect or in the middle of a run:
    // status 2, one line naming the port, and FILE (and BACKUP) as before.
    void gatewayFailuresLeaveTheFilesAsTheyWere_data()
    {
        QTest::addColumn<QStringList>("simArguments");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        // A gateway that never answers fails within the --timeout of 1.5 s given below.
        QTest::newRow("silent gateway") << QStringList{"--fault", "silence"} << "read"
                                        << "COM7 (%1): no answer from the gateway within 1.5 s";
        QTest::newRow("no version reply")
            << QStringList{"--fault", "silence", "--fault-after", "1"} << "read"
            << "COM7 (%1): the gateway answered but sent no version within 1.5 s";
        // One record's reply is missing, so the read stops at it after the --reply-timeout of 1 s.
        QTest::newRow("one record missing")
            << QStringList{"--fault", "silence", "--fault-after", "12", "--fault-count", "1"} << "read"
            << "COM7 (%1): No reply from the Velmora \u2013 transfer stopped (at Device: A)";
        // The bad checksum falls within the backup's read, so nothing is written.
        QTest::newRow("bad record in the backup")
            << QStringList{"--fault", "bad-checksum", "--fault-after", "30", "--fault-count", "1"} << "write"
            << "COM7 (%1): backup failed, nothing written: No reply from the Velmora \u2013 transfer stopped (at Product data: 5)";
        // The same fault, but without --backup the thirty replies carry the run into the write
        // itself.
        QTest::newRow("bad record while writing")
            << QStringList{"--fault", "bad-checksum", "--fault-after", "30", "--fault-count", "1"} << "write-only"
            << "COM7 (%1): writing stopped, the gateway may hold part of %2: No reply from the Velmora \u2013 "
               "transfer stopped (at Product data: 5)";
    }
    void gatewayFailuresLeaveTheFilesAsTheyWere()
    {
        QFETCH(QStringList, simArguments);
        QFETCH(QString, command);
        QFETCH(QString, message);
        Cli cli;
        QVERIFY(cli.startSim(simArguments + QStringList{"--firmware", "311", "--verbose"}));
        const QString file = cli.path("site.ini");
        writeState(file, newState);
        const QByteArray before = bytesOf(file);
        QFile::copy(file, cli.path("backup.ini"));
        // "write-only" shortens to "write". It differs from the "write" row only in leaving out
        // --backup.
        QStringList arguments{command.left(5), "COM7", file, "--timeout", "1.5", "--reply-timeout", "1"};
        if (command == "write")
            arguments << "--backup" << cli.path("backup.ini");
        const Result r = cli.run(arguments);
        QCOMPARE(r.status, 2);
        // %1 becomes the device and %2 the file, and the message must be the whole of standard
        // error.
        QCOMPARE(r.err, "velmora-cli: " + message.replace("%1", cli.device).replace("%2", file) + "\n");
        QCOMPARE(bytesOf(file), before);
        // backup.ini started as a copy of the file, so the check holds in every row, whether or
        // not it was the backup.
        QCOMPARE(bytesOf(cli.path("backup.ini")), before);
        QCOMPARE(cli.leftovers(), QStringList({"backup.ini", "site.ini", "velmora-cli"}));
        // Nothing was written to the gateway after a failed backup.
        QCOMPARE(cli.simLog().contains("<- C1"), command == "write-only");
    }

    // The port goes away, or the technician presses Ctrl-C, in the middle of
    // a run: it ends at once and FILE stays as it was.
    void runEndsWhenThePortHangsUpOrOnInterrupt_data()
    {
        QTest::addColumn<int>("signal"); // 0: the port hangs up
        QTest::addColumn<int>("status");
        QTest::newRow("hang-up") << 0 << 2;
        // 130 and 143 are 128 plus the signal numbers of SIGINT (2) and SIGTERM (15).
        QTest::newRow("Ctrl-C") << int(SIGINT) << 130;
        QTest::newRow("terminated") << int(SIGTERM) << 143;
    }
    void runEndsWhenThePortHangsUpOrOnInterrupt()
    {
        QFETCH(int, signal);
        QFETCH(int, status);
        const bool hangUp = signal == 0;
        Cli cli;
        // Paced like the wire, so that the run is still under way.
        QVERIFY(cli.startSim({"--firmware", "311", "--pace", "--verbose"}));
        const QString file = cli.path("site.ini");
        writeState(file, newState);
        const QByteArray before = bytesOf(file);
        QProcess *p = cli.start({"read", "COM7", file});
        // The signal or hang-up comes only once the read is under way.
        QVERIFY(cli.simulatorSaw("C0Z5"));
        if (hangUp)
            cli.sim.kill();
        else
            ::kill(pid_t(p->processId()), signal);
        const Result r = Cli::finish(p);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.startsWith(hangUp ? "velmora-cli: COM7 (" + cli.device + "): The connection to the Velmora was lost"
                                         : "velmora-cli: COM7 (" + cli.device + "): interrupted"),
                 qPrintable(r.err));
        // One line only: the reason, with no second message about the file.
        QCOMPARE(r.err.count('\n'), 1);
        QCOMPARE(bytesOf(file), before);
        QCOMPARE(cli.leftovers(), QStringList({"site.ini", "velmora-cli"}));
    }

    // One signal ends a command also where it waits on something no event
    // loop watches: here its standard output, which nobody reads.
    void oneSignalEndsACommandHeldByItsOutput()
    {
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", "311"}));
        const QString fifo = cli.path("out.fifo");
        // A FIFO as standard output, with a read end that nobody reads.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The read end is opened first and without blocking, so the command's open for writing
        // finds a reader and does not wait.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
        // Smaller than the configuration, so that writing it blocks.
        QVERIFY(::fcntl(reader, F_SETPIPE_SZ, 4096) >= 4096);
        // "-" sends the configuration to standard output, which start points at the FIFO.
        QProcess *p = cli.start({"read", "COM7", "-"}, fifo);
        int queued = 0;
        // Polls the bytes waiting in the FIFO until all 4096 are there. The command is then
        // blocked in its write.
        for (QDeadlineTimer deadline(20000); queued < 4096 && !deadline.hasExpired(); QThread::msleep(50))
            QCOMPARE(::ioctl(reader, FIONREAD, &queued), 0);
        QCOMPARE(queued, 4096);
        ::kill(pid_t(p->processId()), SIGTERM);
        // A command that ignored the signal would hit this 20 s limit and fail the status check.
        const Result r = Cli::finish(p, 20000);
        ::close(reader);
        QCOMPARE(r.status, 143);
        // The message names no port, and there is exactly one line.
        QCOMPARE(r.err, QStringLiteral("velmora-cli: interrupted\n"));
        QCOMPARE(cli.leftovers(), QStringList({"velmora-cli"}));
    }

    // A command killed outright leaves its working folder beside the file
    // it was to replace, never in TMPDIR; the next command for that file
    // removes it and the copy a killed replace leaves, and nothing else.
    void killedCommandsLeaveNothingForTheNext_data()
    {
        QTest::addColumn<QStringList>("arguments"); // FILE: site.ini, BACKUP: backup.ini
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("killAt"); // a request the simulator has seen
        // Each row kills the command once the simulator has seen the request named. The target is
        // the file its working folder lies beside.
        QTest::newRow("read") << QStringList{"read", "COM7", "FILE"} << "site.ini" << QByteArray("<- C0Z5\n");
        QTest::newRow("write with backup, while writing")
            << QStringList{"write", "COM7", "FILE", "--backup", "BACKUP"} << "backup.ini" << QByteArray("<- C1Z5");
    }
    void killedCommandsLeaveNothingForTheNext()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, target);
        QFETCH(QByteArray, killAt);
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", "311", "--pace", "--verbose"}));
        writeState(cli.path("site.ini"), newState);
        arguments.replaceInStrings("FILE", cli.path("site.ini")).replaceInStrings("BACKUP", cli.path("backup.ini"));
        // Not a command's: other names, and (for root) another user's folder.
        QStringList others{"." + target + ".velmora-temp-12345", "." + target + ".velmora-temp-1234567"};
        if (::geteuid() == 0)
            others << "." + target + ".velmora-temp-n0b0dy";
        for (const QString &other : others) {
            QVERIFY(QDir().mkdir(cli.path(other)));
            // Each planted folder holds a file, so it is not empty.
            QVERIFY(QFile::copy(cli.path("site.ini"), cli.path(other) + "/read.ini"));
        }
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(cli.path(others.constLast())).constData(), 65534, 65534), 0);

        QProcess *p = cli.start(arguments);
        QVERIFY(cli.simLog(killAt).contains(killAt));
        ::kill(pid_t(p->processId()), SIGKILL);
        Cli::finish(p);
        // A working folder of the command has a 6-character suffix of letters and digits. Once the
        // planted ones are removed, exactly one such folder must be left by the killed run.
        QStringList killed = cli.leftovers().filter(
            QRegularExpression("^\\." + QRegularExpression::escape(target) + "\\.velmora-temp-[A-Za-z0-9]{6}$"));
        killed.removeIf([&](const QString &name) { return others.contains(name); });
        QCOMPARE(killed.size(), 1);
        QVERIFY(QFileInfo(cli.path(killed.first())).isDir());
        // And what a replace killed before its rename leaves.
        QVERIFY(QFile::copy(cli.path("site.ini"), cli.path("." + target + ".velmora-temp-k1LLed")));

        // The same command again must succeed, clearing both the killed run's folder and the
        // k1LLed copy.
        const Result r = cli.run(arguments);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The planted folders stay. backup.ini stays too where it was the target, since the second
        // run wrote it.
        QStringList kept = others + QStringList{"site.ini", "velmora-cli"};
        if (target == "backup.ini")
            kept << target;
        kept.sort();
        QCOMPARE(cli.leftovers(), kept);
    }

    // A command killed while it has the simulator's terminal in exclusive
    // use: the simulator ends that use, so that the next open of the port
    // is not refused as busy.
    void killedCommandLeavesTheTerminalUsable()
    {
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", "311", "--pace", "--verbose"}));
        // 1 while the terminal is in exclusive use (root may still open it
        // then; anyone else is refused as busy), 0 when it is not.
        const auto exclusive = [&] {
            // The open must not block, and must not make the terminal the test's controlling one.
            const int fd = ::open(QFile::encodeName(cli.device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                return errno == EBUSY ? 1 : -1;
            int on = -1;
            // TIOCGEXCL reads the exclusive flag itself, so the probe also works for root, who is
            // let through.
            if (::ioctl(fd, TIOCGEXCL, &on) != 0)
                on = -1;
            ::close(fd);
            return on;
        };
        QProcess *p = cli.start({"read", "COM7", cli.path("site.ini")});
        QVERIFY(cli.simulatorSaw("C0Z5"));
        QCOMPARE(exclusive(), 1);
        // Left alone while its holder lives.
        QTest::qWait(600);
        QCOMPARE(exclusive(), 1);
        ::kill(pid_t(p->processId()), SIGKILL);
        Cli::finish(p);
        // Polls for up to 5 s until the simulator has cleared the flag.
        QTRY_COMPARE_WITH_TIMEOUT(exclusive(), 0, 5000);
        const Result r = cli.run({"read", "COM7", cli.path("site.ini")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The next read succeeds fully, so the port was not refused as busy.
        QCOMPARE(mismatches(cli.path("site.ini"), layoutOf("311"), simState), QStringList());
    }

    // A second command on a file that a running one is about to replace is
    // refused before it opens its port, naming the first; the first
    // finishes, and neither takes the other's working copies for leftovers.
    void secondCommandOnTheSameFileIsRefused_data()
    {
        QTest::addColumn<bool>("atRename");      // the first held at its rename, else in its run
        QTest::addColumn<QStringList>("second"); // FILE: the first's target, OTHER: a configuration
        // The second command's FILE, or its backup or log, is always the file the first is reading
        // into.
        QTest::newRow("read, first in its run") << false << QStringList{"read", "COM8", "FILE"};
        QTest::newRow("read, first at its rename") << true << QStringList{"read", "COM8", "FILE"};
        QTest::newRow("backup, first at its rename") << true << QStringList{"write", "COM8", "OTHER", "--backup", "FILE"};
        QTest::newRow("log, first at its rename") << true << QStringList{"read", "COM8", "OTHER", "--log", "FILE"};
    }
    void secondCommandOnTheSameFileIsRefused()
    {
        QFETCH(bool, atRename);
        QFETCH(QStringList, second);
        Cli cli;
        // Paced only where the first command must still be in its run. At its rename it is held by
        // the variable below.
        QVERIFY(cli.startSim(QStringList{"--firmware", "311", "--verbose"} + (atRename ? QStringList() : QStringList{"--pace"})));
        QProcess otherGateway;
        otherGateway.setProcessChannelMode(QProcess::SeparateChannels);
        // A second simulator as COM8, so that the second command has a port of its own. It must
        // see no request at all.
        QVERIFY(!startSimulator(otherGateway, cli.path("ports"), "COM8", {"--verbose"}).isEmpty());
        const QString file = cli.path("site.ini");
        const QString other = cli.path("other.ini");
        writeState(other, newState);
        const QByteArray otherBefore = bytesOf(other);
        if (atRename)
            cli.environment.insert("VELMORA_TEST_HOLD_RENAME", "site.ini:3000");
        QProcess *first = cli.start({"read", "COM7", file});
        cli.environment.clear();
        const qint64 firstPid = first->processId();
        if (atRename) {
            // The replace's own copy stands beside site.ini only while it waits for its rename.
            const QRegularExpression copy("^\\.site\\.ini\\.velmora-temp-[A-Za-z0-9]{6}$");
            // Waits up to 20 s until the replace's hidden copy of site.ini appears.
            QTRY_VERIFY_WITH_TIMEOUT(!QDir(cli.dir.path()).entryList(QDir::Files | QDir::Hidden).filter(copy).isEmpty(), 20000);
        } else {
            QVERIFY(cli.simulatorSaw("C0Z5"));
        }
        second.replaceInStrings("OTHER", other).replaceInStrings("FILE", file);
        // The second command runs to its end while the first is still held.
        const Result refused = cli.run(second);
        const Result r = Cli::finish(first);
        QCOMPARE(refused.status, 2);
        // The refusal names the file and the first command's pid.
        QCOMPARE(refused.err, QStringLiteral("velmora-cli: %1 is being written by another velmora-cli (pid %2)\n")
                                  .arg(file).arg(firstPid));
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The first command still finishes its read correctly.
        QCOMPARE(mismatches(file, layoutOf("311"), simState), QStringList());
        QCOMPARE(bytesOf(other), otherBefore);
        // The refused command sent nothing to its own port.
        QVERIFY(!otherGateway.readAllStandardError().contains("<- "));
        otherGateway.terminate();
        otherGateway.waitForFinished(5000);
        // Neither command left a working copy behind.
        QCOMPARE(cli.leftovers(), QStringList({"other.ini", "site.ini", "velmora-cli"}));
    }

    // What killed commands left beside a target, the next command for that
    // target removes, also when it fails itself.
    void leftoversGoWhateverTheNextCommandsOutcome_data()
    {
        QTest::addColumn<QStringList>("arguments"); // TARGET: where the leftovers lie
        // COM99 has no alias, so the command fails at its port.
        QTest::newRow("read, no such port") << QStringList{"read", "COM99", "TARGET"};
        // The log would replace FILE, so the command is refused.
        QTest::newRow("read, file refused") << QStringList{"read", "COM7", "TARGET", "--log", "TARGET"};
        QTest::newRow("backup, no such port") << QStringList{"write", "COM99", "GOOD", "--backup", "TARGET"};
        QTest::newRow("log, no such port") << QStringList{"read", "COM99", "GOOD2", "--log", "TARGET"};
    }
    void leftoversGoWhateverTheNextCommandsOutcome()
    {
        QFETCH(QStringList, arguments);
        Cli cli;
        QVERIFY(cli.startSim({"--verbose"}));
        const QString good = cli.path("good.ini");
        writeState(good, newState);
        QVERIFY(QFile::copy(good, cli.path("good2.ini")));
        const QString target = cli.path("site.ini");
        // A planted working folder and a planted replace copy, both with 6-character suffixes
        // beside site.ini.
        QVERIFY(QDir().mkdir(cli.path(".site.ini.velmora-temp-k1LLd1")));
        QVERIFY(QFile::copy(good, cli.path(".site.ini.velmora-temp-k1LLd1/read.ini")));
        QVERIFY(QFile::copy(good, cli.path(".site.ini.velmora-temp-k1LLd2")));
        arguments.replaceInStrings("TARGET", target).replaceInStrings("GOOD2", cli.path("good2.ini")).replaceInStrings("GOOD", good);
        const Result r = cli.run(arguments);
        QCOMPARE(r.status, 2);
        QStringList left = cli.leftovers();
        // good2.ini is left out of the comparison, since every row keeps it.
        left.removeAll("good2.ini");
        // Both leftovers are gone, and site.ini was never created.
        QCOMPARE(left, QStringList({"good.ini", "velmora-cli"}));
    }

    // Commands started side by side from one program folder (a fleet's
    // tasks on one machine) each sweep it for what killed commands left:
    // none may take another's new working folder for such and fail.
    void commandsSideBySideKeepTheirWorkingFolders()
    {
        Cli cli;
        QFile file(cli.path("site.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[PRODUKT3]\r\nName=Neu\r\n");
        file.close();
        // A port that is no terminal: each command makes its working folder,
        // then fails at once on opening the port.
        QFile(cli.path("notaport")).open(QIODevice::WriteOnly);
        // Three rounds of 32 commands started together, so each command's sweep meets the others'
        // new working folders.
        for (int round = 0; round < 3; ++round) {
            QList<QProcess *> running;
            for (int i = 0; i < 32; ++i)
                running << cli.start({"write", cli.path("notaport"), cli.path("site.ini"), "--dry-run"});
            for (QProcess *p : running) {
                const Result r = Cli::finish(p);
                QCOMPARE(r.status, 2);
                QVERIFY2(r.err.contains("is not a serial port"), qPrintable(r.err));
            }
        }
        // No working folder is left, and none was removed from under a live command, which would
        // have failed with another message.
        QCOMPARE(cli.leftovers().filter("velmora-temp"), QStringList());
    }

    // Files that are no configuration, or cannot be replaced, are refused
    // before the port is opened.
    void badFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // "<dir>" for a folder
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("reason");
        // Sixteen bytes including NULs, given with an explicit length so that the NULs stay in.
        const QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::newRow("binary, read") << "x.png" << binary << "read" << "is not a configuration file (binary content, perhaps UTF-16)";
        QTest::newRow("binary, write") << "x.png" << binary << "write" << "is not a configuration file (binary content, perhaps UTF-16)";
        QTest::newRow("binary, diff") << "x.png" << binary << "diff" << "is not a configuration file (binary content, perhaps UTF-16)";
        QTest::newRow("folder, read") << "d.ini" << QByteArray("<dir>") << "read" << "is a folder, not a configuration file";
        QTest::newRow("folder, backup") << "d.ini" << QByteArray("<dir>") << "backup" << "is a folder, not a configuration file";
        QTest::newRow("missing, write") << "none.ini" << QByteArray() << "write" << "cannot be read: No such file or directory";
        QTest::newRow("missing, diff") << "none.ini" << QByteArray() << "diff" << "cannot be read: No such file or directory";
    }
    void badFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, command);
        QFETCH(QString, reason);
        Cli cli;
        QVERIFY(cli.startSim({"--verbose"}));
        const QString bad = cli.path(name);
        // "<dir>" makes a folder of that name, and empty content makes no file at all.
        if (content == "<dir>") {
            QVERIFY(QDir().mkpath(bad));
        } else if (!content.isEmpty()) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QString good = cli.path("good.ini");
        writeState(good, newState);
        QStringList arguments;
        // diff takes the bad file as its second file, backup as --backup, and read or write as
        // FILE.
        if (command == "diff")
            arguments = {"diff", good, bad};
        else if (command == "backup")
            arguments = {"write", "COM7", good, "--backup", bad};
        else
            arguments = {command, "COM7", bad};
        const Result r = cli.run(arguments);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, QStringLiteral("velmora-cli: %1: %2\n").arg(bad, reason));
        // A bad file that existed keeps its bytes.
        if (!content.isEmpty() && content != "<dir>")
            QCOMPARE(bytesOf(bad), content);
        // No request reached the simulator, so the refusal came before the port was opened.
        QVERIFY(!cli.simLog().contains("<- "));
    }

    // --log holds the monitor's lines of the whole conversation: every
    // request the gateway saw, in order, each reply with its separator.
    void logHoldsTheMonitorLinesOfTheRun_data()
    {
        QTest::addColumn<QStringList>("arguments"); // FILE stands for the configuration
        QTest::newRow("read") << QStringList{"read", "COM7", "FILE"};
        QTest::newRow("write with backup") << QStringList{"write", "COM7", "FILE", "--backup", "FILE.bak"};
    }
    void logHoldsTheMonitorLinesOfTheRun()
    {
        QFETCH(QStringList, arguments);
        Cli cli;
        QVERIFY(cli.startSim({"--verbose"}));
        const QString file = cli.path("cfg.ini");
        writeState(file, newState);
        const QString log = cli.path("run.log");
        arguments.replaceInStrings("FILE", file);
        const Result r = cli.run(arguments + QStringList{"--log", log});
        QCOMPARE(r.status, 0);

        QStringList requestsSeen;
        // "gateway-sim: <- " is 16 characters, so each request seen starts right after it.
        for (const QByteArray &line : cli.simLog().split('\n')) {
            if (line.startsWith("gateway-sim: <- "))
                requestsSeen << QString::fromLatin1(line.mid(16));
        }
        QVERIFY(!requestsSeen.isEmpty());
        // Every line of the log must match the stamped form below.
        QStringList lines = QString::fromUtf8(bytesOf(log)).split(u'\n');
        QCOMPARE(lines.takeLast(), QString()); // every line ends with LF
        // A time with milliseconds, "# ", then '>', an optional 'c', the body, '<' and two hex
        // digits. A line with the 'c' is taken for a reply, one without it for a request.
        static const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d # (>(c?)(.*)<[0-9A-F]{2})$"));
        // 69 dashes and a blank follow each reply.
        const QString separator = QString(69, u'-') + u' ';
        QStringList requestsLogged;
        int replies = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch m = stamped.match(lines[i]);
            QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
            if (m.captured(2).isEmpty()) {
                requestsLogged << m.captured(3);
                continue;
            }
            ++replies;
            QVERIFY(i + 1 < lines.size());
            // The separator must be the very next line, and no reply may end the log without it.
            QCOMPARE(lines[++i], separator);
        }
        // The log's requests are exactly the ones the simulator saw, in the same order.
        QCOMPARE(requestsLogged, requestsSeen);
        QVERIFY(replies >= requestsSeen.size() - 1); // the polls before the first answer may go unanswered
    }

    // --log is checked as FILE and BACKUP are, before the port opens: it
    // never blocks, never writes through a link it may not, and keeps nothing.
    void logIsRefusedBeforeTheRun_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("log");   // in the test's folder, made as `setup` says
        QTest::addColumn<QString>("setup"); // "", "output", "read-only", "folder", "fifo", "link", "foreign link"
        QTest::addColumn<QString>("error"); // %1 the log, %2 its folder, %3 FILE
        // The message shared by the link rows, with %1 filled with the log's path.
        const QString untrusted = "%1 is not written: it is a link owned by another user or lies in a folder "
                                  "that others may write to.";
        QTest::newRow("the configuration itself") << "read" << "good.ini" << "" << "%1: the log would replace %3";
        QTest::newRow("the backup") << "write" << "backup.ini" << "" << "%1: the log would replace %1";
        // Standard output is redirected to the file named as the log.
        QTest::newRow("standard output") << "read -" << "out.ini" << "output" << "%1: the log would replace standard output";
        QTest::newRow("no folder") << "read" << "gone/run.log" << "" << "cannot write %1: the folder %2 does not exist";
        QTest::newRow("read-only file") << "read" << "ro.log" << "read-only" << "cannot write %1: the file is read-only";
        QTest::newRow("read-only folder") << "write" << "locked/run.log" << ""
                                          << "cannot write %1: the folder %2 is not writable";
        // 252 characters and ".log" make a 256-character name, over what the file system takes.
        QTest::newRow("name too long") << "read" << QString(252, u'n') + ".log" << ""
                                       << "cannot write %1: the name is too long";
        QTest::newRow("folder") << "read" << "d.log" << "folder" << "%1: is a folder, not a configuration file";
        QTest::newRow("FIFO, read") << "read" << "fifo.log" << "fifo" << "%1: is not a regular file";
        QTest::newRow("FIFO, write") << "write" << "fifo.log" << "fifo" << "%1: is not a regular file";
        // A device that exists and can be written, yet is not a regular file.
        QTest::newRow("device") << "read" << "/dev/null" << "" << "%1: is not a regular file";
        QTest::newRow("own link to nothing") << "read" << "run.log" << "link to nothing"
                                             << "%1 is not written: it is a link to a file that does not exist.";
        QTest::newRow("own link in a shared folder") << "read" << "shared/run.log" << "link" << untrusted;
        QTest::newRow("another user's link, read") << "read" << "shared/run.log" << "foreign link" << untrusted;
        QTest::newRow("another user's link, write") << "write" << "shared/run.log" << "foreign link" << untrusted;
        QTest::newRow("another user's link to nothing") << "read" << "shared/run.log" << "foreign link to nothing"
                                                        << untrusted;
    }
    void logIsRefusedBeforeTheRun()
    {
        QFETCH(QString, command);
        QFETCH(QString, log);
        QFETCH(QString, setup);
        QFETCH(QString, error);
        // Only root can give a link to user 65534.
        if (setup.startsWith("foreign") && ::geteuid() != 0)
            QSKIP("giving a link to another user needs root");
        Cli cli;
        QVERIFY(cli.startSim({"--verbose"}));
        const QString good = cli.path("good.ini");
        writeState(good, newState);
        const QByteArray before = bytesOf(good);
        QFile::copy(good, cli.path("backup.ini"));
        const QString path = log.startsWith('/') ? log : cli.path(log);
        // A file the refused links point at, so any write through them would show in its bytes.
        const QByteArray victimBytes("secret=1\n");
        const QString victim = cli.path("victim.conf");
        QFile out(victim);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(victimBytes);
        out.close();
        QVERIFY(QDir().mkpath(cli.path("locked")));
        // A folder that can be read and entered but not written.
        QVERIFY(QFile::setPermissions(cli.path("locked"), QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(QDir().mkpath(cli.path("shared")));
        // A shared folder: written by anyone, with the sticky bit.
        QCOMPARE(::chmod(QFile::encodeName(cli.path("shared")).constData(), 01777), 0);
        const QByteArray name = QFile::encodeName(path);
        if (setup == "read-only") {
            QVERIFY(QFile::copy(victim, path));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        } else if (setup == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (setup == "fifo") {
            QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        } else if (setup.contains("link")) {
            // A link to a path that does not exist, or to the victim.
            const QString to = setup.endsWith("nothing") ? cli.path("nothing") : victim;
            QCOMPARE(::symlink(QFile::encodeName(to).constData(), name.constData()), 0);
            if (setup.startsWith("foreign"))
                QCOMPARE(::lchown(name.constData(), 65534, 65534), 0);
        }

        const QStringList arguments = command == "read"     ? QStringList{"read", "COM7", good}
                                      : command == "read -" ? QStringList{"read", "COM7", "-"}
                                                            : QStringList{"write", "COM7", good, "--backup", cli.path("backup.ini")};
        // Never waits for a reader of the FIFO.
        const Result r = Cli::finish(cli.start(arguments + QStringList{"--log", path}, setup == "output" ? path : QString()),
                                     20000);
        // Write permission is given back so the temporary folder can be removed.
        QFile::setPermissions(cli.path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(r.status, 2);
        // %3 and %2 are filled in before %1.
        error.replace("%3", good).replace("%2", QFileInfo(path).absolutePath()).replace("%1", path);
        QCOMPARE(r.err, "velmora-cli: " + error + "\n");
        QCOMPARE(bytesOf(good), before);
        QCOMPARE(bytesOf(victim), victimBytes);
        // No write created the target of the dangling link.
        QVERIFY(!QFileInfo::exists(cli.path("nothing")));
        if (setup == "read-only")
            QCOMPARE(bytesOf(path), victimBytes);
        QVERIFY(!cli.simLog().contains("<- "));
        QStringList kept{"backup.ini", "good.ini", "velmora-cli", "victim.conf"};
        // The read-only file and the output file were made by the test itself, so they are
        // expected to remain.
        if (setup == "read-only" || setup == "output")
            kept << log;
        kept.sort();
        QCOMPARE(cli.leftovers(), kept);
    }

    void unwritableTargetsAreRefusedBeforeTheRun_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file") << "read" << "ro.ini" << "cannot write %1: the file is read-only";
        QTest::newRow("read-only folder") << "read" << "locked/x.ini" << "cannot write %1: the folder %2 is not writable";
        QTest::newRow("no folder") << "read" << "gone/x.ini" << "cannot write %1: the folder %2 does not exist";
        // 252 characters and ".ini" make 256, over the name length the file system takes.
        QTest::newRow("name too long") << "read" << QString(252, u'n') + ".ini" << "cannot write %1: the name is too long";
        QTest::newRow("read-only backup") << "backup" << "ro.ini" << "cannot write %1: the file is read-only";
        // A backup path equal to FILE is refused with its own message.
        QTest::newRow("backup is FILE") << "backup" << "good.ini" << "%1: the backup would replace the file to be written";
    }
    void unwritableTargetsAreRefusedBeforeTheRun()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        Cli cli;
        QVERIFY(cli.startSim({"--verbose"}));
        const QString good = cli.path("good.ini");
        writeState(good, newState);
        const QByteArray before = bytesOf(good);
        QFile::copy(good, cli.path("ro.ini"));
        QVERIFY(QFile::setPermissions(cli.path("ro.ini"), QFile::ReadOwner));
        QVERIFY(QDir().mkpath(cli.path("locked")));
        QVERIFY(QFile::setPermissions(cli.path("locked"), QFile::ReadOwner | QFile::ExeOwner));
        const QString path = cli.path(target);
        const Result r = command == "read" ? cli.run({"read", "COM7", path})
                                           : cli.run({"write", "COM7", good, "--backup", path});
        // Write permission is given back so the temporary folder can be removed.
        QFile::setPermissions(cli.path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(r.status, 2);
        // %2 becomes the target's folder and %1 the target itself.
        reason.replace("%2", QFileInfo(path).absolutePath()).replace("%1", path);
        QCOMPARE(r.err, "velmora-cli: " + reason + "\n");
        QCOMPARE(bytesOf(cli.path("ro.ini")), before);
        QCOMPARE(bytesOf(good), before);
        QVERIFY(!cli.simLog().contains("<- "));
    }

    // A file of another user's, writable by everyone, in a folder everyone
    // may write that has the sticky bit: as FILE, backup or log it is
    // refused before the port opens, by root (whose log would become that
    // user's) and by a second user (who could not replace it).
    void anotherUsersFileIsRefused_data()
    {
        // The user who runs the command and the user who owns the shared file are always
        // different.
        QTest::addColumn<bool>("secondUser"); // run as nobody on root's file, else as root on nobody's
        QTest::addColumn<QStringList>("arguments"); // SHARED: that file, GOOD: a configuration, NEW: a new file
        for (const bool secondUser : {false, true}) {
            const char *who = secondUser ? "second user" : "root";
            QTest::addRow("%s, read", who) << secondUser << QStringList{"read", "COM7", "SHARED"};
            QTest::addRow("%s, backup", who) << secondUser << QStringList{"write", "COM7", "GOOD", "--backup", "SHARED"};
            QTest::addRow("%s, log", who) << secondUser << QStringList{"read", "COM7", "NEW", "--log", "SHARED"};
        }
    }
    void anotherUsersFileIsRefused()
    {
        QFETCH(bool, secondUser);
        QFETCH(QStringList, arguments);
        if (::geteuid() != 0)
            QSKIP("making a file another user's needs root");
        // 65534 is the user id the tests use for another user.
        constexpr uid_t Nobody = 65534;
        Cli cli;
        QVERIFY(cli.startSim({"--verbose"}));
        const QString shared = cli.path("shared");
        QVERIFY(QDir().mkdir(shared));
        // The shared folder is writable by anyone and has the sticky bit.
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const QString file = shared + "/evil-shared.ini";
        const QString good = shared + "/good.ini";
        writeState(good, newState);
        QVERIFY(QFile::copy(good, file));
        // The shared file can be written by anyone, yet it still belongs to one user.
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        QCOMPARE(::chmod(QFile::encodeName(good).constData(), 0644), 0);
        if (secondUser) {
            if (QStandardPaths::findExecutable("setpriv").isEmpty())
                QSKIP("setpriv is needed to run the command as a second user");
            // The test's folder can be entered by the second user. XDG_CONFIG_HOME points at a
            // config folder that user owns, and the shared TMPDIR is sticky and writable by
            // anyone.
            QCOMPARE(::chmod(QFile::encodeName(cli.dir.path()).constData(), 0755), 0);
            const QString config = cli.path("config");
            QVERIFY(QDir().mkdir(config));
            QCOMPARE(::chown(QFile::encodeName(config).constData(), Nobody, Nobody), 0);
            QVERIFY(QDir().mkpath(cli.tmp()));
            QCOMPARE(::chmod(QFile::encodeName(cli.tmp()).constData(), 01777), 0);
            cli.environment.insert("XDG_CONFIG_HOME", config);
            // setpriv runs the command as user and group 65534, with no supplementary groups.
            cli.launcher = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
            // If the second user cannot even print the version here, the test is skipped and not
            // failed.
            const Result probe = cli.run({"--version"});
            if (probe.status != 0)
                QSKIP(qPrintable("the second user cannot run the command here: " + probe.err));
        } else {
            // As root, the command meets a file belonging to 65534.
            QCOMPARE(::chown(QFile::encodeName(file).constData(), Nobody, Nobody), 0);
        }
        const QByteArray before = bytesOf(file);
        arguments.replaceInStrings("SHARED", file).replaceInStrings("GOOD", good).replaceInStrings("NEW", shared + "/new.ini");

        const Result r = cli.run(arguments);
        QCOMPARE(r.status, 2);
        // The same refusal in each row, whether the file was to be FILE, backup or log.
        QCOMPARE(r.err, "velmora-cli: " + file + " is not written: it belongs to another user.\n");
        QCOMPARE(bytesOf(file), before);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The file also kept its owner.
        QCOMPARE(st.st_uid, secondUser ? uid_t(0) : Nobody);
        // Nothing else appeared in the shared folder, neither the log nor a working copy.
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"evil-shared.ini", "good.ini"}));
        QVERIFY(!cli.simLog().contains("<- "));
    }

    // A disk that fills up during the run: the target keeps its old bytes,
    // the command fails, and a failed backup writes nothing to the gateway.
    void fullDiskKeepsTheFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<qint64>("freeBytes");
        QTest::newRow("read, no space at all") << "read" << qint64(0);
        QTest::newRow("read, space for a part") << "read" << qint64(4096);
        QTest::newRow("backup, no space at all") << "backup" << qint64(0);
        QTest::newRow("backup, space for a part") << "backup" << qint64(4096);
        // Room for the working copy, not for a whole configuration twice over.
        QTest::newRow("read, space for the copy") << "read" << qint64(24 * 1024);
        QTest::newRow("backup, space for the copy") << "backup" << qint64(24 * 1024);
    }
    void fullDiskKeepsTheFile()
    {
        QFETCH(QString, command);
        QFETCH(qint64, freeBytes);
        // Without root the small file system cannot be mounted, so the test is skipped.
        SmallDisk disk(256);
        if (!disk.mounted())
            QSKIP("mounting a small file system needs root");
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", "311", "--verbose"}));
        const QString good = cli.path("good.ini");
        writeState(good, newState);
        const QString target = disk.filePath("site.ini");
        QVERIFY(QFile::copy(good, target));
        const QByteArray before = bytesOf(target);
        // Each row names the free space it leaves on the disk.
        disk.fill(freeBytes);

        const Result r = command == "read" ? cli.run({"read", "COM7", target})
                                           : cli.run({"write", "COM7", good, "--backup", target});
        QCOMPARE(r.status, 2);
        // The message names the target and the system's reason.
        QCOMPARE(r.err, "velmora-cli: cannot write " + target + ": No space left on device\n");
        // No summary of records read was printed.
        QVERIFY2(!r.out.contains("records"), qPrintable(r.out));
        QCOMPARE(bytesOf(target), before);
        // Only the filler and the untouched target are on the disk: no half-written copy.
        QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"filler", "site.ini"}));
        // Known before the port opens.
        QVERIFY(!cli.simLog().contains("<- "));
    }

    // A log on a full disk does not stop the transfer: the command says why
    // the log is incomplete and what the transfer did, and ends with 3.
    void fullDiskLogSaysWhatTheTransferDid_data()
    {
        QTest::addColumn<QStringList>("arguments"); // FILE: the configuration
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<QString>("done");
        QTest::newRow("read") << QStringList{"read", "COM7", "FILE"} << qint64(0) << "configuration read into FILE";
        QTest::newRow("read to standard output") << QStringList{"read", "COM7", "-"} << qint64(0)
                                                 << "configuration written to standard output";
        QTest::newRow("write, space for a part") << QStringList{"write", "COM7", "FILE"} << qint64(4096)
                                                 << "configuration written and confirmed";
        QTest::newRow("write with backup, no read-back")
            << QStringList{"write", "COM7", "FILE", "--backup", "FILE.bak", "--no-verify"} << qint64(0)
            << "backup saved in FILE.bak, configuration written";
    }
    void fullDiskLogSaysWhatTheTransferDid()
    {
        QFETCH(QStringList, arguments);
        QFETCH(qint64, freeBytes);
        QFETCH(QString, done);
        SmallDisk disk(256);
        if (!disk.mounted())
            QSKIP("mounting a small file system needs root");
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", "311", "--verbose"}));
        const QString file = cli.path("site.ini");
        const bool write = arguments.first() == "write";
        if (write)
            writeState(file, newState);
        // Only the log lies on the small disk. FILE and the backup are in the program folder.
        const QString log = disk.filePath("run.log");
        disk.fill(freeBytes);
        arguments.replaceInStrings("FILE", file);

        const Result r = cli.run(arguments + QStringList{"--log", log});
        // Status 3: the transfer succeeded, but the log could not be written.
        QCOMPARE(r.status, 3);
        QCOMPARE(r.err.split('\n', Qt::SkipEmptyParts).constLast(),
                 "velmora-cli: cannot write " + log + ": No space left on device; " + done.replace("FILE", file)
                     + "; the log is incomplete");
        if (write)
            QVERIFY(cli.simLog().contains("<- C1I2222"));
        else if (arguments.at(2) == "-")
            QVERIFY(r.out.contains("[SOURCE]\r\nComplete=yes\r\n"));
        else
            QCOMPARE(mismatches(file, layoutOf("311"), simState), QStringList());
        if (arguments.contains("--backup"))
            QCOMPARE(mismatches(file + ".bak", layoutOf("311"), simState), QStringList());
        // What fitted is there, up to the line that did not.
        QCOMPARE(bytesOf(log).isEmpty(), freeBytes == 0);
        QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"filler", "run.log"}));
    }

    // A link that another user could have planted is never written
    // through, and that is known before the port opens.
    void plantedLinksAreRefusedBeforeThePortOpens_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("foreignLink");
        // A link owned by 65534 in a shared sticky folder, and in a group-writable folder.
        QTest::newRow("read, sticky shared folder") << "read" << 01777 << true;
        QTest::newRow("read, group-writable folder") << "read" << 0775 << true;
        QTest::newRow("backup, sticky shared folder") << "backup" << 01777 << true;
        // The test's own link in a shared folder is refused as well.
        QTest::newRow("read, own link in a shared folder") << "read" << 01777 << false;
    }
    void plantedLinksAreRefusedBeforeThePortOpens()
    {
        QFETCH(QString, command);
        QFETCH(int, folderMode);
        QFETCH(bool, foreignLink);
        if (foreignLink && ::geteuid() != 0)
            QSKIP("giving a link to another user needs root");
        Cli cli;
        QVERIFY(cli.startSim({"--verbose"}));
        const QString good = cli.path("good.ini");
        writeState(good, newState);
        const QString victim = cli.path("victim.conf");
        QFile out(victim);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("secret=1\n");
        out.close();
        const QString folder = cli.path("shared");
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        const QString link = folder + "/site.ini";
        // site.ini is a link to the victim file.
        QCOMPARE(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(link).constData()), 0);
        if (foreignLink)
            QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);

        const Result r = command == "read" ? cli.run({"read", "COM7", link})
                                           : cli.run({"write", "COM7", good, "--backup", link});
        QCOMPARE(r.status, 2);
        // The same refusal as for a link used as the log.
        QCOMPARE(r.err, "velmora-cli: " + link + " is not written: it is a link owned by another user or lies "
                        "in a folder that others may write to.\n");
        QCOMPARE(bytesOf(victim), QByteArray("secret=1\n"));
        // The link itself is left in place and not replaced by a file.
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(!cli.simLog().contains("<- "));
    }

    // A name that is not UTF-8 reaches the file it names, and is printed
    // with its own bytes; so does the log's.
    void namesThatAreNotUtf8()
    {
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", "106"}));
        QProcess shell;
        shell.setWorkingDirectory(cli.dir.path());
        // printf makes the names from octal escapes, bytes 0xE9 and 0xFF that are not valid UTF-8.
        // $0 is the command's path, passed as the shell's first argument.
        shell.start("/bin/sh", {"-c", "exec \"$0\" read COM7 \"$(printf 'caf\\351.ini')\" --log \"$(printf 'run\\351\\377.log')\"",
                                cli.exe});
        QVERIFY(shell.waitForFinished(120000));
        QCOMPARE(shell.exitCode(), 0);
        // The report prints the name with its own bytes.
        QVERIFY(shell.readAllStandardOutput().contains(" into caf\xE9.ini "));
        QList<QByteArray> names;
        DIR *dir = ::opendir(QFile::encodeName(cli.dir.path()).constData());
        QVERIFY(dir);
        // readdir gives the raw names, with no decoding in between.
        while (const dirent *entry = ::readdir(dir))
            names << QByteArray(entry->d_name);
        ::closedir(dir);
        QVERIFY(names.contains("caf\xE9.ini"));
        // EF BF BD is the UTF-8 form of U+FFFD. Its absence shows that no name was decoded and
        // then re-encoded.
        QVERIFY(!names.contains("caf\xEF\xBF\xBD.ini"));
        QVERIFY(names.contains("run\xE9\xFF.log"));
        QVERIFY(!names.contains("run\xEF\xBF\xBD\xEF\xBF\xBD.log"));
        struct stat log;
        QCOMPARE(::stat((QFile::encodeName(cli.dir.path()) + "/run\xE9\xFF.log").constData(), &log), 0);
        // The log under its non-UTF-8 name holds something.
        QVERIFY(log.st_size > 0);
    }

    void portsThatAreNoGateway_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        QTest::newRow("regular file") << "<file>" << "%1: is not a serial port (Inappropriate ioctl for device)";
        QTest::newRow("null device") << "/dev/null" << "%1: is not a serial port (Inappropriate ioctl for device)";
        QTest::newRow("folder") << "<dir>" << "%1: is not a serial port (Is a directory)";
        QTest::newRow("no device") << "<none>" << "%1: cannot open the port: device not present";
        QTest::newRow("link to an unplugged adapter") << "<gone>" << "%1: cannot open the port: device not present";
        QTest::newRow("unknown name") << "COM99" << "%1: no such port; 'velmora-cli ports' lists the ports";
    }
    void portsThatAreNoGateway()
    {
        QFETCH(QString, port);
        QFETCH(QString, message);
        Cli cli;
        const QString file = cli.path("site.ini");
        // A configuration file used as the port.
        if (port == "<file>") {
            port = cli.path("site.ini");
            writeState(port, newState);
        } else if (port == "<dir>") {
            port = cli.dir.path();
        } else if (port == "<none>") {
            // A path where nothing exists.
            port = cli.path("ttyUSB9");
        } else if (port == "<gone>") {
            port = cli.path("usb-adapter-port0");
            // A link to that missing path, as an adapter leaves its link when it is unplugged.
            QVERIFY(QFile::link(cli.path("ttyUSB9"), port));
        }
        const QByteArray before = bytesOf(file);
        // A time-out of 2 s keeps a wrong wait short.
        const Result r = cli.run({"read", port, file, "--timeout", "2"});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, "velmora-cli: " + message.arg(port) + "\n");
        // The file did not exist before and must still not.
        QCOMPARE(bytesOf(file), before);
    }

    void badCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QStringList{} << "no command given; see velmora-cli --help";
        QTest::newRow("unknown command") << QStringList{"erase", "COM1"} << "unknown command 'erase'; see velmora-cli --help";
        QTest::newRow("unknown option") << QStringList{"read", "COM1", "a.ini", "--fast"} << "unknown option 'fast'; see velmora-cli --help";
        QTest::newRow("force for another command") << QStringList{"read", "COM1", "a.ini", "--force"} << "option --force does not apply to read; see velmora-cli --help";
        QTest::newRow("bad firmware") << QStringList{"check", "a.ini", "--firmware", "x1"} << "--firmware takes a version such as 3.11 or 311, not 'x1'";
        QTest::newRow("missing argument") << QStringList{"read", "COM1"} << "missing arguments for read; usage: velmora-cli read PORT FILE";
        QTest::newRow("extra argument") << QStringList{"diff", "a", "b", "c"} << "too many arguments for diff; usage: velmora-cli diff FILE1 FILE2";
        QTest::newRow("option of another command") << QStringList{"read", "COM1", "a.ini", "--no-verify"} << "option --no-verify does not apply to read; see velmora-cli --help";
        QTest::newRow("missing value") << QStringList{"write", "COM1", "a.ini", "--backup"} << "missing value after '--backup'; see velmora-cli --help";
        QTest::newRow("log of diff") << QStringList{"diff", "a.ini", "b.ini", "--log", "x.log"} << "option --log does not apply to diff; see velmora-cli --help";
        // A close misspelling gets a suggestion of the command meant.
        QTest::newRow("typing slip") << QStringList{"wirte", "COM1", "a.ini"} << "unknown command 'wirte'; did you mean 'write'? (see velmora-cli --help)";
        QTest::newRow("- as FILE of write") << QStringList{"write", "COM1", "-"} << "'-' cannot be the FILE of write; give a file name (only read writes to standard output with -)";
        QTest::newRow("- as BACKUP") << QStringList{"write", "COM1", "a.ini", "--backup", "-"} << "'-' cannot be the BACKUP of write; give a file name (only read writes to standard output with -)";
        QTest::newRow("- in diff") << QStringList{"diff", "a.ini", "-"} << "'-' cannot be the FILE of diff; give a file name (only read writes to standard output with -)";
        // --timeout takes more than 0 and up to 86400 seconds, --reply-timeout up to 600.
        QTest::newRow("bad time-out") << QStringList{"read", "COM1", "a.ini", "--timeout", "-1"} << "--timeout takes a number of seconds above 0 and up to 86400, not '-1'";
        QTest::newRow("bad reply time-out") << QStringList{"write", "COM1", "a.ini", "--reply-timeout", "0"} << "--reply-timeout takes a number of seconds above 0 and up to 600, not '0'";
        QTest::newRow("reply time-out of check") << QStringList{"check", "a.ini", "--reply-timeout", "1"} << "option --reply-timeout does not apply to check; see velmora-cli --help";
    }
    void badCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        Cli cli;
        // Every bad command line ends with status 2 and one message on standard error, before
        // anything else happens.
        const Result r = cli.run(arguments);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, "velmora-cli: " + message + "\n");
        QCOMPARE(r.out, QString());
    }

    // A gateway at another site as docs/network.md reaches it: the simulator's
    // line behind a TCP server on the loopback address, and on the tool's
    // side a pseudo-terminal that socat links into ports/ as COM9.
    void readThroughSocatOverTcp_data()
    {
        QTest::addColumn<bool>("dropped"); // the connection ends in the middle of the read
        QTest::newRow("whole read") << false;
        QTest::newRow("connection dropped") << true;
    }
    void readThroughSocatOverTcp()
    {
        QFETCH(bool, dropped);
        // Without socat the test fails rather than being skipped.
        QVERIFY2(!QStandardPaths::findExecutable("socat").isEmpty(),
                 "socat is missing; scripts/install-deps.sh --tests installs it");
        Cli cli;
        // Its own alias folder: the tool knows it only through COM9. Paced
        // where the run must still be under way when the connection drops.
        cli.device = startSimulator(cli.sim, cli.path("site"), "COM1",
                                    dropped ? QStringList{"--pace", "--verbose"} : QStringList{"--verbose"});
        QVERIFY(!cli.device.isEmpty());
        Socat server;
        // Port 0 lets the system choose a free port, which socat's notice then names.
        QVERIFY2(server.start({"TCP-LISTEN:0,bind=127.0.0.1,reuseaddr", "FILE:" + cli.device + ",raw,echo=0"},
                              "listening on"),
                 server.log.constData());
        // The chosen port is read from socat's "listening on" notice.
        static const QRegularExpression listening(QStringLiteral("listening on AF=2 127\\.0\\.0\\.1:(\\d+)"));
        const QString port = listening.match(QString::fromLatin1(server.log)).captured(1);
        QVERIFY2(!port.isEmpty(), server.log.constData());
        QVERIFY(QDir().mkpath(cli.path("ports")));
        const QString alias = cli.path("ports/COM9");
        Socat client;
        // The client socat creates a pseudo-terminal and links it into ports/ as COM9.
        QVERIFY2(client.start({"PTY,link=" + alias + ",raw,echo=0", "TCP:127.0.0.1:" + port},
                              "starting data transfer loop"),
                 client.log.constData());
        // The report names the pseudo-terminal behind the alias.
        const QString pty = QFileInfo(alias).symLinkTarget();
        QVERIFY2(pty.startsWith("/dev/pts/"), qPrintable(pty));

        const QString file = cli.path("site.ini");
        writeState(file, newState);
        const QByteArray before = bytesOf(file);
        if (!dropped) {
            const Result r = cli.run({"read", "COM9", file});
            QCOMPARE(r.status, 0);
            // 46 records read through the TCP connection.
            QVERIFY2(r.out.startsWith("COM9 (" + pty + "): 46 records read into " + file), qPrintable(r.out));
            QCOMPARE(mismatches(file, layoutOf("311"), simState), QStringList());
            // The same socat serves the next command.
            QCOMPARE(cli.run({"diff", "COM9", file}).status, 0);
            return;
        }
        QProcess *p = cli.start({"read", "COM9", file});
        QVERIFY(cli.simulatorSaw("C0Z5"));
        // Killing the server socat ends the TCP connection in the middle of the read.
        server.process.kill();
        const Result r = Cli::finish(p);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith("velmora-cli: COM9 (" + pty + "): The connection to the Velmora was lost"),
                 qPrintable(r.err));
        QCOMPARE(bytesOf(file), before);
        // socat ends with its connection and takes the alias with it.
        QVERIFY(client.process.waitForFinished(10000));
        QVERIFY(!QFileInfo::exists(alias) && !QFileInfo(alias).isSymLink());
        QCOMPARE(cli.run({"read", "COM9", file}).err,
                 QStringLiteral("velmora-cli: COM9: no such port; 'velmora-cli ports' lists the ports\n"));
        QCOMPARE(cli.leftovers(), QStringList({"site.ini", "velmora-cli"}));
    }

    // On a terminal the progress line shows the share done and the time
    // left, redrawn in place and erased at the end; --quiet draws nothing
    // (a pipe gets nothing either: readBringsTheWholeStateAndKeepsTheRest).
    void progressOnATerminal_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("progress") << false;
        QTest::newRow("quiet") << true;
    }
    void progressOnATerminal()
    {
        QFETCH(bool, quiet);
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", "311", "--pace"}));
        // A pseudo-terminal that stands in for the technician's terminal.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(master >= 0);
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(terminal >= 0);
        // 24 rows of 120 columns, so the progress line has room.
        const winsize size{24, 120, 0, 0};
        QCOMPARE(::ioctl(master, TIOCSWINSZ, &size), 0);
        // The master end does not block, so drain returns once nothing is waiting.
        QCOMPARE(::fcntl(master, F_SETFL, O_NONBLOCK), 0);

        const QString file = cli.path("site.ini");
        QStringList arguments{"read", "COM7", file};
        if (quiet)
            arguments << "--quiet";
        // Only standard error goes to the terminal. The test's copy of that end is closed right
        // after.
        QProcess *p = cli.start(arguments, QString(), terminal);
        ::close(terminal);
        // Read as it comes, so that the terminal never fills.
        QByteArray shown;
        // Reads everything the terminal has waiting, so a full terminal never blocks the command.
        const auto drain = [&] {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(master, buffer, sizeof buffer)) > 0)
                shown.append(buffer, n);
        };
        // Drains every 50 ms until the command ends, then once more for what came at the end.
        while (!p->waitForFinished(50))
            drain();
        drain();
        ::close(master);
        const Result r = Cli::finish(p);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        if (quiet) {
            QCOMPARE(shown, QByteArray());
            return;
        }
        // Each drawing: "Reading [###...] 12/46  26%  0:01 left  <record>",
        // the twelfth request on its way.
        static const QRegularExpression drawing(QStringLiteral("Reading \\[[#.]{24}\\] (\\d+)/46 +(\\d+)%(  (\\d+):(\\d\\d) left)?"));
        int lastShare = -1;
        int estimates = 0;
        QRegularExpressionMatchIterator it = drawing.globalMatch(QString::fromUtf8(shown));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const int asked = m.captured(1).toInt();
            const int share = m.captured(2).toInt();
            // The share is the integer part of asked * 100 / 46. For 12 that is 1200 / 46 = 26.
            QCOMPARE(share, asked * 100 / 46);
            QVERIFY2(share >= lastShare, qPrintable(m.captured(0)));
            lastShare = share;
            // A time left once a reply has set the pace.
            QCOMPARE(m.hasCaptured(3), asked > 1);
            if (m.hasCaptured(3)) {
                // The seconds field stays below 60.
                QVERIFY(m.captured(5).toInt() < 60);
                ++estimates;
            }
        }
        // Most drawings carry an estimate, and the last one comes near the end: 45 of 46 gives 97.
        QVERIFY2(estimates >= 40, shown.constData());
        QVERIFY2(lastShare >= 97, shown.constData());
        // The line is erased at the end, with a carriage return and the erase-to-end-of-line
        // sequence.
        QVERIFY2(shown.endsWith("\r\033[K"), shown.right(80).constData());
    }

    void readToStandardOutput()
    {
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", "311"}));
        const QString file = cli.path("site.ini");
        QCOMPARE(cli.run({"read", "COM7", file}).status, 0);
        const Result r = cli.run({"read", "COM7", "-"});
        QCOMPARE(r.status, 0);
        // The same content, but for the time of the second read.
        const ReadContent stored = splitReadTime(bytesOf(file));
        const ReadContent printed = splitReadTime(r.out.toUtf8());
        QVERIFY(stored.time.isValid());
        // The second read is never stamped earlier than the first.
        QVERIFY2(printed.time >= stored.time, qPrintable(printed.time.toString(Qt::ISODate)));
        QCOMPARE(printed.withoutTime, stored.withoutTime);
        // The report goes to standard error, since standard output carries the configuration.
        QCOMPARE(r.err, "velmora-cli: COM7 (" + cli.device + "): 46 records read (firmware 3.11)\n");
        QCOMPARE(cli.leftovers(), QStringList({"site.ini", "velmora-cli"}));
    }

    // diff PORT FILE: the live gateway against a file, as writing the file
    // would change it; nothing is written anywhere.
    void diffComparesTheGatewayWithAFile_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QStringList>("changes"); // section/key/value set in the file
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("lines");
        QTest::newRow("file holds what the gateway holds") << "311" << QStringList() << 0 << "";
        // The lines come in record order, QVR before PRODUKT before PRINTER, whatever order the
        // changes were made in.
        QTest::newRow("values differ")
            << "311" << QStringList{"PRODUKT3/Name/Weizen", "QVR2/EDV4/77", "PRINTER/Modell/01"} << 1
            << "[QVR2] EDV4: \"" + simEdv(2, 4) + "\" -> \"77\"\n"
               "[PRODUKT3] Name: \"Sim 3\" -> \"Weizen\"\n"
               "[PRINTER] Modell: \"02\" -> \"01\"\n";
        // Firmware 1.06 lacks address 20, point 7, product 15 and [INTERFACE], so none of these
        // changes shows.
        QTest::newRow("records the firmware lacks are not compared")
            << "106" << QStringList{"QVR20/EDV1/55", "QVR3/EDV7/55", "PRODUKT15/Name/Pils", "INTERFACE/BaudrateRS232/1"} << 0 << "";
    }
    void diffComparesTheGatewayWithAFile()
    {
        QFETCH(QString, firmware);
        QFETCH(QStringList, changes);
        QFETCH(int, status);
        QFETCH(QString, lines);
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", firmware, "--verbose"}));
        const QString file = cli.path("site.ini");
        // The file starts out equal to the simulator, and each change then sets one value.
        writeState(file, simState);
        for (const QString &change : changes) {
            const QStringList parts = change.split('/');
            WriteIniValue(file, parts[0], parts[1], parts[2]);
        }
        const QByteArray before = bytesOf(file);
        const Result r = cli.run({"diff", "COM7", file});
        QCOMPARE(r.out, lines);
        QCOMPARE(r.status, status);
        QCOMPARE(r.err, QString());
        // diff wrote nothing into the file.
        QCOMPARE(bytesOf(file), before);
        QCOMPARE(cli.leftovers(), QStringList({"site.ini", "velmora-cli"}));
        // diff sent no write request.
        QVERIFY(!cli.simLog().contains("<- C1"));
    }

    void diffWithASilentGatewayFails()
    {
        Cli cli;
        QVERIFY(cli.startSim({"--fault", "silence"}));
        const QString file = cli.path("site.ini");
        writeState(file, simState);
        // A 1 s time-out keeps the wait short.
        const Result r = cli.run({"diff", "COM7", file, "--timeout", "1"});
        QCOMPARE(r.status, 2);
        // The message names the port, its device and the time-out.
        QCOMPARE(r.err, "velmora-cli: COM7 (" + cli.device + "): no answer from the gateway within 1 s\n");
        QCOMPARE(r.out, QString());
    }

    // Ctrl-C while writing, after the backup: the gateway may hold part of
    // the file; the command printed brings the backup back.
    void interruptedWriteNamesTheRestoreCommand()
    {
        Cli cli;
        QVERIFY(cli.startSim({"--firmware", "311", "--pace", "--verbose"}));
        const QString file = cli.path("new.ini");
        writeState(file, newState);
        const QString backup = cli.path("backup.ini");
        QProcess *p = cli.start({"write", "COM7", file, "--backup", backup});
        // Waits for the first write request, so the backup is complete and writing has begun.
        QVERIFY(cli.simLog("<- C1").contains("<- C1"));
        ::kill(pid_t(p->processId()), SIGINT);
        const Result r = Cli::finish(p);
        QCOMPARE(r.status, 130);
        // Two lines: the stop, and the command that restores the backup.
        const QStringList err = r.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(err.size(), 2);
        QVERIFY2(err[0].startsWith("velmora-cli: COM7 (" + cli.device + "): writing stopped"), qPrintable(r.err));
        const QString lead = "velmora-cli: to restore the gateway from the backup: velmora-cli ";
        QVERIFY2(err[1].startsWith(lead), qPrintable(r.err));
        // The restore command's words follow the lead text.
        const QStringList restore = err[1].mid(lead.size()).split(' ');
        QCOMPARE(restore, (QStringList{"write", "COM7", backup}));

        // The printed command restores the gateway once --no-verify is added.
        QCOMPARE(cli.run(restore + QStringList{"--no-verify"}).status, 0);
        QCOMPARE(cli.run({"read", "COM7", cli.path("after.ini")}).status, 0);
        // The read after the restore matches the simulator's state from before the write.
        QCOMPARE(mismatches(cli.path("after.ini"), layoutOf("311"), simState), QStringList());
    }

    void helpNamesCommandsOptionsAndStatuses()
    {
        Cli cli;
        const Result r = cli.run({"--help"});
        QCOMPARE(r.status, 0);
        // Each command's usage, each option and the section on exit statuses appear in the help.
        for (const char *word : {"ports", "read PORT FILE", "write PORT FILE", "diff FILE1 FILE2", "diff PORT FILE",
                                 "check FILE", "--backup", "--no-verify", "--force", "--firmware", "--timeout", "--reply-timeout", "--log",
                                 "--quiet", "--version", "Exit status"})
            QVERIFY2(r.out.contains(QLatin1String(word)), word);
    }
};

// In a folder's test program, TestMain.h turns this into a registration of the class with a
// QCoreApplication, under the name tst_cli. Built one class per program, it is QtTest's own main.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
