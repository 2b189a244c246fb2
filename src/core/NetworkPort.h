#pragma once
// A port reached over the network: rfc2217:// or tcp:// addresses, on
// Qt's network module, behind the same interface as the serial port.

#include "core/HostLookup.h"
#include "core/NetworkAddress.h"
#include "core/Port.h"
#include "core/TelnetCodec.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTimer>
#include <optional>

class QTcpSocket;

class NetworkPort : public Port
{
    Q_OBJECT
public:
    explicit NetworkPort(QObject *parent = nullptr);
    ~NetworkPort() override;

    // Looks the server's name up, connects and, for RFC 2217, has the server
    // set its line to 9600 8N1; all of it within the connect time-out.
    void startOpen(const QString &address) override;
    void cancelOpen() override;
    bool isOpening() const override;
    // startOpen, waited for: returns once the line is ready or has failed.
    // Events other than the user's input go on meanwhile.
    bool open(const QString &address, PortFailure *reason) override;
    void close() override;
    bool isOpen() const override;
    void clearInput() override;
    void clearOutput() override;
    void write(const QByteArray &bytes) override;

    static constexpr int DefaultConnectTimeoutMs = 5000;
    // How long an rfc2217:// server may take to speak telnet once connected.
    static constexpr int TelnetAnswerMs = 2000;
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    int connectTimeout() const { return m_connectTimeoutMs; }

private:
    enum class Phase {
        Closed,
        LookingUp,      // the server's name
        Connecting,     // to one of its addresses
        AwaitingTelnet, // connected; the server has not spoken telnet yet
        Negotiating,    // the com-port option and the line settings
        Ready,
    };

    void addressesFound(const QList<QHostAddress> &addresses);
    void connectNext();
    void connected();
    void readSocket();
    void takeTelnet(const QByteArray &bytes);
    // Takes what the socket holds; the line's bytes go on when `deliver`.
    void drain(bool deliver);
    void socketFailed();
    void deadlineReached();
    void openEnded(const std::optional<PortFailure> &failure);
    void ackPromptly();
    void reportLost(const PortFailure &loss);
    void dropSocket();
    PortFailure failureOfSocket() const;

    QTcpSocket *m_socket = nullptr;
    HostLookup m_lookup;
    QTimer m_deadline;
    QTimer m_telnetWait;
    std::optional<TelnetCodec> m_telnet;
    Phase m_phase = Phase::Closed;
    QList<QHostAddress> m_addresses; // those not tried yet
    quint16 m_portNumber = 0;
    // What a server sent before it spoke telnet: kept to look for its first
    // command, never handed on.
    QByteArray m_beforeTelnet;
    int m_connectTimeoutMs = DefaultConnectTimeoutMs;
    bool m_lostReported = false;
};
