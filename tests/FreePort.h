#pragma once
// A loopback TCP port that nothing listens on just now, for a server to take
// or for a connection that must be refused; 0 when none could be had.

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

inline quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// A listener on the loopback address whose queue of connections is full, so
// that whatever connects to it now waits, neither connected nor refused, as
// with a site's server that does not answer. Its descriptor; close it to end.
inline int fullLoopbackListener()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(listener, 0) != 0)
        return -1;
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    // Connections nobody takes fill the queue; they go with the program.
    for (int i = 0; i < 4; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    QThread::msleep(50);
    return listener;
}

// The loopback port a listener's descriptor listens on.
inline quint16 listenerPort(int listener)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    return ntohs(address.sin_port);
}

// How many TCP sockets the kernel's table holds in `state` ("0A":
// listening, "02": waiting for the answer to its connect) whose own port
// (or, with `farEnd`, whose far end's port) is `port`.
inline int tcpSocketsInState(quint16 port, bool farEnd, const QByteArray &state)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray wanted = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    int count = 0;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[farEnd ? 2 : 1].endsWith(wanted) && fields[3] == state)
            ++count;
    }
    return count;
}
