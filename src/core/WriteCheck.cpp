/*
 * Builds the checks made before a working file is written to a gateway. CheckFile and MissingKeys
 * split the problems that Record::fromFile reports for each of the firmware's records by whether
 * the key is missing. CheckFile also adds the values cut by a lone CR that SplitValues finds.
 * FileDoubts gathers doubts, plus values of an unmarked Windows-1252 file that look typed as
 * UTF-8. CheckWrite puts these and the source section's entries into one WriteCheck. CompareWrite
 * and ValuesNotHeld set the values a write would send against the gateway's records.
 */
#include "core/WriteCheck.h"

#include "core/Cp1252.h"
#include "core/FirmwareVersion.h"
#include "core/IniFile.h"
#include "core/TextEncoding.h"
#include "core/ValueCheck.h"

#include <algorithm>
#include <optional>

using namespace ConfigLayout;

QList<ValueProblem> SplitValues(const WorkingFile::Snapshot &file, const FirmwareFeatures &features)
{
    QList<ValueProblem> out;
    if (!file.content())
        return out;
    const QByteArray &content = *file.content();
    // Only a file holding both CR and LF can have a CR inside a line, so any other file yields
    // nothing at once.
    if (!content.contains('\n') || !content.contains('\r'))
        return out;
    const QList<RecordId> taken = records(features);
    std::optional<RecordId> record;
    const QString text = IniFileText(content);
    // Lines split on LF and lose one trailing CR, so a CR still in the line does not stand before
    // an LF: 'Name=ab\rcd\r\n' leaves 'Name=ab\rcd', which is flagged.
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // A section header sets the record for the lines that follow it; a header without a
        // closing bracket is named by the rest of the line.
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            record = recordOfSection(close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1));
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines outside a record this firmware takes, comments, lines without '=' and lines
        // with no stray CR.
        if (!record || !taken.contains(*record) || !line.contains(u'\r') || equals < 0 || trimmed.startsWith(u';'))
            continue;
        const QString key = line.left(equals).trimmed();
        // Keys compare without case, and the problem carries the layout's spelling. The value kept
        // is all the text after '=', with the inner CR included.
        for (const QString &name : keys(record->kind, pointCount(features))) {
            if (name.compare(key, Qt::CaseInsensitive) != 0)
                continue;
            const QString value = line.mid(equals + 1).trimmed();
            out.append({section(*record), name, value, formOf(record->kind, name), Misfit::ControlCharacter,
                        QStringLiteral("\r")});
        }
    }
    return out;
}

QList<ValueProblem> CheckFile(const WorkingFile::Snapshot &file, const FirmwareFeatures &features)
{
    QList<ValueProblem> out;
    for (const RecordId &id : records(features)) {
        for (const ValueProblem &problem : Record::fromFile(file, id, features).problems()) {
            if (problem.misfit != Misfit::Missing)
                out.append(problem);
        }
    }
    // Split values are appended after the problems of all records.
    return out + SplitValues(file, features);
}

QList<ValueProblem> MissingKeys(const WorkingFile::Snapshot &file, const FirmwareFeatures &features)
{
    QList<ValueProblem> out;
    for (const RecordId &id : records(features)) {
        for (const ValueProblem &problem : Record::fromFile(file, id, features).problems()) {
            if (problem.misfit == Misfit::Missing)
                out.append(problem);
        }
    }
    return out;
}

QList<ValueProblem> FileDoubts(const WorkingFile::Snapshot &file, const FirmwareFeatures &features)
{
    QList<ValueProblem> out;
    // A file the tool marked as Windows-1252 holds what was read or typed
    // in it, however its bytes look.
    const bool windows1252 = file.content() && EncodingOf(*file.content()) == TextEncoding::Ansi
                             && !MarkedWindows1252(*file.content());
    for (const RecordId &id : records(features)) {
        const Record record = Record::fromFile(file, id, features);
        out += record.doubts();
        if (!windows1252)
            continue;
        // Only a value that passes check is tested. Its Windows-1252 bytes are read as UTF-8, so
        // 'Ã¼' encodes to the UTF-8 bytes of 'ü' and is flagged TypedAsUtf8.
        for (const auto &[key, value] : record.values) {
            if (!check(record.section, key, value, formOf(id.kind, key)) && LooksLikeUtf8(Cp1252::encode(value)))
                out.append({record.section, key, value, formOf(id.kind, key), Misfit::TypedAsUtf8, QString()});
        }
    }
    return out;
}

bool WriteCheck::firmwareDiffers() const
{
    // An empty recorded firmware never differs, so a file naming no firmware is not reported as
    // coming from another one.
    return !recordedFirmware.isEmpty() && !SameVersion(recordedFirmware, gatewayFirmware);
}

bool WriteCheck::typedInOtherEncoding() const
{
    return std::any_of(doubts.begin(), doubts.end(),
                       [](const ValueProblem &doubt) { return doubt.misfit == Misfit::TypedAsUtf8; });
}

bool WriteCheck::vouchedFor() const
{
    // Every condition must hold. A recordedRecords of -1 never equals firmwareRecords, which is a
    // list size of at least zero.
    return !recordedFirmware.isEmpty() && !firmwareDiffers() && recordedComplete
           && recordedRecords == firmwareRecords && missing.isEmpty() && !typedInOtherEncoding();
}

WriteCheck CheckWrite(const WorkingFile::Snapshot &file, const FirmwareFeatures &features,
                      const QString &gatewayFirmware)
{
    WriteCheck check;
    check.problems = CheckFile(file, features);
    check.missing = MissingKeys(file, features);
    check.doubts = FileDoubts(file, features);
    check.gatewayFirmware = gatewayFirmware;
    const QString source = QLatin1String(SourceSection);
    check.recordedFirmware = file.read(source, QLatin1String(SourceFirmwareKey), QString()).trimmed();
    // Only a read that says it completed vouches for the file.
    check.recordedComplete = !check.recordedFirmware.isEmpty()
                             && file.read(source, QLatin1String(SourceCompleteKey), QString()).trimmed()
                                        .compare(QLatin1String(SourceComplete), Qt::CaseInsensitive) == 0;
    // A count that is no number, such as '12a', gives -1 rather than toInt's 0, so it never
    // matches the firmware's count.
    bool counted = false;
    const int recordCount = file.read(source, QLatin1String(SourceRecordsKey), QString()).trimmed().toInt(&counted);
    check.recordedRecords = counted ? recordCount : -1;
    const QList<RecordId> taken = records(features);
    check.firmwareRecords = int(taken.size());
    // Every record of the largest layout is looked at. holdsRecords is therefore true for a file
    // made for other firmware, and each held record this firmware does not take is named in
    // skipped.
    for (const RecordId &id : records(largestLayout())) {
        const bool held = HoldsRecord(file, id);
        check.holdsRecords = check.holdsRecords || held;
        if (!taken.contains(id) && held)
            check.skipped << section(id);
    }
    return check;
}

QList<ValueDifference> ValuesNotHeld(const WorkingFile::Snapshot &file, const FirmwareFeatures &features,
                                     const QList<Record> &kept, const QList<Record> &gateway, int *recordsDiffering)
{
    QList<ValueDifference> out;
    int differing = 0;
    for (const RecordId &id : records(features)) {
        const Record *held = FindRecord(gateway, id);
        // The record sent fills the keys the file lacks from kept. A record the gateway lacks
        // gives no differences and is not counted.
        const Record sent = Record::fromFile(file, id, features, FindRecord(kept, id));
        const QList<ValueDifference> differences = held ? sent.differencesTo(*held) : QList<ValueDifference>();
        out += differences;
        differing += differences.isEmpty() ? 0 : 1;
    }
    if (recordsDiffering)
        *recordsDiffering = differing;
    return out;
}

WriteComparison CompareWrite(const WorkingFile::Snapshot &file, const FirmwareFeatures &features,
                             const WriteCheck &check, const QList<Record> &gateway)
{
    WriteComparison comparison;
    comparison.check = check;
    comparison.records = int(records(features).size());
    // The gateway's records serve both as kept and as compared, so a missing key takes the
    // gateway's value and changes nothing. Each difference is swapped to put the gateway's value
    // first.
    for (const ValueDifference &d : ValuesNotHeld(file, features, gateway, gateway, &comparison.changedRecords))
        comparison.changes.append({d.section, d.key, d.second, d.first});
    return comparison;
}
