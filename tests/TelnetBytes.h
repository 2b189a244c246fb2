#pragma once
// Telnet commands and an RFC 2217 server's acknowledgements, as the tests'
// own servers and expectations write them.

#include "ByteList.h"

#include <QByteArray>

namespace TelnetBytes {

constexpr int IAC = 255, SB = 250, SE = 240, WILL = 251, WONT = 252, DO = 253, DONT = 254;

// The server's acknowledgement of com-port option `command` (its code plus
// 100) with `value`, an IAC in the value doubled as telnet requires.
inline QByteArray ack(int command, const QByteArray &value)
{
    QByteArray out = bytes({IAC, SB, 44, command + 100});
    for (char c : value) {
        out += c;
        if (quint8(c) == IAC)
            out += c;
    }
    return out + bytes({IAC, SE});
}

// The server taking 9600 baud, 8 data bits, no parity and one stop bit.
inline const QByteArray SettingsAcks =
    ack(1, bytes({0, 0, 0x25, 0x80})) + ack(2, bytes({8})) + ack(3, bytes({1})) + ack(4, bytes({1}));

} // namespace TelnetBytes
