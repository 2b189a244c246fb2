#pragma once
// velmora-cli --json: what a command did, as one JSON document on standard
// output, for programs that drive the tool (the Ansible collection). Its
// keys and outcome words are fixed machine words; the texts in it (notes,
// warnings, problems, the error's words) are the ones the command prints
// for people. The commands report to the active report through the static
// functions below, which do nothing without --json.

#include "core/ConfigLayout.h"
#include "core/WriteCheck.h"
#include "cli/CommandLine.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class JsonReport
{
public:
    // Where a command is: an error is reported as the kind of the stage it
    // ended in.
    enum class Stage { Arguments, File, Values, Port, Connect, Read, Changes, Backup, Write, Verify };

    // Active from here on, one a process: made before the command line is
    // parsed, so that an error in it is reported too.
    JsonReport();
    ~JsonReport();
    JsonReport(const JsonReport &) = delete;
    JsonReport &operator=(const JsonReport &) = delete;

    // The report being kept, or null without --json.
    static JsonReport *active();
    // True when standard output belongs to the report: the lines meant for
    // people stay off it.
    static bool holdsOutput() { return active() != nullptr; }

    // The parsed command line; a line without --json ends the report.
    static void begin(const CommandLine &line);
    static void enter(Stage stage);
    // The port opened and the firmware the gateway named.
    static void gateway(const QString &port, const QString &firmware);
    static void recordsHandled(int records);
    // read: the values FILE held before (none when it was missing) against
    // the values read.
    static void valuesRead(const std::optional<QByteArray> &before, const QByteArray &after);
    // write --dry-run, diff PORT FILE, and a write compared first.
    static void comparison(const WriteComparison &comparison);
    // write: values sent that the gateway echoed or holds otherwise.
    static void valuesNotHeld(const QList<ValueDifference> &differences);
    // check: the file's problems; `listMissing` when the firmware is known.
    static void checked(const WriteCheck &check, bool listMissing);
    static void note(const QString &text);
    // diff FILE1 FILE2.
    static void differences(const QList<ValueDifference> &differences);

    // Prints the document for a command that ended with `status`, and
    // returns the status.
    static int finish(int status);
    // Prints the document for a command that failed with `words` and `status`.
    static void fail(const QString &words, int status, bool interrupted);

    // The document (for the tests of its shape).
    QJsonObject document() const { return m_document; }

private:
    static QString stageName(Stage stage);
    QString outcome(int status) const;
    void print(int status);
    void appendTo(const char *key, const QJsonValue &value);

    QJsonObject m_document;
    std::optional<CommandLine> m_line;
    Stage m_stage = Stage::Arguments;
};
