// The rules a write of a file follows: which values fit their field, which
// file can be written as it stands, what a missing key sends, and how values
// compare with what the gateway holds; and how each firmware's records go
// from a reply to a record to a request and back.

#include "core/ConfigLayout.h"
#include "core/DefaultFile.h"
#include "core/Firmware.h"
#include "core/FirmwareVersion.h"
#include "core/Frame.h"
#include "core/Records.h"
#include "core/ValueCheck.h"
#include "core/WorkingFile.h"
#include "core/WriteCheck.h"

#include <QtTest>

namespace {

// A [SOURCE] section that claims a complete read of firmware 3.11 with 46 records. Added after
// DefaultIniContent(), it makes the file that the vouching tests expect to be written as it stands
// on a 3.11 gateway; 46 is also the record count that CompareWrite reports.
const QByteArray Complete311 = "[SOURCE]\r\nFirmware=3.11\r\nComplete=yes\r\nRecords=46\r\n";

WorkingFile::Snapshot snapshotOf(const QByteArray &content)
{
    return WorkingFile::held(content).snapshot();
}

// `content` without the first `line` behind `anchor`.
QByteArray without(QByteArray content, const QByteArray &line, const QByteArray &anchor = {})
{
    // The search starts at the first match of `anchor`, so a line that repeats in many sections is
    // removed only from the section after the anchor; an empty anchor searches from the start.
    const qsizetype at = content.indexOf(line, anchor.isEmpty() ? 0 : content.indexOf(anchor));
    // In builds where Q_ASSERT is active, this stops a test whose line is absent instead of
    // letting it call remove() with -1.
    Q_ASSERT(at >= 0);
    return content.remove(at, line.size());
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    // Every form with the values at its edges; "03" and " 3" are the
    // interface index 3, and a null value is a missing key.
    void valuesAgainstTheirFields_data()
    {
        // The record kind is stored as an int and cast back to RecordKind in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("misfit"); // -1: fits
        // `doubted` is whether ConfigLayout::doubt() reports anything; a value can fit its field
        // and still be doubted.
        QTest::addColumn<bool>("doubted");
        const int points = int(RecordKind::Points);
        const int product = int(RecordKind::Product);
        const int printer = int(RecordKind::Printer);
        const int interface = int(RecordKind::Interface);
        // A quality takes exactly two characters. Two digits fit; "A1" fits but is doubted; a
        // single digit is a Form misfit.
        QTest::newRow("quality 07") << points << "Qualitaet1" << "07" << -1 << false;
        QTest::newRow("quality A1") << points << "Qualitaet1" << "A1" << -1 << true;
        QTest::newRow("quality of one digit") << points << "EDV2" << "7" << int(Misfit::Form) << false;
        QTest::newRow("missing quality") << points << "EDV2" << QString() << int(Misfit::Missing) << false;
        // An empty name fits, while an empty interface value is a Form misfit (last row).
        QTest::newRow("empty name") << product << "Name" << "" << -1 << false;
        // A name fits up to 10 characters: "Weizenbier" has 10, "Weizenbiere" has 11.
        QTest::newRow("name of 10") << product << "Name" << "Weizenbier" << -1 << false;
        QTest::newRow("name of 11") << product << "Name" << "Weizenbiere" << int(Misfit::Form) << false;
        // Any control character is rejected, whether a lone CR, NUL or U+0085. '<' is a
        // FrameCharacter misfit, and a character with no Windows-1252 byte is NoWindows1252.
        QTest::newRow("name with a lone CR") << product << "Name" << "a\rb" << int(Misfit::ControlCharacter) << false;
        QTest::newRow("name with NUL") << product << "Name" << QString::fromLatin1("a\0b", 3) << int(Misfit::ControlCharacter) << false;
        QTest::newRow("name with U+0085") << product << "Name" << "a\u0085" << int(Misfit::ControlCharacter) << false;
        QTest::newRow("name with <") << product << "Name" << "<3" << int(Misfit::FrameCharacter) << false;
        QTest::newRow("name with Ł") << product << "Name" << "Łódź" << int(Misfit::NoWindows1252) << false;
        // The printer header fits up to 40 characters.
        QTest::newRow("header of 40") << printer << "Head" << QString(40, u'x') << -1 << false;
        QTest::newRow("header of 41") << printer << "Head" << QString(41, u'x') << int(Misfit::Form) << false;
        QTest::newRow("model 3") << printer << "Modell" << "3" << -1 << false;
        QTest::newRow("model 03") << printer << "Modell" << "03" << -1 << false;
        // A model or index beyond what the pages offer fits its field: a
        // gateway may hold it and gets it back as it was.
        QTest::newRow("model 4") << printer << "Modell" << "4" << -1 << true;
        QTest::newRow("model 99") << printer << "Modell" << "99" << -1 << true;
        // Three digits or a non-digit no longer fit the two-character model field.
        QTest::newRow("model 100") << printer << "Modell" << "100" << int(Misfit::Form) << false;
        QTest::newRow("model x") << printer << "Modell" << "x" << int(Misfit::Form) << false;
        // An interface value is a single digit, which may come with a leading zero or blank. 6 to
        // 9 fit but are doubted; two digits, a sign or an empty value are Form misfits.
        QTest::newRow("interface 5") << interface << "BaudrateRS232" << "5" << -1 << false;
        QTest::newRow("interface 03") << interface << "BaudrateRS485" << "03" << -1 << false;
        QTest::newRow("interface blank 3") << interface << "BaudrateRS485" << " 3" << -1 << false;
        QTest::newRow("interface 6") << interface << "BaudrateRS232" << "6" << -1 << true;
        QTest::newRow("interface 10") << interface << "BaudrateRS232" << "10" << int(Misfit::Form) << false;
        QTest::newRow("interface -1") << interface << "BaudrateRS232" << "-1" << int(Misfit::Form) << false;
        QTest::newRow("interface +3") << interface << "BaudrateRS232" << "+3" << int(Misfit::Form) << false;
        QTest::newRow("interface empty") << interface << "BaudrateRS232" << "" << int(Misfit::Form) << false;
    }
    void valuesAgainstTheirFields()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, misfit);
        QFETCH(bool, doubted);
        // The field's form comes from the kind and key. check() returns a problem only for a
        // misfit, while doubt() separately flags fitting values that the pages do not offer.
        const ValueForm form = ConfigLayout::formOf(RecordKind(kind), key);
        const std::optional<ValueProblem> problem = ConfigLayout::check("S", key, value, form);
        QCOMPARE(problem ? int(problem->misfit) : -1, misfit);
        QCOMPARE(bool(ConfigLayout::doubt("S", key, value, form)), doubted);
    }

    // A reply of the firmware's layout becomes the record it stores, the
    // record becomes the request that writes it back, and the gateway's echo
    // of that request is the same record again. A record of another
    // firmware's length is malformed. Points 1-4 send their qualities, then
    // their EDV numbers; from point 5 on, each quality is followed by its EDV
    // number: every value below is distinct so that a swapped field shows.
    void repliesRecordsAndRequests_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QByteArray>("reply");   // without its frame
        QTest::addColumn<QString>("section");    // empty: malformed
        QTest::addColumn<QStringList>("values"); // in the order they are stored
        QTest::addColumn<QByteArray>("request"); // the record's write request
        QTest::addColumn<QByteArray>("read");    // the record's read request

        // Points 1-4 in wire order: qualities 11-14, then EDV numbers 21-24, two digits each.
        const QByteArray four = "1112131421222324";
        const QStringList fourValues = {"Qualitaet1=11", "Qualitaet2=12", "Qualitaet3=13", "Qualitaet4=14",
                                        "EDV1=21",       "EDV2=22",       "EDV3=23",       "EDV4=24"};
        // Stored order puts all qualities first, so Qualitaet5 goes in at index 4, after
        // Qualitaet4, and EDV5 goes last.
        QStringList fiveValues = fourValues;
        fiveValues.insert(4, "Qualitaet5=35");
        fiveValues.append("EDV5=55");
        QStringList tenQualities, tenEdv;
        QByteArray ten = four;
        // Each pass appends a quality and its EDV number as a pair; k=5 appends "35" then "55",
        // and k=10 appends "40" then "60".
        for (int k = 5; k <= 10; ++k) {
            ten += QByteArray::number(30 + k) + QByteArray::number(50 + k);
            tenQualities << QStringLiteral("Qualitaet%1=%2").arg(k).arg(30 + k);
            tenEdv << QStringLiteral("EDV%1=%2").arg(k).arg(50 + k);
        }
        // Stored order lists qualities 1-10 and then EDV 1-10, although on the wire the points
        // from 5 on come interleaved.
        const QStringList tenValues = fourValues.mid(0, 4) + tenQualities + fourValues.mid(4) + tenEdv;
        // The first 20 characters of `ten`: the 16 of `four` plus "3555" for point 5.
        const QByteArray five = ten.left(20);
        // The printer header field is 40 characters, so the test header is padded with blanks to
        // that width.
        const QByteArray header = QByteArray("Kasse 1").leftJustified(40, ' ');

        // Each firmware expects exactly its own number of points; firmware 1.06 takes four, so a
        // reply with five points is malformed.
        QTest::newRow("1.06 points") << "1.06" << "cZB" + four << "QVR11" << fourValues << "C1ZB" + four << QByteArray("C0ZB");
        QTest::newRow("1.06 points of five") << "1.06" << "cZB" + five << "" << QStringList() << QByteArray() << QByteArray("C0ZB");
        // The name field is 10 characters, right-aligned: "    Weizen" is stored without its fill
        // blanks and sent back padded again. The section name drops the number's leading zero (07
        // becomes PRODUKT7), while the read request keeps it.
        QTest::newRow("1.06 product") << "1.06" << QByteArray("cP0712    Weizen") << "PRODUKT7"
                                      << QStringList{"Qualitaet=12", "Name=Weizen"} << QByteArray("C1P0712    Weizen")
                                      << QByteArray("C0P07");
        // The header is stored without the trailing blanks that pad it to 40 and is sent back
        // padded.
        QTest::newRow("1.06 printer") << "1.06" << "cD03" + header << "PRINTER" << QStringList{"Modell=03", "Head=Kasse 1"}
                                      << "C1D03" + header << QByteArray("C0D");

        QTest::newRow("2.08 points") << "2.08" << "cZ0" + four << "QVR0" << fourValues << "C1Z0" + four << QByteArray("C0Z0");
        QTest::newRow("2.08 points of five") << "2.08" << "cZ0" + five << "" << QStringList() << QByteArray() << QByteArray("C0Z0");
        // The blanks after "Bier 20" belong to the name, so they are stored and sent as they came.
        QTest::newRow("2.08 product 20") << "2.08" << QByteArray("cP2099Bier 20   ") << "PRODUKT20"
                                         << QStringList{"Qualitaet=99", "Name=Bier 20   "} << QByteArray("C1P2099Bier 20   ")
                                         << QByteArray("C0P20");
        // An all-blank header is stored as an empty value and sent back as 40 blanks.
        QTest::newRow("2.08 blank header") << "2.08" << "cD00" + QByteArray(40, ' ') << "PRINTER"
                                           << QStringList{"Modell=00", "Head="} << "C1D00" + QByteArray(40, ' ')
                                           << QByteArray("C0D");

        // Firmware 3.10 takes five points, so a reply with four or ten points is malformed.
        QTest::newRow("3.10 points") << "3.10" << "cZN" + five << "QVR23" << fiveValues << "C1ZN" + five << QByteArray("C0ZN");
        QTest::newRow("3.10 points of four") << "3.10" << "cZN" + four << "" << QStringList() << QByteArray() << QByteArray("C0ZN");
        QTest::newRow("3.10 points of ten") << "3.10" << "cZN" + ten << "" << QStringList() << QByteArray() << QByteArray("C0ZN");
        // The header is stored without the blanks that fill it, with its own,
        // and sent as it came.
        QTest::newRow("3.10 header centred") << "3.10" << "cD01" + QByteArray("  Tor 3").leftJustified(40, ' ')
                                             << "PRINTER" << QStringList{"Modell=01", "Head=  Tor 3"}
                                             << "C1D01" + QByteArray("  Tor 3").leftJustified(40, ' ') << QByteArray("C0D");
        // A control character in a header is no record of the layout.
        QTest::newRow("3.10 header with a tab") << "3.10" << "cD01" + QByteArray("Tor 3\t").leftJustified(40, ' ')
                                                << "" << QStringList() << QByteArray() << QByteArray("C0D");
        // NUL is rejected like the tab above.
        QTest::newRow("3.10 header with NUL") << "3.10" << "cD01" + QByteArray("Tor\0003", 5).leftJustified(40, ' ')
                                              << "" << QStringList() << QByteArray() << QByteArray("C0D");
        // 2 characters of number plus 2 of quality plus " Weizen" make 11, short of the
        // 14-character product record, so the reply is malformed.
        QTest::newRow("3.10 product of 15") << "3.10" << QByteArray("cP1512 Weizen") << "" << QStringList() << QByteArray()
                                            << QByteArray("C0P15");

        // Firmware 3.11 takes ten points.
        QTest::newRow("3.11 points") << "3.11" << "cZZ" + ten << "QVR35" << tenValues << "C1ZZ" + ten << QByteArray("C0ZZ");
        QTest::newRow("3.11 points of five") << "3.11" << "cZZ" + five << "" << QStringList() << QByteArray() << QByteArray("C0ZZ");
        // Each interface value is one digit, so "0523" splits into four values. The record has no
        // number, so the read request is just C0I, and five digits is malformed.
        QTest::newRow("3.11 interface") << "3.11" << QByteArray("cI0523") << "INTERFACE"
                                        << QStringList{"BaudrateRS232=0", "ParameterRS232=5", "BaudrateRS485=2", "ParameterRS485=3"}
                                        << QByteArray("C1I0523") << QByteArray("C0I");
        QTest::newRow("3.11 interface of five") << "3.11" << QByteArray("cI05231") << "" << QStringList() << QByteArray()
                                                << QByteArray("C0I");
        QTest::newRow("3.11 product") << "3.11" << QByteArray("cP0101Produkt  1") << "PRODUKT1"
                                      << QStringList{"Qualitaet=01", "Name=Produkt  1"} << QByteArray("C1P0101Produkt  1")
                                      << QByteArray("C0P01");
    }
    void repliesRecordsAndRequests()
    {
        QFETCH(QString, firmware);
        QFETCH(QByteArray, reply);
        QFETCH(QString, section);
        QFETCH(QStringList, values);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, read);
        // The result is dereferenced without a check, so every firmware named in the rows must be
        // one that FeaturesOfVersion() knows.
        const FirmwareFeatures features = *FeaturesOfVersion(firmware);

        Record record;
        // The body is framed and followed by CRLF, as a reply from the gateway would be. The read
        // request is compared before the malformed branch, so id() must come from the reply even
        // when the reply is rejected.
        const Record::Reply result = Record::fromReply(BuildRequestFrame(reply) + "\r\n", features, &record);
        QCOMPARE(ReadRequest(record.id()), read);
        if (section.isEmpty()) {
            QCOMPARE(result, Record::Reply::Malformed);
            QVERIFY(record.values.isEmpty());
            return;
        }
        QCOMPARE(result, Record::Reply::Valid);
        QCOMPARE(record.section, section);
        QStringList stored;
        for (const auto &[key, value] : record.values)
            stored << key + u'=' + value;
        QCOMPARE(stored, values);
        // The stored count must equal the layout's key count for this kind and the firmware's
        // number of points, so no key is missing or extra.
        QCOMPARE(stored.size(), ConfigLayout::keys(record.kind, ConfigLayout::pointCount(features)).size());
        QVERIFY(record.problems().isEmpty());
        QCOMPARE(record.toRequest(), request);

        // The gateway echoes a write with the record it now holds.
        Record echo;
        // mid(2) drops "C1" and "c" takes its place, turning a write request into the echo the
        // gateway sends: "C1I0523" becomes "cI0523".
        QCOMPARE(Record::fromReply(BuildRequestFrame("c" + request.mid(2)) + "\r\n", features, &echo),
                 Record::Reply::Valid);
        QCOMPARE(echo.id(), record.id());
        QCOMPARE(echo.values, record.values);
        QVERIFY(record.differencesTo(echo).isEmpty());
    }

    // The fields of each record follow each other without a gap or an
    // overlap, behind the record's number, for every count of points.
    void fieldsTileTheirRecord_data()
    {
        QTest::addColumn<int>("kind");
        // `length` includes the record number. For 4 points it is 1 number character plus eight
        // two-digit fields, 1 + 16 = 17. A product is 2 + 2 + 10 = 14.
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("length");
        QTest::newRow("4 points") << int(RecordKind::Points) << 4 << 17;
        QTest::newRow("5 points") << int(RecordKind::Points) << 5 << 21;
        QTest::newRow("10 points") << int(RecordKind::Points) << 10 << 41;
        QTest::newRow("product") << int(RecordKind::Product) << 10 << 14;
        QTest::newRow("printer") << int(RecordKind::Printer) << 10 << 42;
        QTest::newRow("interface") << int(RecordKind::Interface) << 10 << 4;
    }
    void fieldsTileTheirRecord()
    {
        QFETCH(int, kind);
        QFETCH(int, points);
        QFETCH(int, length);
        const RecordKind k = RecordKind(kind);
        // Fields are walked from the end of the number. Each one must start where the last one
        // ended, have a positive width, use a new key and be found at the same offset by key. The
        // final end must equal recordLength().
        int end = ConfigLayout::numberWidth(k);
        QSet<QString> keys;
        for (const Field &f : ConfigLayout::wireFields(k, points)) {
            QCOMPARE(f.offset, end);
            QVERIFY(f.width > 0);
            QVERIFY2(!keys.contains(f.key), qPrintable(f.key));
            keys.insert(f.key);
            QCOMPARE(ConfigLayout::field(k, f.key)->offset, f.offset);
            end = f.offset + f.width;
        }
        QCOMPARE(end, length);
        QCOMPARE(ConfigLayout::recordLength(k, points), length);
    }

    // A value compares with its echo or read-back as the gateway holds it.
    void valuesAsTheGatewayHoldsThem_data()
    {
        // `held` is the form the gateway keeps a value in. Comparing in that form keeps fill
        // blanks and leading zeros from showing up as differences.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("held");
        // Leading blanks of a name are fill and are dropped, while trailing ones are kept. A
        // header is the reverse. A model is padded to two digits, an interface value becomes its
        // one digit, and a quality stays as typed.
        QTest::newRow("name right-aligned") << int(RecordKind::Product) << "Name" << "      Pils" << "Pils";
        QTest::newRow("name's own blanks kept") << int(RecordKind::Product) << "Name" << "  Super  " << "Super  ";
        QTest::newRow("model in two digits") << int(RecordKind::Printer) << "Modell" << "1" << "01";
        QTest::newRow("header's own blanks kept") << int(RecordKind::Printer) << "Head" << "  Tor 3 " << "  Tor 3";
        QTest::newRow("interface as its digit") << int(RecordKind::Interface) << "BaudrateRS232" << "03" << "3";
        QTest::newRow("quality as it is") << int(RecordKind::Points) << "EDV1" << " 7" << " 7";
    }
    void valuesAsTheGatewayHoldsThem()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, held);
        QCOMPARE(ConfigLayout::heldForm(RecordKind(kind), key, value), held);
    }

    void versionsInEitherForm_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // The dotted and undotted forms of a version match, and blanks around it are ignored; a
        // string that is no version only matches itself.
        QTest::newRow("3.11 and 311") << "3.11" << "311" << true;
        QTest::newRow("blanks") << " 3.11 " << "3.11" << true;
        QTest::newRow("1.06 and 106") << "1.06" << "106" << true;
        QTest::newRow("3.11 and 3.10") << "3.11" << "3.10" << false;
        QTest::newRow("no version") << "unbekannt" << "311" << false;
        QTest::newRow("the same non-version") << "unbekannt" << "unbekannt" << true;
    }
    void versionsInEitherForm()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(SameVersion(a, b), same);
        // Checking both orders makes sure SameVersion is symmetric.
        QCOMPARE(SameVersion(b, a), same);
    }

    // A file is written as it stands only when it is a complete read of a
    // gateway of the same firmware, with every key and nothing typed in
    // another encoding.
    void whichFilesAreVouchedFor_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<bool>("vouched");
        // `missing` is the number of entries expected in check.missing.
        QTest::addColumn<int>("missing");
        const QByteArray complete = DefaultIniContent() + Complete311;
        QTest::newRow("complete read") << complete << "3.11" << true << 0;
        QTest::newRow("firmware as a number") << DefaultIniContent() + "[SOURCE]\r\nFirmware=311\r\nComplete=yes\r\nRecords=46\r\n" << "3.11" << true << 0;
        // Only Complete=yes and the firmware's number of records vouch.
        QTest::newRow("no Complete") << DefaultIniContent() + "[SOURCE]\r\nFirmware=3.11\r\nRecords=46\r\n" << "3.11"
                                     << false << 0;
        QTest::newRow("no count") << DefaultIniContent() + "[SOURCE]\r\nFirmware=3.11\r\nComplete=yes\r\n" << "3.11"
                                  << false << 0;
        // 37 is not the record count of 3.11, which is 46, so the count does not vouch.
        QTest::newRow("count of another firmware")
            << DefaultIniContent() + "[SOURCE]\r\nFirmware=3.11\r\nComplete=yes\r\nRecords=37\r\n" << "3.11" << false << 0;
        QTest::newRow("no source") << DefaultIniContent() << "3.11" << false << 0;
        // A complete 3.11 read does not vouch for a 3.10 gateway.
        QTest::newRow("other firmware") << complete << "3.10" << false << 0;
        QByteArray cut = complete;
        cut.replace("Complete=yes", "Complete=no");
        QTest::newRow("read cut short") << cut << "3.11" << false << 0;
        // Removing one key line leaves one key missing; removing the printer section's three lines
        // leaves its two keys, Modell and Head, missing.
        QTest::newRow("a key missing") << without(complete, "EDV1=01\r\n") << "3.11" << false << 1;
        QTest::newRow("a record missing") << without(complete, "[PRINTER]\r\nModell=00\r\nHead=Deutsche Brantel\r\n")
                                          << "3.11" << false << 2;
        // Both replacements put bytes above 0x7F into values. The row expects such a file not to
        // be vouched for until it carries the Encoding key that is appended to [SOURCE] below.
        QByteArray typed = complete;
        typed.replace("Name=Produkt  5", "Name=Gr\xC3\xBC" "n");
        typed.replace("Head=Deutsche Brantel", "Head=K\xF6ln");
        QTest::newRow("typed as UTF-8 in Windows-1252") << typed << "3.11" << false << 0;
        // The tool's own mark says what was read or typed there is meant.
        QTest::newRow("marked Windows-1252 by the tool") << typed + "Encoding=windows-1252\r\n" << "3.11" << true << 0;
        // With only the UTF-8 replacement, the row expects the file to be vouched for.
        QByteArray utf8 = complete;
        utf8.replace("Name=Produkt  5", "Name=Gr\xC3\xBC" "n");
        QTest::newRow("a UTF-8 file") << utf8 << "3.11" << true << 0;
        // The keys of points 5 to 10 are no keys of a 4-point gateway.
        QTest::newRow("1.06 file for 1.06") << QByteArray(complete).replace("Firmware=3.11", "Firmware=1.06").replace("Records=46", "Records=27")
                                            << "1.06" << true << 0;
    }
    void whichFilesAreVouchedFor()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, gateway);
        QFETCH(bool, vouched);
        QFETCH(int, missing);
        const WriteCheck check =
            CheckWrite(snapshotOf(content), *FeaturesOfVersion(gateway), gateway);
        QCOMPARE(check.vouchedFor(), vouched);
        QCOMPARE(check.missing.size(), missing);
        // Every row expects no value problems, since every value in these files fits its field.
        QVERIFY(check.problems.isEmpty());
    }

    // A CR inside a value of a file with LF line ends is named with the
    // value it splits; a file whose lines end in CR alone is no such file.
    void loneCarriageReturnsAreNamed()
    {
        const FirmwareFeatures features = *FeaturesOfVersion("3.11");
        // The lines end in CRLF, so the lone CRs sit inside values. [produkt4] and "name" are
        // reported in the layout's spelling, PRODUKT4 and Name. The [Site] value with a CR is not
        // among the two problems.
        const QList<ValueProblem> split =
            SplitValues(snapshotOf("[produkt4]\r\nname = a\rb\r\nQualitaet=1\r2\r\n[Site]\r\nNote=x\ry\r\n"), features);
        QCOMPARE(split.size(), 2);
        QCOMPARE(split.at(0).section, QStringLiteral("PRODUKT4"));
        QCOMPARE(split.at(0).key, QStringLiteral("Name"));
        QCOMPARE(split.at(0).value, QStringLiteral("a\rb"));
        QCOMPARE(split.at(0).misfit, Misfit::ControlCharacter);
        QCOMPARE(split.at(1).key, QStringLiteral("Qualitaet"));
        // When lines end in CR alone, every CR is a line end, so there is nothing to report; in a
        // file with LF line ends but no CR, there is nothing to report either.
        QVERIFY(SplitValues(snapshotOf("[PRODUKT4]\rName=ab\rQualitaet=12\r"), features).isEmpty());
        QVERIFY(SplitValues(snapshotOf("[PRODUKT4]\nName=ab\n"), features).isEmpty());
    }

    // A key the file lacks takes the gateway's value, never a default; the
    // interface's "03" goes as the digit 3; the comparison lists only what
    // changes.
    void aWriteSendsTheFileAndKeepsTheGatewaysValues()
    {
        const FirmwareFeatures features = *FeaturesOfVersion("3.11");
        // The file lacks BaudrateRS232, has "03" for BaudrateRS485, gives QVR8's Qualitaet1 the
        // value 77 and lacks QVR8's EDV1; the anchor keeps the EDV1 removal inside [QVR8].
        QByteArray content = without(DefaultIniContent() + Complete311, "BaudrateRS232=3\r\n");
        content.replace("BaudrateRS485=3", "BaudrateRS485=03");
        content.replace("[QVR8]\r\nQualitaet1=01", "[QVR8]\r\nQualitaet1=77");
        content = without(content, "EDV1=01\r\n", "[QVR8]");
        const WorkingFile::Snapshot file = snapshotOf(content);

        // The values the gateway holds for its interface record.
        Record gatewayInterface;
        gatewayInterface.kind = RecordKind::Interface;
        gatewayInterface.section = "INTERFACE";
        gatewayInterface.values = {{"BaudrateRS232", "4"}, {"ParameterRS232", "3"}, {"BaudrateRS485", "3"}, {"ParameterRS485", "5"}};
        // "C1I4333" is traced as: BaudrateRS232 4 from the gateway, since the file lacks it;
        // ParameterRS232 3 from the file; BaudrateRS485 "03" sent as 3; ParameterRS485 3 from the
        // file, where the gateway has 5.
        QCOMPARE(Record::fromFile(file, {RecordKind::Interface, 0}, features, &gatewayInterface).toRequest(),
                 QByteArray("C1I4333"));
        // Without a gateway record, the missing key stays a Missing problem instead of taking a
        // default.
        const Record alone = Record::fromFile(file, {RecordKind::Interface, 0}, features);
        QCOMPARE(alone.problems().size(), 1);
        QCOMPARE(alone.problems().constFirst().misfit, Misfit::Missing);
        // BaudrateRS232 is missing and ParameterRS485 differs; "03" is 3.
        QCOMPARE(alone.differencesTo(gatewayInterface).size(), 2);

        // The gateway's point record 8 is the default one with EDV1 set to 58 and Qualitaet1 set
        // to 01, so the file's 77 is a change and its missing EDV1 takes 58.
        Record gatewayPoints = Record::fromFile(snapshotOf(DefaultIniContent()), {RecordKind::Points, 8}, features);
        gatewayPoints.setValue("EDV1", "58");
        gatewayPoints.setValue("Qualitaet1", "01");
        const WriteCheck check = CheckWrite(file, features, "3.11");
        QVERIFY(!check.vouchedFor());
        // The two missing keys are BaudrateRS232 and QVR8's EDV1.
        QCOMPARE(check.missing.size(), 2);
        const WriteComparison comparison = CompareWrite(file, features, check, {gatewayPoints, gatewayInterface});
        // Only QVR8 and INTERFACE change, out of 46 records, and only Qualitaet1 (01 to 77) and
        // ParameterRS485 (5 to 3) are listed; the missing keys take the gateway's values and are
        // not listed.
        QCOMPARE(comparison.changedRecords, 2);
        QCOMPARE(comparison.records, 46);
        QCOMPARE(comparison.changes.size(), 2);
        QCOMPARE(comparison.changes.at(0).section, QStringLiteral("QVR8"));
        QCOMPARE(comparison.changes.at(0).key, QStringLiteral("Qualitaet1"));
        QCOMPARE(comparison.changes.at(0).first, QStringLiteral("01")); // the gateway's
        QCOMPARE(comparison.changes.at(0).second, QStringLiteral("77")); // the file's
        QCOMPARE(comparison.changes.at(1).key, QStringLiteral("ParameterRS485"));
        QCOMPARE(comparison.changes.at(1).first, QStringLiteral("5"));
        const Record points = Record::fromFile(file, {RecordKind::Points, 8}, features, &gatewayPoints);
        // After "C1Z8" come the file's qualities 77, 02, 03 and 04 for points 1-4, then 58 for
        // EDV1 from the gateway.
        QVERIFY(points.toRequest().startsWith("C1Z877020304" "58"));
    }
};

// As in the other test file, main() uses a QCoreApplication, and the .moc include supports the
// Q_OBJECT class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
