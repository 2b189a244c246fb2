/*
 * Describes every record kind and its fields through two constant tables, builds the derived
 * per-kind field lists once, and answers lookups by kind, key and point count. RecordTable gives
 * each kind its section and number prefix, and FieldTable gives every field's key, place, width,
 * fill, form and initial value. kindFields turns these into per-kind lists on first use and keeps
 * them for the program's life. Every other function here reads those lists, or the tables
 * directly, to name sections, pad values for sending, strip received values and give a new file's
 * values.
 */
#include "core/ConfigLayout.h"

#include "core/Cp1252.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr char QualityKey[] = "Qualitaet";
constexpr char EdvKey[] = "EDV";
constexpr char NameKey[] = "Name";
constexpr char ModelKey[] = "Modell";
constexpr char HeadKey[] = "Head";

// A kind's section name and the number that stands in front of its fields.
struct RecordRow
{
    RecordKind kind;
    const char *section; // followed by the record's number where it has one
    NumberField number;
};

// A row's position here is also its kind's index into the arrays that kindFields builds, so both
// are found by pointer difference from this table's start.
constexpr RecordRow RecordTable[] = {
    {RecordKind::Points, "QVR", NumberField::AddressCharacter},
    {RecordKind::Product, "PRODUKT", NumberField::TwoDigits},
    {RecordKind::Printer, "PRINTER", NumberField::None},
    {RecordKind::Interface, "INTERFACE", NumberField::None},
};

// One line of FieldTable; `point` is 0 for fields of records that are not points records, so those
// fields are taken at every point count.
struct FieldRow
{
    RecordKind kind;
    const char *key; // followed by the point number in a points record
    int point;
    int offset;
    int width;
    Alignment alignment;
    char fill;
    ValueForm form;
    Initial initial;
    const char *initialText;
};

using A = Alignment;
using F = ValueForm;
using I = Initial;
constexpr RecordKind Z = RecordKind::Points;
constexpr RecordKind P = RecordKind::Product;
constexpr RecordKind D = RecordKind::Printer;
constexpr RecordKind N = RecordKind::Interface;

// Every field of every record, in the order the file stores them. Points 1-4
// send their four qualities, then their four EDV numbers; from point 5 on
// each quality is followed by its EDV number. The address character and the
// product number stand in front, at offset 0.
constexpr FieldRow FieldTable[] = {
    // kind key          point offset width alignment  fill form               initial           text
    {Z, QualityKey,        1,     1,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, QualityKey,        2,     3,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, QualityKey,        3,     5,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, QualityKey,        4,     7,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, QualityKey,        5,    17,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, QualityKey,        6,    21,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, QualityKey,        7,    25,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, QualityKey,        8,    29,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, QualityKey,        9,    33,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, QualityKey,       10,    37,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, EdvKey,            1,     9,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, EdvKey,            2,    11,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, EdvKey,            3,    13,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, EdvKey,            4,    15,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, EdvKey,            5,    19,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, EdvKey,            6,    23,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, EdvKey,            7,    27,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, EdvKey,            8,    31,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, EdvKey,            9,    35,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {Z, EdvKey,           10,    39,    2, A::Exact,  ' ', F::TwoCharacters,  I::PointNumber,   ""},
    {P, QualityKey,        0,     2,    2, A::Exact,  ' ', F::TwoCharacters,  I::RecordNumber,  ""},
    {P, NameKey,           0,     4,   10, A::Right,  ' ', F::Name,           I::ProductName,   ""},
    {D, ModelKey,          0,     0,    2, A::Right,  '0', F::PrinterModel,   I::Text,          "00"},
    {D, HeadKey,           0,     2,   40, A::Left,   ' ', F::Header,         I::Text,          "Deutsche Brantel"},
    {N, "BaudrateRS232",   0,     0,    1, A::Exact,  ' ', F::InterfaceIndex, I::Text,          "3"},
    {N, "ParameterRS232",  0,     1,    1, A::Exact,  ' ', F::InterfaceIndex, I::Text,          "3"},
    {N, "BaudrateRS485",   0,     2,    1, A::Exact,  ' ', F::InterfaceIndex, I::Text,          "3"},
    {N, "ParameterRS485",  0,     3,    1, A::Exact,  ' ', F::InterfaceIndex, I::Text,          "3"},
};

// Each RecordKind enumerator has a row in RecordTable, so the loop always returns before the
// unreachable marker.
const RecordRow &recordRow(RecordKind kind)
{
    for (const RecordRow &row : RecordTable) {
        if (row.kind == kind)
            return row;
    }
    Q_UNREACHABLE();
}

// Arrays indexed by a point count run from 0 to this, so they hold MostPoints + 1 entries.
constexpr int MostPoints = 10;

// The characters of the number prefix, counted into each record's length before its fields.
int widthOf(NumberField number)
{
    switch (number) {
    case NumberField::None:
        break;
    case NumberField::AddressCharacter:
        return 1;
    case NumberField::TwoDigits:
        return 2;
    }
    return 0;
}

// The table's fields of one kind with their keys spelled out, and what the
// records of each count of points take of them: made once, as every reply,
// request and value check asks.
struct KindFields
{
    // Every field of the kind in FieldTable order, with its key spelled out ("Qualitaet3").
    QList<Field> all;
    // Key to index into `all`; pointers into `all` stay valid because the table is never changed
    // after it is built.
    QHash<QString, qsizetype> byKey;
    // For each point count p, the fields whose point is at most p, in table order: qualities
    // first, then EDV numbers.
    std::array<QList<Field>, MostPoints + 1> stored;
    // The `stored` lists ordered by offset, so point 5 onward alternate quality and EDV number.
    std::array<QList<Field>, MostPoints + 1> wire;
    std::array<int, MostPoints + 1> length{};
};

// Built on first call by a static initializer. For points records, 4 points give 1 + 8 × 2 = 17
// characters, 5 give 21 and 10 give 41; a product gives 2 + 2 + 10 = 14, the printer 42 and the
// interface 4.
const KindFields &kindFields(RecordKind kind)
{
    static const auto table = [] {
        std::array<KindFields, std::size(RecordTable)> out;
        for (const FieldRow &row : FieldTable) {
            Field f;
            f.kind = row.kind;
            f.key = QLatin1String(row.key) + (row.point > 0 ? QString::number(row.point) : QString());
            f.point = row.point;
            f.offset = row.offset;
            f.width = row.width;
            f.alignment = row.alignment;
            f.fill = row.fill;
            f.form = row.form;
            f.initial = row.initial;
            f.initialText = QLatin1String(row.initialText);
            KindFields &kind = out[&recordRow(row.kind) - RecordTable];
            kind.byKey.insert(f.key, kind.all.size());
            kind.all.append(f);
        }
        for (const RecordRow &row : RecordTable) {
            KindFields &kind = out[&row - RecordTable];
            for (int points = 0; points <= MostPoints; ++points) {
                int length = widthOf(row.number);
                for (const Field &f : kind.all) {
                    if (f.point > points)
                        continue;
                    kind.stored[points].append(f);
                    length += f.width;
                }
                kind.wire[points] = kind.stored[points];
                // A stable sort keeps table order for any fields that share an offset.
                std::stable_sort(kind.wire[points].begin(), kind.wire[points].end(),
                                 [](const Field &a, const Field &b) { return a.offset < b.offset; });
                kind.length[points] = length;
            }
        }
        return out;
    }();
    return table[&recordRow(kind) - RecordTable];
}


} // namespace

QString TwoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

namespace ConfigLayout {

// progressTotal is 24 + 20 + 2 = 46, one for each record that records() returns for this layout:
// 24 addresses, 20 products, the interface and the printer.
FirmwareFeatures largestLayout()
{
    FirmwareFeatures f;
    f.hasPoint5 = true;
    f.hasTenPoints = true;
    f.addressCount = MaxAddresses;
    f.productCount = MaxProducts;
    f.progressTotal = f.addressCount + f.productCount + 2;
    return f;
}

// Addresses count from 0 and products from 1; the interface record is included only with ten-point
// firmware, and the printer always comes last.
QList<RecordId> records(const FirmwareFeatures &f)
{
    QList<RecordId> out;
    for (int a = 0; a < f.addressCount; ++a)
        out.append({RecordKind::Points, a});
    for (int m = 1; m <= f.productCount; ++m)
        out.append({RecordKind::Product, m});
    if (f.hasTenPoints)
        out.append({RecordKind::Interface, 0});
    out.append({RecordKind::Printer, 0});
    return out;
}

int pointCount(const FirmwareFeatures &f)
{
    return f.hasTenPoints ? 10 : f.hasPoint5 ? 5 : 4;
}

// A kind without a number gets its bare section name, so PRINTER and INTERFACE never carry a
// digit.
QString section(const RecordId &record)
{
    const RecordRow &row = recordRow(record.kind);
    QString name = QLatin1String(row.section);
    if (row.number != NumberField::None)
        name += QString::number(record.number);
    return name;
}

// A linear search over all 46 sections of the largest layout, rebuilt on each call; letter case is
// ignored, so "qvr3" finds address 3.
std::optional<RecordId> recordOfSection(const QString &name)
{
    for (const RecordId &record : records(largestLayout())) {
        if (section(record).compare(name, Qt::CaseInsensitive) == 0)
            return record;
    }
    return std::nullopt;
}

std::optional<RecordKind> kindOfLetter(char letter)
{
    for (const RecordRow &row : RecordTable) {
        if (char(row.kind) == letter)
            return row.kind;
    }
    return std::nullopt;
}

NumberField numberField(RecordKind kind)
{
    return recordRow(kind).number;
}

int numberWidth(RecordKind kind)
{
    return widthOf(numberField(kind));
}

// The address character is taken by indexing AddressChars with the record number.
QString numberText(const RecordId &record)
{
    switch (numberField(record.kind)) {
    case NumberField::None:
        break;
    case NumberField::AddressCharacter:
        return QString(QLatin1Char(AddressChars[record.number]));
    case NumberField::TwoDigits:
        return TwoDigits(record.number);
    }
    return QString();
}

// Counts above 10 act as 10; negative counts act as 0, which leaves a points record no fields.
const QList<Field> &fields(RecordKind kind, int points)
{
    return kindFields(kind).stored[std::clamp(points, 0, MostPoints)];
}

const QList<Field> &wireFields(RecordKind kind, int points)
{
    return kindFields(kind).wire[std::clamp(points, 0, MostPoints)];
}

// Returns a pointer into the static table, valid for the program's whole life.
const Field *field(RecordKind kind, const QString &key)
{
    const KindFields &fields = kindFields(kind);
    const auto at = fields.byKey.constFind(key);
    return at == fields.byKey.cend() ? nullptr : &fields.all.at(*at);
}

int fieldWidth(RecordKind kind, const QString &key)
{
    const Field *f = field(kind, key);
    return f ? f->width : 0;
}

int recordLength(RecordKind kind, int points)
{
    return kindFields(kind).length[std::clamp(points, 0, MostPoints)];
}

// Example: interface " 3" goes as "3"; printer model "1" is right-aligned with fill '0' to "01"; a
// header is padded on the right to 40. Justifying never truncates, so a longer value goes out
// whole.
QString sentForm(const Field &field, const QString &value)
{
    QString sent = value;
    if (field.form == ValueForm::InterfaceIndex) {
        // "03" and " 3" go as the one digit they stand for.
        const int index = interfaceIndex(value);
        if (index >= 0)
            sent = QString::number(index);
    }
    switch (field.alignment) {
    case Alignment::Exact:
        break;
    case Alignment::Right:
        return sent.rightJustified(field.width, QLatin1Char(field.fill));
    case Alignment::Left:
        return sent.leftJustified(field.width, QLatin1Char(field.fill));
    }
    return sent;
}

// A field filled with '0' (the printer model) is returned untouched, so "01" stays "01".
QString receivedForm(const Field &field, const QString &text)
{
    // Only the blanks that fill the field are dropped: blanks of the value
    // itself (a centred header, a left-aligned name) are kept, so that the
    // value is sent back as it came.
    if (field.fill != ' ')
        return text;
    // Exact fields keep every character, because both bounds stay at the ends.
    qsizetype begin = 0;
    qsizetype end = text.size();
    if (field.alignment == Alignment::Right) {
        while (begin < end && text.at(begin) == u' ')
            ++begin;
    } else if (field.alignment == Alignment::Left) {
        while (end > begin && text.at(end - 1) == u' ')
            --end;
    }
    return text.mid(begin, end - begin);
}

QString pointKey(int point, bool edv)
{
    return QLatin1String(edv ? EdvKey : QualityKey) + QString::number(point);
}

QString productQualityKey()
{
    return QLatin1String(QualityKey);
}

QString productNameKey()
{
    return QLatin1String(NameKey);
}

QString printerModelKey()
{
    return QLatin1String(ModelKey);
}

QString printerHeaderKey()
{
    return QLatin1String(HeadKey);
}

QStringList keys(RecordKind kind, int points)
{
    QStringList out;
    for (const Field &f : fields(kind, points))
        out << f.key;
    return out;
}

// A key the record lacks gives a null string. Example: Qualitaet3 gives "03", product 7's quality
// "07" and its name "Produkt  7", ten characters to fit the name field.
QString fileDefault(const RecordId &record, const QString &key)
{
    const Field *f = field(record.kind, key);
    if (!f)
        return QString();
    switch (f->initial) {
    case Initial::Text:
        return f->initialText;
    case Initial::PointNumber:
        return TwoDigits(f->point);
    case Initial::RecordNumber:
        return TwoDigits(record.number);
    case Initial::ProductName:
        return QStringLiteral("Produkt ") + QString::number(record.number).rightJustified(2, u' ');
    }
    return QString();
}

// Only the product name differs from fileDefault: "Produkt 7" without the padding blank.
QString shownDefault(const RecordId &record, const QString &key)
{
    const Field *f = field(record.kind, key);
    if (f && f->initial == Initial::ProductName)
        return QStringLiteral("Produkt ") + QString::number(record.number);
    return fileDefault(record, key);
}

// Takes the first FieldTable row of the form; 0 for a form that no field has.
int formWidth(ValueForm form)
{
    for (const FieldRow &row : FieldTable) {
        if (row.form == form)
            return row.width;
    }
    return 0;
}

std::optional<NumberRange> numberRange(ValueForm form)
{
    switch (form) {
    case ValueForm::PrinterModel:
        return NumberRange{0, 3}; // the page's four models
    case ValueForm::InterfaceIndex:
        return NumberRange{0, 5};
    case ValueForm::TwoCharacters:
    case ValueForm::Name:
    case ValueForm::Header:
        break;
    }
    return std::nullopt;
}

ValueForm formOf(RecordKind kind, const QString &key)
{
    const Field *f = field(kind, key);
    return f ? f->form : ValueForm::TwoCharacters;
}

// At most nine digits, so toInt cannot overflow an int; an empty value, a sign or any other
// character gives -1.
int interfaceIndex(const QString &value)
{
    const QString digits = value.trimmed();
    if (digits.isEmpty() || digits.size() > 9)
        return -1;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    return digits.toInt();
}

// A null value (a missing key) stays null, and a key the record lacks leaves the value unchanged.
// Example: interface "03" becomes "3", model "1" becomes "01", and name "Cola" padded to ten then
// stripped returns "Cola".
QString heldForm(RecordKind kind, const QString &key, const QString &value)
{
    const Field *f = field(kind, key);
    if (value.isNull() || !f)
        return value;
    return receivedForm(*f, sentForm(*f, value));
}

} // namespace ConfigLayout
