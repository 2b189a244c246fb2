/*
 * Turns the argument list into a CommandLine. Options are parsed by QCommandLineParser, with
 * single-dash words read as long options; then the first positional word picks one of five
 * commands, each taking a fixed number of arguments. Then every rule that ties an option or "-" to
 * a command is checked in turn, and the first broken one throws CliError, most texts ending in the
 * pointer to help. Help and version return before any command is looked for. A mistyped command
 * within two edits is named back to the user.
 */
#include "cli/CommandLine.h"

#include "cli/CliError.h"
#include "texts/CliPhrases.h"

#include <QCommandLineParser>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

QString seeHelp()
{
    return CliPhrase(CliPhrases::SeeHelp);
}

// Edits (insert, delete, replace a letter) that turn `a` into `b`.
int editDistance(const QString &a, const QString &b)
{
    // One row of the edit table is kept: row[j] holds the edits from the first i letters of a to
    // the first j of b, and diagonal keeps the previous row's value at j-1. "raed" to "read" gives
    // 2, since swapping two letters costs two replacements.
    QVector<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

QString CommandLine::helpText()
{
    return CliPhrase(CliPhrases::Help);
}

CommandLine CommandLine::parse(const QStringList &argv)
{
    QCommandLineParser parser;
    // With this mode "-help" reads as "--help" instead of the letters h, e, l, p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")}, QString());
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")}, QString());
    const QCommandLineOption timeout(QStringLiteral("timeout"), QString(), QStringLiteral("seconds"));
    const QCommandLineOption replyTimeout(QStringLiteral("reply-timeout"), QString(), QStringLiteral("seconds"));
    const QCommandLineOption connectTimeout(QStringLiteral("connect-timeout"), QString(), QStringLiteral("seconds"));
    const QCommandLineOption backup(QStringLiteral("backup"), QString(), QStringLiteral("file"));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"), QString());
    const QCommandLineOption force(QStringLiteral("force"), QString());
    const QCommandLineOption dryRun(QStringLiteral("dry-run"), QString());
    const QCommandLineOption firmware(QStringLiteral("firmware"), QString(), QStringLiteral("version"));
    const QCommandLineOption log(QStringLiteral("log"), QString(), QStringLiteral("file"));
    const QCommandLineOption json(QStringLiteral("json"), QString());
    parser.addOptions({help, version, quiet, timeout, replyTimeout, connectTimeout, backup, noVerify, force, dryRun, firmware, log, json});
    // The parser's message loses its final period and its first letter is lowered, so it reads as
    // the start of a sentence followed by the help pointer.
    if (!parser.parse(argv)) {
        QString text = parser.errorText();
        if (text.endsWith(u'.'))
            text.chop(1);
        text[0] = text.at(0).toLower();
        throw CliError(text + seeHelp());
    }

    CommandLine line;
    // Help wins over version, and both are answered without any command or argument check.
    if (parser.isSet(help)) {
        line.command = Command::Help;
        return line;
    }
    if (parser.isSet(version)) {
        line.command = Command::Version;
        return line;
    }

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        throw CliError(CliPhrase(CliPhrases::NoCommand) + seeHelp());
    const QString name = positional.takeFirst();
    struct Shape { const char *name; Command command; int arguments; CliPhrases usage; };
    static const Shape shapes[] = {
        {"ports", Command::Ports, 0, CliPhrases::PortsUsage},
        {"read", Command::Read, 2, CliPhrases::ReadUsage},
        {"write", Command::Write, 2, CliPhrases::WriteUsage},
        {"diff", Command::Diff, 2, CliPhrases::DiffUsage},
        {"check", Command::Check, 1, CliPhrases::CheckUsage},
    };
    const Shape *shape = nullptr;
    for (const Shape &s : shapes) {
        // The match is exact and case-sensitive; "READ" is no command, yet reaches the suggestion
        // below at distance 0.
        if (name == QLatin1String(s.name))
            shape = &s;
    }
    if (!shape) {
        // A typing slip names the command meant; anything farther does not.
        const Shape *nearest = nullptr;
        // Starting at 3 suggests only commands two edits away or closer; strict < keeps the first
        // of equal candidates in table order.
        int best = 3;
        for (const Shape &s : shapes) {
            const int distance = editDistance(name.toLower(), QLatin1String(s.name));
            if (distance < best) {
                best = distance;
                nearest = &s;
            }
        }
        if (nearest)
            throw CliError(CliPhrase(CliPhrases::UnknownCommandMeant)
                               .arg(name, QLatin1String(nearest->name)));
        throw CliError(CliPhrase(CliPhrases::UnknownCommand).arg(name) + seeHelp());
    }
    // The message says whether arguments are missing or too many, and shows the command's usage.
    if (positional.size() != shape->arguments)
        throw CliError(CliPhrase(CliPhrases::ArgumentCount)
                           .arg(positional.size() < shape->arguments ? CliPhrase(CliPhrases::MissingArguments)
                                                                    : CliPhrase(CliPhrases::TooManyArguments),
                                name, CliPhrase(shape->usage)));
    for (const QString &argument : positional) {
        if (argument.isEmpty())
            throw CliError(CliPhrase(CliPhrases::EmptyArgument).arg(name) + seeHelp());
    }
    line.command = shape->command;
    line.arguments = positional;
    line.quiet = parser.isSet(quiet);

    // The option is named in the message by its last name, its long form where it has one, such as
    // "quiet" for q and quiet.
    const auto onlyFor = [&](const QCommandLineOption &option, std::initializer_list<Command> commands) {
        if (parser.isSet(option) && std::find(commands.begin(), commands.end(), line.command) == commands.end())
            throw CliError(CliPhrase(CliPhrases::OptionNotFor)
                               .arg(option.names().constLast(), name) + seeHelp());
    };
    onlyFor(backup, {Command::Write});
    onlyFor(noVerify, {Command::Write});
    onlyFor(force, {Command::Write});
    onlyFor(dryRun, {Command::Write});
    onlyFor(firmware, {Command::Check});
    onlyFor(timeout, {Command::Read, Command::Write, Command::Diff});
    onlyFor(replyTimeout, {Command::Read, Command::Write, Command::Diff});
    onlyFor(connectTimeout, {Command::Read, Command::Write, Command::Diff});
    onlyFor(log, {Command::Read, Command::Write});
    onlyFor(json, {Command::Read, Command::Write, Command::Diff, Command::Check});
    line.json = parser.isSet(json);
    // Standard output holds the one document.
    if (line.json && line.command == Command::Read && line.arguments.at(1) == QLatin1String("-"))
        throw CliError(CliPhrase(CliPhrases::JsonNeedsFile) + seeHelp());

    // "-" stands for standard output only where a file is produced and
    // nothing else is: the read's FILE.
    const auto noDash = [&](const QString &argument, CliPhrases what) {
        if (argument == QLatin1String("-"))
            throw CliError(CliPhrase(CliPhrases::DashNotAllowed).arg(CliPhrase(what), name));
    };
    if (line.command == Command::Write)
        noDash(line.arguments.at(1), CliPhrases::TheFile);
    if (line.command == Command::Diff) {
        noDash(line.arguments.at(0), CliPhrases::TheFirstFile);
        noDash(line.arguments.at(1), CliPhrases::TheFile);
    }
    if (line.command == Command::Read)
        noDash(line.arguments.at(0), CliPhrases::ThePort);
    if (line.command == Command::Check)
        noDash(line.arguments.at(0), CliPhrases::TheFile);

    if (parser.isSet(backup)) {
        line.backup = parser.value(backup);
        if (line.backup.isEmpty())
            throw CliError(CliPhrase(CliPhrases::BackupNeedsName) + seeHelp());
        // A backup or log name of "-" would again mean standard output, which these cannot use.
        noDash(line.backup, CliPhrases::TheBackup);
    }
    if (parser.isSet(log)) {
        line.log = parser.value(log);
        if (line.log.isEmpty())
            throw CliError(CliPhrase(CliPhrases::LogNeedsName) + seeHelp());
        noDash(line.log, CliPhrases::TheLog);
    }
    // Verification is on unless --no-verify is given.
    line.verify = !parser.isSet(noVerify);
    line.force = parser.isSet(force);
    line.dryRun = parser.isSet(dryRun);
    // A dry run writes nothing, so nothing needs forcing or backing up.
    for (const QCommandLineOption *other : {&force, &backup, &noVerify}) {
        if (line.dryRun && parser.isSet(*other))
            throw CliError(CliPhrase(CliPhrases::DryRunWith)
                               .arg(other->names().constLast()) + seeHelp());
    }
    // The value is empty when --firmware is not given.
    line.firmware = parser.value(firmware);
    // A number of seconds above 0 and up to `most`, in milliseconds.
    const auto milliseconds = [&](const QCommandLineOption &option, int most) {
        bool ok = false;
        const double seconds = parser.value(option).toDouble(&ok);
        // Text that is no number, infinite or NaN, zero or below, or above the limit is refused
        // with the limit shown.
        if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > most)
            throw CliError(CliPhrase(CliPhrases::BadSeconds)
                               .arg(option.names().constLast())
                               .arg(most)
                               .arg(parser.value(option)));
        // Seconds are rounded to whole milliseconds, at least one: "1.5" gives 1500, "0.0004"
        // rounds to 0 and becomes 1.
        return std::max(1, int(std::lround(seconds * 1000)));
    };
    if (parser.isSet(timeout))
        line.timeoutMs = milliseconds(timeout, 86400);
    if (parser.isSet(replyTimeout))
        line.replyTimeoutMs = milliseconds(replyTimeout, 600);
    if (parser.isSet(connectTimeout))
        line.connectTimeoutMs = milliseconds(connectTimeout, 600);
    return line;
}
