// Reaching a site's server when something is off, on the loopback address
// with servers of the test's own: a listener that never accepts, a server
// that never speaks telnet, one that speaks it but never confirms the line;
// velmora-cli told why and ended by a signal in each phase; mistyped
// address files named; the window's connect seen and cancelled.

#include "FileBytes.h"
#include "FreePort.h"
#include "TelnetBytes.h"
#include "core/GatewaySession.h"
#include "gui/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace TelnetBytes;

namespace {

const QByteArray Original("[PRINTER]\r\nHead=vorher\r\n");

// A server that accepts each connection, greets it with `greeting` (nothing:
// it stays silent) and, once asked for the line settings, answers `answer`.
// It keeps what it received.
struct SiteServer
{
    QTcpServer server;
    QTcpSocket *client = nullptr;
    QByteArray received;

    explicit SiteServer(const QByteArray &greeting = {}, const QByteArray &answer = {})
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, greeting, answer] {
            client = server.nextPendingConnection();
            client->write(greeting);
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, answer] {
                const QByteArray settings = bytes({IAC, SB, 44, 1});
                const bool askedBefore = received.contains(settings);
                received += client->readAll();
                if (!askedBefore && received.contains(settings))
                    client->write(answer);
            });
        });
    }
    quint16 port() const { return server.serverPort(); }
};

// The server's side of the telnet talk that ser2net opens with.
const QByteArray Greeting = bytes({IAC, WILL, 3, IAC, DO, 0, IAC, WILL, 0, IAC, DO, 44});

// Connections to the loopback `port` that wait for the server's answer to
// their first packet (the listener's own fillers among them).
int pendingConnections(quint16 port)
{
    return tcpSocketsInState(port, true, "02");
}

struct ConnectResult
{
    int status = -1;
    QString err;
    QString out;
};

// velmora-cli copied into a folder of its own, which is its program folder
// (ports/ beside it), with a configuration file to read into.
struct CliFolder
{
    QTemporaryDir dir;
    QString exe = dir.filePath(QStringLiteral("velmora-cli"));
    QString file = dir.filePath(QStringLiteral("site.ini"));

    CliFolder()
    {
        QFile::copy(QStringLiteral(VELMORA_CLI), exe);
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(Original);
    }

    void addressFile(const QString &name, const QByteArray &content)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("ports")));
        QFile f(dir.filePath(QStringLiteral("ports/") + name));
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
    }

    std::unique_ptr<QProcess> start(const QStringList &arguments)
    {
        auto p = std::make_unique<QProcess>();
        p->start(exe, arguments);
        p->waitForStarted();
        return p;
    }

    // Waits with the event loop running, so that the test's servers answer.
    static ConnectResult finish(QProcess &p, int withinMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (p.state() != QProcess::NotRunning && clock.elapsed() < withinMs)
            QTest::qWait(10);
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        ConnectResult r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromUtf8(p.readAllStandardError());
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        return r;
    }

    ConnectResult run(const QStringList &arguments)
    {
        const std::unique_ptr<QProcess> p = start(arguments);
        return finish(*p);
    }

    // Working copies and temporary files a command left beside FILE.
    QStringList leftovers() const
    {
        return QDir(dir.path()).entryList(QStringList{QStringLiteral(".site.ini*")},
                                          QDir::AllEntries | QDir::Hidden | QDir::System);
    }
};

} // namespace

class TestConnect : public QObject
{
    Q_OBJECT
private slots:
    void reasonsSayWhatHappened_data()
    {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        const QString noTelnet = QStringLiteral("no telnet answer \u2013 is this a raw TCP port? try tcp://");
        QTest::newRow("silent server") << QByteArray() << QByteArray() << noTelnet;
        QTest::newRow("a raw port's bytes") << QByteArray("\r\n>cP01Bier<2A\r\n") << QByteArray() << noTelnet;
        QTest::newRow("telnet, no settings confirmed")
            << Greeting << QByteArray() << "no answer to the line settings within 1.5 s";
        QTest::newRow("only the speed confirmed")
            << Greeting << ack(1, bytes({0, 0, 0x25, 0x80})) << "no answer to the line settings within 1.5 s";
        QTest::newRow("another speed confirmed")
            << Greeting << ack(1, bytes({0, 0, 0x4b, 0})) << "The server refused the line settings";
    }
    void reasonsSayWhatHappened()
    {
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        SiteServer site(greeting, answer);
        CliFolder cli;
        const QString address = QStringLiteral("rfc2217://127.0.0.1:%1").arg(site.port());
        const ConnectResult r = cli.run({"read", address, cli.file, "-q", "--connect-timeout", "1.5"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(address + ": ") && r.err.contains(message), qPrintable(r.err));
        QCOMPARE(bytesOf(cli.file), Original);
        QCOMPARE(cli.leftovers(), QStringList());
        // Nothing reached a server that never spoke telnet: on a raw port it
        // would have gone onto the gateway's line.
        if (message.startsWith("no telnet"))
            QCOMPARE(site.received, QByteArray());
    }

    // A signal ends the command at once in every phase of reaching the
    // gateway, with 128 + its number; FILE stays, and no working copy is
    // left (the time-outs are far beyond the test).
    void aSignalEndsEachPhase_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("signal");
        QTest::newRow("connecting, SIGINT") << "connecting" << int(SIGINT);
        QTest::newRow("connecting, SIGTERM") << "connecting" << int(SIGTERM);
        QTest::newRow("awaiting telnet, SIGTERM") << "awaiting telnet" << int(SIGTERM);
        QTest::newRow("line settings, SIGHUP") << "line settings" << int(SIGHUP);
        QTest::newRow("polling, SIGINT") << "polling" << int(SIGINT);
    }
    void aSignalEndsEachPhase()
    {
        QFETCH(QString, phase);
        QFETCH(int, signal);
        CliFolder cli;
        std::unique_ptr<SiteServer> site;
        int listener = -1;
        QString address;
        if (phase == "connecting") {
            listener = fullLoopbackListener();
            QVERIFY(listener >= 0);
            address = QStringLiteral("rfc2217://127.0.0.1:%1").arg(listenerPort(listener));
        } else {
            site = std::make_unique<SiteServer>(phase == "line settings" ? Greeting : QByteArray());
            address = QStringLiteral("%1://127.0.0.1:%2").arg(phase == "polling" ? "tcp" : "rfc2217").arg(site->port());
        }
        const int waitingBefore = listener >= 0 ? pendingConnections(listenerPort(listener)) : 0;
        const std::unique_ptr<QProcess> p =
            cli.start({"read", address, cli.file, "-q", "--connect-timeout", "60", "--timeout", "60"});
        if (phase == "connecting")
            QTRY_VERIFY_WITH_TIMEOUT(pendingConnections(listenerPort(listener)) > waitingBefore, 10000);
        else if (phase == "awaiting telnet")
            QTRY_VERIFY_WITH_TIMEOUT(site->client, 10000);
        else if (phase == "line settings")
            QTRY_VERIFY_WITH_TIMEOUT(site->received.contains(bytes({IAC, SB, 44, 1})), 10000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(site->received.contains(">C0P01"), 10000);
        // The working copy is there while the command waits.
        QCOMPARE(cli.leftovers().size(), 1);

        ::kill(pid_t(p->processId()), signal);
        const ConnectResult r = CliFolder::finish(*p);
        if (listener >= 0)
            ::close(listener);
        QCOMPARE(r.status, 128 + signal);
        QVERIFY2(r.err.contains("interrupted"), qPrintable(r.err));
        QCOMPARE(bytesOf(cli.file), Original);
        QCOMPARE(cli.leftovers(), QStringList());
    }

    // A file in ports/ without a valid address is listed with what is wrong
    // with it, and using it names the file and the fault; the same address
    // typed gets the same words.
    void mistypedAddressFilesAreNamed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("one slash") << QByteArray("rfc2217:/127.0.0.1:4001\n")
                                   << "line 1: 'rfc2217:/': rfc2217:// and tcp:// have two slashes";
        QTest::newRow("port out of range") << QByteArray("tcp://127.0.0.1:99999")
                                           << "line 1: port '99999' is not from 1 to 65535";
        QTest::newRow("telnet") << QByteArray("telnet://127.0.0.1:23")
                                << "line 1: telnet:// is no kind of port this program knows; use rfc2217:// or tcp://";
        QTest::newRow("empty") << QByteArray() << "holds no address (rfc2217://HOST:PORT or tcp://HOST:PORT)";
        QTest::newRow("words") << QByteArray("hello world")
                               << "line 1: 'hello world' begins with neither rfc2217:// nor tcp://";
        QTest::newRow("mistyped setting") << QByteArray("tcp://127.0.0.1:4001\nconect-timeout = 3\n")
                                          << "line 2: 'conect-timeout = 3' is no setting (connect-timeout = SECONDS)";
    }
    void mistypedAddressFilesAreNamed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        CliFolder cli;
        cli.addressFile("COM39", content);
        const QString path = cli.dir.filePath("ports/COM39");

        ConnectResult r = cli.run({"ports"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.split('\n').contains("COM39\t" + path + "\t-\t-\t-\t-\tinvalid address file: " + reason),
                 qPrintable(r.out));

        r = cli.run({"read", "COM39", cli.file, "-q"});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, "velmora-cli: COM39: " + path + ": invalid address file: " + reason + "\n");
        QCOMPARE(bytesOf(cli.file), Original);

        // The same address typed on the command line.
        const QString typed = QString::fromUtf8(content).section('\n', 0, 0);
        if (reason.startsWith("line 1") && (typed.startsWith("rfc2217") || typed.startsWith("tcp"))) {
            r = cli.run({"read", typed, cli.file, "-q"});
            QCOMPARE(r.status, 2);
            QVERIFY2(r.err.contains("Not a valid network address") && r.err.contains(reason.section(": ", 1)),
                     qPrintable(r.err));
        }
    }

    // The connect time-out an address file sets holds unless the command
    // line sets its own.
    void anAddressFileSetsTheConnectTimeOut()
    {
        SiteServer site(Greeting);
        CliFolder cli;
        cli.addressFile("COM7", QStringLiteral("rfc2217://127.0.0.1:%1\n# slow site\nconnect-timeout = 0.7\n")
                                    .arg(site.port()).toUtf8());
        ConnectResult r = cli.run({"read", "COM7", cli.file, "-q"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("no answer to the line settings within 0.7 s"), qPrintable(r.err));
        r = cli.run({"read", "COM7", cli.file, "-q", "--connect-timeout", "0.9"});
        QVERIFY2(r.err.contains("no answer to the line settings within 0.9 s"), qPrintable(r.err));
    }

    // The window while a server that does not answer is being reached: the
    // button cancels, the link says it is connecting, the window goes on
    // answering; Escape or the button ends it at once, with no message.
    void theWindowsConnectIsSeenAndCancelled_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("the button") << false;
    }
    void theWindowsConnectIsSeenAndCancelled()
    {
        QFETCH(bool, byEscape);
        const int listener = fullLoopbackListener();
        QVERIFY(listener >= 0);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("ports")));
        QFile alias(dir.filePath("ports/COM12"));
        QVERIFY(alias.open(QIODevice::WriteOnly));
        alias.write(QStringLiteral("rfc2217://127.0.0.1:%1\nconnect-timeout=60\n").arg(listenerPort(listener)).toUtf8());
        alias.close();

        QStringList errors;
        MainWindow form(dir.path() + u'/');
        form.setErrorReporter([&errors](const QString &text) { errors << text; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *list = form.findChild<QComboBox *>("cb_COM_Port");
        auto *button = form.findChild<QPushButton *>("Button1");
        list->setCurrentIndex(list->findText("COM12"));
        QTest::mouseClick(button, Qt::LeftButton);

        QVERIFY(form.session().isOpening());
        QCOMPARE(button->text(), QStringLiteral("Abbrechen"));
        QCOMPARE(form.statusText(MainWindow::LinkStatePanel), QStringLiteral("verbinde\u2026"));
        QVERIFY(!list->isEnabled());
        // It goes on answering: the language switches meanwhile.
        QTest::keyClick(button, Qt::Key_F12, Qt::AltModifier);
        QCOMPARE(button->text(), QStringLiteral("Cancel"));
        QCOMPARE(form.statusText(MainWindow::LinkStatePanel), QStringLiteral("connecting\u2026"));
        QTest::qWait(50);

        if (byEscape)
            QTest::keyClick(button, Qt::Key_Escape);
        else
            QTest::mouseClick(button, Qt::LeftButton);
        // Ended before the key or click returned, not at a time-out.
        QCOMPARE(form.session().state(), GatewaySession::State::Closed);
        QCOMPARE(button->text(), QStringLiteral("Connect"));
        QCOMPARE(form.statusText(MainWindow::LinkStatePanel), QStringLiteral("OFFLINE"));
        QVERIFY(list->isEnabled());
        QTest::qWait(100);
        QVERIFY(form.isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        ::close(listener);
    }

    // A connect that fails says why, after the link showed it was connecting.
    void theWindowSaysWhyAConnectFailed()
    {
        SiteServer site;
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("ports")));
        QFile alias(dir.filePath("ports/COM3"));
        QVERIFY(alias.open(QIODevice::WriteOnly));
        alias.write(QStringLiteral("rfc2217://127.0.0.1:%1\nconnect-timeout=0.5\n").arg(site.port()).toUtf8());
        alias.close();

        MainWindow form(dir.path() + u'/');
        form.show();
        auto *list = form.findChild<QComboBox *>("cb_COM_Port");
        list->setCurrentIndex(list->findText("COM3"));
        QString shown;
        auto *watch = new QTimer(&form);
        connect(watch, &QTimer::timeout, &form, [&shown] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        watch->start(10);
        QTest::mouseClick(form.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
        QVERIFY2(shown.contains("COM3: keine Telnet-Antwort"), qPrintable(shown));
        QTRY_COMPARE(form.statusText(MainWindow::LinkStatePanel), QStringLiteral("OFFLINE"));
        QCOMPARE(form.findChild<QPushButton *>("Button1")->text(), QStringLiteral("Verbinden"));
    }
};

QTEST_MAIN(TestConnect)
#include "tst_connect.moc"
