// How the port names enter the drop-down list.

#include "FakeDevTree.h"

#include "gui/PortList.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QStandardItemModel>
#include <QtTest>

// Each slot gets a fresh fake device tree from init and fills a QComboBox through ListSerialPorts,
// given the tree's ports folder and a device list. The checks then read back the item texts and
// the data stored under several item roles.
class TestPortList : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeDevTree> m_tree;

private slots:
    // QtTest calls init before every test slot. Each test therefore starts from five device nodes
    // and one ports entry, which gives the name COM10 to the pty node, as the COM10 checks below
    // show.
    void init()
    {
        m_tree = std::make_unique<FakeDevTree>();
        QVERIFY(m_tree->isValid());
        m_tree->makeDevices({"ttyS0", "ttyS1", "ttyUSB0", "ttyACM0", "pty"});
        m_tree->makePortsEntries({"COM10>pty"});
    }

    // The combo starts with "com2" and "Other", items that discovery did not make. The expected
    // order COM1, COM10, com2, COM3, Other is a text sort that ignores case. The second device
    // takes over the existing lowercase "com2" item and keeps its spelling, so no COM2 is added.
    void dropDownKeepsSortedAndNeverShrinks()
    {
        QComboBox list;
        list.addItem(QStringLiteral("com2"));
        list.addItem(QStringLiteral("Other"));

        ListSerialPorts(&list, m_tree->ports(), m_tree->devices({"ttyS0", "ttyS1", "ttyUSB0"}));
        // The identical second call must leave the list as it was, so no name is added twice.
        ListSerialPorts(&list, m_tree->ports(), m_tree->devices({"ttyS0", "ttyS1", "ttyUSB0"}));
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.itemText(i);
        QCOMPARE(items, (QStringList{"COM1", "COM10", "com2", "COM3", "Other"}));

        // findText with Qt::MatchFixedString ignores case. The lambda returns the UserRole data
        // only when it equals the tooltip's first line, and "?" otherwise, so one compare checks
        // both roles.
        const auto device = [&list](const QString &name) {
            const int index = list.findText(name, Qt::MatchFixedString);
            const QString data = list.itemData(index, Qt::UserRole).toString();
            // The tooltip names the device on its first line.
            const QString tip = list.itemData(index, Qt::ToolTipRole).toString().section(u'\n', 0, 0);
            return data == tip ? data : QStringLiteral("?");
        };
        // COM10 holds the pty node although pty is not among the devices passed; the name comes
        // from the ports entry alone.
        QCOMPARE(device("COM10"), m_tree->dev("pty"));
        QCOMPARE(device("COM1"), m_tree->dev("ttyS0"));
        QCOMPARE(device("com2"), m_tree->dev("ttyS1"));
        QCOMPARE(device("COM3"), m_tree->dev("ttyUSB0"));

        // Names of gone devices stay; a name found again follows its new device.
        ListSerialPorts(&list, m_tree->ports(), m_tree->devices({"ttyACM0"}));
        items.clear();
        for (int i = 0; i < list.count(); ++i)
            items << list.itemText(i);
        QCOMPARE(items, (QStringList{"COM1", "COM10", "com2", "COM3", "Other"}));
        // ttyACM0, the only device reported now, takes over COM1 rather than getting a new name.
        QCOMPARE(device("COM1"), m_tree->dev("ttyACM0"));
    }

    // velmora-cli ports lists them in the order a fresh drop-down shows them.
    void freshListInTheCommandLinesOrder()
    {
        // These two entries come on top of init's COM10 entry; the lowercase "com3" entry appears
        // as "COM3" in the expected list.
        m_tree->makePortsEntries({"com3>ttyACM0", "COM20>ttyS1"});
        const QStringList devices = m_tree->devices({"ttyS0", "ttyS1", "ttyUSB0", "ttyACM0"});
        QComboBox list;
        ListSerialPorts(&list, m_tree->ports(), devices);
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.itemText(i);
        QStringList ordered;
        for (const SerialPortEntry &port : InListOrder(DiscoverSerialPorts(m_tree->ports(), devices)))
            ordered << port.name;
        QCOMPARE(items, (QStringList{"COM1", "COM10", "COM2", "COM20", "COM3"}));
        QCOMPARE(ordered, items);
    }

    void aliasOfAGoneDeviceIsDropped()
    {
        QComboBox list;
        // The COM7 alias links to the ttyUSB0 node; in sorted order it follows COM1 and COM10,
        // hence index 2.
        QVERIFY(QFile::link(m_tree->dev("ttyUSB0"), m_tree->ports() + "COM7"));
        ListSerialPorts(&list, m_tree->ports(), m_tree->devices({"ttyS0", "ttyUSB0"}));
        QCOMPARE(list.findText("COM7"), 2);

        // Unplugged: the alias dangles, the device is no longer reported.
        QVERIFY(QFile::remove(m_tree->dev("ttyUSB0")));
        // With these nodes deleted, COM7 and the COM10 entry both point at nothing, and only COM1
        // is expected.
        QVERIFY(QFile::remove(m_tree->dev("pty")));
        ListSerialPorts(&list, m_tree->ports(), m_tree->devices({"ttyS0"}));
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.itemText(i);
        QCOMPARE(items, (QStringList{"COM1"}));
    }

    // An address file that names no port is listed, greyed, its file and
    // what is wrong with it as the tooltip in the window's language; put
    // right, the same entry becomes a port that opens.
    void aMistypedAddressFileIsGreyedWithItsReason()
    {
        m_tree->makePortsEntries({"COM9=tcp://10.0.0.7:99999\n"});
        QComboBox list;
        ListSerialPorts(&list, m_tree->ports(), m_tree->devices({"ttyS0"}), Language::English);
        const int index = list.findText("COM9");
        QVERIFY(index >= 0);
        // QComboBox's default model is a QStandardItemModel, so the cast reaches the item's
        // enabled flag, which is false for a greyed entry.
        const auto *model = qobject_cast<QStandardItemModel *>(list.model());
        QVERIFY(!model->item(index)->isEnabled());
        const QString tip = list.itemData(index, Qt::ToolTipRole).toString();
        QCOMPARE(tip, m_tree->ports() + "COM9: invalid address file: line 1: port '99999' is not from 1 to 65535");
        QCOMPARE(list.itemData(index, PortProblemRole).toString(), tip);
        QCOMPARE(list.itemData(index, Qt::AccessibleDescriptionRole).toString(), tip);
        // Listing the same combo again in German rewrites the tooltip of the item already there.
        ListSerialPorts(&list, m_tree->ports(), m_tree->devices({"ttyS0"}), Language::German);
        QVERIFY(list.itemData(index, Qt::ToolTipRole).toString().contains("ungültige Adressdatei: Zeile 1"));

        QFile file(m_tree->ports() + "COM9");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("tcp://10.0.0.7:4001\nconnect-timeout=12\n");
        file.close();
        // After the correction the item at the same index is enabled, the timeout of 12 comes back
        // as 12000 (times 1000), and the problem text is empty.
        ListSerialPorts(&list, m_tree->ports(), m_tree->devices({"ttyS0"}));
        QVERIFY(model->item(index)->isEnabled());
        QCOMPARE(list.itemData(index, Qt::UserRole).toString(), QStringLiteral("tcp://10.0.0.7:4001"));
        QCOMPARE(list.itemData(index, ConnectTimeoutRole).toInt(), 12000);
        QVERIFY(list.itemData(index, PortProblemRole).toString().isEmpty());
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestPortList)
#include "tst_portlist.moc"
