// How a reply line or a request names its record: the key that coalesces a
// record's lines, and where a record's number and fields are read.

#include "core/ReplyLine.h"

#include <QtTest>

// Each case checks which record a raw line names, whether it is a gateway reply (">c") or a bare
// request ("C0", "C1", "S0"), and how the line's parts are cut out.
class TestReplyLine : public QObject
{
    Q_OBJECT
private slots:
    // An empty expected key means the line names no record. Kind and address are taken only from
    // fixed positions after the two-character prefix.
    void keyNamesTheRecord_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("key");
        // Points record: the key is "Z" plus the single address character, so ">cZB0102<7F" gives
        // "ZB".
        QTest::newRow("points") << QByteArray(">cZB0102<7F\r\n") << QByteArray("ZB");
        QTest::newRow("points, last address") << QByteArray(">cZZ01<00\r\n") << QByteArray("ZZ");
        // A lower-case, NUL or absent address character after "Z" names no record.
        QTest::newRow("points, lower-case address") << QByteArray(">cZb01<00\r\n") << QByteArray();
        // The explicit size keeps the embedded NUL; without it the constructor would stop at the
        // NUL and the row would test a cut line instead.
        QTest::newRow("points, NUL for an address") << QByteArray(">cZ\0" "01<00\r\n", 10) << QByteArray();
        QTest::newRow("points, no address") << QByteArray(">cZ") << QByteArray();
        // Product record: "P" plus exactly two digits. The range is not checked here, so "P99"
        // still has a key.
        QTest::newRow("product") << QByteArray(">cP0741  Name<00\r\n") << QByteArray("P07");
        QTest::newRow("product out of range still named") << QByteArray(">cP99<00\r\n") << QByteArray("P99");
        QTest::newRow("product, one digit") << QByteArray(">cP7") << QByteArray();
        QTest::newRow("product, not digits") << QByteArray(">cP0x41<00\r\n") << QByteArray();
        // Printer, interface and version each have a single record, so the key is the letter
        // alone.
        QTest::newRow("printer") << QByteArray(">cD02Head<00\r\n") << QByteArray("D");
        QTest::newRow("interface") << QByteArray(">cI4125<00\r\n") << QByteArray("I");
        QTest::newRow("version") << QByteArray(">cV311<C8\r\n") << QByteArray("V");
        QTest::newRow("unknown letter") << QByteArray(">cX311<00\r\n") << QByteArray();
        QTest::newRow("too short") << QByteArray(">c") << QByteArray();
        // Requests have no frame, so the key follows the command: "C0Z7" gives "Z7".
        QTest::newRow("read request") << QByteArray("C0Z7") << QByteArray("Z7");
        QTest::newRow("write request") << QByteArray("C1P0141     Sim 1") << QByteArray("P01");
        QTest::newRow("version request") << QByteArray("S0V") << QByteArray("V");
    }
    void keyNamesTheRecord()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, key);
        QCOMPARE(ReplyLine(line).key(), key);
    }

    void partsAreReadFromTheLineStart()
    {
        // The record is everything after the kind letter up to "<", and the product number is its
        // first two characters.
        const ReplyLine reply(">cP0741  Name<3A\r\n");
        QVERIFY(reply.fromGateway());
        QCOMPARE(reply.kind(), std::optional<RecordKind>(RecordKind::Product));
        QCOMPARE(reply.number(RecordKind::Product), QByteArray("07"));
        QCOMPARE(reply.record(), QByteArray("0741  Name"));
        // A line cut short: the record runs to its end.
        QCOMPARE(ReplyLine(">cP0741").record(), QByteArray("0741"));
        // Anything before the frame is not skipped: the line is no reply.
        const ReplyLine prefixed("x>cP0741<00\r\n");
        // A gateway reply must begin with ">c" at the very first byte.
        QVERIFY(!prefixed.fromGateway());
        QVERIFY(!prefixed.kind());
        // A request line is never taken for a gateway reply, even though it names a record.
        QVERIFY(!ReplyLine("C0P07").fromGateway());
    }
};

QTEST_GUILESS_MAIN(TestReplyLine)
#include "tst_replyline.moc"
