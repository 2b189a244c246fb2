#include "cli/Commands.h"

#include "core/ConfigLayout.h"
#include "core/DefaultFile.h"
#include "core/FirmwareVersion.h"
#include "core/IniFile.h"
#include "core/NetworkPort.h"
#include "core/PortDirectory.h"
#include "core/ProgramFolder.h"
#include "core/Records.h"
#include "core/SerialDeviceInfo.h"
#include "core/WorkingFile.h"
#include "core/WriteCheck.h"
#include "texts/CliPhrases.h"
#include "texts/Texts.h"
#include "cli/CliError.h"
#include "cli/CliFiles.h"
#include "cli/CliTransfer.h"
#include "cli/CommandLog.h"
#include "cli/CommandLine.h"
#include "cli/ConfigDiff.h"
#include "cli/Interrupts.h"
#include "cli/JsonReport.h"
#include "cli/PortArgument.h"
#include "cli/PortTable.h"
#include "cli/ProgressBar.h"
#include "cli/Scratch.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

// File names are printed with the bytes they have on the system.
void printOut(const QString &line)
{
    if (JsonReport::holdsOutput())
        return;
    std::fputs(EncodeFileName(line + u'\n').constData(), stdout);
}

void printError(const QString &message)
{
    std::fputs(EncodeFileName(CliPhrase(CliPhrases::ProgramPrefix) + message + u'\n').constData(), stderr);
}

namespace {

// A "note:" line, and a note of the JSON report.
void printNote(const QString &text)
{
    printOut(CliPhrase(CliPhrases::NotePrefix) + text);
    JsonReport::note(text);
}

WorkingFile::Snapshot snapshotOf(const WorkingFile &file)
{
    try {
        return file.snapshot();
    } catch (const FileError &error) {
        throw CliError(EnglishErrorLine(error));
    }
}

void checkInterrupt()
{
    if (Interrupts::instance() && Interrupts::instance()->raised())
        throw CliError(CliPhrase(CliPhrases::Interrupted));
}

// The bytes of a configuration file the command works from. A missing file
// is an error: starting from defaults would hide a mistyped name.
QByteArray existingProfile(const QString &file)
{
    const std::optional<QByteArray> content = CliFiles::readProfile(file);
    if (!content)
        throw CliError(EnglishFileErrorLine(FileError(FileError::Action::Read, file, FileError::Reason::SystemError, ENOENT)));
    return *content;
}

// One line per value the gateway holds other than it was sent.
void printValuesNotHeld(const QList<ValueDifference> &differences)
{
    JsonReport::valuesNotHeld(differences);
    for (const ValueDifference &d : differences)
        printOut(CliPhrase(CliPhrases::SentGatewayHas)
                     .arg(d.section, d.key, ConfigDiff::quoted(d.first), ConfigDiff::quoted(d.second)));
}

// What a write would change: why it was compared, the values one a line
// (on standard output, like diff), and the summary.
void printComparison(const WriteComparison &comparison, bool quiet)
{
    JsonReport::comparison(comparison);
    for (const QString &line : WhyComparedLines(comparison.check, Language::English))
        printOut(CliPhrase(CliPhrases::NotePrefix) + line);
    for (const QString &missing : MissingLines(comparison.check.missing, Language::English))
        printOut(CliPhrase(CliPhrases::KeepsGatewayValue) + missing);
    for (const ValueProblem &doubt : comparison.check.doubts)
        printOut(CliPhrase(CliPhrases::WarningPrefix) + ValueProblemText(doubt, Language::English));
    for (const ValueDifference &change : comparison.changes)
        printOut(ComparisonLineText(change, Language::English));
    if (!quiet)
        printOut(ComparisonSummaryText(comparison, Language::English));
}

QString firmwareNote(const CliTransfer &transfer)
{
    return CliPhrase(CliPhrases::FirmwareOf).arg(transfer.versionText());
}

// A read-all run into `copy`, a working copy of the user's `file`, which is
// replaced by the result once the run has succeeded.
void readInto(CliTransfer &transfer, const QString &copy, const QString &file, const QString &title,
              const QString &context = QString())
{
    try {
        transfer.run(TransferRun::Kind::ReadAll, copy, title, context);
    } catch (const WorkingFileError &error) {
        // The copy is FILE as far as the user knows: a full disk under it is FILE's.
        throw CliError(EnglishFileErrorLine(error.error().shownAs(file)));
    }
    checkInterrupt();
    CliFiles::replace(file, Scratch::contents(copy));
}

// A command's working folder where no file of the user's is replaced.
QString programScratchPlace()
{
    return ProgramFolder() + QStringLiteral("velmora-cli");
}

// The step every command that talks to the gateway starts with: its log
// (when it has one) opened, so that it holds the whole conversation, then
// the port opened and the gateway waited for, with the command's time-outs.
void connectGateway(CliTransfer &transfer, const CommandPort &port, const CommandLine &line, CommandLog *log)
{
    if (log)
        log->open(transfer.session());
    transfer.setReplyTimeout(line.replyTimeoutMs);
    // --connect-timeout, else the port's address file, else the default.
    transfer.session().setConnectTimeout(line.connectTimeoutMs > 0   ? line.connectTimeoutMs
                                         : port.connectTimeoutMs > 0 ? port.connectTimeoutMs
                                                                     : NetworkPort::DefaultConnectTimeoutMs);
    transfer.connectTo(port.device, line.timeoutMs);
    JsonReport::enter(JsonReport::Stage::Read);
}

} // namespace

int commandPorts()
{
    const QVector<SerialPortEntry> ports = DiscoverSerialPorts(ProgramFolder() + QStringLiteral("ports/"));
    for (const QString &line : PortTableLines(ports, [](const QString &path) { return DescribeSerialDevice(path); }))
        printOut(line);
    return Success;
}

namespace {

// FILE "-": the configuration (the default contents with the gateway's
// records) goes to standard output, the summary to standard error.
int commandReadToOutput(const CommandLine &line, ProgressBar &progress)
{
    CommandLog log(line, {QStringLiteral("-")});
    const CommandPort port = PortArgument::resolve(line.arguments.at(0));
    try {
        QByteArray content;
        QString summary;
        {
            // Closed and removed before the output is written: a reader that
            // never reads holds neither the port nor a copy.
            Scratch scratch(programScratchPlace(), QString());
            const QString copy = scratch.copy("read.ini", DefaultIniContent());
            CliTransfer transfer(port.label, scratch.path("strays.ini"), progress);
            connectGateway(transfer, port, line, &log);
            transfer.run(TransferRun::Kind::ReadAll, copy, CliPhrase(CliPhrases::Reading));
            checkInterrupt();
            content = Scratch::contents(copy);
            summary = CliPhrase(CliPhrases::RecordsRead)
                          .arg(port.label, QString::number(transfer.records()), firmwareNote(transfer));
        }
        if (std::fwrite(content.constData(), 1, size_t(content.size()), stdout) != size_t(content.size())
            || std::fflush(stdout) != 0) {
            checkInterrupt();
            throw CliError(CliPhrase(CliPhrases::CannotWriteOutput));
        }
        if (!line.quiet)
            printError(summary);
        return log.finish(Success, CliPhrase(CliPhrases::WrittenToOutput));
    } catch (const CliError &error) {
        throw log.withState(error);
    }
}

// How many values of `file` a read changed, counted as diff counts them.
QString changedValuesNote(const QString &file, const QByteArray &before, const QByteArray &after)
{
    qsizetype changed = 0;
    try {
        changed = ConfigDiff::compare(WorkingFile::held(before), WorkingFile::held(after), ConfigDiff::largestLayout())
                      .size();
    } catch (const std::exception &) {
        return CliPhrase(CliPhrases::NotePrefix) + CliPhrase(CliPhrases::FileReplaced).arg(file);
    }
    if (changed == 0)
        return CliPhrase(CliPhrases::NotePrefix) + CliPhrase(CliPhrases::NoValueChanged).arg(file);
    return CliPhrase(CliPhrases::NotePrefix)
           + CliPhrase(CliPhrases::ValuesChanged)
                 .arg(QString::number(changed),
                      CliPhrase(changed == 1 ? CliPhrases::OneValueWord : CliPhrases::ValuesWord), file);
}

} // namespace

int commandRead(const CommandLine &line, ProgressBar &progress)
{
    const QString &file = line.arguments.at(1);
    if (file == QLatin1String("-"))
        return commandReadToOutput(line, progress);
    // What killed commands left beside FILE goes, whatever becomes of this one.
    Scratch::removeStale(file);
    const QString target = CliFiles::checkReplaceable(file);
    CommandLog log(line, {file});
    const std::optional<QByteArray> before = CliFiles::readProfile(file);
    const CommandPort port = PortArgument::resolve(line.arguments.at(0));
    try {
        // The copy the read fills lies beside FILE: a disk too full for FILE
        // is known before the port opens.
        Scratch scratch(target, file);
        const QString copy = scratch.copy("read.ini", before ? *before : DefaultIniContent());
        CliFiles::checkRoomForRead(target, file, before ? before->size() : 0);
        CliTransfer transfer(port.label, scratch.path("strays.ini"), progress);
        connectGateway(transfer, port, line, &log);
        readInto(transfer, copy, file, CliPhrase(CliPhrases::Reading));
        JsonReport::valuesRead(before, Scratch::contents(copy));
        if (!line.quiet) {
            printOut(CliPhrase(CliPhrases::RecordsReadInto)
                         .arg(port.label, QString::number(transfer.records()), file, firmwareNote(transfer)));
            // FILE is replaced all the same; the note tells what local edits it took.
            if (before)
                printOut(changedValuesNote(file, *before, Scratch::contents(copy)));
        }
        return log.finish(Success, CliPhrase(CliPhrases::ReadInto).arg(file));
    } catch (const CliError &error) {
        throw log.withState(error);
    }
}

namespace {

// A word as a shell takes it back: quoted unless it is plain.
QString shellWord(const QString &word)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=@%+,-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    return u'\'' + QString(word).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// What write settles before the port opens: FILE with every value checked
// for every firmware (nothing is sent from a file that would shift a field),
// and the backup's place.
struct WritePlan
{
    QString file;
    QByteArray source;
    WorkingFile::Snapshot snapshot;
    bool backup = false;
    QString backupTarget;
    std::optional<QByteArray> backupBefore;
};

WritePlan planWrite(const CommandLine &line)
{
    WritePlan plan;
    plan.file = line.arguments.at(1);
    plan.source = existingProfile(plan.file);
    plan.snapshot = snapshotOf(WorkingFile::held(plan.source));
    JsonReport::enter(JsonReport::Stage::Values);
    if (!HoldsAnyRecord(plan.snapshot))
        throw CliError(Word(Words::HoldsNoSettings, Language::English).arg(plan.file));
    const QList<ValueProblem> problems = CheckFile(plan.snapshot, ConfigLayout::largestLayout());
    if (!problems.isEmpty())
        throw CliError(QStringLiteral("%1: ").arg(plan.file) + ValueProblemsText(problems, Language::English));
    JsonReport::enter(JsonReport::Stage::File);
    plan.backup = !line.backup.isEmpty();
    if (plan.backup) {
        if (CliFiles::sameFile(line.backup, plan.file))
            throw CliError(CliPhrase(CliPhrases::BackupIsFile).arg(line.backup));
        plan.backupTarget = CliFiles::checkReplaceable(line.backup);
        plan.backupBefore = CliFiles::readProfile(line.backup);
    }
    return plan;
}

// A write on a connected gateway, step by step.
class WriteSteps
{
public:
    WriteSteps(const CommandLine &line, const WritePlan &plan, const CommandPort &port, CliTransfer &transfer,
               CommandLog &log)
        : m_line(line), m_plan(plan), m_port(port), m_transfer(transfer), m_log(log)
    {
    }

    // A file the tool cannot vouch for is compared with the gateway first:
    // nothing is written that the user has not seen change. The command's
    // status when it ends here (a dry run).
    std::optional<int> compare()
    {
        const WriteCheck check = CheckWrite(m_plan.snapshot, m_transfer.features(), m_transfer.versionText());
        if (!m_line.dryRun && check.vouchedFor())
            return std::nullopt;
        m_kept = m_transfer.readToMemory(CliPhrase(CliPhrases::Comparing),
                                         CliPhrase(CliPhrases::ComparisonFailed));
        checkInterrupt();
        const WriteComparison comparison = CompareWrite(m_plan.snapshot, m_transfer.features(), check, m_kept);
        printComparison(comparison, m_line.quiet);
        if (m_line.dryRun)
            return m_log.finish(comparison.changesNothing() ? Success : Differences,
                                CliPhrase(CliPhrases::ComparedNothingWritten));
        if (!comparison.changesNothing() && !m_line.force) {
            JsonReport::enter(JsonReport::Stage::Changes);
            throw CliError(CliPhrase(CliPhrases::NothingWritten).arg(m_port.label)
                           + ComparisonSummaryText(comparison, Language::English)
                           + u'\n' + CliPhrase(CliPhrases::ProgramPrefix) + CliPhrase(CliPhrases::ForceOrDryRun));
        }
        return std::nullopt;
    }

    // The gateway read into BACKUP (its copy `copy` in `scratch`) before
    // anything is sent.
    void backUp(Scratch &scratch, const QString &copy)
    {
        if (!m_plan.backup)
            return;
        JsonReport::enter(JsonReport::Stage::Backup);
        readInto(m_transfer, copy, m_line.backup, CliPhrase(CliPhrases::BackingUp),
                 CliPhrase(CliPhrases::BackupFailed));
        scratch.remove("backup.ini");
        if (!m_line.quiet)
            printOut(CliPhrase(CliPhrases::RecordsSavedIn)
                         .arg(m_port.label, QString::number(m_transfer.records()), m_line.backup, firmwareNote(m_transfer)));
        m_done = CliPhrase(CliPhrases::BackupSavedIn).arg(m_line.backup);
    }

    // The write-all, its answers stored in `copy`. The command's status when
    // it ends here: the gateway did not take every value, or nothing is
    // read back.
    std::optional<int> send(const QString &copy)
    {
        JsonReport::enter(JsonReport::Stage::Write);
        try {
            m_transfer.run(TransferRun::Kind::WriteAll, copy, CliPhrase(CliPhrases::Writing),
                           CliPhrase(CliPhrases::WritingStopped).arg(m_plan.file),
                           m_kept);
            checkInterrupt();
        } catch (const CliError &error) {
            if (!m_plan.backup)
                throw;
            // The gateway may hold a mix of old and new: say how to go back.
            throw CliError(error.text()
                           + u'\n' + CliPhrase(CliPhrases::ProgramPrefix)
                           + CliPhrase(CliPhrases::RestoreHint)
                                 .arg(shellWord(m_line.arguments.at(0)),
                                      shellWord(QFileInfo(m_line.backup).absoluteFilePath())));
        }
        m_done += CliPhrase(CliPhrases::ConfigurationWritten);
        if (!m_line.quiet)
            printOut(CliPhrase(CliPhrases::RecordsWrittenFrom)
                         .arg(m_port.label, QString::number(m_transfer.records()), m_plan.file, firmwareNote(m_transfer)));
        const QList<ValueDifference> notTaken = m_transfer.notTaken();
        printValuesNotHeld(notTaken);
        if (!notTaken.isEmpty()) {
            printError(CliPhrase(CliPhrases::NotTakenCount).arg(m_port.label, QString::number(notTaken.size())));
            return m_log.finish(Differences, m_done + CliPhrase(CliPhrases::NotAllTaken));
        }
        if (!m_line.verify)
            return m_log.finish(Success, m_done);
        return std::nullopt;
    }

    // Read back into memory and compared as the echoes were: what the file
    // would store of it could lose a name's blanks. The command's status.
    int verify()
    {
        JsonReport::enter(JsonReport::Stage::Verify);
        const QList<Record> held = m_transfer.readToMemory(CliPhrase(CliPhrases::Verifying),
                                                           CliPhrase(CliPhrases::CheckFailed));
        checkInterrupt();
        const QList<ValueDifference> differences = ValuesNotHeld(m_plan.snapshot, m_transfer.features(), m_kept, held);
        printValuesNotHeld(differences);
        if (!differences.isEmpty()) {
            printError(
                CliPhrase(CliPhrases::OtherThanWrittenCount).arg(m_port.label, QString::number(differences.size())));
            return m_log.finish(Differences, m_done + CliPhrase(CliPhrases::OtherThanWritten));
        }
        if (!m_line.quiet)
            printOut(CliPhrase(CliPhrases::HoldsWhatWasWritten).arg(m_port.label));
        return m_log.finish(Success, m_done + CliPhrase(CliPhrases::AndConfirmed));
    }

private:
    const CommandLine &m_line;
    const WritePlan &m_plan;
    const CommandPort &m_port;
    CliTransfer &m_transfer;
    CommandLog &m_log;
    QList<Record> m_kept; // the gateway's records read by the comparison
    QString m_done;       // what the write did so far, for a log's last word
};

} // namespace

int commandWrite(const CommandLine &line, ProgressBar &progress)
{
    // What killed commands left beside the backup goes, whatever becomes of this one.
    if (!line.backup.isEmpty())
        Scratch::removeStale(line.backup);
    const WritePlan plan = planWrite(line);
    CommandLog log(line, {plan.file, line.backup});
    const CommandPort port = PortArgument::resolve(line.arguments.at(0));
    try {
        // Beside the backup, or in the program's folder without one. Every
        // copy is made before the port opens: a full disk stops nothing
        // half way.
        Scratch scratch(plan.backup ? plan.backupTarget : programScratchPlace(), line.backup);
        const QString backupCopy =
            plan.backup ? scratch.copy("backup.ini", plan.backupBefore ? *plan.backupBefore : DefaultIniContent())
                          : QString();
        if (plan.backup)
            CliFiles::checkRoomForRead(plan.backupTarget, line.backup, plan.backupBefore ? plan.backupBefore->size() : 0);
        // The write-all stores the gateway's answers in its working file: a
        // copy, so that FILE stays the configuration it was. What was sent
        // stays in memory.
        const QString writeCopy = line.dryRun ? QString() : scratch.copy("write.ini", plan.source);
        CliTransfer transfer(port.label, scratch.path("strays.ini"), progress);
        connectGateway(transfer, port, line, &log);

        WriteSteps steps(line, plan, port, transfer, log);
        if (const std::optional<int> status = steps.compare())
            return *status;
        steps.backUp(scratch, backupCopy);
        if (const std::optional<int> status = steps.send(writeCopy))
            return *status;
        return steps.verify();
    } catch (const CliError &error) {
        throw log.withState(error);
    }
}

int commandCheck(const CommandLine &line)
{
    const QString &file = line.arguments.at(0);
    if (!line.firmware.isEmpty() && !FeaturesOfVersion(line.firmware))
        throw CliError(CliPhrase(CliPhrases::BadFirmwareVersion).arg(line.firmware));
    const WorkingFile::Snapshot snapshot = snapshotOf(WorkingFile::held(existingProfile(file)));
    // The firmware asked for, or else the one the file was read from; keys
    // are missing only for a known firmware.
    const QString recorded =
        snapshot.read(QLatin1String(ConfigLayout::SourceSection), QLatin1String(ConfigLayout::SourceFirmwareKey), QString())
            .trimmed();
    const QString firmware = line.firmware.isEmpty() ? recorded : line.firmware;
    std::optional<FirmwareFeatures> named;
    if (!firmware.isEmpty())
        named = FeaturesOfVersion(firmware);
    const FirmwareFeatures features = named ? *named : ConfigLayout::largestLayout();
    // No configuration at all: refused as write refuses it.
    if (!HoldsAnyRecord(snapshot))
        throw CliError(CliPhrase(CliPhrases::NothingToCheck).arg(file));
    bool problems = false;
    const WriteCheck check = CheckWrite(snapshot, features, firmware);
    JsonReport::checked(check, named && check.holdsRecords);
    for (const ValueProblem &problem : check.problems) {
        printOut(ValueProblemText(problem, Language::English));
        problems = true;
    }
    if (named && check.holdsRecords) {
        for (const QString &missing : MissingLines(check.missing, Language::English)) {
            printOut(missing);
            problems = true;
        }
    }
    for (const ValueProblem &doubt : check.doubts)
        printOut(CliPhrase(CliPhrases::WarningPrefix) + ValueProblemText(doubt, Language::English));
    if (!named && !recorded.isEmpty())
        printNote(CliPhrase(CliPhrases::FirmwareNoVersion).arg(recorded));
    if (!line.firmware.isEmpty()) {
        // The verdict write gives: a file it cannot vouch for is compared first.
        if (check.vouchedFor() && !check.skipped.isEmpty())
            printNote(SkippedRecordsText(check.skipped, Language::English));
        if (!check.vouchedFor()) {
            for (const QString &reason : WhyComparedLines(check, Language::English))
                printNote(reason);
            const QString verdict =
                CliPhrase(CliPhrases::WouldCompare).arg(file, line.firmware);
            printOut(verdict);
            JsonReport::note(verdict);
            problems = true;
        }
    }
    return problems ? Differences : Success;
}

namespace {

// Lists where `second` differs from `first` for the records of `features`,
// one line each ("[SECTION] key: first -> second"); diff's status.
int printDifferences(const WorkingFile &first, const WorkingFile &second, const FirmwareFeatures &features)
{
    QList<ConfigDifference> differences;
    try {
        differences = ConfigDiff::compare(first, second, features);
    } catch (const FileError &error) {
        throw CliError(EnglishErrorLine(error));
    }
    JsonReport::differences(differences);
    for (const ConfigDifference &d : differences)
        printOut(QStringLiteral("[%1] %2: %3 -> %4")
                     .arg(d.section, d.key, ConfigDiff::quoted(d.first), ConfigDiff::quoted(d.second)));
    return differences.isEmpty() ? Success : Differences;
}

} // namespace

int commandDiff(const CommandLine &line)
{
    // Compared from copies in memory: checked once, and not changed under us.
    QList<WorkingFile> copies;
    for (int i = 0; i < 2; ++i)
        copies << WorkingFile::held(existingProfile(line.arguments.at(i)));
    return printDifferences(copies[0], copies[1], ConfigDiff::largestLayout());
}

// The gateway against FILE, as writing FILE would change it: a read-all into
// a private copy, compared for the records the firmware has. Neither FILE
// nor the gateway is changed.
int commandDiffGateway(const CommandLine &line, ProgressBar &progress)
{
    const QByteArray content = existingProfile(line.arguments.at(1));
    const CommandPort port = PortArgument::resolve(line.arguments.at(0));
    // Only replies outside the run would be stored there.
    Scratch scratch(programScratchPlace(), QString());
    CliTransfer transfer(port.label, scratch.path("strays.ini"), progress);
    connectGateway(transfer, port, line, nullptr);
    // Compared in memory as a write's echoes are: a key FILE lacks would keep
    // the gateway's value, and a name keeps its blanks.
    const QList<Record> gateway = transfer.readToMemory(CliPhrase(CliPhrases::Reading));
    checkInterrupt();
    const WorkingFile::Snapshot snapshot = snapshotOf(WorkingFile::held(content));
    const WriteComparison comparison =
        CompareWrite(snapshot, transfer.features(), CheckWrite(snapshot, transfer.features(), transfer.versionText()),
                     gateway);
    JsonReport::comparison(comparison);
    const QList<ValueDifference> &changes = comparison.changes;
    for (const ValueDifference &d : changes)
        printOut(QStringLiteral("[%1] %2: %3 -> %4")
                     .arg(d.section, d.key, ConfigDiff::quoted(d.first), ConfigDiff::quoted(d.second)));
    return changes.isEmpty() ? Success : Differences;
}
