#pragma once
// The port drop-down of the first page, filled from the port directory.

#include "core/PortDirectory.h"
#include "texts/Language.h"

#include <Qt>

class QComboBox;

// The item data of a port beside its device path (Qt::UserRole): the
// connect time-out its address file sets (0: none), and why its address
// file names no port (empty for a port that can be opened).
inline constexpr int ConnectTimeoutRole = Qt::UserRole + 1;
inline constexpr int PortProblemRole = Qt::UserRole + 2;

// Appends to `list` the names it does not hold yet (compared without regard
// to case), at their place in text order, with the device path as
// Qt::UserRole data and a tooltip naming the device, its by-id link and its
// USB maker, product and serial number. An address file that names no port
// is listed greyed, its file and what is wrong with it (in `language`) as
// its tooltip. Removes the names of aliases whose device is gone; other
// names stay.
void ListSerialPorts(QComboBox *list, const QString &portsDir, const QStringList &devices,
                     Language language = Language::German);

// As above, with the devices that Qt SerialPort finds.
void ListSerialPorts(QComboBox *list, const QString &portsDir, Language language = Language::German);

// The tooltip of a port: the device, its by-id link and its USB description,
// one a line, each only when known.
QString PortToolTip(const QString &devicePath);
