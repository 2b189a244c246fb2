#include "core/NetworkPort.h"

#include <QEventLoop>
#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// What a server may send before its first telnet command that is still
// looked through for one; the rest of it is no answer to us either way.
constexpr int BeforeTelnetLimit = 4096;

// True when `bytes` hold a telnet command that negotiates: IAC followed by
// WILL, WONT, DO, DONT or SB.
bool HoldsTelnetCommand(const QByteArray &bytes)
{
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const quint8 verb = quint8(bytes.at(i + 1));
        if (quint8(bytes.at(i)) == TelnetCodec::Iac && verb >= TelnetCodec::Sb && verb <= TelnetCodec::Dont)
            return true;
    }
    return false;
}

} // namespace

NetworkPort::NetworkPort(QObject *parent) : Port(parent)
{
    m_deadline.setSingleShot(true);
    m_telnetWait.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &NetworkPort::deadlineReached);
    connect(&m_telnetWait, &QTimer::timeout, this, [this] {
        if (m_phase == Phase::AwaitingTelnet)
            openEnded(PortFailure{PortFailure::Cause::NoTelnetAnswer, QSerialPort::NoError, 0, TelnetAnswerMs});
    });
    connect(&m_lookup, &HostLookup::finished, this, &NetworkPort::addressesFound);
}

NetworkPort::~NetworkPort()
{
    close();
}

void NetworkPort::ackPromptly()
{
    // A server that holds small pieces back until the previous one is
    // acknowledged (Nagle's rule; ser2net's default) would otherwise wait
    // out our delayed acknowledgement, some 40 ms, in the middle of a
    // reply. The kernel drops this mode again after sending or receiving,
    // so it is set after each.
#ifdef TCP_QUICKACK
    if (!m_socket)
        return;
    const qintptr fd = m_socket->socketDescriptor();
    if (fd < 0)
        return;
    const int on = 1;
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#endif
}

PortFailure NetworkPort::failureOfSocket() const
{
    switch (m_socket ? m_socket->error() : QAbstractSocket::UnknownSocketError) {
    case QAbstractSocket::HostNotFoundError:
        return PortFailure{PortFailure::Cause::HostNotFound};
    case QAbstractSocket::ConnectionRefusedError:
        return PortFailure{PortFailure::Cause::ConnectionRefused};
    case QAbstractSocket::SocketTimeoutError:
        return PortFailure{PortFailure::Cause::ConnectTimeout};
    case QAbstractSocket::RemoteHostClosedError:
        return PortFailure{PortFailure::Cause::ClosedByServer};
    default:
        return PortFailure{PortFailure::Cause::NetworkFailed};
    }
}

void NetworkPort::startOpen(const QString &text)
{
    close();
    m_lostReported = false;
    const std::optional<NetworkAddress> address = NetworkAddress::parse(text);
    if (!address) {
        emit openFailed(PortFailure{PortFailure::Cause::BadAddress});
        return;
    }
    if (address->kind == NetworkAddress::Kind::Rfc2217)
        m_telnet.emplace();
    else
        m_telnet.reset();
    m_portNumber = address->port;
    // The time-out covers it all, the name's lookup included.
    m_deadline.start(m_connectTimeoutMs);
    const QHostAddress literal(address->host);
    if (!literal.isNull()) {
        m_addresses = {literal};
        connectNext();
        return;
    }
    m_phase = Phase::LookingUp;
    m_lookup.start(address->host);
}

void NetworkPort::addressesFound(const QList<QHostAddress> &addresses)
{
    if (m_phase != Phase::LookingUp)
        return;
    if (addresses.isEmpty()) {
        openEnded(PortFailure{PortFailure::Cause::HostNotFound});
        return;
    }
    m_addresses = addresses;
    connectNext();
}

void NetworkPort::connectNext()
{
    dropSocket();
    m_phase = Phase::Connecting;
    const QHostAddress address = m_addresses.takeFirst();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &NetworkPort::connected);
    connect(m_socket, &QTcpSocket::readyRead, this, &NetworkPort::readSocket);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &NetworkPort::socketFailed);
    connect(m_socket, &QTcpSocket::disconnected, this, &NetworkPort::socketFailed);
    m_socket->connectToHost(address, m_portNumber);
}

void NetworkPort::connected()
{
    if (m_phase != Phase::Connecting)
        return;
    // Each request is a few bytes that the gateway waits for: send them
    // at once, not after the previous ones are acknowledged.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    if (!m_telnet) {
        openEnded(std::nullopt);
        return;
    }
    // Nothing goes out before the server has spoken telnet: on a raw TCP
    // port our negotiation would reach the gateway's line.
    m_phase = Phase::AwaitingTelnet;
    m_beforeTelnet.clear();
    m_telnetWait.start(TelnetAnswerMs);
    if (m_socket->bytesAvailable() > 0)
        readSocket();
}

void NetworkPort::readSocket()
{
    if (!m_socket)
        return;
    switch (m_phase) {
    case Phase::AwaitingTelnet:
    case Phase::Negotiating:
        takeTelnet(m_socket->readAll());
        break;
    case Phase::Ready:
        drain(true);
        break;
    default:
        break;
    }
}

void NetworkPort::takeTelnet(const QByteArray &bytes)
{
    QByteArray input = bytes;
    if (m_phase == Phase::AwaitingTelnet) {
        m_beforeTelnet += bytes;
        if (!HoldsTelnetCommand(m_beforeTelnet)) {
            // Keep the last byte: it may be the IAC of a command cut in two.
            if (m_beforeTelnet.size() > BeforeTelnetLimit)
                m_beforeTelnet = m_beforeTelnet.right(1);
            return;
        }
        m_telnetWait.stop();
        m_phase = Phase::Negotiating;
        input = std::exchange(m_beforeTelnet, QByteArray());
        m_socket->write(m_telnet->start());
    }
    const TelnetCodec::Output out = m_telnet->feed(input);
    if (!out.reply.isEmpty())
        m_socket->write(out.reply);
    ackPromptly();
    // Bytes before the line is set are not the gateway's answer to us.
    if (m_telnet->settings() == TelnetCodec::Settings::Accepted)
        openEnded(std::nullopt);
    else if (m_telnet->settings() == TelnetCodec::Settings::Refused)
        openEnded(PortFailure{PortFailure::Cause::SettingsRefused});
}

void NetworkPort::drain(bool deliver)
{
    if (!m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    ackPromptly();
    if (!m_telnet) {
        if (deliver && !bytes.isEmpty())
            emit received(bytes);
        return;
    }
    const TelnetCodec::Output out = m_telnet->feed(bytes);
    if (!out.reply.isEmpty())
        m_socket->write(out.reply);
    if (deliver && !out.data.isEmpty())
        emit received(out.data);
}

void NetworkPort::socketFailed()
{
    if (!m_socket)
        return;
    const bool closed = m_socket->state() == QAbstractSocket::UnconnectedState
                        && m_socket->error() == QAbstractSocket::UnknownSocketError;
    const PortFailure failure = closed ? PortFailure{PortFailure::Cause::ClosedByServer} : failureOfSocket();
    switch (m_phase) {
    case Phase::Connecting:
        // A name with several addresses: the next may answer.
        if (!m_addresses.isEmpty())
            connectNext();
        else
            openEnded(failure);
        break;
    case Phase::AwaitingTelnet:
    case Phase::Negotiating:
        openEnded(failure);
        break;
    case Phase::Ready:
        reportLost(failure);
        break;
    default:
        break;
    }
}

void NetworkPort::deadlineReached()
{
    PortFailure::Cause cause;
    switch (m_phase) {
    case Phase::LookingUp:
        cause = PortFailure::Cause::LookupTimeout;
        break;
    case Phase::Connecting:
        cause = PortFailure::Cause::ConnectTimeout;
        break;
    case Phase::AwaitingTelnet:
        cause = PortFailure::Cause::NoTelnetAnswer;
        break;
    case Phase::Negotiating:
        cause = PortFailure::Cause::NoSettingsAnswer;
        break;
    default:
        return;
    }
    openEnded(PortFailure{cause, QSerialPort::NoError, 0, m_connectTimeoutMs});
}

void NetworkPort::openEnded(const std::optional<PortFailure> &failure)
{
    m_deadline.stop();
    m_telnetWait.stop();
    m_beforeTelnet.clear();
    if (!failure) {
        m_phase = Phase::Ready;
        m_addresses.clear();
        emit openSucceeded();
        return;
    }
    close();
    emit openFailed(*failure);
}

void NetworkPort::cancelOpen()
{
    if (isOpening())
        close();
}

bool NetworkPort::isOpening() const
{
    return m_phase != Phase::Closed && m_phase != Phase::Ready;
}

bool NetworkPort::open(const QString &text, PortFailure *reason)
{
    QEventLoop wait;
    bool ended = false;
    std::optional<PortFailure> failure;
    const QMetaObject::Connection succeeded = connect(this, &Port::openSucceeded, &wait, [&] {
        ended = true;
        wait.quit();
    });
    const QMetaObject::Connection failed = connect(this, &Port::openFailed, &wait, [&](const PortFailure &f) {
        failure = f;
        ended = true;
        wait.quit();
    });
    startOpen(text);
    if (!ended)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(succeeded);
    disconnect(failed);
    if (failure && reason)
        *reason = *failure;
    return !failure && isOpen();
}

void NetworkPort::reportLost(const PortFailure &loss)
{
    if (m_lostReported)
        return;
    m_lostReported = true;
    emit lost(loss);
    close();
}

void NetworkPort::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void NetworkPort::close()
{
    m_phase = Phase::Closed;
    m_deadline.stop();
    m_telnetWait.stop();
    m_lookup.cancel();
    m_addresses.clear();
    m_beforeTelnet.clear();
    dropSocket();
}

bool NetworkPort::isOpen() const
{
    return m_socket && m_phase == Phase::Ready;
}

void NetworkPort::clearInput()
{
    // Bytes are handed on as they arrive; what the socket still holds is
    // older than the request about to go out.
    if (isOpen() && m_socket->bytesAvailable() > 0)
        drain(false);
}

void NetworkPort::clearOutput()
{
    // Writes go to the connection at once; nothing is held here.
}

void NetworkPort::write(const QByteArray &bytes)
{
    if (!isOpen())
        return;
    m_socket->write(m_telnet ? m_telnet->encode(bytes) : bytes);
    m_socket->flush();
    ackPromptly();
}
