#pragma once
// A port reached over the network, named as serial tools name such ports:
// rfc2217://HOST:PORT (a server that sets the line's speed and format on
// request) or tcp://HOST:PORT (raw bytes; the server's line is set there).

#include <QString>
#include <optional>

struct NetworkAddress
{
    enum class Kind { Rfc2217, RawTcp };
    Kind kind = Kind::RawTcp;
    QString host; // a name, an IPv4 address or an IPv6 address without brackets
    quint16 port = 0;

    // What is wrong with a text that is no valid address; `text` holds the
    // part at fault (the scheme, the host, the port, what follows it).
    struct Problem
    {
        enum class Kind {
            None,
            Empty,          // nothing at all
            NoScheme,       // does not begin with a scheme
            MisspeltScheme, // rfc2217: or tcp: without its two slashes
            UnknownScheme,  // telnet://, http:// ...
            NoHost,
            BadHost,        // characters no host name has
            BracketsNeeded, // an IPv6 address without its brackets
            NoPort,
            BadPort,        // not from 1 to 65535
            TextAfterPort,
        };
        Kind kind = Kind::None;
        QString text;
    };

    // True when `text` starts like a network address ("rfc2217:" or
    // "tcp:"), valid or not: such a name is never a device path.
    static bool looksLikeAddress(const QString &text);
    // The address `text` names, or nothing when it is not a valid one; then
    // `problem` (when given) says why.
    static std::optional<NetworkAddress> parse(const QString &text, Problem *problem = nullptr);
    QString toString() const;
};
