// The telnet side of an RFC 2217 port: what goes out, what the frame
// reader gets, and whether the line settings count as taken, whatever the
// server says and however its bytes are split.

#include "TelnetBytes.h"
#include "core/TelnetCodec.h"

#include <QtTest>

namespace {

using namespace TelnetBytes;

// What ser2net says when a client connects: will and do suppress-go-ahead,
// will echo, don't echo, do and will binary, do com-port.
const QByteArray Greeting = bytes({IAC, WILL, 3, IAC, DO, 3, IAC, WILL, 1, IAC, DONT, 1, IAC, DO, 0, IAC, WILL, 0,
                                   IAC, DO, 44});

// The com-port requests the codec sends once the server agrees to option 44: RFC 2217 commands 1
// to 4 (speed 0x2580 = 9600, then data size, parity and stop size), followed by three control
// requests; the tests compare them byte for byte, so their order matters.
QByteArray settingsRequests()
{
    const auto req = [](int command, const QByteArray &value) { return bytes({IAC, SB, 44, command}) + value + bytes({IAC, SE}); };
    return req(1, bytes({0, 0, 0x25, 0x80})) + req(2, bytes({8})) + req(3, bytes({1})) + req(4, bytes({1}))
           + req(5, bytes({1})) + req(5, bytes({8})) + req(5, bytes({11}));
}

// A codec that has said its first words and heard the greeting.
TelnetCodec negotiated()
{
    // The bytes start() returns and the greeting's reply are dropped; callers get a codec that has
    // already sent its settings requests.
    TelnetCodec codec;
    codec.start();
    codec.feed(Greeting);
    return codec;
}

// Cuts are absolute positions in ascending order, and the input end is added as the last cut: size
// 10 with cuts {3} feeds [0,3) and then [3,10). A cut at 0 or at the end feeds an empty chunk.
// Data and replies are concatenated across chunks.
TelnetCodec::Output feedSplit(TelnetCodec &codec, const QByteArray &input, const QList<int> &cuts)
{
    TelnetCodec::Output all;
    int from = 0;
    QList<int> ends = cuts;
    ends << input.size();
    for (int to : ends) {
        const TelnetCodec::Output part = codec.feed(input.mid(from, to - from));
        all.data += part.data;
        all.reply += part.reply;
        from = to;
    }
    return all;
}

} // namespace

class TestTelnetCodec : public QObject
{
    Q_OBJECT

private slots:
    void negotiationAsksBinaryAndComPortThenSendsTheSettingsOnce()
    {
        TelnetCodec codec;
        // The codec opens by offering binary in both directions and its own com-port option.
        QCOMPARE(codec.start(), bytes({IAC, WILL, 0, IAC, DO, 0, IAC, WILL, 44}));
        const TelnetCodec::Output out = codec.feed(Greeting);
        QVERIFY(out.data.isEmpty());
        // Suppress-go-ahead accepted from the server, refused for us; echo
        // refused; the answers to our own offers need no reply; the
        // settings follow the server's yes to the com-port option.
        QCOMPARE(out.reply, bytes({IAC, DO, 3, IAC, WONT, 3, IAC, DONT, 1}) + settingsRequests());
        QVERIFY(codec.binaryIn());
        QVERIFY(codec.binaryOut());
        QCOMPARE(codec.settings(), TelnetCodec::Settings::Pending);
        // The server saying it again changes nothing and starts no loop.
        const TelnetCodec::Output again = codec.feed(bytes({IAC, DO, 44, IAC, DO, 0, IAC, WILL, 0, IAC, WILL, 3}));
        QVERIFY(again.reply.isEmpty());
        QVERIFY(again.data.isEmpty());
    }

    void optionsWeDoNotSpeakAreRefused_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("do terminal type") << bytes({IAC, DO, 24}) << bytes({IAC, WONT, 24});
        QTest::newRow("will linemode") << bytes({IAC, WILL, 34}) << bytes({IAC, DONT, 34});
        // Com-port is refused when the server offers it, since only the codec's own side of the
        // option is wanted.
        QTest::newRow("will com-port from the server") << bytes({IAC, WILL, 44}) << bytes({IAC, DONT, 44});
        QTest::newRow("wont of what is off") << bytes({IAC, WONT, 24}) << QByteArray();
        QTest::newRow("dont of what is off") << bytes({IAC, DONT, 24}) << QByteArray();
        // A withdrawal of binary is acknowledged in kind, since binary was on before.
        QTest::newRow("binary withdrawn") << bytes({IAC, WONT, 0, IAC, DONT, 0}) << bytes({IAC, DONT, 0, IAC, WONT, 0});
    }

    void optionsWeDoNotSpeakAreRefused()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, reply);
        TelnetCodec codec = negotiated();
        const TelnetCodec::Output out = codec.feed(input);
        QCOMPARE(out.reply, reply);
        QVERIFY(out.data.isEmpty());
    }

    void settingsAreTakenOnlyAsSent_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<TelnetCodec::Settings>("settings");
        QTest::newRow("all four acknowledged") << SettingsAcks << TelnetCodec::Settings::Accepted;
        // Notifications 6 and 7 sit among the acknowledgements and must neither complete nor spoil
        // the check.
        QTest::newRow("in another order, notifications between")
            << ack(4, bytes({1})) + ack(7, bytes({0x30})) + ack(3, bytes({1})) + ack(2, bytes({8}))
                   + ack(6, bytes({0x60})) + ack(1, bytes({0, 0, 0x25, 0x80}))
            << TelnetCodec::Settings::Accepted;
        QTest::newRow("three of four") << ack(1, bytes({0, 0, 0x25, 0x80})) + ack(2, bytes({8})) + ack(3, bytes({1}))
                                       << TelnetCodec::Settings::Pending;
        QTest::newRow("another speed") << ack(1, bytes({0, 0, 0x12, 0xc0})) + ack(2, bytes({8})) + ack(3, bytes({1}))
                                              + ack(4, bytes({1}))
                                       << TelnetCodec::Settings::Refused;
        QTest::newRow("seven data bits") << ack(2, bytes({7})) << TelnetCodec::Settings::Refused;
        QTest::newRow("even parity") << ack(3, bytes({3})) << TelnetCodec::Settings::Refused;
        QTest::newRow("two stop bits") << ack(4, bytes({2})) << TelnetCodec::Settings::Refused;
        // A speed answer of two bytes instead of four counts as a refusal, not as a partial
        // answer.
        QTest::newRow("speed cut short") << ack(1, bytes({0x25, 0x80})) << TelnetCodec::Settings::Refused;
        QTest::newRow("com-port option refused") << bytes({IAC, DONT, 44}) << TelnetCodec::Settings::Refused;
        // Control answers alone do not make the settings accepted, because the four line settings
        // are still unanswered.
        QTest::newRow("control answers alone") << ack(5, bytes({1})) + ack(5, bytes({8})) << TelnetCodec::Settings::Pending;
        // Once accepted, the result stays accepted even if a differing speed arrives later.
        QTest::newRow("a refusal after acceptance changes nothing")
            << SettingsAcks + ack(1, bytes({0, 0, 0x12, 0xc0})) << TelnetCodec::Settings::Accepted;
    }

    void settingsAreTakenOnlyAsSent()
    {
        QFETCH(QByteArray, answer);
        QFETCH(TelnetCodec::Settings, settings);
        TelnetCodec codec = negotiated();
        const TelnetCodec::Output out = codec.feed(answer);
        QCOMPARE(codec.settings(), settings);
        // Acknowledgements are subnegotiations, so none of their bytes may reach the frame reader.
        QVERIFY(out.data.isEmpty());
    }

    void settingsBeforeTheServerAgreesAreNotSent()
    {
        TelnetCodec codec;
        codec.start();
        // The server answers binary only; the com-port option is not yet agreed.
        QCOMPARE(codec.feed(bytes({IAC, DO, 0, IAC, WILL, 0})).reply, QByteArray());
        // The settings go out only when the server's DO for option 44 arrives, here in a later
        // feed.
        QCOMPARE(codec.feed(bytes({IAC, DO, 44})).reply, settingsRequests());
    }

    void onlyTheLinesBytesReachTheFrameReader_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("plain") << QByteArray(">cD02<42\r\n") << QByteArray(">cD02<42\r\n");
        // A doubled 0xFF on the wire stands for one data byte 0xFF.
        QTest::newRow("escape byte doubled") << QByteArray("K\xff\xffpf") << QByteArray("K\xffpf");
        QTest::newRow("two escape bytes") << QByteArray("\xff\xff\xff\xff") << QByteArray("\xff\xff");
        // IAC followed by a plain command byte is a two-byte command and is dropped without
        // touching the data around it.
        QTest::newRow("commands between data")
            << QByteArray("a") + bytes({IAC, 241}) + "b" + bytes({IAC, 242, IAC, 249, IAC, 246}) + "c"
            << QByteArray("abc");
        QTest::newRow("modem and line notifications")
            << QByteArray("ok") + ack(7, bytes({0xb0})) + ack(6, bytes({0x60})) + QByteArray("\r\n")
            << QByteArray("ok\r\n");
        QTest::newRow("escape byte inside a notification")
            << QByteArray("x") + ack(7, bytes({0xff})) + QByteArray("y") << QByteArray("xy");
        QTest::newRow("option talk between data")
            << QByteArray("1") + bytes({IAC, DO, 24}) + "2" + bytes({IAC, WILL, 3}) + "3" << QByteArray("123");
        QTest::newRow("signature subnegotiation")
            << QByteArray("s") + bytes({IAC, SB, 44, 100}) + QByteArray(200, 'z') + bytes({IAC, SE}) + "t"
            << QByteArray("st");
        // An IAC inside a subnegotiation that is followed by a command instead of SE ends the
        // subnegotiation, so "b" is data again.
        QTest::newRow("malformed subnegotiation ends at its command")
            << QByteArray("a") + bytes({IAC, SB, 44, 107, 1, IAC, 241}) + "b" << QByteArray("ab");
        // In binary mode CR NUL is ordinary data and is kept as it is.
        QTest::newRow("CR NUL kept in binary mode") << QByteArray("\r\0x", 3) << QByteArray("\r\0x", 3);
    }

    void onlyTheLinesBytesReachTheFrameReader()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, data);
        // Whole, cut once at every place, and a byte at a time.
        for (int cut = 0; cut <= input.size(); ++cut) {
            TelnetCodec codec = negotiated();
            QCOMPARE(feedSplit(codec, input, {cut}).data, data);
        }
        QList<int> every;
        // Cutting after every byte feeds the input one byte at a time.
        for (int i = 1; i < input.size(); ++i)
            every << i;
        TelnetCodec codec = negotiated();
        QCOMPARE(feedSplit(codec, input, every).data, data);
    }

    void settingsCountWhereverTheBytesAreCut()
    {
        // Greeting, data, acknowledgements and a doubled escape byte in one stream; the doubled
        // 0xFF must come out as one.
        const QByteArray input = Greeting + QByteArray("early") + SettingsAcks + QByteArray("\xff\xff");
        for (int cut = 0; cut <= input.size(); ++cut) {
            // The second cut steps by 7 from the first, which keeps the number of two-cut splits
            // bounded while still covering cuts inside every part.
            for (int second = cut; second <= input.size(); second += 7) {
                TelnetCodec codec;
                codec.start();
                const TelnetCodec::Output out = feedSplit(codec, input, {cut, second});
                QCOMPARE(out.data, QByteArray("early\xff"));
                QCOMPARE(out.reply, bytes({IAC, DO, 3, IAC, WONT, 3, IAC, DONT, 1}) + settingsRequests());
                QCOMPARE(codec.settings(), TelnetCodec::Settings::Accepted);
            }
        }
    }

    void outsideBinaryModeCarriageReturnsTravelAsCrNul()
    {
        TelnetCodec codec;
        codec.start();
        // Binary is refused in both directions, so the NVT rule for CR applies.
        codec.feed(bytes({IAC, DONT, 0, IAC, WONT, 0}));
        QVERIFY(!codec.binaryIn());
        // CR NUL comes in as a bare CR, and CR LF stays as it is.
        QCOMPARE(codec.feed(QByteArray("a\r\0b\r\n", 6)).data, QByteArray("a\rb\r\n"));
        QCOMPARE(codec.encode("x\ry\r\n"), QByteArray("x\r\0y\r\n", 6));
        // A CR at the end of the data also gets its NUL, without waiting for the next byte.
        QCOMPARE(codec.encode("z\r"), QByteArray("z\r\0", 3));
    }

    void theEscapeByteIsDoubledOnTheWayOut_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("none") << QByteArray(">C0P01<2D\r\n") << QByteArray(">C0P01<2D\r\n");
        QTest::newRow("one in a printer head") << QByteArray(">C1D02Gr\xfc\xdf Gott \xff<x") << QByteArray(">C1D02Gr\xfc\xdf Gott \xff\xff<x");
        // Three escape bytes become six.
        QTest::newRow("only escape bytes") << QByteArray("\xff\xff\xff") << QByteArray("\xff\xff\xff\xff\xff\xff");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void theEscapeByteIsDoubledOnTheWayOut()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, sent);
        TelnetCodec codec = negotiated();
        QCOMPARE(codec.encode(data), sent);
        // What the server undoubles is what was meant.
        TelnetCodec server = negotiated();
        QCOMPARE(server.feed(sent).data, data);
    }
};

QTEST_GUILESS_MAIN(TestTelnetCodec)
#include "tst_telnetcodec.moc"
