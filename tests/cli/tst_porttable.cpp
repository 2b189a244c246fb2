// The table of 'velmora-cli ports': its header, the window's order and what
// each kind of port is called.

#include "cli/PortTable.h"

#include <QtTest>

namespace {

// Descriptions by device path, as the system would give them.
QHash<QString, SerialDeviceInfo> &described()
{
    // The table is a function-local static shared by describe and all tests. headerAndOrder clears
    // it first so earlier contents cannot leak in.
    static QHash<QString, SerialDeviceInfo> table;
    return table;
}

// An unknown path gives a default-constructed description. device is always set to the path asked
// for, so table entries need not carry it.
SerialDeviceInfo describe(const QString &path)
{
    SerialDeviceInfo info = described().value(path);
    info.device = path;
    return info;
}

// All fields but the driver are fixed. The rows show the kind text with the driver in parentheses,
// and without them when the driver is empty.
SerialDeviceInfo usb(const QString &driver)
{
    SerialDeviceInfo info;
    info.kind = SerialDeviceInfo::Kind::Usb;
    info.byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KXYZ1-if00-port0");
    info.vendorId = QStringLiteral("0403");
    info.productId = QStringLiteral("6001");
    info.manufacturer = QStringLiteral("FTDI");
    info.product = QStringLiteral("FT232R USB UART");
    info.serialNumber = QStringLiteral("A10KXYZ1");
    info.driver = driver;
    return info;
}

// The data rows show how the fields combine. Type 0 reads "no UART found", a name is used when
// given, and otherwise "UART type N". Type -1 with no other fields gives only "UART".
SerialDeviceInfo uart(int type, const QString &name, const QString &io, const QString &memory, const QString &irq)
{
    SerialDeviceInfo info;
    info.kind = SerialDeviceInfo::Kind::SerialCore;
    info.uartType = type;
    info.uartName = name;
    info.ioPort = io;
    info.memoryBase = memory;
    info.irq = irq;
    return info;
}

} // namespace

// Needed so SerialDeviceInfo can serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(SerialDeviceInfo)

class TestPortTable : public QObject
{
    Q_OBJECT

private slots:
    // A default-constructed description falls to the last row's generic text. Only the kinds set
    // here map to other texts.
    void kindInWords_data()
    {
        QTest::addColumn<SerialDeviceInfo>("info");
        QTest::addColumn<QString>("expected");
        QTest::newRow("USB adapter") << usb("ftdi_sio") << "USB adapter (ftdi_sio)";
        QTest::newRow("USB adapter, driver not known") << usb(QString()) << "USB adapter";
        QTest::newRow("built-in port") << uart(4, "16550A", "0x3f8", QString(), "4")
                                       << "serial port: 16550A UART at I/O 0x3f8, IRQ 4";
        QTest::newRow("no chip behind it") << uart(0, QString(), "0x2f8", QString(), "3")
                                           << "serial port: no UART found at I/O 0x2f8, IRQ 3";
        QTest::newRow("chip of another type, in memory") << uart(83, QString(), QString(), "0xfe201000", "0")
                                                         << "serial port: UART type 83 at memory 0xfe201000";
        QTest::newRow("nothing known of the chip") << uart(-1, QString(), QString(), QString(), QString())
                                                   << "serial port: UART";
        SerialDeviceInfo pty;
        pty.kind = SerialDeviceInfo::Kind::PseudoTerminal;
        QTest::newRow("pseudo-terminal") << pty << "pseudo-terminal";
        SerialDeviceInfo zero;
        zero.kind = SerialDeviceInfo::Kind::NotATerminal;
        QTest::newRow("no terminal at all") << zero << "character device, not a terminal";
        QTest::newRow("other") << SerialDeviceInfo() << "serial device";
    }
    void kindInWords()
    {
        QFETCH(SerialDeviceInfo, info);
        QFETCH(QString, expected);
        QCOMPARE(PortKindText(info), expected);
    }

    // Aliases come among the others, by name as text, as the window lists
    // them; every line has all seven columns.
    void headerAndOrder()
    {
        // The table maps device paths to descriptions, which PortTableLines asks for through
        // describe.
        described().clear();
        described().insert("/dev/ttyS0", uart(4, "16550A", "0x3f8", QString(), "4"));
        described().insert("/dev/ttyUSB0", usb("ftdi_sio"));
        SerialDeviceInfo pty;
        pty.kind = SerialDeviceInfo::Kind::PseudoTerminal;
        described().insert("/dev/pts/3", pty);
        // An address file with a fault: its file, and the fault on one line
        // whatever the file held (no tab breaks the columns).
        AddressFileProblem fault;
        fault.kind = AddressFileProblem::Kind::BadAddress;
        fault.line = 1;
        fault.address = {NetworkAddress::Problem::Kind::NoScheme, QStringLiteral("gw\t7")};
        // The input is unsorted. The expected lines are sorted by port name as text, so COM20 and
        // COM21 come between COM2 and COM3. Columns with no value show "-".
        const QVector<SerialPortEntry> found{{"COM3", "/dev/pts/3", QString(), 0, {}},
                                             {"COM20", "tcp://127.0.0.1:4001", "/p/ports/COM20", 0, {}},
                                             {"COM1", "/dev/ttyS0", QString(), 0, {}},
                                             {"COM2", "/dev/ttyUSB0", QString(), 0, {}},
                                             {"COM21", QString(), "/p/ports/COM21", 0, fault}};
        // COM20 has a network address as its device and the kind "network port". COM21 has only an
        // address file, so that file becomes the device column and its fault the kind, with the
        // tab of "gw\t7" shown as a space.
        const QStringList lines = PortTableLines(found, describe);
        QCOMPARE(lines, (QStringList{
            "PORT\tDEVICE\tBY-ID\tUSB VENDOR\tUSB PRODUCT\tUSB SERIAL\tKIND",
            "COM1\t/dev/ttyS0\t-\t-\t-\t-\tserial port: 16550A UART at I/O 0x3f8, IRQ 4",
            "COM2\t/dev/ttyUSB0\t/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KXYZ1-if00-port0\t0403 FTDI\t"
            "6001 FT232R USB UART\tA10KXYZ1\tUSB adapter (ftdi_sio)",
            "COM20\ttcp://127.0.0.1:4001\t-\t-\t-\t-\tnetwork port",
            "COM21\t/p/ports/COM21\t-\t-\t-\t-\tinvalid address file: line 1: 'gw 7' begins with neither rfc2217:// nor tcp://",
            "COM3\t/dev/pts/3\t-\t-\t-\t-\tpseudo-terminal",
        }));
        // With no ports the header line alone is returned.
        QCOMPARE(PortTableLines({}, describe), QStringList{lines.first()});
    }
};

QTEST_GUILESS_MAIN(TestPortTable)
#include "tst_porttable.moc"
