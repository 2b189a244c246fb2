// The tool's records against the simulated gateway's own model of them, in
// process: every record a run reads, for each firmware's layout, holds what
// the gateway holds, and every record written comes back as the tool meant.

#include "GatewayModel.h"

#include "core/ConfigLayout.h"
#include "core/DefaultFile.h"
#include "core/Firmware.h"
#include "core/Frame.h"
#include "core/Records.h"
#include "core/WriteCheck.h"
#include "core/WorkingFile.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the model holds for the record, by the tool's keys.
IniValues heldBy(const GatewaySim::Gateway &gateway, const RecordId &id, int points)
{
    // Latin-1 gives each byte exactly one character, so bytes above 0x7F stay one character each
    // and compare one-to-one with what the tool parsed.
    const auto text = [](const QByteArray &bytes) { return QString::fromLatin1(bytes); };
    switch (id.kind) {
    case RecordKind::Points: {
        IniValues values;
        // Quality keys for points 1 to `points` come first, then the EDV keys, because QCOMPARE on
        // the lists also checks their order; the model's arrays start at 0, so point k sits at
        // index k-1.
        for (int k = 1; k <= points; ++k)
            values.append({ConfigLayout::pointKey(k, false), text(gateway.quality[id.number][k - 1])});
        for (int k = 1; k <= points; ++k)
            values.append({ConfigLayout::pointKey(k, true), text(gateway.edv[id.number][k - 1])});
        return values;
    }
    case RecordKind::Product:
        // The product arrays are indexed by the record number itself, as the random test fills
        // numbers 1 to 20.
        return {{ConfigLayout::productQualityKey(), text(gateway.productQuality[id.number])},
                {ConfigLayout::productNameKey(), text(gateway.productName[id.number])}};
    case RecordKind::Printer:
        return {{ConfigLayout::printerModelKey(), text(gateway.printerModel)},
                {ConfigLayout::printerHeaderKey(), text(gateway.printerHead)}};
    case RecordKind::Interface: {
        IniValues values;
        // One character of the interface string per layout key, in layout order: "3712" gives the
        // first key "3" and the second "7"; a key past the string's end gets an empty value.
        const QStringList keys = ConfigLayout::keys(RecordKind::Interface);
        for (int i = 0; i < keys.size(); ++i)
            values.append({keys.at(i), text(gateway.interface.mid(i, 1))});
        return values;
    }
    }
    // Reached only for a kind the switch does not list, and then no values are expected.
    return {};
}

} // namespace

class TestSimulatedGateway : public QObject
{
    Q_OBJECT

private slots:
    void everyRecordReadAndWritten_data()
    {
        QTest::addColumn<int>("firmware");
        // Each row runs the whole read, write and re-read cycle, and the set of records comes from
        // that firmware's features.
        for (const int firmware : {106, 208, 310, 311})
            QTest::newRow(qPrintable(QString::number(firmware))) << firmware;
    }
    void everyRecordReadAndWritten()
    {
        QFETCH(int, firmware);
        GatewaySim::Gateway gateway;
        gateway.firmware = firmware;
        const FirmwareFeatures features = FeaturesForVersion(firmware);
        // The values of a new file differ from the gateway's everywhere.
        const WorkingFile::Snapshot file = WorkingFile::held(DefaultIniContent()).snapshot();
        // The gateway's reply is wrapped in a request frame and CR LF to form the line that
        // Record::fromReply parses; it returns the reply status and fills `record`.
        const auto parsed = [&features](const QByteArray &reply, Record *record) {
            return Record::fromReply(BuildRequestFrame(reply) + "\r\n", features, record);
        };
        for (const RecordId &id : ConfigLayout::records(features)) {
            const QString section = ConfigLayout::section(id);
            Record read;
            QCOMPARE(parsed(gateway.answer(ReadRequest(id)), &read), Record::Reply::Valid);
            QVERIFY2(read.id() == id, qPrintable(section));
            // A null badField means no field of the reply was flagged while parsing.
            QVERIFY2(read.badField.isNull(), qPrintable(section));
            // As stored: without the blanks that fill a field.
            IniValues held = heldBy(gateway, id, ConfigLayout::pointCount(features));
            for (auto &[key, value] : held)
                value = ConfigLayout::receivedForm(*ConfigLayout::field(id.kind, key), value);
            QCOMPARE(read.values, held);

            const Record sent = Record::fromFile(file, id, features);
            QVERIFY2(sent.problems().isEmpty(), qPrintable(section));
            // The written values must differ from what was read, otherwise the echo and re-read
            // checks below could pass without the write changing anything.
            QVERIFY2(!sent.differencesTo(read).isEmpty(), qPrintable(section));
            const QByteArray request = sent.toRequest();
            // The model takes the write first, so that answering the same request yields its echo
            // of the stored values.
            gateway.store(request);
            Record echo;
            QCOMPARE(parsed(gateway.answer(request), &echo), Record::Reply::Valid);
            const QList<ValueDifference> differences = sent.differencesTo(echo);
            // On failure the message names the section and the first differing key.
            QVERIFY2(differences.isEmpty(), qPrintable(section + u' ' + (differences.isEmpty() ? QString() : differences.first().key)));
            Record again;
            QCOMPARE(parsed(gateway.answer(ReadRequest(id)), &again), Record::Reply::Valid);
            QCOMPARE(again.values, echo.values);
            // Raw model values are used here without receivedForm, so after a write the stored
            // values must already match their received form.
            QCOMPARE(again.values, heldBy(gateway, id, ConfigLayout::pointCount(features)));
        }
    }

    // Random gateway states, with blanks at either end of names and the
    // header, quotes of their own, and models and indexes beyond what the
    // pages offer: every record read into a file and written back from it
    // sends exactly the bytes that were read, and no value compares as a
    // change.
    void readThenWrittenSendsTheBytesRead_data()
    {
        QTest::addColumn<int>("firmware");
        QTest::addColumn<quint32>("seed");
        for (const int firmware : {106, 208, 311}) {
            for (quint32 seed = 1; seed <= 8; ++seed)
                QTest::addRow("%d, seed %u", firmware, seed) << firmware << seed;
        }
    }
    void readThenWrittenSendsTheBytesRead()
    {
        QFETCH(int, firmware);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        // A blank, both quote marks and bytes above 0x7F let names and the header carry blanks,
        // quotes and non-ASCII bytes.
        const QByteArray letters("abcXYZ019 -.\"'\xE4\xF6\xDF");
        const auto text = [&](int length) {
            QByteArray out;
            for (int i = 0; i < length; ++i)
                out += letters.at(random.bounded(int(letters.size())));
            return out;
        };
        // `width` characters: words placed left, right, centred or nowhere.
        const auto placed = [&](int width) {
            const QByteArray words = text(random.bounded(width + 1)).trimmed();
            const int before = random.bounded(width - int(words.size()) + 1);
            // Example: width 10 and trimmed words "ab" give `before` in 0..8; with 3 the result is
            // "   ab     ". If trimming leaves nothing, the result is all blanks.
            return (QByteArray(before, ' ') + words).leftJustified(width, ' ');
        };
        const auto twoChars = [&] {
            // Kind 0 gives a two-digit number, kind 1 a blank followed by one random character,
            // and kind 2 two random characters.
            const int kind = random.bounded(3);
            return kind == 0 ? GatewaySim::two(random.bounded(100)) : kind == 1 ? " " + text(1) : text(2);
        };
        GatewaySim::Gateway gateway;
        gateway.firmware = firmware;
        // All 36 by 10 point slots are filled whatever the firmware, so a firmware with fewer
        // records or points reads only part of them.
        for (int a = 0; a < 36; ++a) {
            for (int k = 0; k < 10; ++k) {
                gateway.quality[a][k] = twoChars();
                gateway.edv[a][k] = twoChars();
            }
        }
        for (int m = 1; m <= 20; ++m) {
            gateway.productQuality[m] = twoChars();
            gateway.productName[m] = placed(10);
        }
        gateway.printerModel = GatewaySim::two(random.bounded(100));
        gateway.printerHead = placed(40);
        gateway.interface.clear();
        // Four random decimal digits, one per interface character.
        for (int i = 0; i < 4; ++i)
            gateway.interface += char('0' + random.bounded(10));

        const FirmwareFeatures features = FeaturesForVersion(firmware);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("read.ini"));
        QList<Record> read;
        IniRecords records;
        for (const RecordId &id : ConfigLayout::records(features)) {
            Record record;
            const QByteArray reply = gateway.answer(ReadRequest(id));
            QCOMPARE(Record::fromReply(BuildRequestFrame(reply) + "\r\n", features, &record), Record::Reply::Valid);
            read << record;
            records.append({record.section, record.values});
        }
        // Writing a real ini file and reading it back makes the blanks and quotes in the values go
        // through the file's own storing and parsing.
        WorkingFile::storeRecords(path, records);
        const WorkingFile::Snapshot file = WorkingFile(path).snapshot();
        for (const Record &record : read) {
            const Record sent = Record::fromFile(file, record.id(), features);
            QVERIFY2(sent.problems().isEmpty(), qPrintable(record.section));
            const QByteArray reply = gateway.answer(ReadRequest(record.id()));
            // The write request must be the read reply with its first byte replaced by "C1", so
            // every value byte goes back exactly as read.
            QCOMPARE(sent.toRequest(), "C1" + reply.mid(1));
        }
        // Comparing the reread file against the records just read must show no change; the message
        // gives section, key and both values joined by '|'.
        const QList<ValueDifference> differences = ValuesNotHeld(file, features, {}, read);
        QVERIFY2(differences.isEmpty(),
                 qPrintable(differences.isEmpty() ? QString()
                                                  : differences.first().section + u' ' + differences.first().key + u' '
                                                        + differences.first().first + u'|' + differences.first().second));
    }
};

QTEST_GUILESS_MAIN(TestSimulatedGateway)
#include "tst_simulatedgateway.moc"
