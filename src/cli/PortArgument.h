#pragma once
// The PORT argument of velmora-cli: a name COM<n> as 'velmora-cli ports'
// lists it, a device path, or a network address.

#include <QString>

struct CommandPort
{
    QString label;  // how messages name the port: "COM7 (/dev/pts/3)"
    QString device; // what the session opens
};

namespace PortArgument {

// True for a name COM<n>, in any case.
bool isPortName(const QString &argument);

// A name COM<n> as the window lists it (aliases in ports/ of the program
// folder first, then the devices found); anything else stands for itself.
// Throws CliError for a name that no port has.
CommandPort resolve(const QString &argument);

// True when diff's first argument names a gateway rather than a file.
bool namesAGateway(const QString &argument);

} // namespace PortArgument
