/*
 * Keeps one JSON document for each process when --json is given. The constructor makes the report
 * active, and begin records the command or drops the report when --json is absent. The command's
 * stages then add values, changes, problems and notes through static functions, all of which do
 * nothing once no report is active. The stage last entered names the error's kind if the command
 * fails. finish or fail prints the document, filling every fixed key, and leaves no report active,
 * so standard output carries a single document.
 */
#include "cli/JsonReport.h"

#include "core/WorkingFile.h"
#include "texts/Texts.h"
#include "cli/ConfigDiff.h"

#include <QJsonDocument>

#include <cstdio>

namespace {

// The one report the static functions write to; null before construction, after a line without
// --json, and after printing.
JsonReport *g_active = nullptr;

// A missing key or value is null, not an empty text.
QJsonValue text(const QString &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}

// One entry of "changes" with all five keys always present, null where a value, key or note does
// not apply, so every entry has the same shape.
QJsonObject change(const QString &section, const QString &key, const QString &gateway, const QString &file,
                   const char *note)
{
    return {{QStringLiteral("section"), text(section)},
            {QStringLiteral("key"), text(key)},
            {QStringLiteral("gateway"), text(gateway)},
            {QStringLiteral("file"), text(file)},
            {QStringLiteral("note"), note ? QJsonValue(QLatin1String(note)) : QJsonValue(QJsonValue::Null)}};
}

// Section and key are matched ignoring case, so a doubt on section "Net", key "IP" marks a change
// listed as "NET", "ip".
bool isDoubtful(const ValueDifference &change, const QList<ValueProblem> &doubts)
{
    for (const ValueProblem &doubt : doubts) {
        if (doubt.section.compare(change.section, Qt::CaseInsensitive) == 0
            && doubt.key.compare(change.key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

JsonReport::JsonReport()
{
    g_active = this;
}

JsonReport::~JsonReport()
{
    if (g_active == this)
        g_active = nullptr;
}

JsonReport *JsonReport::active()
{
    return g_active;
}

void JsonReport::begin(const CommandLine &line)
{
    JsonReport *report = g_active;
    if (!report)
        return;
    // The report object lives on, but with g_active null every later static call is a no-op and
    // the command prints for people instead.
    if (!line.json) {
        g_active = nullptr;
        return;
    }
    // Kept for outcome(). The stage moves to File, so a failure before the next enter() is
    // reported with the kind "file".
    report->m_line = line;
    report->m_stage = Stage::File;
    QJsonObject &doc = report->m_document;
    switch (line.command) {
    case CommandLine::Command::Read:
        doc[QStringLiteral("command")] = QStringLiteral("read");
        break;
    case CommandLine::Command::Write:
        doc[QStringLiteral("command")] = QStringLiteral("write");
        doc[QStringLiteral("dry_run")] = line.dryRun;
        // An empty --backup value becomes a null QString and so JSON null, not an empty text.
        doc[QStringLiteral("backup")] = text(line.backup.isEmpty() ? QString() : line.backup);
        break;
    case CommandLine::Command::Diff:
        doc[QStringLiteral("command")] = QStringLiteral("diff");
        break;
    case CommandLine::Command::Check:
        doc[QStringLiteral("command")] = QStringLiteral("check");
        break;
    default:
        break;
    }
    // "file" is the last argument: FILE for read, write and check, and FILE2 for diff FILE1 FILE2.
    doc[QStringLiteral("file")] = line.arguments.constLast();
}

void JsonReport::enter(Stage stage)
{
    if (g_active)
        g_active->m_stage = stage;
}

void JsonReport::gateway(const QString &port, const QString &firmware)
{
    if (!g_active)
        return;
    g_active->m_document[QStringLiteral("port")] = port;
    g_active->m_document[QStringLiteral("firmware")] = text(firmware);
}

void JsonReport::recordsHandled(int records)
{
    if (g_active)
        g_active->m_document[QStringLiteral("records")] = records;
}

void JsonReport::valuesRead(const std::optional<QByteArray> &before, const QByteArray &after)
{
    if (!g_active)
        return;
    // A file that was missing held no value: every value read is new.
    QList<ValueDifference> differences;
    try {
        // The earlier bytes are the compare's first file and give d.first, and the values read
        // give d.second; below they go under "file" and "gateway". A missing FILE is compared as
        // empty bytes.
        differences = ConfigDiff::compare(WorkingFile::held(before ? *before : QByteArray()), WorkingFile::held(after),
                                          ConfigDiff::largestLayout());
    } catch (const std::exception &) {
        // A FILE that could not be read as a configuration before: all of it is new.
        differences = ConfigDiff::compare(WorkingFile::held(QByteArray()), WorkingFile::held(after),
                                          ConfigDiff::largestLayout());
    }
    for (const ValueDifference &d : differences)
        g_active->appendTo("changes", change(d.section, d.key, d.second, d.first, nullptr));
    // changed_values counts the entries this call found.
    g_active->m_document[QStringLiteral("changed_values")] = int(differences.size());
}

void JsonReport::comparison(const WriteComparison &comparison)
{
    if (!g_active)
        return;
    const WriteCheck &check = comparison.check;
    // Here the compare's first value is the gateway's and the second the file's, the reverse of
    // valuesRead. A change is marked "doubtful" when some doubt names its section and key.
    for (const ValueDifference &d : comparison.changes)
        g_active->appendTo("changes", change(d.section, d.key, d.first, d.second,
                                             isDoubtful(d, check.doubts) ? "doubtful" : nullptr));
    // Listed, but nothing of the gateway changes for them.
    for (const ValueProblem &missing : check.missing)
        g_active->appendTo("changes", change(missing.section, missing.key, QString(), QString(), "missing"));
    // A section that is not held becomes one entry with a null key and null values.
    for (const QString &section : check.skipped)
        g_active->appendTo("changes", change(section, QString(), QString(), QString(), "not-held"));
    // Only the real changes are counted, not the "missing" or "not-held" entries listed with them.
    g_active->m_document[QStringLiteral("changed_values")] = int(comparison.changes.size());
    for (const QString &line : WhyComparedLines(check, Language::English))
        g_active->appendTo("notes", line);
    for (const ValueProblem &doubt : check.doubts)
        g_active->appendTo("warnings", ValueProblemText(doubt, Language::English));
}

void JsonReport::valuesNotHeld(const QList<ValueDifference> &differences)
{
    if (!g_active)
        return;
    // These entries go to their own list; "changes" and changed_values stay as the comparison left
    // them.
    for (const ValueDifference &d : differences)
        g_active->appendTo("not_taken", QJsonObject{{QStringLiteral("section"), d.section},
                                                    {QStringLiteral("key"), d.key},
                                                    {QStringLiteral("sent"), text(d.first)},
                                                    {QStringLiteral("gateway"), text(d.second)}});
}

void JsonReport::checked(const WriteCheck &check, bool listMissing)
{
    if (!g_active)
        return;
    for (const ValueProblem &problem : check.problems)
        g_active->appendTo("problems", QJsonObject{{QStringLiteral("section"), problem.section},
                                                   {QStringLiteral("key"), problem.key},
                                                   {QStringLiteral("value"), text(problem.value)},
                                                   {QStringLiteral("words"), ValueProblemText(problem, Language::English)}});
    // With listMissing false (firmware unknown), the "missing" array stays empty.
    if (listMissing) {
        for (const QString &line : MissingLines(check.missing, Language::English))
            g_active->appendTo("missing", line);
    }
    for (const ValueProblem &doubt : check.doubts)
        g_active->appendTo("warnings", ValueProblemText(doubt, Language::English));
}

void JsonReport::note(const QString &text)
{
    if (g_active)
        g_active->appendTo("notes", text);
}

void JsonReport::differences(const QList<ValueDifference> &differences)
{
    if (!g_active)
        return;
    // A null "note" is kept so that these entries also carry a note key, like the other commands'
    // changes.
    for (const ValueDifference &d : differences)
        g_active->appendTo("changes", QJsonObject{{QStringLiteral("section"), d.section},
                                                  {QStringLiteral("key"), d.key},
                                                  {QStringLiteral("file1"), text(d.first)},
                                                  {QStringLiteral("file2"), text(d.second)},
                                                  {QStringLiteral("note"), QJsonValue(QJsonValue::Null)}});
    g_active->m_document[QStringLiteral("changed_values")] = int(differences.size());
}

// Returns the status even without a report, so a command can end with return
// JsonReport::finish(status) either way.
int JsonReport::finish(int status)
{
    if (g_active)
        g_active->print(status);
    return status;
}

void JsonReport::fail(const QString &words, int status, bool interrupted)
{
    if (!g_active)
        return;
    // An interrupt is its own kind. Otherwise the kind is the stage the command was in, such as
    // "connect" after enter(Stage::Connect).
    g_active->m_document[QStringLiteral("error")] =
        QJsonObject{{QStringLiteral("kind"), interrupted ? QStringLiteral("interrupted") : stageName(g_active->m_stage)},
                    {QStringLiteral("words"), words}};
    g_active->print(status);
}

QString JsonReport::stageName(Stage stage)
{
    switch (stage) {
    case Stage::Arguments: return QStringLiteral("usage");
    case Stage::File: return QStringLiteral("file");
    case Stage::Values: return QStringLiteral("refused");
    case Stage::Port: return QStringLiteral("port");
    case Stage::Connect: return QStringLiteral("connect");
    case Stage::Read: return QStringLiteral("read");
    case Stage::Changes: return QStringLiteral("changes");
    case Stage::Backup: return QStringLiteral("backup");
    case Stage::Write: return QStringLiteral("write");
    case Stage::Verify: return QStringLiteral("verify");
    }
    // Reached only for a value outside the enum; the kind is then an empty text.
    return QString();
}

QString JsonReport::outcome(int status) const
{
    // A failure while parsing the arguments, before begin() set m_line, also gives "failed".
    if (m_document.contains(QStringLiteral("error")) || !m_line)
        return QStringLiteral("failed");
    switch (m_line->command) {
    case CommandLine::Command::Read:
        return QStringLiteral("read");
    case CommandLine::Command::Write:
        if (m_line->dryRun)
            return status == 1 ? QStringLiteral("changes") : QStringLiteral("unchanged");
        // A real write exiting with 1 left values the gateway did not hold. Any other status, for
        // example 0 with --verify, gives "confirmed".
        if (status == 1)
            return QStringLiteral("not-held");
        return m_line->verify ? QStringLiteral("confirmed") : QStringLiteral("written");
    case CommandLine::Command::Diff:
        return status == 1 ? QStringLiteral("different") : QStringLiteral("equal");
    case CommandLine::Command::Check:
        return status == 1 ? QStringLiteral("problems") : QStringLiteral("clean");
    default:
        return QString();
    }
}

void JsonReport::print(int status)
{
    // This is a copy, so status, outcome and the filled keys never enter m_document, and
    // document() shows only what the command reported.
    QJsonObject doc = m_document;
    doc[QStringLiteral("status")] = status;
    doc[QStringLiteral("outcome")] = outcome(status);
    // Every key is there in every document, null or empty where it does not apply.
    for (const char *key : {"command", "port", "firmware", "file", "records", "changed_values", "error"}) {
        if (!doc.contains(QLatin1String(key)))
            doc[QLatin1String(key)] = QJsonValue(QJsonValue::Null);
    }
    for (const char *key : {"changes", "not_taken", "problems", "missing", "warnings", "notes"}) {
        if (!doc.contains(QLatin1String(key)))
            doc[QLatin1String(key)] = QJsonArray();
    }
    const QByteArray bytes = QJsonDocument(doc).toJson(QJsonDocument::Indented);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    // After printing, every static call does nothing, so a fail() after finish() prints no second
    // document.
    g_active = nullptr;
}

void JsonReport::appendTo(const char *key, const QJsonValue &value)
{
    // QJsonObject hands out a copy, so the array is taken, extended and stored back; an absent key
    // starts from an empty array.
    QJsonArray list = m_document.value(QLatin1String(key)).toArray();
    list.append(value);
    m_document[QLatin1String(key)] = list;
}
