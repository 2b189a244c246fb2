/*
 * Holds each English text of the command-line tool in one constexpr table and hands a row out
 * through CliPhrase as a QString. A row's position is its lookup key, because CliPhrase indexes
 * the array by the identifier's number. The two static_asserts below therefore tie the table to
 * the CliPhrases enum at compile time: a row added, dropped or moved stops the build instead of
 * giving wrong words at run time. Rows with %1, %2 or %3 are filled by the caller with
 * QString::arg. Short rows such as MissingArguments, TheFile, OneValueWord or NotePrefix are
 * pieces that go into those markers or in front of other lines.
 */
#include "texts/CliPhrases.h"

#include "texts/TextRow.h"

#include <iterator>

namespace {

// In the order of CliPhrases.
constexpr PhraseRow<CliPhrases> CliPhraseRows[] = {
    // the command line itself
    {CliPhrases::ProgramPrefix, "velmora-cli: "},
    {CliPhrases::VersionLine, "velmora-cli %1"},
    {CliPhrases::Help,
    "Usage: velmora-cli COMMAND [ARGUMENTS] [OPTIONS]\n"
    "Reads, writes and compares the configuration of a Velmora gateway without a window.\n"
    "\n"
    "Commands:\n"
    "  ports                       List the serial ports after a header line, one a line\n"
    "                              in the window's order, in columns parted by tabs:\n"
    "                              COM<n>, the device path, its link in\n"
    "                              /dev/serial/by-id, for a USB adapter its vendor,\n"
    "                              product (number and name) and serial number ('-'\n"
    "                              where there is none), and what the port is.\n"
    "  read PORT FILE              Read every record of the gateway into FILE. FILE is\n"
    "                              created with the default contents when missing and\n"
    "                              replaced only when the whole read has succeeded; over\n"
    "                              an existing FILE it says how many values changed.\n"
    "                              FILE '-' writes the configuration to standard output.\n"
    "  write PORT FILE             Write every record of FILE to the gateway, then read\n"
    "                              them back and list what the gateway holds differently.\n"
    "                              A FILE that is not a complete read of a gateway of the\n"
    "                              same firmware is first compared with the gateway (see\n"
    "                              below).\n"
    "  diff FILE1 FILE2            List the gateway settings in which the two files\n"
    "                              differ, as the write command would send them.\n"
    "  diff PORT FILE              Read the gateway (into memory, nothing is written)\n"
    "                              and list where it differs from FILE: what writing\n"
    "                              FILE would change.\n"
    "  check FILE                  Check every value of FILE against the form its field\n"
    "                              takes, one line per value that does not fit or is\n"
    "                              missing for the firmware FILE names; 'warning:' lines\n"
    "                              for values that fit but may not be meant.\n"
    "\n"
    "PORT is a name COM<n> as 'velmora-cli ports' lists it, a device path, or a\n"
    "network address: rfc2217://HOST:PORT (a server that sets its line to 9600 8N1\n"
    "on request) or tcp://HOST:PORT (raw bytes; the line is set at the server).\n"
    "\n"
    "Options:\n"
    "  --backup BACKUP             write: first read the gateway into BACKUP; nothing is\n"
    "                              written when the backup fails.\n"
    "  --no-verify                 write: do not read the gateway back after writing.\n"
    "  --force                     write: also when the comparison finds changes (FILE\n"
    "                              read from other firmware, from a read cut short, with\n"
    "                              keys missing, or from no gateway at all).\n"
    "  --dry-run                   write: compare FILE with the gateway and list what a\n"
    "                              write would change; nothing is written.\n"
    "  --firmware VERSION          check: check for that firmware (e.g. 3.11 or 311),\n"
    "                              name the keys it would miss and the records it would\n"
    "                              ignore, and give the verdict write would give.\n"
    "  --timeout SECONDS           read, write, diff: how long to wait for the gateway to\n"
    "                              answer when connecting (default 10).\n"
    "  --connect-timeout SECONDS   read, write, diff: for a network port, how long to\n"
    "                              wait for the server: its name's lookup, the\n"
    "                              connection and its line settings (default: the\n"
    "                              port's address file's connect-timeout, else 5).\n"
    "  --reply-timeout SECONDS     read, write, diff: how long to wait for each reply\n"
    "                              during a run (default 3).\n"
    "  --log LOG                   read, write: write every request and reply into LOG as\n"
    "                              the window's monitor shows them (plain text). LOG is\n"
    "                              checked as FILE is and replaced by a new file; a LOG\n"
    "                              that cannot be written completely does not stop the\n"
    "                              transfer (status 3).\n"
    "  --json                      read, write, diff, check: one JSON document on\n"
    "                              standard output instead of lines for people (see\n"
    "                              velmora-cli(1), JSON OUTPUT); the status is the same.\n"
    "  -q, --quiet                 No progress and no summary; errors are still shown.\n"
    "  -h, --help                  Show this help.\n"
    "  -V, --version               Show the version.\n"
    "\n"
    "Progress (the share done and the time left) is shown on standard error when it is\n"
    "a terminal; results go to standard output.\n"
    "\n"
    "write checks every value of FILE before the port is opened and sends nothing when\n"
    "one does not fit its field. It refuses a FILE that holds no gateway settings. A\n"
    "FILE whose [SOURCE] names the gateway's firmware, from a read that completed, and\n"
    "that holds every key of the gateway's records is written as it stands. Any other\n"
    "FILE is compared with the gateway first (a read into memory): the values that\n"
    "would change are listed as '[SECTION] key: Velmora \"old\", file \"new\"', and\n"
    "nothing is written when there are any, unless --force is given. A key FILE lacks\n"
    "is never filled with a default: it keeps the gateway's value. read records the\n"
    "firmware, date, port and whether the read completed in FILE's [SOURCE].\n"
    "\n"
    "Exit status:\n"
    "  0  success, files equal, the gateway holds what was written, or FILE is clean\n"
    "  1  differences found (diff, write --dry-run, the check after write, values the\n"
    "     gateway did not take after write, also with --no-verify), or problems found\n"
    "     (check: values that do not fit or are missing, or a FILE that write would\n"
    "     compare first for --firmware)\n"
    "  2  an error: no answer, a port that cannot be opened or is lost, a missing or\n"
    "     malformed reply, a file that cannot be read or written or holds no gateway\n"
    "     settings, a value that does not fit, a comparison that finds changes without\n"
    "     --force, a bad command line\n"
    "  3  read or write did all its work, but LOG could not be written completely\n"
    "     (the message says why and what the transfer did); 1 and 2 go first\n"
    "  130  interrupted by Ctrl-C (128 + the signal's number for other signals), after\n"
    "     the temporary files are removed and FILE is left as it was\n"},
    {CliPhrases::SeeHelp, "; see velmora-cli --help"},
    {CliPhrases::NoCommand, "no command given"},
    {CliPhrases::UnknownCommandMeant, "unknown command '%1'; did you mean '%2'? (see velmora-cli --help)"},
    {CliPhrases::UnknownCommand, "unknown command '%1'"},
    {CliPhrases::ArgumentCount, "%1 arguments for %2; usage: velmora-cli %3"},
    {CliPhrases::MissingArguments, "missing"},
    {CliPhrases::TooManyArguments, "too many"},
    {CliPhrases::PortsUsage, "ports"},
    {CliPhrases::ReadUsage, "read PORT FILE"},
    {CliPhrases::WriteUsage, "write PORT FILE [--backup BACKUP] [--no-verify] [--force | --dry-run]"},
    {CliPhrases::DiffUsage, "diff FILE1 FILE2"},
    {CliPhrases::CheckUsage, "check FILE [--firmware VERSION]"},
    {CliPhrases::EmptyArgument, "empty argument for %1"},
    {CliPhrases::OptionNotFor, "option --%1 does not apply to %2"},
    {CliPhrases::DashNotAllowed, "'-' cannot be %1 of %2; give a file name (only read writes to standard output with -)"},
    {CliPhrases::TheFile, "the FILE"},
    {CliPhrases::TheFirstFile, "the first file"},
    {CliPhrases::ThePort, "the PORT"},
    {CliPhrases::TheBackup, "the BACKUP"},
    {CliPhrases::TheLog, "the LOG"},
    {CliPhrases::BackupNeedsName, "--backup needs a file name"},
    {CliPhrases::LogNeedsName, "--log needs a file name"},
    {CliPhrases::DryRunWith, "--dry-run writes nothing; --%1 does not go with it"},
    {CliPhrases::JsonNeedsFile, "--json writes its report to standard output; give read a FILE other than -"},
    {CliPhrases::BadSeconds, "--%1 takes a number of seconds above 0 and up to %2, not '%3'"},
    // files
    {CliPhrases::FileTooLarge, "%1: is not a configuration file (larger than %2 KiB)"},
    {CliPhrases::BinaryFile, "%1: is not a configuration file (binary content%2)"},
    {CliPhrases::PerhapsUtf16, ", perhaps UTF-16"},
    {CliPhrases::WrittenByAnother, "%1 is being written by another velmora-cli%2"},
    {CliPhrases::ByProcess, " (pid %1)"},
    // the gateway
    {CliPhrases::Connecting, "Connecting to %1 ..."},
    {CliPhrases::NoVersionWithin, "the gateway answered but sent no version within %1 s"},
    {CliPhrases::NoAnswerWithin, "no answer from the gateway within %1 s"},
    {CliPhrases::NoAnswer, "no answer from the gateway"},
    {CliPhrases::Interrupted, "interrupted"},
    {CliPhrases::PortClosed, "the port is closed"},
    {CliPhrases::AtStep, " (at %1)"},
    {CliPhrases::ProgressLeft, "  %1 left"},
    // the ports table
    {CliPhrases::PortsHeader, "PORT\tDEVICE\tBY-ID\tUSB VENDOR\tUSB PRODUCT\tUSB SERIAL\tKIND"},
    {CliPhrases::NetworkPort, "network port"},
    {CliPhrases::AtIoPort, "at I/O "},
    {CliPhrases::AtMemory, "at memory "},
    {CliPhrases::AtIrq, ", IRQ "},
    {CliPhrases::UsbAdapter, "USB adapter"},
    {CliPhrases::UsbAdapterOf, "USB adapter (%1)"},
    {CliPhrases::NoUartFound, "serial port: no UART found"},
    {CliPhrases::Uart, "UART"},
    {CliPhrases::NamedUart, "%1 UART"},
    {CliPhrases::UartType, " type %1"},
    {CliPhrases::SerialPortOf, "serial port: %1"},
    {CliPhrases::PseudoTerminal, "pseudo-terminal"},
    {CliPhrases::NotATerminal, "character device, not a terminal"},
    {CliPhrases::SerialDevice, "serial device"},
    // the commands
    {CliPhrases::NoSuchPort, "%1: no such port; 'velmora-cli ports' lists the ports"},
    {CliPhrases::SentGatewayHas, "[%1] %2: sent %3, gateway has %4"},
    {CliPhrases::NotePrefix, "note: "},
    {CliPhrases::WarningPrefix, "warning: "},
    {CliPhrases::KeepsGatewayValue, "keeps the gateway's value: "},
    {CliPhrases::FirmwareOf, "firmware %1"},
    {CliPhrases::LogReplacesOutput, "%1: the log would replace standard output"},
    {CliPhrases::LogReplaces, "%1: the log would replace %2"},
    {CliPhrases::LogIncompleteAfter, "%1; %2; the log is incomplete"},
    {CliPhrases::LogIncomplete, "%1; the log is incomplete"},
    {CliPhrases::Reading, "Reading"},
    {CliPhrases::Comparing, "Comparing"},
    {CliPhrases::BackingUp, "Backing up"},
    {CliPhrases::Writing, "Writing"},
    {CliPhrases::Verifying, "Verifying"},
    {CliPhrases::RecordsRead, "%1: %2 records read (%3)"},
    {CliPhrases::RecordsReadInto, "%1: %2 records read into %3 (%4)"},
    {CliPhrases::RecordsSavedIn, "%1: %2 records saved in %3 (%4)"},
    {CliPhrases::RecordsWrittenFrom, "%1: %2 records written from %3 (%4)"},
    {CliPhrases::CannotWriteOutput, "-: cannot write to standard output"},
    {CliPhrases::WrittenToOutput, "configuration written to standard output"},
    {CliPhrases::ReadInto, "configuration read into %1"},
    {CliPhrases::FileReplaced, "%1 was replaced"},
    {CliPhrases::NoValueChanged, "no value of %1 changed"},
    {CliPhrases::ValuesChanged, "%1 %2 of %3 changed"},
    {CliPhrases::OneValueWord, "value"},
    {CliPhrases::ValuesWord, "values"},
    {CliPhrases::BackupIsFile, "%1: the backup would replace the file to be written"},
    {CliPhrases::ComparisonFailed, "the comparison failed, nothing written: "},
    {CliPhrases::ComparedNothingWritten, "compared, nothing written"},
    {CliPhrases::NothingWritten, "%1: nothing written: "},
    {CliPhrases::ForceOrDryRun, "--force writes it all the same; --dry-run lists the changes"},
    {CliPhrases::BackupFailed, "backup failed, nothing written: "},
    {CliPhrases::BackupSavedIn, "backup saved in %1, "},
    {CliPhrases::WritingStopped, "writing stopped, the gateway may hold part of %1: "},
    {CliPhrases::RestoreHint, "to restore the gateway from the backup: velmora-cli write %1 %2"},
    {CliPhrases::ConfigurationWritten, "configuration written"},
    {CliPhrases::NotTakenCount, "%1: the gateway did not take %2 value(s)"},
    {CliPhrases::NotAllTaken, ", not all of it taken"},
    {CliPhrases::CheckFailed, "written, but the check failed: "},
    {CliPhrases::OtherThanWrittenCount, "%1: the gateway holds %2 value(s) other than written"},
    {CliPhrases::OtherThanWritten, ", but the gateway holds values other than written"},
    {CliPhrases::HoldsWhatWasWritten, "%1: the gateway holds what was written"},
    {CliPhrases::AndConfirmed, " and confirmed"},
    {CliPhrases::BadFirmwareVersion, "--firmware takes a version such as 3.11 or 311, not '%1'"},
    {CliPhrases::NothingToCheck, "%1 holds no settings of the Velmora; nothing to check"},
    {CliPhrases::FirmwareNoVersion, "[SOURCE] names firmware '%1', which is no version; missing keys are checked with --firmware"},
    {CliPhrases::WouldCompare, "write would compare %1 with a gateway of firmware %2 first"},
};

// Compile-time check through RowsInOrder that the rows stand in identifier order. CliPhrase's
// plain index lookup gives the right text only while row n carries the identifier whose number is
// n. A row put anywhere other than its identifier's place fails here, where it is cheap to find,
// rather than as a wrong message that is hard to trace.
static_assert(RowsInOrder(CliPhraseRows, 0), "one row for each identifier, in its order");
// With equal counts and the order check, each identifier below Count has exactly one row and no
// row is left over. Count itself has no row, so it is no valid argument to CliPhrase.
static_assert(std::size(CliPhraseRows) == std::size_t(CliPhrases::Count));

} // namespace

// Returns the identifier's text with its markers still in it. id must be one of the identifiers
// below Count, since its number is used as the array index with no range check. Filling is left to
// the caller. For example, ValuesChanged ("%1 %2 of %3 changed") filled with 3, the ValuesWord
// text and "a.ini" gives "3 values of a.ini changed"; with 1 the caller would pass the
// OneValueWord text instead.
QString CliPhrase(CliPhrases id)
{
    // Decodes the row's UTF-8 bytes into a new QString on each call. A caller's later arg() or
    // replace works on that copy and never on the table.
    return QString::fromUtf8(CliPhraseRows[int(id)].text);
}
