// velmora-cli: back up, write, check and compare gateway configurations
// from a shell, with the window's port names, working-file rules and runs.
// Here: the arguments to a command, and its errors to a message and status.

#include "core/Errors.h"
#include "core/FileName.h"
#include "cli/CliError.h"
#include "cli/CliTransfer.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Interrupts.h"
#include "cli/JsonReport.h"
#include "cli/PortArgument.h"
#include "cli/ProgressBar.h"
#include "texts/CliPhrases.h"

#include <QCoreApplication>

#include <cstdio>
#include <optional>

namespace {

// Qt's own diagnostics would break the one-line messages.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fputs((CliPhrase(CliPhrases::ProgramPrefix) + text.simplified() + u'\n').toUtf8().constData(), stderr);
}

// After an error: 128 + the signal's number when a signal ended the work
// (130 for Ctrl-C), as a shell reports it; otherwise 2.
int failureStatus()
{
    const Interrupts *interrupts = Interrupts::instance();
    return interrupts && interrupts->raised() ? 128 + interrupts->signal() : Failure;
}

// The error's line on standard error, and in the JSON report when there is
// one; the status of a failed command.
int reportFailure(ProgressBar &progress, const QString &words)
{
    progress.clear();
    printError(words);
    const int status = failureStatus();
    const Interrupts *interrupts = Interrupts::instance();
    JsonReport::fail(words, status, interrupts && interrupts->raised());
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

    // Taken from the bytes given, so that a name that is not UTF-8 names
    // the same file (QCoreApplication::arguments() would replace its bytes).
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << DecodeFileName(QByteArray(argv[i]));
    ProgressBar progress(false);
    // Kept from the start when asked for, so that a bad command line is
    // reported in it too; parsing tells whether it was an option at all.
    std::optional<JsonReport> report;
    if (arguments.contains(QStringLiteral("--json")))
        report.emplace();
    try {
        const CommandLine line = CommandLine::parse(arguments);
        JsonReport::begin(line);
        progress = ProgressBar(!line.quiet && ProgressBar::stderrIsTerminal());
        Interrupts::install();
        switch (line.command) {
        case CommandLine::Command::Help:
            std::fputs(CommandLine::helpText().toUtf8().constData(), stdout);
            return Success;
        case CommandLine::Command::Version:
            printOut(CliPhrase(CliPhrases::VersionLine).arg(QCoreApplication::applicationVersion()));
            return Success;
        case CommandLine::Command::Ports:
            return commandPorts();
        case CommandLine::Command::Read:
            return JsonReport::finish(commandRead(line, progress));
        case CommandLine::Command::Write:
            return JsonReport::finish(commandWrite(line, progress));
        case CommandLine::Command::Diff:
            if (PortArgument::namesAGateway(line.arguments.at(0)))
                return JsonReport::finish(commandDiffGateway(line, progress));
            return JsonReport::finish(commandDiff(line));
        case CommandLine::Command::Check:
            return JsonReport::finish(commandCheck(line));
        }
    } catch (const CliError &error) {
        return reportFailure(progress, error.text());
    } catch (const std::exception &error) {
        return reportFailure(progress, EnglishErrorLine(ReportedError::of(error)));
    }
    return Failure;
}
