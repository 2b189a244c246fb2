/*
 * Turns the simulator's fault option into a Fault and shapes what a faulty gateway sends:
 * neighbourOf and shortRecord change which record answers or how much of it goes out, notANumber
 * spoils one field of an interface record, and replyBytes frames a record and spoils its bytes for
 * the byte faults. The Simulator calls these; the timing faults stay with it.
 */
#include "Faults.h"

#include "core/Frame.h"

namespace GatewaySim {

// `ok` is written on every path, so it must point somewhere. An unknown name gives None with `ok`
// false.
Fault faultFromName(const QString &name, bool *ok)
{
    *ok = true;
    if (name == "none") return Fault::None;
    if (name == "bad-checksum") return Fault::BadChecksum;
    if (name == "silence") return Fault::Silence;
    if (name == "prefix") return Fault::Prefix;
    if (name == "unknown-letter") return Fault::UnknownLetter;
    if (name == "no-lf") return Fault::NoLf;
    if (name == "delay") return Fault::Delay;
    if (name == "other-record") return Fault::OtherRecord;
    if (name == "duplicate") return Fault::Duplicate;
    if (name == "ignore-writes") return Fault::IgnoreWrites;
    if (name == "short-records") return Fault::ShortRecords;
    if (name == "not-a-number") return Fault::NotANumber;
    *ok = false;
    return Fault::None;
}

QByteArray neighbourOf(const QByteArray &command)
{
    const QByteArray kind = command.left(3);
    if ((kind == "C0Z" || kind == "C1Z") && command.size() > 3) {
        // An address character at index 3 moves to the next of 36, wrapping from the last back to
        // the first. If addressOf gives a negative value, the command is left as it is.
        const int a = addressOf(command.at(3));
        return a < 0 ? command : kind + AddressChars[(a + 1) % 36];
    }
    if (kind == "C0P" || kind == "C1P")
        return kind + two(command.mid(3, 2).toInt() % 20 + 1);
    return command;
}

QByteArray shortRecord(const Gateway &gateway, const QByteArray &record)
{
    // Keeps the 3 leading characters and 4 per point. That is 5 points (23 characters) for a
    // ten-point gateway and 4 points (19 characters) otherwise.
    if (record.startsWith("cZ"))
        return record.left(3 + 4 * (gateway.hasTenPoints() ? 5 : 4));
    if (record.startsWith("cP"))
        return record.chopped(1);
    return record;
}

QByteArray notANumber(const QByteArray &record)
{
    QByteArray bytes = record;
    // The byte at index 3 becomes 'Y'.
    if (bytes.startsWith("cI") && bytes.size() > 3)
        bytes[3] = 'Y';
    return bytes;
}

QByteArray replyBytes(Fault fault, const QByteArray &record)
{
    switch (fault) {
    case Fault::Silence:
        return {};
    case Fault::BadChecksum: {
        QByteArray bytes = BuildRequestFrame(record);
        // Flips the frame's last byte: '0' becomes '1', and any other byte becomes '0'.
        bytes[bytes.size() - 1] = bytes.at(bytes.size() - 1) == '0' ? '1' : '0';
        return bytes + "\r\n";
    }
    case Fault::Prefix:
        return "\x01" + BuildRequestFrame(record) + "\r\n";
    case Fault::UnknownLetter:
        // Swaps the record's letter at index 1 for 'X' and keeps the rest.
        return BuildRequestFrame("cX" + record.mid(2)) + "\r\n";
    case Fault::NoLf:
        return BuildRequestFrame(record);
    case Fault::NotANumber:
        return BuildRequestFrame(notANumber(record)) + "\r\n";
    // These faults change timing or which record answers, so their bytes are those of the plain
    // reply.
    case Fault::None:
    case Fault::Delay:
    case Fault::Duplicate:
    case Fault::OtherRecord:
    case Fault::IgnoreWrites:
    case Fault::ShortRecords:
        break;
    }
    return BuildRequestFrame(record) + "\r\n";
}

} // namespace GatewaySim
