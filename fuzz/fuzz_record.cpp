// libFuzzer target: arbitrary bytes from the serial port through the line
// assembler, the frame check and the record parser of every firmware's
// layout, with no session around them. Lines come out the same however the
// bytes are split; a record taken from a reply re-encodes as the write
// request whose echo reads back as the same record with the same fields.

#include "core/Errors.h"
#include "core/Firmware.h"
#include "core/Frame.h"
#include "core/LineAssembler.h"
#include "core/Records.h"

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The layouts the tool knows: before the version is known, and the
// firmware versions where a layout changes.
const FirmwareFeatures Layouts[] = {FirmwareFeatures{}, FeaturesForVersion(106), FeaturesForVersion(208),
                                    FeaturesForVersion(310), FeaturesForVersion(311)};

void checkRecord(const QByteArray &line, const FirmwareFeatures &features)
{
    Record record;
    Record::Reply reply = Record::Reply::None;
    try {
        reply = Record::fromReply(line, features, &record);
    } catch (const NumberError &) {
        return;
    }
    if (reply != Record::Reply::Valid) {
        if (reply == Record::Reply::Malformed)
            check(record.values.isEmpty());
        return;
    }
    check(!record.section.isEmpty() && !record.values.isEmpty());
    if (!record.problems().isEmpty())
        return;
    // The gateway echoes a write with the record as it now holds it.
    const QByteArray request = record.toRequest();
    check(request.startsWith("C1"));
    Record echo;
    check(Record::fromReply(BuildRequestFrame("c" + request.mid(2)) + "\r\n", features, &echo)
          == Record::Reply::Valid);
    check(echo.id() == record.id() && echo.section == record.section);
    check(record.differencesTo(echo).isEmpty());
    check(echo.toRequest() == request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the bytes are split into reads and the
    // firmware's layout.
    const int step = 1 + (data[0] & 0x1F);
    const FirmwareFeatures &features = Layouts[(data[0] >> 5) % std::size(Layouts)];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    LineAssembler whole;
    const QList<QByteArray> lines = whole.feed(bytes);
    LineAssembler pieces;
    QList<QByteArray> split;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        split += pieces.feed(bytes.mid(at, step));
    check(split == lines);

    for (const QByteArray &line : lines) {
        check(line.endsWith('\n') && line.count('\n') == 1);
        if (!CheckReplyFrame(line))
            continue;
        checkRecord(line, features);
    }
    return 0;
}
