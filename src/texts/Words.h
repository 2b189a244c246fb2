#pragma once
// Every word the window and the command line show lives in src/texts; the
// front ends hold none of their own.
//
// Adding a text:
// - shown in German and English: an identifier in Words below, and its row
//   (German, English) at the same place in WordRows (Words.cpp); a compile
//   check keeps the two in step. Placeholders %1, %2 ... are filled with
//   arg(), and both languages take the same ones (tst_words).
// - shown the same in either language (names, the window's few fixed
//   English or German texts): an identifier in Phrases and its row in
//   Phrases.cpp, in the same way.
// - said by the command line, which speaks English only: an identifier in
//   CliPhrases and its row in CliPhrases.cpp.
// - a caption of a control in a .ui form: the control's "tag" property
//   names a Tag below, whose row is in TagRows (Words.cpp).
// A text built from others (a list, a value quoted) is a function in
// Texts.h, ErrorTexts.h or ReasonTexts.h; one that only fills in arguments
// is Word(...).arg(...) where it is used.

#include "texts/Language.h"

#include <QString>
#include <QStringView>

enum class Words {
    // captions and labels of the window
    ConfigurationTab,
    SaveLoadTab,
    PrinterTab,
    InterfaceTab,
    PrinterGroup,
    DispensingPointStep, // followed by the terminal address
    ProductStep,         // followed by the product number
    Connect,
    Disconnect,
    BaudRateEdv,
    BaudRateQvr,
    HeadlineLabel,
    HeadlineLength,
    ProductGroup,
    QuitQuestion,
    CannotOpenComPort,
    CancelConnect, // the connect button while a network port's server is being reached
    LinkOpening,   // the link state meanwhile
    LanguageName, // each language's own name
    // messages and names for a screen reader
    LostConnection,
    PermissionHint,
    NoReply,
    NotTwoCharacters,
    NameTooLong,
    HeaderTooLong,
    NotAPrinterModel,
    NotAnInterfaceIndex,
    StatusLight,
    StatusLightRed,
    StatusLightGreen,
    NotTwoDigits,
    TypedAsUtf8,
    ValueProblemsHeading,
    SaveOntoItself,
    MissingFile,
    NotOpenable,
    SaveFailed,
    NoFirmwareNamed,
    OtherFirmware,
    ReadCutShortAfter,
    ReadCutShort,
    LacksOneValue,
    LacksValues,
    OneValueTypedAsUtf8,
    ValuesTypedAsUtf8,
    SkippedRecords,
    RecordIsMissing,
    ChangesNothing,
    ComparisonSummary,
    ComparisonLine,
    ComparisonQuestion,
    ComparisonTable,
    ComparisonMissing,
    ComparisonKept,
    WriteDeclined,
    NotTakenLine,
    NotTakenHeading,
    NotTakenLabel,
    NotARegularFileReason,
    CannotBeRead,
    UntrustedLink,
    DanglingLink,
    UnstorableCharacter,
    InvalidUtf16,
    OtherOwner,
    HeldInMemory,
    IsFolderDetail,
    NotRegularFileDetail,
    DanglingLinkDetail,
    CannotBeReadDetail,
    ReadOnlyFileReason,
    NoFolderReason,
    NotAFolderReason,
    ReadOnlyFolderReason,
    NameTooLongReason,
    CannotWriteDetail,
    NotANumber,
    NoDeviceNamed,
    NotASerialPort,
    CannotOpenPort,
    NoWorkingFolder,
    RunStopped,
    BadRecord,
    RecordsStored,
    NoAnswerOnPort,
    HoldsFrameCharacter,
    HoldsControlCharacter,
    HoldsNoWindows1252,
    KeyIsMissing,
    HoldsNoSettings,
    OneValue,
    SomeValues,
    SectionColumn,
    KeyColumn,
    VelmoraColumn,
    FileColumn,
    NoteColumn,
    CannotWriteFile,
    DeviceNotPresent,
    HungUp,
    PortLocked,
    BadNetworkAddress,
    HostNotFound,
    ConnectionRefused,
    ConnectTimeout,
    LookupTimeout,
    ClosedByServer,
    LineSettingsRefused,
    NoTelnetAnswer,
    NoSettingsAnswer,
    NetworkFailed,
    LostNetworkConnection,
    InvalidAddressFile,
    AddressFileUnreadable,
    AddressFileNotAFile,
    AddressFileTooLong,
    AddressFileEmpty,
    AddressFileLine,
    UnknownAddressSetting,
    BadTimeoutSetting,
    AddressNoScheme,
    AddressMisspeltScheme,
    AddressUnknownScheme,
    AddressNoHost,
    AddressBadHost,
    AddressBracketsNeeded,
    AddressNoPort,
    AddressBadPort,
    AddressTextAfterPort,
    StepperPrevious,
    StepperNext,
    RunProgress,
    TabScrollLeft,
    TabScrollRight,
    ReadPoints,
    ReadProduct,
    WritePoints,
    WriteProduct,
    PointsStatusLight,
    ProductStatusLight,
    ReadInterface,
    ReadPrinter,
    WritePrinter,
    ReadAllData,
    WriteAllData,
    UnknownError,
    NoLockFolder,
    LockFileFailed,
    MoreErrors,
    ReplaceTyping,
    ComparedAgain,
    MayHoldPart,
    RecordsDiffer,
    RecordsNotCounted,
    NotOffered,
    Count, // the number of identifiers, no text
};

// The words of `id` in `language`.
QString Word(Words id, Language language);

// The words of `id` in German, then in English, with `separator` between:
// for the few messages shown in both languages at once.
QString InBothLanguages(Words id, QStringView separator = u"\n");

// The captions of the controls of the .ui forms, by the number in their
// "tag" property.
enum class Tag {
    Connect = 1,
    SelectPort,
    QvrAddress,
    DispensingPoint,
    ProductQuality,
    EdvNumber,
    Read,
    Write,
    ProductNumber,
    Quality,
    ProductName,
    NameLength,
    ReadAllPrompt,
    LoadPrompt,
    SavePrompt,
    OpenFile,
    SaveFile,
    WriteAllPrompt,
    Configuration,
    TransferData,
    PrinterModel,
    HeadlineForPrintout, // belongs to no control
};

QString Word(Tag tag, Language language);
// The caption of the controls that carry `tag`; empty for a number that
// names no Tag.
QString TaggedCaptionText(int tag, Language language);
