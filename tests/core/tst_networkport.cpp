// The network port against small servers of the test's own on the loopback
// address: what each failure is called, that opening never hangs, and what
// crosses the connection in raw and RFC 2217 mode.

#include "FreePort.h"
#include "TelnetBytes.h"
#include "core/HostLookup.h"
#include "core/LinePort.h"
#include "core/NetworkAddress.h"
#include "core/NetworkPort.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <QThread>

#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

Q_DECLARE_METATYPE(PortFailure)

namespace {

using namespace TelnetBytes;

// What the port has delivered so far, its `received` signals joined.
QByteArray bytesOf(const QSignalSpy &received)
{
    // Appends the first argument of every recorded emission in order, so bytes split over several
    // `received` signals compare as one stream; an empty spy gives an empty array.
    QByteArray all;
    for (const QList<QVariant> &call : received)
        all += call.at(0).toByteArray();
    return all;
}

// A server on the loopback address that answers each connection with
// `greeting` and, once the client has asked for the line settings, `answer`.
struct FakeServer
{
    QTcpServer server;
    // Stays null until a connection is accepted; tests wait on it with QTRY_VERIFY before using
    // it.
    QTcpSocket *client = nullptr;
    // Everything the client has sent, kept across reads so that a request split over several reads
    // is still found.
    QByteArray received;

    FakeServer(const QByteArray &greeting = {}, const QByteArray &answer = {})
    {
        // Port 0 lets the system pick a free port; `address()` reads the chosen one back through
        // serverPort().
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, greeting, answer] {
            client = server.nextPendingConnection();
            client->write(greeting);
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, answer] {
                // Checked before appending, so `answer` goes out only on the read that first
                // completes the IAC SB 44 1 request; later reads find it already present and send
                // nothing more.
                const bool askedBefore = received.contains(bytes({IAC, SB, 44, 1}));
                received += client->readAll();
                if (!askedBefore && received.contains(bytes({IAC, SB, 44, 1})))
                    client->write(answer);
            });
        });
    }
    QString address(const char *scheme) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(server.serverPort());
    }
};

// The server's reply to the telnet options it expects a client to ask for: options 0 both ways and
// option 44, which the rows below call the com-port option.
const QByteArray Agreement = bytes({IAC, DO, 0, IAC, WILL, 0, IAC, DO, 44});

} // namespace

class TestNetworkPort : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<PortFailure>(); }

    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        // The expected toString() of the parsed address; the blanks, the trailing slash and the
        // capital scheme in one row show that parsing normalises, while the host keeps its case.
        QTest::addColumn<QString>("parsed"); // empty: not an address
        QTest::newRow("rfc2217 by name") << "rfc2217://site-7.example:4001" << "rfc2217://site-7.example:4001";
        QTest::newRow("raw by IPv4") << "tcp://10.1.2.3:23" << "tcp://10.1.2.3:23";
        QTest::newRow("IPv6 in brackets") << "rfc2217://[fe80::1]:2217" << "rfc2217://[fe80::1]:2217";
        QTest::newRow("scheme in capitals, blanks and a slash") << "  RFC2217://Host:7/ " << "rfc2217://Host:7";
        QTest::newRow("no port") << "tcp://10.1.2.3" << "";
        QTest::newRow("port 0") << "tcp://10.1.2.3:0" << "";
        QTest::newRow("port too large") << "tcp://10.1.2.3:65536" << "";
        QTest::newRow("no host") << "tcp://:4001" << "";
        QTest::newRow("a path after the port") << "tcp://h:1/x" << "";
        QTest::newRow("IPv6 without brackets") << "tcp://fe80::1:2217" << "";
        QTest::newRow("bad IPv6") << "tcp://[fe80::g]:1" << "";
        QTest::newRow("user part") << "tcp://user@h:1" << "";
        QTest::newRow("other scheme") << "telnet://h:23" << "";
        QTest::newRow("device path") << "/dev/ttyUSB0" << "";
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, parsed);
        const std::optional<NetworkAddress> address = NetworkAddress::parse(text);
        // A failed parse becomes the empty string, which is how the data rows mark "not an
        // address".
        QCOMPARE(address ? address->toString() : QString(), parsed);
    }

    void failuresAtOpenAreNamed_data()
    {
        QTest::addColumn<QString>("address"); // "%1" becomes a fake server's port, "%2" a port nothing listens on
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("cause");
        using C = PortFailure::Cause;
        // The cause travels as int because PortFailure::Cause is compared through QCOMPARE on
        // plain ints here.
        QTest::newRow("refused") << "tcp://127.0.0.1:%2" << QByteArray() << QByteArray() << int(C::ConnectionRefused);
        QTest::newRow("not an address") << "rfc2217://127.0.0.1" << QByteArray() << QByteArray() << int(C::BadAddress);
        QTest::newRow("com-port option refused")
            << "rfc2217://127.0.0.1:%1" << bytes({IAC, DONT, 44}) << QByteArray() << int(C::SettingsRefused);
        // The server acknowledges the speed request with four bytes other than the speed the port
        // asked for.
        QTest::newRow("another speed acknowledged")
            << "rfc2217://127.0.0.1:%1" << Agreement << ack(1, bytes({0, 0, 0x4b, 0})) << int(C::SettingsRefused);
        QTest::newRow("settings never acknowledged")
            << "rfc2217://127.0.0.1:%1" << Agreement << QByteArray() << int(C::NoSettingsAnswer);
        // Only option 1 is acknowledged, so the rest of the settings never get an answer before
        // the time-out.
        QTest::newRow("only the speed acknowledged")
            << "rfc2217://127.0.0.1:%1" << Agreement << ack(1, bytes({0, 0, 0x25, 0x80})) << int(C::NoSettingsAnswer);
        QTest::newRow("server silent: no telnet at all")
            << "rfc2217://127.0.0.1:%1" << QByteArray() << QByteArray() << int(C::NoTelnetAnswer);
        QTest::newRow("a raw port's bytes, no telnet")
            << "rfc2217://127.0.0.1:%1" << QByteArray(">cP01Bier<2A\r\n") << QByteArray() << int(C::NoTelnetAnswer);
        // "close" is a marker, not a greeting: the test sends nothing and closes the connection as
        // soon as it is accepted.
        QTest::newRow("closed while setting up")
            << "rfc2217://127.0.0.1:%1" << QByteArray("close") << QByteArray() << int(C::ClosedByServer);
    }
    void failuresAtOpenAreNamed()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, answer);
        QFETCH(int, cause);
        // The marker is swapped for an empty greeting so the word itself never reaches the client.
        FakeServer fake(greeting == "close" ? QByteArray() : greeting, answer);
        if (greeting == "close")
            QObject::connect(&fake.server, &QTcpServer::newConnection, &fake.server, [&] { fake.client->close(); });
        const quint16 unused = freeLoopbackPort();
        NetworkPort port;
        // A short time-out keeps the rows in which the server never answers to well under a second
        // each.
        port.setConnectTimeout(700);
        PortFailure failure;
        // Rows that contain neither placeholder pass through unchanged, such as the one without a
        // port.
        address.replace("%1", QString::number(fake.server.serverPort())).replace("%2", QString::number(unused));
        QVERIFY(!port.open(address, &failure));
        QCOMPARE(int(failure.cause), cause);
        QVERIFY(!port.isOpen());
        // A server that never spoke telnet got nothing: on a raw port it
        // would have reached the gateway's line.
        if (failure.cause == PortFailure::Cause::NoTelnetAnswer)
            QCOMPARE(fake.received, QByteArray());
    }

    // The connect time-out bounds the name's lookup too: a resolver that
    // takes its time is not waited for, neither by open() nor when the port
    // goes.
    void aSlowLookupEndsWithTheTimeOut()
    {
        // Static so the capture-less resolver can reach them. They are atomic because open()
        // returns while the resolver is still looping, so it runs off the test's thread.
        static std::atomic<bool> release{false};
        static std::atomic<bool> answered{false};
        // Statics keep their values between runs of the function, so both are reset first.
        release = false;
        answered = false;
        HostLookup::setResolver([](const QByteArray &) {
            while (!release)
                QThread::msleep(5);
            answered = true;
            return QList<QHostAddress>{QHostAddress::LocalHost};
        });
        {
            NetworkPort port;
            port.setConnectTimeout(300);
            PortFailure failure;
            QVERIFY(!port.open(QStringLiteral("rfc2217://gateway.site.test:4001"), &failure));
            QCOMPARE(failure.cause, PortFailure::Cause::LookupTimeout);
            QCOMPARE(failure.timeoutMs, 300);
            // Still false: open() gave up at the time-out without waiting for the resolver to
            // return.
            QVERIFY(!answered);
            // A second lookup under way when the port goes.
            QSignalSpy ended(&port, &Port::openFailed);
            // When the port is destroyed at the closing brace, this lookup is still blocked. If
            // destruction waited for it, the test would hang, since `release` is set only
            // afterwards.
            port.startOpen(QStringLiteral("tcp://gateway.site.test:4001"));
            QVERIFY(port.isOpening());
        }
        release = true;
        // Lets the blocked resolver finish before it is removed. The short wait that follows gives
        // its return a moment to complete.
        QTRY_VERIFY(answered);
        QTest::qWait(20);
        // Restores the default lookup so that later tests resolve names normally.
        HostLookup::setResolver(nullptr);
    }

    // A name with several addresses: one that refuses, then one that listens.
    void theNextAddressIsTriedAfterARefusal()
    {
        FakeServer fake;
        static quint16 listening = 0;
        listening = fake.server.serverPort();
        HostLookup::setResolver([](const QByteArray &) {
            // The fake server listens on the IPv4 loopback only, so the IPv6 loopback listed first
            // cannot reach it and the port must go on to the second address.
            return QList<QHostAddress>{QHostAddress::LocalHostIPv6, QHostAddress::LocalHost};
        });
        NetworkPort port;
        PortFailure failure;
        const bool opened = port.open(QStringLiteral("tcp://gateway.site.test:%1").arg(listening), &failure);
        // Reset before any check, because a failing QVERIFY returns from the function and would
        // leave the fake resolver installed.
        HostLookup::setResolver(nullptr);
        QVERIFY2(opened, qPrintable(QString::number(int(failure.cause))));
        QTRY_VERIFY(fake.client);
    }

    // Cancelled, an opening says nothing more, and the port opens again.
    void aCancelledOpeningEndsSilently()
    {
        const int listener = fullLoopbackListener();
        const quint16 portNumber = listenerPort(listener);
        NetworkPort port;
        // Both spies must stay empty after the cancel, well past the time-out.
        QSignalSpy succeeded(&port, &Port::openSucceeded);
        QSignalSpy failed(&port, &Port::openFailed);
        port.setConnectTimeout(200);
        port.startOpen(QStringLiteral("tcp://127.0.0.1:%1").arg(portNumber));
        QVERIFY(port.isOpening());
        port.cancelOpen();
        QVERIFY(!port.isOpening());
        QVERIFY(!port.isOpen());
        // Twice the 200 ms time-out, so a timer left running by the cancelled opening would have
        // fired by now.
        QTest::qWait(400);
        QCOMPARE(succeeded.count() + failed.count(), 0);
        ::close(listener);

        FakeServer fake;
        PortFailure failure;
        // The same object opens again after the cancel, this time to a server that accepts.
        QVERIFY(port.open(fake.address("tcp"), &failure));
    }

    // A server whose queue of connections is full never completes the
    // connect: the connect time-out ends the wait.
    void noConnectionWithinTheTimeOut()
    {
        const int listener = fullLoopbackListener();
        const quint16 portNumber = listenerPort(listener);
        NetworkPort port;
        port.setConnectTimeout(500);
        PortFailure failure;
        QVERIFY(!port.open(QStringLiteral("tcp://127.0.0.1:%1").arg(portNumber), &failure));
        QCOMPARE(failure.cause, PortFailure::Cause::ConnectTimeout);
        ::close(listener);
    }

    void rawBytesCrossUnchanged()
    {
        FakeServer fake;
        NetworkPort port;
        QSignalSpy received(&port, &Port::received);
        PortFailure failure;
        QVERIFY(port.open(fake.address("tcp"), &failure));
        // Holds 0xff and 0xfe: in raw mode they must reach the server unchanged, with nothing
        // escaped.
        const QByteArray request = QByteArray(">C1D02K\xff\xfe pf<7A\r\n");
        port.write(request);
        QTRY_COMPARE(fake.received, request);
        // Telnet-looking bytes from the server are not interpreted either: all 7 (3 + 4) arrive as
        // data.
        fake.client->write(bytes({IAC, DO, 44}) + QByteArray("\xff\xff\r\n"));
        // Waits for the full length first, since the bytes may arrive in more than one signal.
        QTRY_COMPARE(bytesOf(received).size(), 7);
        QCOMPARE(bytesOf(received), bytes({IAC, DO, 44}) + QByteArray("\xff\xff\r\n"));
    }

    void rfc2217CarriesTheLinesBytesOnly()
    {
        FakeServer fake(Agreement, SettingsAcks);
        LinePort port;
        QSignalSpy received(&port, &Port::received);
        PortFailure failure;
        QVERIFY(port.open(fake.address("rfc2217"), &failure));
        QVERIFY(port.isOpen());
        // Drops the negotiation the port sent while opening, so only the data written next is
        // compared.
        fake.received.clear();
        port.write(QByteArray(">C1D02Kopf \xff<55\r\n"));
        // In RFC 2217 mode the single 0xff in the data is doubled on the wire, so 16 bytes written
        // become 17 sent.
        QTRY_COMPARE(fake.received, QByteArray(">C1D02Kopf \xff\xff<55\r\n"));
        // The server's data is interleaved with a com-port acknowledgement, a doubled 0xff and a
        // two-byte telnet command. Only the line's bytes may come through, with the doubled 0xff
        // as one byte.
        fake.client->write(QByteArray(">cD02") + ack(7, bytes({0xb0})) + QByteArray("K\xff\xff") + bytes({IAC, 241})
                           + QByteArray("<3F\r\n"));
        QTRY_VERIFY(bytesOf(received).endsWith("\r\n"));
        QCOMPARE(bytesOf(received), QByteArray(">cD02K\xff<3F\r\n"));
    }

    void aConnectionClosedByTheServerIsLostOnce()
    {
        FakeServer fake;
        NetworkPort port;
        QSignalSpy lost(&port, &Port::lost);
        PortFailure failure;
        QVERIFY(port.open(fake.address("tcp"), &failure));
        QTRY_VERIFY(fake.client);
        fake.client->close();
        QTRY_COMPARE(lost.count(), 1);
        // The `lost` signal carries the PortFailure as its first argument, which is why the
        // metatype is registered in initTestCase.
        QCOMPARE(lost.at(0).at(0).value<PortFailure>().cause, PortFailure::Cause::ClosedByServer);
        QVERIFY(!port.isOpen());
        // Writing after the loss must not raise a second `lost`; the wait gives a late signal time
        // to appear.
        port.write("after");
        QTest::qWait(100);
        QCOMPARE(lost.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestNetworkPort)
#include "tst_networkport.moc"
