// libFuzzer target: arbitrary bytes as a working file in each encoding the
// tool reads (Windows-1252, UTF-16 with its mark in either byte order, UTF-8
// with its mark), one value written into it, then read back, all in memory:
// the value must read back, and no other value may change but the encoding
// mark of [SOURCE] (looked at in up to 32 other keys spread over the file).
// Then the write check of the written record: when it passes, the record
// goes out as a request whose echo reads back as the same record.

#include "core/ConfigLayout.h"
#include "core/Cp1252.h"
#include "core/FileError.h"
#include "core/Firmware.h"
#include "core/Frame.h"
#include "core/IniFile.h"
#include "core/Records.h"
#include "core/SourceSection.h"
#include "core/WorkingFile.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The file's text as the tool would read it.
QString textOf(const QByteArray &content)
{
    if (content.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(content.mid(2));
    if (content.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(content.mid(2));
    if (content.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(content.mid(3));
    return Cp1252::decode(content);
}

// Every section and key name the text could hold: each key-like line under
// the header before it. Names that are none read as missing before and after.
QList<QPair<QString, QString>> candidates(const QString &text)
{
    QList<QPair<QString, QString>> out;
    QString section;
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            section = line.mid(1).section(u']', 0, 0);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            out.append({section, line.left(eq).trimmed()});
    }
    return out;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0 || a.toCaseFolded() == b.toCaseFolded();
}

const char *const Sections[] = {"QVR3", "qvr3", "PRODUKT7", "PRINTER", "INTERFACE", "Speech", "Neu", "S"};
const char *const Keys[] = {"Qualitaet1", "EDV10", "Name", "Head", "BaudrateRS232", "key", "k", "Speech"};
// Characters every encoding holds and the reader gives back as written.
const QString Alphabet = QStringLiteral("abcXYZ0129 -_.,;:!#äöüÄÖÜß€é");

// The layouts that differ in their records: 16 addresses and 10 products
// of four points, 20 products, a fifth point, ten points.
const FirmwareFeatures Layouts[] = {FeaturesForVersion(106), FeaturesForVersion(208), FeaturesForVersion(310),
                                    FeaturesForVersion(311)};

// The records a write of the layout sends from `section`, or its first
// record when `section` holds none.
QList<RecordId> recordsOf(const QString &section, const FirmwareFeatures &features)
{
    const QList<RecordId> all = ConfigLayout::records(features);
    QList<RecordId> out;
    for (const RecordId &id : all) {
        if (sameName(ConfigLayout::section(id), section))
            out.append(id);
    }
    return out.isEmpty() ? all.mid(0, 1) : out;
}

// A record the write check passes goes out as a request whose echo reads
// back as the same record.
void checkWriteCheck(const QByteArray &content, const QString &section, const FirmwareFeatures &features)
{
    const WorkingFile::Snapshot file = WorkingFile::held(content).snapshot();
    for (const RecordId &id : recordsOf(section, features)) {
        const Record record = Record::fromFile(file, id, features);
        if (!record.problems().isEmpty())
            continue;
        const QByteArray request = record.toRequest();
        Record echo;
        check(Record::fromReply(BuildRequestFrame("c" + request.mid(2)) + "\r\n", features, &echo)
              == Record::Reply::Valid);
        check(echo.id() == id && record.differencesTo(echo).isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QStringLiteral("Velmora.ini");
    if (size < 3)
        return 0;

    // First byte: encoding; second: section, key and the firmware's layout;
    // third: value length.
    const int encoding = data[0] & 3;
    const QString section = QLatin1String(Sections[data[1] & 7]);
    const QString key = QLatin1String(Keys[(data[1] >> 3) & 7]);
    const size_t valueLength = std::min<size_t>(data[2] % 48, size - 3);
    QString value;
    for (size_t i = 0; i < valueLength; ++i)
        value += Alphabet.at(data[3 + i] % Alphabet.size());
    value = value.trimmed();
    const QByteArray body(reinterpret_cast<const char *>(data) + 3 + valueLength, qsizetype(size - 3 - valueLength));
    static const char *const Marks[] = {"", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"};
    const QByteArray content = QByteArray(Marks[encoding]) + body;

    QList<QPair<QString, QString>> names;
    for (const auto &name : candidates(textOf(content))) {
        if (!(sameName(name.first, section) && sameName(name.second, key)))
            names.append(name);
    }
    // Each costs a read of the whole file: a whole configuration holds
    // hundreds of keys.
    QList<QPair<QString, QString>> others;
    const qsizetype stride = std::max<qsizetype>(1, (names.size() + 31) / 32);
    for (qsizetype i = data[2] / 48 % stride; i < names.size(); i += stride)
        others.append(names.at(i));
    const QString missing = QStringLiteral("\x01missing");
    QStringList before;
    for (const auto &[s, k] : others)
        before << IniValueIn(content, s, k, missing);

    QByteArray written;
    try {
        written = IniContentWith(content, {{section, {{key, value}}}}, path);
    } catch (const FileError &) {
        return 0;
    }
    check(IniValueIn(written, section, key, missing) == value);
    for (qsizetype i = 0; i < others.size(); ++i) {
        const QString after = IniValueIn(written, others.at(i).first, others.at(i).second, missing);
        // The one value a write may change besides its own: the encoding
        // mark of a Windows-1252 file whose bytes now form UTF-8.
        const bool marked = sameName(others.at(i).first, QLatin1String(ConfigLayout::SourceSection))
                            && sameName(others.at(i).second, QLatin1String(ConfigLayout::SourceEncodingKey))
                            && after == QLatin1String(ConfigLayout::Windows1252Name);
        check(after == before.at(i) || marked);
    }
    checkWriteCheck(written, section, Layouts[data[1] >> 6]);
    return 0;
}
