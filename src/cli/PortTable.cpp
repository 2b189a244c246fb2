/*
 * Builds the tab-separated table that the ports command prints: a header, then one row of seven
 * columns for each entry in list order. Entries with a faulty address file or a network address
 * get fixed placeholder columns. Device entries are described by the function passed in, whose USB
 * and serial-core details fill the identity columns and a phrase naming the kind of port.
 */
#include "cli/PortTable.h"

#include "texts/CliPhrases.h"
#include "texts/ErrorTexts.h"

namespace {

// Fixed columns for scripts: "-" where the system knows nothing.
QString column(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A blank or whitespace-only field becomes "-", so no column is empty and the row keeps the
    // same number of tab-separated fields.
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

// "at I/O 0x3f8, IRQ 4", "at memory 0xfe201000", or empty.
QString placeOf(const SerialDeviceInfo &info)
{
    QString place;
    if (!info.ioPort.isEmpty())
        place = CliPhrase(CliPhrases::AtIoPort) + info.ioPort;
    else if (!info.memoryBase.isEmpty())
        place = CliPhrase(CliPhrases::AtMemory) + info.memoryBase;
    // The IRQ is added only after an I/O port or memory base, and not when it reads "0".
    if (!place.isEmpty() && !info.irq.isEmpty() && info.irq != QLatin1String("0"))
        place += CliPhrase(CliPhrases::AtIrq) + info.irq;
    return place;
}

} // namespace

QString PortKindText(const SerialDeviceInfo &info)
{
    switch (info.kind) {
    case SerialDeviceInfo::Kind::Usb:
        return info.driver.isEmpty() ? CliPhrase(CliPhrases::UsbAdapter)
                                     : CliPhrase(CliPhrases::UsbAdapterOf).arg(info.driver);
    case SerialDeviceInfo::Kind::SerialCore: {
        const QString place = placeOf(info);
        // The kernel keeps a port whose chip did not answer: nothing is behind it.
        if (info.uartType == 0)
            return CliPhrase(CliPhrases::NoUartFound) + (place.isEmpty() ? QString() : u' ' + place);
        QString chip = info.uartName.isEmpty() ? CliPhrase(CliPhrases::Uart) : CliPhrase(CliPhrases::NamedUart).arg(info.uartName);
        // The type number is shown only for an unnamed chip whose type is positive.
        if (info.uartName.isEmpty() && info.uartType > 0)
            chip += CliPhrase(CliPhrases::UartType).arg(info.uartType);
        return CliPhrase(CliPhrases::SerialPortOf).arg(chip + (place.isEmpty() ? QString() : u' ' + place));
    }
    case SerialDeviceInfo::Kind::PseudoTerminal:
        return CliPhrase(CliPhrases::PseudoTerminal);
    case SerialDeviceInfo::Kind::NotATerminal:
        return CliPhrase(CliPhrases::NotATerminal);
    case SerialDeviceInfo::Kind::Other:
        break;
    }
    // Kind::Other and any value the switch does not name end here.
    return CliPhrase(CliPhrases::SerialDevice);
}

QStringList PortTableLines(const QVector<SerialPortEntry> &ports, SerialDeviceInfo (*describe)(const QString &path))
{
    QStringList lines{CliPhrase(CliPhrases::PortsHeader)};
    for (const SerialPortEntry &entry : InListOrder(ports)) {
        // Listed so that a mistyped file is found; its file stands for the device.
        if (!entry.usable()) {
            // The file goes in the device column, and simplified() folds the problem text's line
            // breaks so the row stays on one line.
            lines << QStringList{entry.name, entry.file, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                                 QStringLiteral("-"), AddressFileProblemText(entry.problem, Language::English).simplified()}
                         .join(u'\t');
            continue;
        }
        // An address in ports/ names a server, not a device of this machine.
        if (entry.device.contains(QLatin1String("://"))) {
            lines << QStringList{entry.name, entry.device, QStringLiteral("-"), QStringLiteral("-"),
                                 QStringLiteral("-"), QStringLiteral("-"), CliPhrase(CliPhrases::NetworkPort)}
                         .join(u'\t');
            continue;
        }
        // The caller's function describes each device row, once per entry that reaches this point.
        const SerialDeviceInfo info = describe(entry.device);
        const bool usb = info.kind == SerialDeviceInfo::Kind::Usb;
        lines << QStringList{entry.name,
                             entry.device,
                             column(info.byId),
                             column(usb ? info.vendorId + u' ' + info.manufacturer : QString()),
                             column(usb ? info.productId + u' ' + info.product : QString()),
                             column(info.serialNumber),
                             PortKindText(info)}
                     .join(u'\t');
    }
    return lines;
}
