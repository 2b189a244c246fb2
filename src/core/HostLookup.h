#pragma once
// The addresses of a server's name, looked up without holding anyone up:
// the system's resolver may take its own time-outs and retries (tens of
// seconds with a name server that never answers), so the lookup runs on a
// thread of its own that nobody waits for. Cancelled or abandoned, its
// answer is dropped when it comes; a program may end meanwhile.

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class HostLookup : public QObject
{
    Q_OBJECT
public:
    explicit HostLookup(QObject *parent = nullptr);
    ~HostLookup() override;

    // Starts looking `host` up; `finished` follows from the event loop,
    // unless cancel() comes first. A lookup under way is cancelled.
    void start(const QString &host);
    void cancel();
    bool isActive() const { return bool(m_pending); }

    // What looks a name up, on the lookup's thread: the system's resolver
    // unless another is set (tests set one that takes its time).
    using Resolver = QList<QHostAddress> (*)(const QByteArray &host);
    static void setResolver(Resolver resolver);
    static QList<QHostAddress> systemResolver(const QByteArray &host);

    struct Shared;

signals:
    // The addresses in the order the system prefers them; none when the
    // name is not known.
    void finished(const QList<QHostAddress> &addresses);

private:
    std::shared_ptr<Shared> m_pending;
};
