#pragma once
// The --log file of a command: refused as FILE and BACKUP are, where they
// are, before the port opens; replaced by an empty log just before the port
// opens, so that it holds the whole conversation. A log that loses lines
// does not stop the transfer: the end says what the transfer did, and that
// the log is incomplete.

#include "cli/CliError.h"
#include "cli/CommandLine.h"

#include <QString>
#include <QStringList>

#include <memory>

class GatewaySession;
class Scratch;
class TrafficLog;

class CommandLog
{
public:
    // Never one of the command's configuration files (`files`, "-" for
    // standard output), nor the file standard output goes to: replaced, it
    // would take the configuration with it. Throws CliError.
    CommandLog(const CommandLine &line, const QStringList &files);
    ~CommandLog();

    // Starts logging the session's traffic; nothing without --log.
    void open(GatewaySession &session);

    // The status of a command that did its work (`status`, `done` saying
    // what it did): LogIncomplete instead of Success when the log lost lines.
    int finish(int status, const QString &done);

    // `error` with a line for a log that lost lines too.
    CliError withState(const CliError &error);

private:
    static bool writesToOutput(const QString &name);
    // Why the log lost lines, in the words a refused file has; empty while it has not.
    QString failureText();

    QString m_name;
    QString m_target;
    std::unique_ptr<Scratch> m_claim;
    std::unique_ptr<TrafficLog> m_log;
};
