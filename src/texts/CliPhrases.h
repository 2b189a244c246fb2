#pragma once
// The command line's words. velmora-cli speaks English only, so each has one
// text. How a text is added: see Words.h.

#include <QString>

enum class CliPhrases {
    // the command line itself
    ProgramPrefix,
    VersionLine,
    Help,
    SeeHelp,
    NoCommand,
    UnknownCommandMeant,
    UnknownCommand,
    ArgumentCount,
    MissingArguments,
    TooManyArguments,
    PortsUsage,
    ReadUsage,
    WriteUsage,
    DiffUsage,
    CheckUsage,
    EmptyArgument,
    OptionNotFor,
    DashNotAllowed,
    TheFile,
    TheFirstFile,
    ThePort,
    TheBackup,
    TheLog,
    BackupNeedsName,
    LogNeedsName,
    DryRunWith,
    JsonNeedsFile,
    BadSeconds,
    // files
    FileTooLarge,
    Utf16File,
    BinaryFile,
    PerhapsUtf16,
    // the gateway
    Connecting,
    NoVersionWithin,
    NoAnswerWithin,
    NoAnswer,
    Interrupted,
    PortClosed,
    AtStep,
    ProgressLeft,
    // the ports table
    PortsHeader,
    NetworkPort,
    AtIoPort,
    AtMemory,
    AtIrq,
    UsbAdapter,
    UsbAdapterOf,
    NoUartFound,
    Uart,
    NamedUart,
    UartType,
    SerialPortOf,
    PseudoTerminal,
    SerialDevice,
    Count, // the number of identifiers, no text
};

QString CliPhrase(CliPhrases id);
