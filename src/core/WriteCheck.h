#pragma once
// What a write of a working file to a gateway would do: the values that do
// not fit or are missing, what the tool can vouch for, and what the write
// would change against the gateway's records.

#include "core/ConfigLayout.h"
#include "core/Firmware.h"
#include "core/Records.h"
#include "core/WorkingFile.h"

#include <QList>
#include <QString>
#include <QStringList>

// Every value the file holds for the firmware's records that would not fit
// its field, record by record in the run's order (a value split by a lone
// CR included). Keys the file lacks are not listed here: see MissingKeys.
QList<ValueProblem> CheckFile(const WorkingFile::Snapshot &file, const FirmwareFeatures &features);

// Values of the firmware's records that a lone CR splits: the reader takes
// the CR for a line end and would send only what stands before it. Looked
// for in a file whose lines end in LF, where a CR not before an LF lies
// inside a line.
QList<ValueProblem> SplitValues(const WorkingFile::Snapshot &file, const FirmwareFeatures &features);

// The keys of the firmware's records that the file lacks.
QList<ValueProblem> MissingKeys(const WorkingFile::Snapshot &file, const FirmwareFeatures &features);

// Values that fit but may not be what was meant: qualities and EDV numbers
// that are not two decimal digits, models and indexes beyond what the pages
// offer, and values of a Windows-1252 file not marked so whose bytes read as
// UTF-8 text (typed in another encoding).
QList<ValueProblem> FileDoubts(const WorkingFile::Snapshot &file, const FirmwareFeatures &features);

// What a write of a file to a gateway would do beyond sending its values.
struct WriteCheck
{
    QList<ValueProblem> problems; // values that do not fit: nothing may be sent
    QList<ValueProblem> missing;  // keys of the gateway's records the file lacks
    QList<ValueProblem> doubts;   // values that fit but may not be what was meant
    bool holdsRecords = false;    // the file holds at least one record of any firmware
    QString recordedFirmware;     // [SOURCE] Firmware, empty when the file names none
    bool recordedComplete = false; // ... and Complete=yes: the read that made the file was not cut short
    int recordedRecords = -1;      // [SOURCE] Records, -1 when not given
    int firmwareRecords = 0;       // the records of the gateway's firmware
    QString gatewayFirmware;
    QStringList skipped; // records the file holds that the gateway does not take

    bool firmwareDiffers() const;
    bool typedInOtherEncoding() const;
    // The file can be written as it stands: it names the gateway's firmware,
    // the read that made it completed and stored as many records as that
    // firmware has, it holds every key of the gateway's records and no value
    // that looks typed in another encoding. Any other file is compared with
    // the gateway first.
    bool vouchedFor() const;
};

WriteCheck CheckWrite(const WorkingFile::Snapshot &file, const FirmwareFeatures &features,
                      const QString &gatewayFirmware);

// What writing a file would change on the gateway, from the gateway's
// records read just before.
struct WriteComparison
{
    WriteCheck check;
    // The values the write would change: first the gateway's, second the file's.
    QList<ValueDifference> changes;
    int changedRecords = 0;
    int records = 0; // the records the write sends

    bool changesNothing() const { return changes.isEmpty(); }
};

// Compares the records a write of `file` would send with `gateway`, the
// gateway's records; a key the file lacks keeps the gateway's value.
WriteComparison CompareWrite(const WorkingFile::Snapshot &file, const FirmwareFeatures &features,
                             const WriteCheck &check, const QList<Record> &gateway);

// The values a write of `file` sends (a missing key taking its value from
// `kept`) that `gateway`, the gateway's records, holds otherwise: first the
// value sent, second the gateway's. Values compare as the gateway holds
// them. `recordsDiffering`, when given, counts the records concerned.
QList<ValueDifference> ValuesNotHeld(const WorkingFile::Snapshot &file, const FirmwareFeatures &features,
                                     const QList<Record> &kept, const QList<Record> &gateway,
                                     int *recordsDiffering = nullptr);
