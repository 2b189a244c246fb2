#include "core/Records.h"

#include "core/Cp1252.h"
#include "core/Errors.h"
#include "core/ReplyLine.h"
#include "core/ValueCheck.h"

#include <QString>

#include <algorithm>

using namespace ConfigLayout;

namespace {

// A decimal field of a record; anything else is the conversion error, as the
// gateway's records are taken as they are.
int decimalField(const QByteArray &text)
{
    bool ok = !text.isEmpty();
    for (char c : text)
        ok = ok && c >= '0' && c <= '9';
    if (!ok)
        throw NumberError(Cp1252::decode(text));
    return text.toInt();
}

// Whether the record of a reply line has the firmware's layout: its length,
// and no control character anywhere (a header holding one would be stored
// cut or changed, and could never be written back). A record that fits no
// layout would put the frame's tail or another field's characters into its
// values.
bool fitsLayout(const ReplyLine &line, RecordKind kind, const FirmwareFeatures &features)
{
    const QByteArray record = line.record();
    const int points = pointCount(features);
    if (record.size() != recordLength(kind, points))
        return false;
    return std::none_of(record.begin(), record.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F;
    });
}

} // namespace

RecordId Record::id() const
{
    switch (kind) {
    case RecordKind::Points:
        return {kind, address};
    case RecordKind::Product:
        return {kind, product};
    case RecordKind::Printer:
    case RecordKind::Interface:
        break;
    }
    return {kind, 0};
}

QString Record::value(const QString &key) const
{
    for (const auto &[k, v] : values) {
        if (k == key)
            return v;
    }
    return QString();
}

void Record::setValue(const QString &key, const QString &value)
{
    for (auto &[k, v] : values) {
        if (k == key)
            v = value;
    }
}

Record::Reply Record::fromReply(const QByteArray &line, const FirmwareFeatures &features, Record *record)
{
    const auto named = [record](Record &r, Reply reply) {
        r.section = ConfigLayout::section(r.id());
        *record = r;
        return reply;
    };
    const ReplyLine reply(line);
    const std::optional<RecordKind> kind = reply.kind();
    if (!kind)
        return Reply::None;
    Record r;
    r.kind = *kind;
    const QByteArray number = reply.number(r.kind);
    switch (numberField(r.kind)) {
    case NumberField::None:
        break;
    case NumberField::AddressCharacter: {
        const qsizetype address = number.isEmpty() ? -1 : QByteArray(AddressChars).indexOf(number.at(0));
        if (address < 0)
            return Reply::None;
        r.address = int(address);
        break;
    }
    case NumberField::TwoDigits:
        r.product = decimalField(number);
        if (r.product < 1 || r.product > MaxProducts)
            return Reply::None;
        break;
    }
    if (!fitsLayout(reply, r.kind, features))
        return named(r, Reply::Malformed);
    for (const Field &f : fields(r.kind, pointCount(features))) {
        const QByteArray raw = reply.field(f);
        r.values.append({f.key, receivedForm(f, Cp1252::decode(raw))});
        // An interface index is taken as a number: the first that is none is
        // the conversion error, after all four are stored.
        const bool digits =
            !raw.isEmpty() && std::all_of(raw.begin(), raw.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (f.form == ValueForm::InterfaceIndex && r.badField.isNull() && !digits)
            r.badField = Cp1252::decode(raw);
    }
    return named(r, Reply::Valid);
}

Record Record::fromFile(const WorkingFile::Snapshot &file, const RecordId &id, const FirmwareFeatures &features,
                        const Record *kept)
{
    // No stored value holds a line end, so this default marks a missing key.
    const QString missing = QStringLiteral("\n");
    Record r;
    r.kind = id.kind;
    r.address = id.kind == RecordKind::Points ? id.number : -1;
    r.product = id.kind == RecordKind::Product ? id.number : 0;
    r.section = ConfigLayout::section(id);
    for (const QString &key : keys(id.kind, pointCount(features))) {
        QString value = file.read(r.section, key, missing);
        if (value == missing)
            value = kept ? kept->value(key) : QString();
        r.values.append({key, value});
    }
    return r;
}

QList<ValueProblem> Record::problems() const
{
    QList<ValueProblem> out;
    for (const auto &[key, value] : values) {
        if (auto problem = check(section, key, value, formOf(kind, key)))
            out.append(*problem);
    }
    return out;
}

QList<ValueProblem> Record::doubts() const
{
    QList<ValueProblem> out;
    for (const auto &[key, value] : values) {
        if (auto problem = doubt(section, key, value, formOf(kind, key)))
            out.append(*problem);
    }
    return out;
}

QByteArray Record::toRequest() const
{
    QByteArray r = WriteRequestHead;
    r += char(kind);
    r += Cp1252::encode(numberText(id()));
    // A points record holds a quality and an EDV number for each point of
    // its firmware.
    const int points = kind == RecordKind::Points ? int(values.size() / 2) : 0;
    for (const Field &f : wireFields(kind, points))
        r += Cp1252::encode(sentForm(f, value(f.key)));
    return r;
}

QList<ValueDifference> Record::differencesTo(const Record &echo) const
{
    QList<ValueDifference> out;
    for (const auto &[key, value] : values) {
        const QString echoed = echo.value(key);
        if (heldForm(kind, key, value) != heldForm(kind, key, echoed))
            out.append({section, key, value, echoed});
    }
    return out;
}

QByteArray ReadRequest(const RecordId &record)
{
    QByteArray r = ReadRequestHead;
    r += char(record.kind);
    r += Cp1252::encode(numberText(record));
    return r;
}

bool HoldsRecord(const WorkingFile::Snapshot &file, const RecordId &record)
{
    // No stored value holds a line end, so this default marks a missing key.
    const QString missing = QStringLiteral("\n");
    const QString name = section(record);
    for (const QString &key : keys(record.kind)) {
        if (file.read(name, key, missing) != missing)
            return true;
    }
    return false;
}

bool HoldsAnyRecord(const WorkingFile::Snapshot &file)
{
    const QList<RecordId> all = records(largestLayout());
    return std::any_of(all.begin(), all.end(), [&file](const RecordId &id) { return HoldsRecord(file, id); });
}

const Record *FindRecord(const QList<Record> &records, const RecordId &id)
{
    for (const Record &record : records) {
        if (record.id() == id)
            return &record;
    }
    return nullptr;
}
