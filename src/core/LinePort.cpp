/*
 * A single Port that forwards every call to either a serial port or a network port, chosen anew by
 * the name given to each open. The signals of both inner ports are relayed, so listeners see one
 * source; all other calls go to whichever port the last open chose.
 */
#include "core/LinePort.h"

#include "core/NetworkAddress.h"
#include "core/NetworkPort.h"
#include "core/TtyPort.h"

LinePort::LinePort(QObject *parent)
    : Port(parent), m_serial(new TtyPort(this)), m_network(new NetworkPort(this))
{
    // Both ports stay connected all the time; the one not in use has been closed before a switch.
    for (Port *port : {static_cast<Port *>(m_serial), static_cast<Port *>(m_network)}) {
        connect(port, &Port::received, this, &Port::received);
        connect(port, &Port::lost, this, &Port::lost);
        connect(port, &Port::openSucceeded, this, &Port::openSucceeded);
        connect(port, &Port::openFailed, this, &Port::openFailed);
    }
}

LinePort::~LinePort() = default;

Port *LinePort::current() const
{
    return m_onNetwork ? static_cast<Port *>(m_network) : static_cast<Port *>(m_serial);
}

bool LinePort::open(const QString &name, PortFailure *reason)
{
    // Closed before the choice changes: afterwards current() would no longer reach the old port,
    // and it would stay open.
    current()->close();
    m_onNetwork = NetworkAddress::looksLikeAddress(name);
    return current()->open(name, reason);
}

void LinePort::startOpen(const QString &name)
{
    current()->close();
    m_onNetwork = NetworkAddress::looksLikeAddress(name);
    current()->startOpen(name);
}

void LinePort::cancelOpen()
{
    current()->cancelOpen();
}

bool LinePort::isOpening() const
{
    return current()->isOpening();
}

void LinePort::close()
{
    current()->close();
}

bool LinePort::isOpen() const
{
    return current()->isOpen();
}

void LinePort::clearInput()
{
    current()->clearInput();
}

void LinePort::clearOutput()
{
    current()->clearOutput();
}

void LinePort::write(const QByteArray &bytes)
{
    current()->write(bytes);
}

void LinePort::setConnectTimeout(int ms)
{
    // Set on the network port whatever is current, so the time-out holds for any later network
    // open.
    m_network->setConnectTimeout(ms);
}
