/*
 * Builds the COM<n> names offered for ports. Entries of a ports folder come first and reserve
 * their numbers: symbolic links open their targets, address files open a network address, and any
 * other entry is listed with its problem. Then the system's serial devices are sorted by family,
 * stem and number, and each takes the lowest free number. Devices are compared by canonical path,
 * so an alias and the device it leads to are offered once. Each call reads the folder anew and
 * keeps no state between calls.
 */
#include "core/PortDirectory.h"

#include "core/NetworkAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace {

// Compares devices by where they lead, so that a by-id link and the
// /dev/ttyUSB0 it points to count as one device.
QString DeviceKey(const QString &path)
{
    // canonicalFilePath() is empty for a path that does not exist, so a missing device still gets
    // a distinct key: its cleaned absolute path.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

struct Device
{
    // Sort rank: ttyS 0, ttyUSB 1, ttyACM 2, any other stem 3.
    int family;
    QString stem;
    qint64 number; // -1 when the name ends without digits
    QString path;
};

Device Classify(const QString &path)
{
    // The lazy first group leaves every trailing digit to the second. "ttyUSB10" gives stem
    // "ttyUSB" and digits "10". "ttyS" gives empty digits, which toLongLong rejects, so number
    // stays -1.
    static const QRegularExpression split(QStringLiteral("^(.*?)(\\d*)$"));
    const QString base = QFileInfo(path).fileName();
    const QRegularExpressionMatch m = split.match(base);
    Device d{3, m.captured(1), -1, path};
    bool ok = false;
    const qint64 n = m.captured(2).toLongLong(&ok);
    if (ok)
        d.number = n;
    if (d.stem == QLatin1String("ttyS"))
        d.family = 0;
    else if (d.stem == QLatin1String("ttyUSB"))
        d.family = 1;
    else if (d.stem == QLatin1String("ttyACM"))
        d.family = 2;
    return d;
}

QString PortName(int number)
{
    return QStringLiteral("COM") + QString::number(number);
}

struct Alias
{
    int number;
    QString target;
    bool present; // false when the device it leads to is gone
    QString file;
    int connectTimeoutMs = 0;
    AddressFileProblem problem;
};

// Far more than an address, a setting or two and a comment.
constexpr qint64 AddressFileLimit = 4096;

// "connect-timeout = 2.5": seconds above 0 and up to 600, in milliseconds;
// 0 when `value` is none.
int TimeoutSetting(const QString &value)
{
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (!ok || !(seconds > 0) || seconds > 600)
        return 0;
    // Rounds to the nearest millisecond: "2.5" gives 2500. A tiny positive value such as 0.0001
    // would round to 0, which means none, so it becomes 1. A NaN fails the !(seconds > 0) test
    // above.
    return std::max(1, int(seconds * 1000 + 0.5));
}

// The COM<n> links of `portsDir`, and its other entries COM<n> (address
// files, or entries listed with their problem), by number; of two names with
// one number ("com3" and "COM3") the first one found wins.
QVector<Alias> ReadAliases(const QString &portsDir)
{
    QVector<Alias> result;
    if (portsDir.isEmpty())
        return result;
    // At most nine digits keeps toInt() within int range. The check below rejects COM0 and COM000.
    static const QRegularExpression aliasName(QStringLiteral("^COM(\\d{1,9})$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // System lists device files and dangling links too. Name order, together with the stable sort
    // below, decides which of two same-numbered names is kept.
    const QFileInfoList entries =
        QDir(portsDir).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch m = aliasName.match(entry.fileName());
        if (!m.hasMatch())
            continue;
        const int number = m.captured(1).toInt();
        if (number < 1)
            continue;
        if (entry.isSymLink()) {
            // A link whose target is gone is kept with present false. It still reserves its
            // number.
            const QString target = entry.symLinkTarget();
            result.push_back({number, target, QFileInfo::exists(target), entry.filePath(), 0, {}});
            continue;
        }
        Alias alias{number, QString(), true, entry.filePath(), 0, {}};
        // Any entry that is not a regular file (a folder, a device file, a FIFO) is listed with
        // NotAFile and is never read.
        if (!entry.isFile()) {
            alias.problem.kind = AddressFileProblem::Kind::NotAFile;
        } else {
            const AddressFile file = ReadAddressFile(entry.filePath());
            alias.target = file.address;
            alias.connectTimeoutMs = file.connectTimeoutMs;
            alias.problem = file.problem;
        }
        result.push_back(alias);
    }
    // The stable sort keeps folder order within one number, so unique() keeps the first name found
    // for each number.
    std::stable_sort(result.begin(), result.end(), [](const Alias &a, const Alias &b) { return a.number < b.number; });
    result.erase(std::unique(result.begin(), result.end(),
                             [](const Alias &a, const Alias &b) { return a.number == b.number; }),
                 result.end());
    return result;
}

} // namespace

AddressFile ReadAddressFile(const QString &path)
{
    AddressFile result;
    AddressFileProblem &problem = result.problem;
    // Opened here for the system's reason when it cannot be.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem.kind = AddressFileProblem::Kind::Unreadable;
        problem.systemError = errno;
        return result;
    }
    QFile file;
    // AutoCloseHandle hands fd to the QFile, which closes it when destroyed.
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    // Reading one byte past the limit lets the parser tell an over-long file from one exactly at
    // the limit.
    return ParseAddressFile(file.read(AddressFileLimit + 1));
}

AddressFile ParseAddressFile(const QByteArray &content)
{
    AddressFile result;
    AddressFileProblem &problem = result.problem;
    if (content.size() > AddressFileLimit) {
        problem.kind = AddressFileProblem::Kind::TooLong;
        return result;
    }
    // A CR before each LF goes with trimmed(), so CRLF files parse alike.
    const QStringList lines = QString::fromUtf8(content).split(u'\n');
    static const QRegularExpression setting(QStringLiteral("^([A-Za-z-]+)\\s*=\\s*(.*)$"));
    bool haveAddress = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (!haveAddress) {
            haveAddress = true;
            // On failure the parser fills problem.address with the address's own reason.
            const std::optional<NetworkAddress> address = NetworkAddress::parse(line, &problem.address);
            if (!address) {
                problem.kind = AddressFileProblem::Kind::BadAddress;
                // Line numbers are 1-based and count blank and comment lines.
                problem.line = i + 1;
                problem.text = line;
                return result;
            }
            // The address is stored in NetworkAddress's normal form, not as typed.
            result.address = address->toString();
            continue;
        }
        const QRegularExpressionMatch m = setting.match(line);
        // Only connect-timeout is known, in any case. Any other line, a second address included,
        // makes the whole file unusable, and the address is cleared.
        if (!m.hasMatch() || m.captured(1).compare(QLatin1String("connect-timeout"), Qt::CaseInsensitive) != 0) {
            problem = AddressFileProblem{AddressFileProblem::Kind::UnknownSetting, 0, {}, i + 1, line};
            result.address.clear();
            return result;
        }
        // A later connect-timeout line overrides an earlier one.
        result.connectTimeoutMs = TimeoutSetting(m.captured(2).trimmed());
        if (result.connectTimeoutMs == 0) {
            problem = AddressFileProblem{AddressFileProblem::Kind::BadSetting, 0, {}, i + 1, m.captured(2).trimmed()};
            result.address.clear();
            return result;
        }
    }
    if (!haveAddress)
        problem.kind = AddressFileProblem::Kind::Empty;
    return result;
}

QVector<SerialPortEntry> DiscoverSerialPorts(const QString &portsDir, const QStringList &devices)
{
    QVector<SerialPortEntry> result;
    QSet<int> reserved;
    QSet<QString> taken; // device keys already offered

    for (const Alias &alias : ReadAliases(portsDir)) {
        // A number is reserved even when its alias is gone or has a problem, so devices never take
        // it.
        reserved.insert(alias.number);
        // A link left behind by a device that is gone keeps its number
        // but is not offered: opening it could only fail.
        if (!alias.present)
            continue;
        // Only usable aliases claim their target. A device behind an alias with a problem is still
        // offered under its own number.
        if (alias.problem.kind == AddressFileProblem::Kind::None)
            taken.insert(DeviceKey(alias.target));
        result.push_back({PortName(alias.number), alias.target, alias.file, alias.connectTimeoutMs, alias.problem});
    }

    QVector<Device> found;
    for (const QString &path : devices)
        found.push_back(Classify(path));
    // Order is family, then stem (alphabetic within family 3), then number, with a name without
    // digits first. For example, ttyUSB1, ttyS10, ttyACM0, ttyS2 sort as ttyS2, ttyS10, ttyUSB1,
    // ttyACM0.
    std::stable_sort(found.begin(), found.end(), [](const Device &a, const Device &b) {
        if (a.family != b.family)
            return a.family < b.family;
        if (a.stem != b.stem)
            return a.stem < b.stem;
        return a.number < b.number;
    });

    int next = 1;
    for (const Device &d : found) {
        const QString key = DeviceKey(d.path);
        // This skips devices an alias already opens, and repeats of one device in `devices`.
        if (taken.contains(key))
            continue;
        taken.insert(key);
        // With aliases COM1 and COM3, three devices get COM2, COM4 and COM5.
        while (reserved.contains(next))
            ++next;
        reserved.insert(next);
        result.push_back({PortName(next), d.path, QString(), 0, {}});
    }
    return result;
}

QStringList SystemSerialDevices()
{
    QStringList devices;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        devices << info.systemLocation();
    return devices;
}

QVector<SerialPortEntry> DiscoverSerialPorts(const QString &portsDir)
{
    return DiscoverSerialPorts(portsDir, SystemSerialDevices());
}

QStringList VanishedAliases(const QString &portsDir)
{
    QStringList names;
    for (const Alias &alias : ReadAliases(portsDir)) {
        // Only dangling symbolic links have present false; address files and other entries never
        // do.
        if (!alias.present)
            names << PortName(alias.number);
    }
    return names;
}

int ComparePortNames(const QString &a, const QString &b)
{
    // This is plain text order: "COM10" sorts before "COM2" because '1' comes before '2'.
    return QString::compare(a, b, Qt::CaseInsensitive);
}

QVector<SerialPortEntry> InListOrder(QVector<SerialPortEntry> ports)
{
    // The stable sort keeps names that differ only in case in their given order.
    std::stable_sort(ports.begin(), ports.end(), [](const SerialPortEntry &a, const SerialPortEntry &b) {
        return ComparePortNames(a.name, b.name) < 0;
    });
    return ports;
}
