#pragma once
// The names offered in the port drop-down: "COM<n>" for aliases in the
// program's ports/ folder and for the serial devices the system reports.

#include "core/NetworkAddress.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Why a file COM<n> in ports/ names no port it could open.
struct AddressFileProblem
{
    enum class Kind {
        None,
        Unreadable,     // see systemError
        NotAFile,       // a folder or another kind of entry
        TooLong,        // far more than an address and its settings
        Empty,          // no address in it
        BadAddress,     // see address
        UnknownSetting, // line `line` holds `text`, which is no setting
        BadSetting,     // line `line` gives a setting the value `text`, which it does not take
    };
    Kind kind = Kind::None;
    int systemError = 0;
    NetworkAddress::Problem address;
    int line = 0;
    QString text;
};

// What an address file holds: its address (as NetworkAddress writes it) and
// the connect time-out it sets, or why it cannot be used.
struct AddressFile
{
    QString address;
    int connectTimeoutMs = 0; // 0: the default
    AddressFileProblem problem;
};

// The first line that is neither blank nor a comment ("# ...") is the
// address; later ones may set "connect-timeout = SECONDS" (above 0, at most
// 600). The file is read up to a small bound.
AddressFile ReadAddressFile(const QString &path);
// The same from the file's bytes (read up to one byte past the bound).
AddressFile ParseAddressFile(const QByteArray &content);

struct SerialPortEntry
{
    QString name;   // "COM<n>"
    QString device; // what the name opens, e.g. /dev/ttyUSB0 or rfc2217://10.1.2.3:4001
    QString file;   // the file in ports/ it comes from; empty for a device found on the machine
    int connectTimeoutMs = 0;   // set by its address file; 0: the default
    AddressFileProblem problem; // an address file that names no port: listed, never opened

    bool usable() const { return problem.kind == AddressFileProblem::Kind::None; }
};

// Aliases first: every symbolic link in `portsDir` named COM<n> (any case)
// reserves n and opens its target; a regular file COM<n> holding a network
// address (rfc2217://HOST:PORT, tcp://HOST:PORT) reserves n and opens that
// address; any other entry COM<n> (a file without a valid address, one that
// cannot be read, a folder) reserves n and is listed with its problem. Then
// `devices` by family (ttyS, ttyUSB, ttyACM, any other), each in numeric
// order, on the lowest free numbers from 1; a device that an alias already
// opens is skipped. In that order.
QVector<SerialPortEntry> DiscoverSerialPorts(const QString &portsDir, const QStringList &devices);

// The serial devices that Qt SerialPort finds on this machine.
QStringList SystemSerialDevices();

// As above, with the devices found on this machine.
QVector<SerialPortEntry> DiscoverSerialPorts(const QString &portsDir);

// The names COM<n> of the aliases in `portsDir` whose device is gone (an
// unplugged adapter's by-id link): they are not offered, and a list that
// still shows one should drop it.
QStringList VanishedAliases(const QString &portsDir);

// The order of the window's port list: names as text, without regard to
// case ("COM10" before "COM2"). Negative when `a` comes first.
int ComparePortNames(const QString &a, const QString &b);

// `ports` in that order, of two equal names the first given first.
QVector<SerialPortEntry> InListOrder(QVector<SerialPortEntry> ports);
