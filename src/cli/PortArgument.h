#pragma once
// The PORT argument of velmora-cli: a name COM<n> as 'velmora-cli ports'
// lists it, a device path, or a network address.

#include <QString>

struct CommandPort
{
    QString label;  // how messages name the port: "COM7 (/dev/pts/3)"
    QString device; // what the session opens
    int connectTimeoutMs = 0; // set by its address file; 0: none set
};

namespace PortArgument {

// True for a name COM<n>, in any case.
bool isPortName(const QString &argument);

// A name COM<n> as the window lists it (aliases in ports/ of the program
// folder first, then the devices found); anything else stands for itself.
// Throws CliError for a name that no port has, for an address file that
// names no port (which file, what is wrong with it), and for a network
// address that is not valid (what is wrong with it).
CommandPort resolve(const QString &argument);

// True when diff's first argument names a gateway rather than a file.
bool namesAGateway(const QString &argument);

} // namespace PortArgument
