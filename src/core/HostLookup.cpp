#include "core/HostLookup.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <thread>

#include <netdb.h>
#include <sys/socket.h>

// What a lookup's thread and its owner share: the owner leaves by clearing
// `receiver` under the lock, after which the thread's answer goes nowhere.
struct HostLookup::Shared
{
    std::mutex mutex;
    HostLookup *receiver = nullptr;
};

namespace {

std::atomic<HostLookup::Resolver> g_resolver{&HostLookup::systemResolver};

} // namespace

void HostLookup::setResolver(Resolver resolver)
{
    g_resolver = resolver ? resolver : &HostLookup::systemResolver;
}

QList<QHostAddress> HostLookup::systemResolver(const QByteArray &host)
{
    QList<QHostAddress> addresses;
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo *entry = found; entry; entry = entry->ai_next) {
        const QHostAddress address(entry->ai_addr);
        if (!address.isNull() && !addresses.contains(address))
            addresses << address;
    }
    ::freeaddrinfo(found);
    return addresses;
}

HostLookup::HostLookup(QObject *parent) : QObject(parent) {}

HostLookup::~HostLookup()
{
    cancel();
}

void HostLookup::start(const QString &host)
{
    cancel();
    m_pending = std::make_shared<Shared>();
    m_pending->receiver = this;
    std::thread([shared = m_pending, name = host.toUtf8(), resolve = g_resolver.load()] {
        const QList<QHostAddress> addresses = resolve(name);
        const std::lock_guard<std::mutex> lock(shared->mutex);
        if (!shared->receiver)
            return;
        // Posting is safe from any thread; the lock keeps the receiver alive
        // until the event is queued, and a receiver deleted later takes its
        // queued events with it.
        HostLookup *receiver = shared->receiver;
        QMetaObject::invokeMethod(
            receiver,
            [receiver, shared, addresses] {
                if (receiver->m_pending != shared)
                    return;
                receiver->m_pending.reset();
                emit receiver->finished(addresses);
            },
            Qt::QueuedConnection);
    }).detach();
}

void HostLookup::cancel()
{
    if (!m_pending)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_pending->mutex);
        m_pending->receiver = nullptr;
    }
    m_pending.reset();
}
