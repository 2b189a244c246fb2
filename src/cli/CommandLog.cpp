/*
 * Guards and runs a command's --log file. The constructor refuses a log name that is one of the
 * command's files, or the file standard output goes to, and throws CliError. open claims the name
 * through a Scratch, then starts a TrafficLog on the session. finish and withState both ask
 * failureText, which closes the log, and add the log's failure to a status or an error.
 */
#include "cli/CommandLog.h"

#include "core/FileName.h"
#include "core/SafeFile.h"
#include "core/TrafficLog.h"
#include "cli/CliFiles.h"
#include "cli/CliTransfer.h"
#include "cli/ExitStatus.h"
#include "cli/Scratch.h"
#include "texts/CliPhrases.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

CommandLog::CommandLog(const CommandLine &line, const QStringList &files) : m_name(line.log)
{
    if (m_name.isEmpty())
        return;
    Scratch::removeStale(m_name);
    for (const QString &file : files) {
        // "-" stands for standard output, so the log is compared with it by device and inode, not
        // by name.
        if (file == QLatin1String("-") && writesToOutput(m_name))
            throw CliError(CliPhrase(CliPhrases::LogReplacesOutput).arg(m_name));
        // An empty entry, such as a write with no --backup, is skipped.
        if (!file.isEmpty() && file != QLatin1String("-") && CliFiles::sameFile(m_name, file))
            throw CliError(CliPhrase(CliPhrases::LogReplaces).arg(m_name, file));
    }
    // The target kept here is where open later places its Scratch claim.
    m_target = CliFiles::checkReplaceable(m_name);
}

CommandLog::~CommandLog() = default;

void CommandLog::open(GatewaySession &session)
{
    if (m_name.isEmpty())
        return;
    // Claimed as FILE is: a second command with the same log refuses
    // rather than take this one's log from it.
    m_claim = std::make_unique<Scratch>(m_target, m_name);
    m_log = std::make_unique<TrafficLog>(session);
    try {
        m_log->open(m_name);
    } catch (const FileError &error) {
        // Reset so that failureText reports nothing for a log that never opened; the open error is
        // thrown instead.
        m_log.reset();
        throw CliError(EnglishFileErrorLine(error.shownAs(m_name)));
    }
}

int CommandLog::finish(int status, const QString &done)
{
    const QString failure = failureText();
    if (failure.isEmpty())
        return status;
    const QString line = CliPhrase(CliPhrases::ProgramPrefix) + CliPhrase(CliPhrases::LogIncompleteAfter).arg(failure, done);
    std::fputs(EncodeFileName(line + u'\n').constData(), stderr);
    // Only Success turns into LogIncomplete; a failing status is kept.
    return status == Success ? LogIncomplete : status;
}

CliError CommandLog::withState(const CliError &error)
{
    const QString failure = failureText();
    if (failure.isEmpty())
        return error;
    return CliError(error.text() + u'\n' + CliPhrase(CliPhrases::ProgramPrefix)
                    + CliPhrase(CliPhrases::LogIncomplete).arg(failure));
}

bool CommandLog::writesToOutput(const QString &name)
{
    struct stat output, log;
    // If either call fails, for example when no log file exists yet, the answer is false.
    return ::fstat(STDOUT_FILENO, &output) == 0 && ::stat(EncodeFileName(name).constData(), &log) == 0
           && output.st_dev == log.st_dev && output.st_ino == log.st_ino;
}

QString CommandLog::failureText()
{
    // Without --log, m_log is null; a close that returns 0 means no lines were lost.
    if (!m_log || m_log->close() == 0)
        return QString();
    return EnglishFileErrorLine(FileError(FileError::Action::Write, m_name, FileError::Reason::SystemError, m_log->error()));
}
