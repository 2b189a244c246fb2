#include "cli/ConfigDiff.h"

#include "core/Records.h"
#include "core/WorkingFile.h"
#include "core/WriteCheck.h"
#include "texts/Texts.h"

namespace ConfigDiff {

FirmwareFeatures largestLayout()
{
    return ConfigLayout::largestLayout();
}

QList<ConfigDifference> compare(const WorkingFile &first, const WorkingFile &second,
                                const FirmwareFeatures &layout)
{
    // One read of each file for all the records.
    const WorkingFile::Snapshot a = first.snapshot();
    const WorkingFile::Snapshot b = second.snapshot();
    // The second file's records stand where a gateway's would: the values
    // the first would send that the second does not hold.
    QList<Record> held;
    for (const RecordId &id : ConfigLayout::records(layout))
        held.append(Record::fromFile(b, id, layout));
    return ValuesNotHeld(a, layout, {}, held);
}

QString quoted(const QString &value)
{
    return value.isNull() ? Word(Words::ComparisonMissing, Language::English) : QuotedValue(value);
}

} // namespace ConfigDiff
