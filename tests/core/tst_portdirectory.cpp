// Port names from alias links and a given device list.

#include "FakeDevTree.h"

#include "core/PortDirectory.h"
#include "core/SerialDeviceInfo.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

namespace {

// An address file's reading as one line: "ADDRESS MS", or the problem's
// kind, line and text.
QString describe(const AddressFile &file)
{
    using K = AddressFileProblem::Kind;
    using A = NetworkAddress::Problem::Kind;
    // Only the fields of the given kind are meaningful, so each case reads its own fields.
    const AddressFileProblem &p = file.problem;
    switch (p.kind) {
    case K::None:
        return file.address + u' ' + QString::number(file.connectTimeoutMs);
    case K::Unreadable:
        return QStringLiteral("unreadable %1").arg(p.systemError);
    case K::NotAFile:
        return QStringLiteral("not-a-file");
    case K::TooLong:
        return QStringLiteral("too-long");
    case K::Empty:
        return QStringLiteral("empty");
    case K::UnknownSetting:
        return QStringLiteral("unknown %1 %2").arg(p.line).arg(p.text);
    case K::BadSetting:
        return QStringLiteral("setting %1 %2").arg(p.line).arg(p.text);
    case K::BadAddress:
        // The only kind that falls through: an address problem is described by its own kind below.
        break;
    }
    // Stays "?" if the address kind is none of those listed.
    const char *kind = "?";
    switch (p.address.kind) {
    case A::None: kind = "none"; break;
    case A::Empty: kind = "empty"; break;
    case A::NoScheme: kind = "no-scheme"; break;
    case A::MisspeltScheme: kind = "misspelt-scheme"; break;
    case A::UnknownScheme: kind = "unknown-scheme"; break;
    case A::NoHost: kind = "no-host"; break;
    case A::BadHost: kind = "bad-host"; break;
    case A::BracketsNeeded: kind = "brackets"; break;
    case A::NoPort: kind = "no-port"; break;
    case A::BadPort: kind = "bad-port"; break;
    case A::TextAfterPort: kind = "after-port"; break;
    }
    // An empty text leaves a trailing blank, as in "address 2 no-port ".
    return QStringLiteral("address %1 %2 %3").arg(p.line).arg(QLatin1String(kind), p.address.text);
}

} // namespace

class TestPortDirectory : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeDevTree> m_tree;

private slots:
    void init()
    {
        // Runs before every test function and every data row, so each row starts from a fresh tree
        // with no leftover entries.
        m_tree = std::make_unique<FakeDevTree>();
        QVERIFY(m_tree->isValid());
        m_tree->makeDevices({"ttyS0", "ttyS1", "ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyUSB10", "ttyACM0",
                             "pts/3", "rfcomm0", "pty", "ttyAMA0", "serial/by-id/usb-adapter"});
        // makeDevices created the by-id entry as a plain file; it is replaced by a link to ttyUSB0
        // so that ttyUSB0 is also reachable through an alias.
        QFile::remove(m_tree->dev("serial/by-id/usb-adapter"));
        QVERIFY(QFile::link(m_tree->dev("ttyUSB0"), m_tree->dev("serial/by-id/usb-adapter")));
    }

    void naming_data()
    {
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QStringList>("expected");

        // Devices are numbered by family, ttyS, then ttyUSB, ttyACM, pts and rfcomm, whatever
        // order they were found in.
        QTest::newRow("families in order")
            << QStringList()
            << QStringList{"rfcomm0", "ttyACM0", "pts/3", "ttyUSB1", "ttyS1", "ttyUSB0", "ttyS0"}
            << QStringList{"COM1=ttyS0", "COM2=ttyS1", "COM3=ttyUSB0", "COM4=ttyUSB1",
                           "COM5=ttyACM0", "COM6=pts/3", "COM7=rfcomm0"};
        // ttyUSB2 comes before ttyUSB10 because the number is compared as a number; text order
        // would put "10" first.
        QTest::newRow("numeric, not text order")
            << QStringList() << QStringList{"ttyUSB10", "ttyUSB2"}
            << QStringList{"COM1=ttyUSB2", "COM2=ttyUSB10"};
        // The alias numbers 2 and 4 are kept; found devices fill 1, 3 and 5 in family order.
        // Entries are listed aliases first, then devices.
        QTest::newRow("aliases first, gaps filled")
            << QStringList{"COM4>ttyUSB2", "COM2>pty"}
            << QStringList{"ttyACM0", "ttyUSB0", "ttyS0"}
            << QStringList{"COM2=pty", "COM4=ttyUSB2", "COM1=ttyS0", "COM3=ttyUSB0",
                           "COM5=ttyACM0"};
        // ttyUSB0 is already reached through the by-id alias and ttyS1 through COM8, so only ttyS0
        // gets a new number: COM1.
        QTest::newRow("device behind an alias listed once")
            << QStringList{"COM7>serial/by-id/usb-adapter", "COM8>ttyS1"}
            << QStringList{"ttyUSB0", "ttyS0", "ttyS1"}
            << QStringList{"COM7=serial/by-id/usb-adapter", "COM8=ttyS1", "COM1=ttyS0"};
        QTest::newRow("alias names in any case")
            << QStringList{"com3>pty", "Com12>ttyACM0"} << QStringList()
            << QStringList{"COM3=pty", "COM12=ttyACM0"};
        // An entry counts only as COM followed by a positive number, so COM0, COM, a trailing x or
        // a leading x are all skipped.
        QTest::newRow("other entries ignored")
            << QStringList{"PORT2>ttyS1", "COM3x>pty", "COM>pty", "xCOM4>pty", "COM0>pty"}
            << QStringList{"ttyS0", "ttyS1"}
            << QStringList{"COM1=ttyS0", "COM2=ttyS1"};
        // COM1 points nowhere and is not listed, but its number stays taken, so ttyS0 becomes
        // COM2.
        QTest::newRow("dead alias keeps its number")
            << QStringList{"COM1>gone"} << QStringList{"ttyS0"} << QStringList{"COM2=ttyS0"};
        // Two entries with number 3 in different case: the one shown first wins and the other is
        // dropped.
        QTest::newRow("same number twice")
            << QStringList{"COM3>pty", "com3>ttyS1"} << QStringList{"ttyS0"}
            << QStringList{"COM3=pty", "COM1=ttyS0"};
        // A file without a valid address is listed ("!") and keeps its number.
        QTest::newRow("files naming network addresses")
            << QStringList{"COM5=rfc2217://10.0.0.7:4001\n", "com2= tcp://[::1]:7000 \r\n# site 7\r\nconnect-timeout = 12\r\n",
                           "COM3=no address", "COM4=tcp://host", "COM6=rfc2217://host:70000", "COM8=\ntcp://second.line:1",
                           "COM1"}
            << QStringList{"ttyS0", "ttyS1", "ttyUSB0"}
            << QStringList{"COM1!", "COM2=tcp://[::1]:7000", "COM3!", "COM4!", "COM5=rfc2217://10.0.0.7:4001", "COM6!",
                           "COM8=tcp://second.line:1", "COM7=ttyS0", "COM9=ttyS1", "COM10=ttyUSB0"};
        // A device found twice gets one number.
        QTest::newRow("device given twice")
            << QStringList() << QStringList{"ttyS0", "ttyS0"} << QStringList{"COM1=ttyS0"};
    }

    void naming()
    {
        QFETCH(QStringList, aliases);
        QFETCH(QStringList, found);
        QFETCH(QStringList, expected);
        m_tree->makePortsEntries(aliases);

        QStringList got;
        // An unusable entry is shown as its name with "!"; a device under the fake tree is shown
        // relative to its dev folder, and an address as it stands.
        for (const SerialPortEntry &entry : DiscoverSerialPorts(m_tree->ports(), m_tree->devices(found)))
            got << (!entry.usable() ? entry.name + u'!'
                                    : entry.name + u'='
                                          + (entry.device.startsWith(m_tree->dev(QString()))
                                                 ? entry.device.mid(m_tree->dev(QString()).size())
                                                 : entry.device));
        QCOMPARE(got, expected);
    }

    // What an address file holds, or what is wrong with it: the kind, the
    // line, the text at fault.
    void addressFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("address") << QByteArray("rfc2217://10.0.0.7:4001\n") << "rfc2217://10.0.0.7:4001 0";
        // The setting's name is matched in any case, and its value is in seconds: 2.5 becomes 2500
        // ms.
        QTest::newRow("comment, blank line, time-out")
            << QByteArray("# site 7\r\n\r\ntcp://gw7.example:4001\r\nConnect-Timeout = 2.5\r\n") << "tcp://gw7.example:4001 2500";
        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("a comment only") << QByteArray("# nothing yet\n\n") << "empty";
        QTest::newRow("one slash") << QByteArray("rfc2217:/127.0.0.1:4001") << "address 1 misspelt-scheme rfc2217:/";
        QTest::newRow("port out of range") << QByteArray("tcp://host:99999") << "address 1 bad-port 99999";
        QTest::newRow("telnet") << QByteArray("telnet://10.0.0.7:23") << "address 1 unknown-scheme telnet://";
        QTest::newRow("no address at all") << QByteArray("hello world") << "address 1 no-scheme hello world";
        QTest::newRow("host and port only") << QByteArray("gw7:4001") << "address 1 no-scheme gw7:4001";
        QTest::newRow("no port") << QByteArray("\ntcp://10.0.0.7\n") << "address 2 no-port ";
        QTest::newRow("IPv6 without brackets") << QByteArray("tcp://fe80::1:4001") << "address 1 brackets fe80::1:4001";
        QTest::newRow("a path after the port") << QByteArray("tcp://h:1/x") << "address 1 after-port /x";
        QTest::newRow("mistyped setting") << QByteArray("tcp://h:1\nconect-timeout=5") << "unknown 2 conect-timeout=5";
        // Only one address is allowed; a second one is reported as an unknown line.
        QTest::newRow("a second address") << QByteArray("tcp://h:1\ntcp://h:2") << "unknown 2 tcp://h:2";
        QTest::newRow("time-out of 0") << QByteArray("tcp://h:1\nconnect-timeout=0") << "setting 2 0";
        QTest::newRow("time-out in words") << QByteArray("tcp://h:1\nconnect-timeout=ten") << "setting 2 ten";
        // 5000 characters after the address make the file too long to read.
        QTest::newRow("far too long") << QByteArray("tcp://h:1\n") + QByteArray(5000, '#') << "too-long";
    }
    void addressFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QVERIFY(QDir().mkpath(m_tree->ports()));
        // COM9 is a name that the directory lists, so the same file can be read directly and
        // listed.
        const QString path = m_tree->ports() + QStringLiteral("COM9");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(describe(ReadAddressFile(path)), expected);
        // Listed all the same, with the file it comes from.
        const QVector<SerialPortEntry> listed = DiscoverSerialPorts(m_tree->ports(), {});
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].file, path);
        // An entry is usable exactly when the file yielded an address.
        QCOMPARE(listed[0].usable(), expected.startsWith(QLatin1String("rfc2217://")) || expected.startsWith(QLatin1String("tcp://")));
    }

    // Entries COM<n> that are no readable file are listed with their reason.
    void entriesThatCannotBeRead()
    {
        // A folder named like a port is listed as NotAFile.
        QVERIFY(QDir().mkpath(m_tree->ports() + QStringLiteral("COM3")));
        m_tree->makePortsEntries({"COM4=tcp://h:1"});
        // Clearing every permission makes the file unreadable for any user but root.
        QVERIFY(QFile::setPermissions(m_tree->ports() + QStringLiteral("COM4"), QFileDevice::Permissions()));
        const QVector<SerialPortEntry> listed = DiscoverSerialPorts(m_tree->ports(), m_tree->devices({"ttyS0"}));
        QCOMPARE(listed.size(), 3);
        QCOMPARE(listed[0].name, QStringLiteral("COM3"));
        QCOMPARE(int(listed[0].problem.kind), int(AddressFileProblem::Kind::NotAFile));
        QCOMPARE(listed[1].name, QStringLiteral("COM4"));
        // Root reads the file despite its permissions, so the EACCES checks run only for other
        // users.
        if (::geteuid() != 0) {
            QCOMPARE(int(listed[1].problem.kind), int(AddressFileProblem::Kind::Unreadable));
            QCOMPARE(listed[1].problem.systemError, EACCES);
        }
        // Entries from the folder come first; ttyS0 then gets COM1, the lowest number not taken.
        QCOMPARE(listed[2].name, QStringLiteral("COM1"));
        QVERIFY(listed[2].usable());
    }

    void vanishedAliasesAreNamed()
    {
        // COM1 and com7 point nowhere. com3's dead link loses number 3 to COM3>pty and is not
        // reported. COM9 is no link at all.
        m_tree->makePortsEntries({"COM1>gone", "COM4>pty", "com7>unplugged", "COM9", "COM3>pty", "com3>gone"});
        // Reported in upper case whatever case the entry used.
        QCOMPARE(VanishedAliases(m_tree->ports()), (QStringList{"COM1", "COM7"}));
        // A folder that does not exist yields no names rather than an error.
        QCOMPARE(VanishedAliases(m_tree->path() + QStringLiteral("/nowhere/")), QStringList());
    }

    // A sysfs tree as the kernel lays it out: the tty's device folder inside
    // the USB interface, inside the USB device with the descriptor texts; a
    // serial-core port's UART beside its tty's name.
    void describeDevice_data()
    {
        QTest::addColumn<QString>("path");
        // device|by-id|vendor|product|maker|product name|serial, then the kind and what it adds
        QTest::addColumn<QString>("expected");

        QTest::newRow("adapter by its by-id link")
            << "serial/by-id/usb-adapter" << "ttyUSB0|serial/by-id/usb-adapter|0403|6001|FTDI|FT232R USB UART|A10KXYZ1 usb ftdi_sio";
        // Reached by its device path, the adapter still reports its by-id link.
        QTest::newRow("adapter by its device") << "ttyUSB0" << "ttyUSB0|serial/by-id/usb-adapter|0403|6001|FTDI|FT232R USB UART|A10KXYZ1 usb ftdi_sio";
        QTest::newRow("adapter without descriptor texts or driver") << "ttyUSB1" << "ttyUSB1||1a86|7523||| usb ";
        // The UART type number yields its name, 4 giving 16550A, while 0 and 83 give none. Hex
        // values come back in lower case, and 0x0 comes back empty.
        QTest::newRow("built-in port") << "ttyS0" << "ttyS0|||||| serial-core 4 16550A io=0x3f8 mem= irq=4";
        QTest::newRow("no UART at the address") << "ttyS1" << "ttyS1|||||| serial-core 0  io=0x2f8 mem= irq=3";
        QTest::newRow("UART mapped into memory") << "ttyAMA0" << "ttyAMA0|||||| serial-core 83  io= mem=0xfe201000 irq=20";
        // Starts with "/", so it is used as given and not placed under the fake dev folder.
        QTest::newRow("pseudo-terminal") << "/dev/pts/0" << "/dev/pts/0|||||| pty";
        QTest::newRow("other") << "rfcomm0" << "rfcomm0|||||| other";
        // A character device of another kind is no serial device at all.
        QTest::newRow("zero device") << "/dev/zero" << "/dev/zero|||||| no-terminal";
    }
    void describeDevice()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const QString sys = m_tree->path() + QStringLiteral("/sys/");
        // Creates the parent folders first, so any depth under the fake sysfs works.
        const auto file = [&](const QString &name, const QByteArray &content) {
            QVERIFY(QDir().mkpath(QFileInfo(sys + name).path()));
            QFile f(sys + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        // Mirrors the kernel layout: class/tty/<name>/device is a link to the device's folder
        // elsewhere in the tree.
        const auto tty = [&](const QString &name, const QString &deviceFolder) {
            QVERIFY(QDir().mkpath(sys + deviceFolder));
            QVERIFY(QDir().mkpath(sys + "class/tty/" + name));
            QVERIFY(QFile::link(sys + deviceFolder, sys + "class/tty/" + name + "/device"));
        };
        const auto uart = [&](const QString &name, const QByteArray &type, const QByteArray &port,
                              const QByteArray &memory, const QByteArray &irq) {
            tty(name, "devices/platform/serial8250/tty/" + name);
            file("class/tty/" + name + "/type", type + '\n');
            file("class/tty/" + name + "/port", port + '\n');
            file("class/tty/" + name + "/iomem_base", memory + '\n');
            file("class/tty/" + name + "/irq", irq + '\n');
        };
        const QString hub = "devices/pci0000:00/usb1/";
        // The root hub above the adapter carries its own vendor id. The expected 0403 shows that
        // the ids come from the nearest USB device, not from any ancestor.
        file(hub + "idVendor", "1d6b\n"); // the root hub, farther up
        file(hub + "1-1/idVendor", "0403\n");
        file(hub + "1-1/idProduct", "6001\n");
        file(hub + "1-1/manufacturer", "FTDI\n");
        file(hub + "1-1/product", "FT232R USB UART\n");
        file(hub + "1-1/serial", "A10KXYZ1\n");
        tty("ttyUSB0", hub + "1-1/1-1:1.0/ttyUSB0");
        QVERIFY(QDir().mkpath(sys + "bus/usb-serial/drivers/ftdi_sio"));
        // The driver's name is taken from the link's target folder, ftdi_sio; ttyUSB1 has no such
        // link and reports none.
        QVERIFY(QFile::link(sys + "bus/usb-serial/drivers/ftdi_sio", sys + hub + "1-1/1-1:1.0/ttyUSB0/driver"));
        file(hub + "1-2/idVendor", "1a86\n");
        file(hub + "1-2/idProduct", "7523\n");
        tty("ttyUSB1", hub + "1-2/1-2:1.0/ttyUSB1");
        uart("ttyS0", "4", "0x3F8", "0x0", "4");
        uart("ttyS1", "0", "0x2F8", "0x0", "3");
        uart("ttyAMA0", "83", "0x0", "0xFE201000", "20");
        // A tty outside USB and the serial core falls into Other.
        tty("rfcomm0", "devices/virtual/tty/rfcomm0");

        // A pseudo-terminal is known by its path alone.
        const QString device = path.startsWith('/') ? path : m_tree->dev(path);
        // The sysfs root and the by-id folder are passed in, so the description is read from the
        // fake tree alone.
        const SerialDeviceInfo info = DescribeSerialDevice(device, sys, m_tree->dev("serial/by-id"));
        const QString base = m_tree->dev(QString());
        // Strips the fake dev folder so the expected texts stay independent of the temporary path.
        const auto relative = [&](const QString &p) { return p.startsWith(base) ? p.mid(base.size()) : p; };
        QString got = QStringList{relative(info.device), relative(info.byId), info.vendorId, info.productId,
                                  info.manufacturer, info.product, info.serialNumber}
                          .join(u'|');
        switch (info.kind) {
        case SerialDeviceInfo::Kind::Usb:
            got += " usb " + info.driver;
            break;
        case SerialDeviceInfo::Kind::SerialCore:
            got += QStringLiteral(" serial-core %1 %2 io=%3 mem=%4 irq=%5")
                       .arg(info.uartType).arg(info.uartName, info.ioPort, info.memoryBase, info.irq);
            break;
        case SerialDeviceInfo::Kind::PseudoTerminal:
            got += " pty";
            break;
        case SerialDeviceInfo::Kind::NotATerminal:
            got += " no-terminal";
            break;
        case SerialDeviceInfo::Kind::Other:
            got += " other";
            break;
        }
        QCOMPARE(got, expected);
    }

    void missingPortsFolder()
    {
        // The ports folder is absent, yet the given devices are still numbered from COM1.
        const QVector<SerialPortEntry> found =
            DiscoverSerialPorts(m_tree->path() + QStringLiteral("/nowhere/"), m_tree->devices({"ttyUSB0"}));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].name, QStringLiteral("COM1"));
    }
};

QTEST_GUILESS_MAIN(TestPortDirectory)
#include "tst_portdirectory.moc"
