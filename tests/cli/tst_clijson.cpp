// velmora-cli --json against its manual page: every document of read,
// write, diff and check holds exactly the keys the page documents, with
// an outcome and an error kind it names, and the status of the same
// command without --json.

#include "FileBytes.h"
#include "SimulatorProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace JsonOutput {

// One subsection of the page's JSON OUTPUT: each tagged paragraph's bold
// word with the lines that describe it.
using Entries = QMap<QString, QStringList>;

// Reads the manual page line by line and keeps only the lines after ".SH JSON OUTPUT", up to the
// next ".SH". Each ".SS" starts a subsection. A ".B" word right after ".TP" starts an entry, and
// the lines that follow are added to it until ".PP" or the next ".SS". A ".B" line that no ".TP"
// comes before is kept as text. This is how the allowed note words end up in the "note" entry. If
// the page cannot be opened the map is empty, and the test's size check then fails.
QMap<QString, Entries> documentedSections()
{
    QFile page(QStringLiteral(VELMORA_MANUAL_PAGE));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, Entries> sections;
    QString subsection;
    QString entry;
    bool inside = false;
    bool tagged = false;
    for (const QString &line : QString::fromUtf8(page.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String(".SH "))) {
            // Any other ".SH" turns collection off, so later sections of the page never leak into
            // the subsections.
            inside = line == QLatin1String(".SH JSON OUTPUT");
            continue;
        }
        if (!inside)
            continue;
        if (line.startsWith(QLatin1String(".SS "))) {
            // A new subsection closes the open entry, so its trailing lines are not credited to
            // the previous key.
            subsection = line.mid(4).trimmed();
            entry.clear();
        } else if (line == QLatin1String(".TP")) {
            tagged = true;
        } else if (line == QLatin1String(".PP")) {
            entry.clear();
        } else if (tagged && line.startsWith(QLatin1String(".B "))) {
            entry = line.mid(3).trimmed();
            // operator[] creates an empty list, so a key with no description still counts as
            // documented.
            sections[subsection][entry];
            // Only the first ".B" after ".TP" names an entry; later ".B" lines fall through to the
            // text branch.
            tagged = false;
        } else if (!entry.isEmpty()) {
            sections[subsection][entry] << line;
        }
    }
    return sections;
}

// status stays -1 when the process timed out or did not exit normally. With -1 it can never equal
// an expected status of 0, 1 or 2.
struct Run
{
    int status = -1;
    QByteArray out;
    QString err;
};

// A temporary folder holds a copy of the CLI, the generated .ini files and the "ports" path the
// simulator is started with. sim is the simulator process, stopped on destruction.
struct Gateway
{
    QTemporaryDir dir;
    // This relies on member order: dir is declared first, so it exists when exe is built from its
    // path.
    QString exe = dir.filePath(QStringLiteral("velmora-cli"));
    QProcess sim;

    Gateway() { QFile::copy(QStringLiteral(VELMORA_CLI), exe); }
    ~Gateway()
    {
        // The destructor body runs before the members are destroyed. The simulator therefore gets
        // up to 5 s to exit before the folder it uses is removed.
        sim.terminate();
        sim.waitForFinished(5000);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    Run run(const QStringList &arguments)
    {
        QProcess p;
        p.start(exe, arguments);
        Run r;
        // After 60 s the process is killed and reaped, and the Run is returned with status -1 and
        // no output.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

// QVERIFY returns from this helper only. A failed open records a failure, but the calling test
// goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// `content` with `key` of `section` set to `value`.
QByteArray withValue(QByteArray content, const QByteArray &section, const QByteArray &key, const QByteArray &value)
{
    // Finds the "[section]\r\n" header, then the first "\r\nkey=" after it, then that line's CRLF.
    // The text between is replaced, so "[QVR3]\r\nEDV1=04\r\n" with value "42" gives
    // "...EDV1=42\r\n". If any search fails the result is empty, and callers check for that.
    const qsizetype start = content.indexOf("[" + section + "]\r\n");
    const qsizetype line = content.indexOf("\r\n" + key + "=", start);
    const qsizetype end = content.indexOf("\r\n", line + 2);
    if (start < 0 || line < 0 || end < 0)
        return {};
    return content.replace(line + 2, end - line - 2, key + "=" + value);
}

} // namespace JsonOutput

using namespace JsonOutput;

class TestCliJson : public QObject
{
    Q_OBJECT
private slots:
    // Each row lists arguments, with .ini names relative to the temporary folder, and the exit
    // status both runs must give. It also gives the outcome word and the error kind (empty: none),
    // the count of changing values, and one SECTION/key that must be among the changes.
    void documentsHoldWhatTheManualPageSays_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("errorKind");
        QTest::addColumn<int>("changedValues"); // -1: some
        QTest::addColumn<QString>("changedValue"); // SECTION/key among the changes, or empty

        // read.ini: a read of the gateway; edited.ini: one value other;
        // bad.ini: a value too long for its field; partial.ini: one value only.
        QTest::newRow("read into a new file") << QStringList{"read", "COM7", "new.ini"} << 0 << "read" << "" << -1 << "";
        QTest::newRow("read over the same values") << QStringList{"read", "COM7", "read.ini"} << 0 << "read" << "" << 0 << "";
        QTest::newRow("read over an edit") << QStringList{"read", "COM7", "edited.ini"} << 0 << "read" << "" << 1 << "QVR3/EDV1";
        QTest::newRow("dry run, nothing to change") << QStringList{"write", "COM7", "read.ini", "--dry-run"} << 0 << "unchanged" << "" << 0 << "";
        QTest::newRow("dry run of an edit") << QStringList{"write", "COM7", "edited.ini", "--dry-run"} << 1 << "changes" << "" << 1 << "QVR3/EDV1";
        QTest::newRow("dry run of one value") << QStringList{"write", "COM7", "partial.ini", "--dry-run"} << 1 << "changes" << "" << 1 << "PRODUKT3/Name";
        QTest::newRow("write, read back") << QStringList{"write", "COM7", "edited.ini", "--backup", "before.ini"} << 0 << "confirmed" << "" << -1 << "";
        QTest::newRow("write without reading back") << QStringList{"write", "COM7", "edited.ini", "--no-verify"} << 0 << "written" << "" << -1 << "";
        QTest::newRow("comparison needs --force") << QStringList{"write", "COM7", "partial.ini"} << 2 << "failed" << "changes" << 1 << "PRODUKT3/Name";
        QTest::newRow("value that does not fit") << QStringList{"write", "COM7", "bad.ini"} << 2 << "failed" << "refused" << -1 << "";
        QTest::newRow("check, clean") << QStringList{"check", "read.ini"} << 0 << "clean" << "" << -1 << "";
        QTest::newRow("check, a problem") << QStringList{"check", "bad.ini"} << 1 << "problems" << "" << -1 << "";
        QTest::newRow("check, no file") << QStringList{"check", "none.ini"} << 2 << "failed" << "file" << -1 << "";
        QTest::newRow("diff of files") << QStringList{"diff", "read.ini", "edited.ini"} << 1 << "different" << "" << 1 << "QVR3/EDV1";
        QTest::newRow("diff with the gateway") << QStringList{"diff", "COM7", "edited.ini"} << 1 << "different" << "" << 1 << "QVR3/EDV1";
        QTest::newRow("no such port") << QStringList{"read", "COM99", "x.ini"} << 2 << "failed" << "port" << -1 << "";
        QTest::newRow("port that is no terminal") << QStringList{"read", "read.ini", "x.ini"} << 2 << "failed" << "connect" << -1 << "";
        QTest::newRow("bad command line") << QStringList{"write", "COM7", "read.ini", "--dry-run", "--force"} << 2 << "failed" << "usage" << -1 << "";
    }

    void documentsHoldWhatTheManualPageSays()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        QFETCH(QString, errorKind);
        QFETCH(int, changedValues);
        QFETCH(QString, changedValue);

        // Both runs are checked against the page as parsed here. Requiring more than 10 keys and
        // exactly 5 change keys makes an unread or rearranged page fail at once, instead of
        // yielding trivially equal empty sets.
        const QMap<QString, Entries> page = documentedSections();
        const Entries keys = page.value(QStringLiteral("Keys"));
        const Entries changeKeys = page.value(QStringLiteral("Changes"));
        QVERIFY2(keys.size() > 10 && changeKeys.size() == 5, "the manual page documents no JSON keys");
        QSet<QString> notes;
        // The note entry's description lists its allowed values as ".B" lines. Only those words
        // may appear as a change's note.
        for (const QString &line : changeKeys.value(QStringLiteral("note"))) {
            if (line.startsWith(QLatin1String(".B ")))
                notes << line.mid(3);
        }

        Gateway gateway;
        // The simulator answers on COM7. A quiet read then gives read.ini, the base that the other
        // files are derived from.
        QVERIFY(!startSimulator(gateway.sim, gateway.path("ports"), QStringLiteral("COM7")).isEmpty());
        QCOMPARE(gateway.run({"read", "COM7", gateway.path("read.ini"), "-q"}).status, 0);
        const QByteArray read = bytesOf(gateway.path("read.ini"));
        // The inner call tests whether setting EDV1 to "42" would leave the bytes unchanged. If so
        // "43" is used, so edited.ini always differs from the gateway in exactly QVR3/EDV1.
        const QByteArray edited = withValue(read, "QVR3", "EDV1", withValue(read, "QVR3", "EDV1", "42") == read ? "43" : "42");
        QVERIFY(!edited.isEmpty());
        writeBytes(gateway.path("edited.ini"), edited);
        writeBytes(gateway.path("bad.ini"), withValue(read, "QVR2", "EDV3", "123"));
        writeBytes(gateway.path("partial.ini"), "[PRODUKT3]\r\nName=Neu\r\n");

        QStringList withFiles;
        // Only arguments ending in ".ini" become paths in the temporary folder. Ports, commands
        // and options pass as they are, and "none.ini" points to a file that does not exist.
        for (const QString &argument : arguments)
            withFiles << (argument.endsWith(QLatin1String(".ini")) ? gateway.path(argument) : argument);
        // The JSON run comes first and the plain run sees whatever state it left, for example a
        // file written or a value sent. Both must still end with the same status.
        const Run json = gateway.run(withFiles + QStringList{"--json"});
        const Run plain = gateway.run(withFiles);
        QCOMPARE(json.status, status);
        QCOMPARE(plain.status, status);

        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(json.out, &error);
        // On failure the raw standard output is the message, so a non-JSON line is visible in the
        // test log.
        QVERIFY2(error.error == QJsonParseError::NoError && parsed.isObject(), json.out.constData());
        const QJsonObject doc = parsed.object();

        // Exactly the documented keys; those of write alone only for write.
        // A command line that could not be parsed names no command.
        const bool understood = errorKind != QLatin1String("usage");
        const bool write = understood && arguments.first() == QLatin1String("write");
        QSet<QString> expected;
        for (auto k = keys.begin(); k != keys.end(); ++k) {
            if (write || !k.value().join(u' ').contains(QLatin1String("(write only)")))
                expected << k.key();
        }
        const QStringList docKeys = doc.keys();
        // Set equality fails on any undocumented extra key as well as on a missing one.
        QCOMPARE(QSet<QString>(docKeys.begin(), docKeys.end()), expected);
        if (understood)
            QCOMPARE(doc.value("command").toString(), arguments.first());
        else
            QVERIFY(doc.value("command").isNull());
        QCOMPARE(doc.value("status").toInt(), status);
        QCOMPARE(doc.value("outcome").toString(), outcome);
        // The outcome must also be a documented entry of the page's Outcomes subsection.
        QVERIFY2(page.value("Outcomes").contains(outcome), qPrintable(outcome));

        if (errorKind.isEmpty()) {
            // Without an expected error the key is present but null, since the key set above is
            // complete.
            QVERIFY(doc.value("error").isNull());
        } else {
            const QJsonObject failure = doc.value("error").toObject();
            QCOMPARE(failure.value("kind").toString(), errorKind);
            QVERIFY2(page.value("Error kinds").contains(errorKind), qPrintable(errorKind));
            // The words are what standard error shows.
            QCOMPARE("velmora-cli: " + failure.value("words").toString() + u'\n', json.err);
            QCOMPARE(json.err, plain.err);
        }

        // Each change as documented; changed_values counts those that change.
        QSet<QString> entryKeys(changeKeys.keyBegin(), changeKeys.keyEnd());
        if (arguments.first() == QLatin1String("diff") && !arguments.contains(QLatin1String("COM7"))) {
            entryKeys.remove("gateway");
            entryKeys.remove("file");
            entryKeys << "file1" << "file2";
        }
        int changing = 0;
        // With no expected SECTION/key, named starts true and the check below passes by itself.
        bool named = changedValue.isEmpty();
        for (const QJsonValue &value : doc.value("changes").toArray()) {
            const QJsonObject change = value.toObject();
            const QStringList changeDocKeys = change.keys();
            QCOMPARE(QSet<QString>(changeDocKeys.begin(), changeDocKeys.end()), entryKeys);
            const QJsonValue note = change.value("note");
            QVERIFY2(note.isNull() || notes.contains(note.toString()), qPrintable(note.toString()));
            // A change counts as changing only with no note or the note "doubtful". Changes with
            // any other documented note are listed but not counted.
            if (note.isNull() || note.toString() == QLatin1String("doubtful")) {
                ++changing;
                named = named || change.value("section").toString() + u'/' + change.value("key").toString() == changedValue;
            }
        }
        QVERIFY2(named, qPrintable(changedValue + " is not among the changes"));
        // When changed_values is present it must match this count.
        if (!doc.value("changed_values").isNull())
            QCOMPARE(doc.value("changed_values").toInt(), changing);
        // Rows with -1 give no exact count. Only a successful read must then report at least one
        // change.
        if (changedValues >= 0)
            QCOMPARE(doc.value("changed_values").toInt(), changedValues);
        else if (arguments.first() == QLatin1String("read") && errorKind.isEmpty())
            QVERIFY(changing > 0);

        // What the gateway named, where it was reached.
        if (arguments.contains(QLatin1String("COM7")) && errorKind != QLatin1String("usage")
            && errorKind != QLatin1String("refused")) {
            QVERIFY(doc.value("port").toString().startsWith(QLatin1String("COM7 (")));
            QCOMPARE(doc.value("firmware").toString(), QStringLiteral("3.11"));
        }
        // bad.ini changed QVR2/EDV3, so the first problem must name EDV3. Its words must also
        // appear in the plain run's output.
        if (arguments.first() == QLatin1String("check") && status == 1) {
            const QJsonObject problem = doc.value("problems").toArray().first().toObject();
            QCOMPARE(problem.value("key").toString(), QStringLiteral("EDV3"));
            QVERIFY(plain.out.contains(problem.value("words").toString().toUtf8()));
        }
    }

    // With --json standard output holds the document alone; read's "-"
    // would put a configuration there too.
    void readToStandardOutputIsRefused()
    {
        // No simulator is started here. The test expects status 2 with error kind "usage".
        Gateway gateway;
        const Run run = gateway.run({"read", "COM7", "-", "--json"});
        QCOMPARE(run.status, 2);
        const QJsonObject doc = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(doc.value("error").toObject().value("kind").toString(), QStringLiteral("usage"));
    }
};

QTEST_GUILESS_MAIN(TestCliJson)
#include "tst_clijson.moc"
