#include "core/NetworkAddress.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {

const QLatin1String Rfc2217Scheme("rfc2217://");
const QLatin1String TcpScheme("tcp://");

// Lets each refusal be one return; a null `problem` just gets nothing.
std::optional<NetworkAddress> Refused(NetworkAddress::Problem *problem, NetworkAddress::Problem::Kind kind,
                                      const QString &text = QString())
{
    if (problem)
        *problem = NetworkAddress::Problem{kind, text};
    return std::nullopt;
}

} // namespace

bool NetworkAddress::looksLikeAddress(const QString &text)
{
    // "rfc2217:/host:1" is a mistyped address, not a device's path.
    const QString t = text.trimmed();
    // The slashes are not required here, so misspelt addresses still go to the network port and
    // fail there with a reason.
    return t.startsWith(QLatin1String("rfc2217:"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive);
}

std::optional<NetworkAddress> NetworkAddress::parse(const QString &text, Problem *problem)
{
    using P = Problem::Kind;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Refused(problem, P::Empty);
    NetworkAddress address;
    QString rest;
    if (t.startsWith(Rfc2217Scheme, Qt::CaseInsensitive)) {
        address.kind = Kind::Rfc2217;
        rest = t.mid(Rfc2217Scheme.size());
    } else if (t.startsWith(TcpScheme, Qt::CaseInsensitive)) {
        address.kind = Kind::RawTcp;
        rest = t.mid(TcpScheme.size());
    } else {
        // Say what was meant where it can be told: a known scheme short of
        // its slashes, or a scheme of another kind of connection.
        static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(/*)"));
        const QRegularExpressionMatch m = scheme.match(t);
        if (!m.hasMatch())
            return Refused(problem, P::NoScheme, t);
        const QString name = m.captured(1).toLower();
        if (name == QLatin1String("rfc2217") || name == QLatin1String("tcp"))
            return Refused(problem, P::MisspeltScheme, m.captured(0));
        // "host:4001" has no scheme, not the scheme "host".
        static const QRegularExpression hostAndPort(QStringLiteral("^[A-Za-z0-9._-]+:\\d+/?$"));
        if (hostAndPort.match(t).hasMatch())
            return Refused(problem, P::NoScheme, t);
        return Refused(problem, P::UnknownScheme, m.captured(1) + QStringLiteral("://"));
    }
    // HOST:PORT, or [IPv6]:PORT; a host name of letters, digits, dots,
    // hyphens and underscores, nothing after the port but an optional "/".
    QString host;
    QString after;
    if (rest.startsWith(u'[')) {
        // "[::1]:4001" gives host "::1" and ":4001"; without a ']' the whole rest is the bad host.
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return Refused(problem, P::BadHost, rest);
        host = rest.mid(1, close - 1);
        if (QHostAddress(host).protocol() != QAbstractSocket::IPv6Protocol)
            return Refused(problem, P::BadHost, rest.left(close + 1));
        after = rest.mid(close + 1);
    } else {
        const qsizetype colon = rest.indexOf(u':');
        // Without a colon, the host ends at the first '/': "box/x" gives host "box" and "/x",
        // which then fails as NoPort.
        host = colon < 0 ? rest.section(u'/', 0, 0) : rest.left(colon);
        after = colon < 0 ? rest.mid(host.size()) : rest.mid(colon);
        if (colon >= 0 && rest.indexOf(u':', colon + 1) >= 0) {
            // More than one colon: an IPv6 address written without brackets.
            return Refused(problem, P::BracketsNeeded, rest);
        }
        static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9._-]+$"));
        if (host.isEmpty())
            return Refused(problem, P::NoHost);
        if (!hostName.match(host).hasMatch())
            return Refused(problem, P::BadHost, host);
    }
    if (host.isEmpty())
        return Refused(problem, P::NoHost);
    if (!after.startsWith(u':'))
        return Refused(problem, P::NoPort, after);
    static const QRegularExpression portForm(QStringLiteral("^:(\\d+)(.*)$"));
    const QRegularExpressionMatch m = portForm.match(after);
    if (!m.hasMatch())
        return Refused(problem, P::BadPort, after.mid(1));
    bool ok = false;
    // More than five digits never reach toLongLong, so `ok` stays false and no overflow can occur;
    // "00080" passes as 80, while "99999" fails the range check.
    const qlonglong port = m.captured(1).size() <= 5 ? m.captured(1).toLongLong(&ok) : -1;
    if (!ok || port < 1 || port > 65535)
        return Refused(problem, P::BadPort, m.captured(1));
    const QString tail = m.captured(2);
    // Only one trailing slash is allowed: "h:1/" passes, "h:1/x" is refused with "/x".
    if (!tail.isEmpty() && tail != QLatin1String("/"))
        return Refused(problem, P::TextAfterPort, tail);
    address.host = host;
    address.port = quint16(port);
    return address;
}

QString NetworkAddress::toString() const
{
    // After parse a host holds a colon only when it is IPv6, so "::1" with port 4001 prints as
    // "[::1]:4001".
    const QString host = this->host.contains(u':') ? u'[' + this->host + u']' : this->host;
    return (kind == Kind::Rfc2217 ? QString(Rfc2217Scheme) : QString(TcpScheme)) + host + u':'
           + QString::number(port);
}
