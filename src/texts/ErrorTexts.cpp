/*
 * Turns the program's error records into worded lines in a chosen Language: file errors, reported
 * errors, port failures, network-address and address-file problems, run results and run steps.
 * Each function switches over the record's kind, picks a Word text and fills its markers with the
 * file name, folder, system error reason or offending text. FileErrorLine gives a short line;
 * FileErrorDetailLine gives a longer one naming the cause, and falls back to the short line when
 * it has nothing more to say. WindowErrorText puts German first and, for read errors and writes
 * with own words, adds an English line. Kinds with no words (None, Printer) give a null QString.
 */
#include "texts/ErrorTexts.h"

#include "core/Firmware.h"
#include "texts/ReasonTexts.h"
#include "texts/Words.h"

namespace {

// Formats a character as "U+" and at least four upper-case hex digits. Two UTF-16 units are joined
// as a surrogate pair, so D83D DE00 gives U+1F600. One unit gives its own value, so é gives
// U+00E9, and an empty string gives U+0000.
QString characterCode(const QString &character)
{
    const char32_t cp = character.size() == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                              : (character.isEmpty() ? 0 : character.at(0).unicode());
    return QStringLiteral("U+%1").arg(uint(cp), 4, 16, QLatin1Char('0')).toUpper();
}

// A folder or a non-regular file gets the fixed not-a-regular-file reason. Every other reason, a
// dangling link included, is worded from the system error number.
QString readErrorLine(const FileError &error, Language language)
{
    QString reason;
    if (error.reason() == FileError::Reason::IsFolder || error.reason() == FileError::Reason::NotRegularFile)
        reason = Word(Words::NotARegularFileReason, language);
    else
        reason = ReasonText(error.systemError(), language);
    return Word(Words::CannotBeRead, language).arg(error.fileName(), reason);
}

// The words of a write error that has words of its own; null for a write
// the file system refused (the file, its folder, the disk), which are all
// worded alike and which the window shows in German alone, as its fixed text.
QString ownWriteErrorLine(const FileError &error, Language language)
{
    const QString file = error.fileName();
    // UnstorableCharacter fills three markers in order: the character, its U+ code and the file.
    // The HeldInMemory text names no file.
    switch (error.reason()) {
    case FileError::Reason::UntrustedLink:
        return Word(Words::UntrustedLink, language).arg(file);
    case FileError::Reason::DanglingLink:
        return Word(Words::DanglingLink, language).arg(file);
    case FileError::Reason::UnstorableCharacter:
        return Word(Words::UnstorableCharacter, language).arg(error.character(), characterCode(error.character()), file);
    case FileError::Reason::InvalidUtf16:
        return Word(Words::InvalidUtf16, language).arg(file);
    case FileError::Reason::HeldInMemory:
        return Word(Words::HeldInMemory, language);
    case FileError::Reason::OtherOwner:
        return Word(Words::OtherOwner, language).arg(file);
    default:
        return QString();
    }
}

// German is passed only to reach the null test. That test does not depend on the language, because
// the default branch returns a null string in any language.
bool isRefusedWrite(const FileError &error)
{
    return error.action() == FileError::Action::Write && ownWriteErrorLine(error, Language::German).isNull();
}

} // namespace

// A write whose reason has no own words gets the general cannot-write line, which names only the
// file and no cause.
QString FileErrorLine(const FileError &error, Language language)
{
    if (error.action() == FileError::Action::Read)
        return readErrorLine(error, language);
    if (const QString own = ownWriteErrorLine(error, language); !own.isNull())
        return own;
    return Word(Words::CannotWriteFile, language).arg(error.fileName());
}

// Folder and non-regular-file causes have their own detail for reads and writes alike. A read adds
// the dangling-link detail or the system error's reason; with neither, it falls back to the short
// line.
QString FileErrorDetailLine(const FileError &error, Language language)
{
    using Reason = FileError::Reason;
    const QString file = error.fileName();
    switch (error.reason()) {
    case Reason::IsFolder:
        return Word(Words::IsFolderDetail, language).arg(file);
    case Reason::NotRegularFile:
        return Word(Words::NotRegularFileDetail, language).arg(file);
    default:
        break;
    }
    if (error.action() == FileError::Action::Read) {
        if (error.reason() == Reason::DanglingLink)
            return Word(Words::DanglingLinkDetail, language).arg(file);
        if (error.systemError() != 0)
            return Word(Words::CannotBeReadDetail, language).arg(file, ReasonText(error.systemError(), language));
        return FileErrorLine(error, language);
    }
    // A write's read-only, folder, name-length and system causes become a reason inside
    // CannotWriteDetail. Its reasons with own words reach the default branch and fall back to
    // FileErrorLine.
    QString reason;
    switch (error.reason()) {
    case Reason::ReadOnlyFile:
        // Prefers the system's wording when an error number came with the failure, else uses the
        // fixed read-only reason.
        reason = error.systemError() != 0 ? ReasonText(error.systemError(), language)
                                          : Word(Words::ReadOnlyFileReason, language);
        break;
    case Reason::NoFolder:
        reason = Word(Words::NoFolderReason, language).arg(error.folder());
        break;
    case Reason::NotAFolder:
        reason = Word(Words::NotAFolderReason, language).arg(error.folder());
        break;
    case Reason::ReadOnlyFolder:
        reason = Word(Words::ReadOnlyFolderReason, language).arg(error.folder());
        break;
    case Reason::NameTooLong:
        reason = Word(Words::NameTooLongReason, language);
        break;
    case Reason::SystemError:
        reason = ReasonText(error.systemError(), language);
        break;
    default:
        return FileErrorLine(error, language);
    }
    return Word(Words::CannotWriteDetail, language).arg(file, reason);
}

// Other carries finished text and returns it unchanged in either language. None falls out of the
// switch to a null string.
QString ErrorLine(const ReportedError &error, Language language)
{
    switch (error.kind()) {
    case ReportedError::Kind::File:
        return FileErrorLine(error.fileError(), language);
    case ReportedError::Kind::NotANumber:
        return Word(Words::NotANumber, language).arg(error.text());
    case ReportedError::Kind::Other:
        return error.text();
    case ReportedError::Kind::None:
        break;
    }
    return QString();
}

// Non-file errors and writes the file system refused show the German line alone. Other file errors
// get the German line, a line break, then the English one.
QString WindowErrorText(const ReportedError &error)
{
    if (error.kind() != ReportedError::Kind::File || isRefusedWrite(error.fileError()))
        return ErrorLine(error, Language::German);
    return FileErrorLine(error.fileError(), Language::German) + u'\n'
           + FileErrorLine(error.fileError(), Language::English);
}

namespace {

// "2", "2.5" / "2,5": a time-out's seconds as the language writes them.
QString SecondsText(int ms, Language language)
{
    // 'g' with six significant digits drops trailing zeros: 2000 ms gives "2" and 2500 ms gives
    // "2.5", which German turns into "2,5". The copy is needed because text is const and replace
    // works in place.
    const QString text = QString::number(ms / 1000.0, 'g', 6);
    return language == Language::German ? QString(text).replace(u'.', u',') : text;
}

} // namespace

// The two timeout causes also name the seconds, taken from timeoutMs. Cause::System leaves the
// switch and is worded from the system error number when there is one, else from the serial port's
// own error code.
QString PortFailureReason(const PortFailure &failure, Language language)
{
    switch (failure.cause) {
    case PortFailure::Cause::HungUp:
        return Word(Words::HungUp, language);
    case PortFailure::Cause::NotPresent:
        return Word(Words::DeviceNotPresent, language);
    case PortFailure::Cause::NoDevice:
        return Word(Words::NoDeviceNamed, language);
    case PortFailure::Cause::BadAddress:
        return Word(Words::BadNetworkAddress, language);
    case PortFailure::Cause::HostNotFound:
        return Word(Words::HostNotFound, language);
    case PortFailure::Cause::ConnectionRefused:
        return Word(Words::ConnectionRefused, language);
    case PortFailure::Cause::ConnectTimeout:
        return Word(Words::ConnectTimeout, language);
    case PortFailure::Cause::LookupTimeout:
        return Word(Words::LookupTimeout, language).arg(SecondsText(failure.timeoutMs, language));
    case PortFailure::Cause::ClosedByServer:
        return Word(Words::ClosedByServer, language);
    case PortFailure::Cause::SettingsRefused:
        return Word(Words::LineSettingsRefused, language);
    case PortFailure::Cause::NoTelnetAnswer:
        return Word(Words::NoTelnetAnswer, language);
    case PortFailure::Cause::NoSettingsAnswer:
        return Word(Words::NoSettingsAnswer, language).arg(SecondsText(failure.timeoutMs, language));
    case PortFailure::Cause::NetworkFailed:
        return Word(Words::NetworkFailed, language);
    case PortFailure::Cause::Locked:
        return Word(Words::PortLocked, language);
    case PortFailure::Cause::System:
        break;
    }
    if (failure.systemError != 0)
        return ReasonText(failure.systemError, language);
    return SerialErrorText(failure.serialError, language);
}

QString AddressProblemText(const NetworkAddress::Problem &problem, Language language)
{
    using K = NetworkAddress::Problem::Kind;
    switch (problem.kind) {
    case K::None:
        break;
    case K::Empty:
        return Word(Words::AddressFileEmpty, language);
    case K::NoScheme:
        return Word(Words::AddressNoScheme, language).arg(problem.text);
    case K::MisspeltScheme:
        return Word(Words::AddressMisspeltScheme, language).arg(problem.text);
    case K::UnknownScheme:
        return Word(Words::AddressUnknownScheme, language).arg(problem.text);
    case K::NoHost:
        return Word(Words::AddressNoHost, language);
    case K::BadHost:
        return Word(Words::AddressBadHost, language).arg(problem.text);
    case K::BracketsNeeded:
        return Word(Words::AddressBracketsNeeded, language);
    case K::NoPort:
        return Word(Words::AddressNoPort, language);
    case K::BadPort:
        return Word(Words::AddressBadPort, language).arg(problem.text);
    case K::TextAfterPort:
        return Word(Words::AddressTextAfterPort, language).arg(problem.text);
    }
    return QString();
}

// Every cause other than None becomes a reason inside the InvalidAddressFile line. The three
// line-bound causes fill AddressFileLine with two chained arg calls: the line number first into
// the lowest marker, then the address or setting words.
QString AddressFileProblemText(const AddressFileProblem &problem, Language language)
{
    using K = AddressFileProblem::Kind;
    QString reason;
    switch (problem.kind) {
    case K::None:
        return QString();
    case K::Unreadable:
        reason = Word(Words::AddressFileUnreadable, language).arg(ReasonText(problem.systemError, language));
        break;
    case K::NotAFile:
        reason = Word(Words::AddressFileNotAFile, language);
        break;
    case K::TooLong:
        reason = Word(Words::AddressFileTooLong, language);
        break;
    case K::Empty:
        reason = Word(Words::AddressFileEmpty, language);
        break;
    case K::BadAddress:
        reason = Word(Words::AddressFileLine, language).arg(problem.line).arg(AddressProblemText(problem.address, language));
        break;
    case K::UnknownSetting:
        reason = Word(Words::AddressFileLine, language)
                     .arg(problem.line)
                     .arg(Word(Words::UnknownAddressSetting, language).arg(problem.text));
        break;
    case K::BadSetting:
        reason = Word(Words::AddressFileLine, language)
                     .arg(problem.line)
                     .arg(Word(Words::BadTimeoutSetting, language).arg(problem.text));
        break;
    }
    return Word(Words::InvalidAddressFile, language).arg(reason);
}

QString PortOpenFailureLine(const PortFailure &failure, bool notATerminal, Language language)
{
    // simplified folds line breaks and runs of spaces into single spaces, so the failure stays on
    // one line; the permission hint below is folded the same way.
    const QString reason = PortFailureReason(failure, language).simplified();
    QString line = notATerminal ? Word(Words::NotASerialPort, language).arg(reason)
                                : Word(Words::CannotOpenPort, language) + reason;
    if (failure.isPermissionError())
        line += QStringLiteral(" (") + Word(Words::PermissionHint, language).simplified() + u')';
    return line;
}

QString WorkingFolderErrorLine(const QString &folder, int systemError, Language language)
{
    return Word(Words::NoWorkingFolder, language).arg(folder, ReasonText(systemError, language));
}

QString PortLostText(const PortFailure &loss, Language language)
{
    // A network port has no adapter to pull: its loss is the connection's.
    const bool network = loss.cause == PortFailure::Cause::ClosedByServer
                         || loss.cause == PortFailure::Cause::NetworkFailed;
    const QString lost = network ? Word(Words::LostNetworkConnection, language) : Word(Words::LostConnection, language);
    return lost + QStringLiteral("\n\n") + PortFailureReason(loss, language);
}

// Ok gives "OK" in every language. Failed ignores language and uses the window's text. BadRecord
// names the section of the record that failed.
QString RunResultText(const RunResult &result, Language language)
{
    switch (result.outcome) {
    case RunResult::Outcome::Ok:
        return QStringLiteral("OK");
    case RunResult::Outcome::NoReply:
        return Word(Words::NoReply, language);
    case RunResult::Outcome::NotTaken:
        return Word(Words::NotTakenLabel, language);
    case RunResult::Outcome::ValuesRefused:
        return ValueProblemsText({}, language);
    case RunResult::Outcome::Failed:
        return WindowErrorText(result.error);
    case RunResult::Outcome::PortLost:
        return Word(Words::LostConnection, language);
    case RunResult::Outcome::Stopped:
        return Word(Words::RunStopped, language);
    case RunResult::Outcome::BadRecord:
        return Word(Words::BadRecord, language).arg(ConfigLayout::section(result.record));
    }
    return QString();
}

// A dispensing point is named by the character AddressChars holds at the point's number, so that
// number must index within the table. A product is named by its number in decimal.
QString RunStepText(const RecordId &step, Language language)
{
    switch (step.kind) {
    case RecordKind::Points:
        return Word(Words::DispensingPointStep, language) + QLatin1Char(AddressChars[step.number]);
    case RecordKind::Product:
        return Word(Words::ProductStep, language) + QString::number(step.number);
    case RecordKind::Interface:
        // The interface step is captioned in German in both languages: its
        // caption is the tab's name, which both languages share.
        return Word(Words::InterfaceTab, Language::German);
    case RecordKind::Printer:
        break;
    }
    return QString();
}
