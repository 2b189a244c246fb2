/*
 * Holds the two-language word tables: one row per Words identifier and one per Tag, each with
 * German words first and English second. A row is looked up by its identifier's number, not by
 * search. The static_asserts stop the build when a Words row is missing, extra or out of place, or
 * when a Tag row is out of order, so a new text needs its identifier and its row at the same
 * position. Word picks a column through RowText, and InBothLanguages joins the two columns.
 * TaggedCaptionText checks a plain integer against the Tag table's range before any lookup.
 * Callers fill the %1 and %2 markers with QString::arg.
 */
#include "texts/Words.h"

#include "texts/TextRow.h"

#include <iterator>

namespace {

// In the order of Words.
constexpr TextRow<Words> WordRows[] = {
    {Words::ConfigurationTab, {"Konfiguration", "Configuration"}},
    {Words::SaveLoadTab, {"Speichern / Laden", "Save / Load"}},
    {Words::PrinterTab, {"Drucker", "Printer"}},
    {Words::InterfaceTab, {"Interface", "Interface"}},
    {Words::PrinterGroup, {"Drucker", "Printer"}},
    {Words::DispensingPointStep, {"Zapfstelle: ", "Device: "}},
    {Words::ProductStep, {"Produktdaten: ", "Product data: "}},
    {Words::Connect, {"Verbinden", "Connect"}},
    {Words::Disconnect, {"Trennen", "Disconnect"}},
    {Words::BaudRateEdv, {"Baudrate RS232 - EDV", "Baud rate RS232 - EDV"}},
    {Words::BaudRateQvr, {"Baudrate RS485 - QVR", "Baud rate RS485 - QVR"}},
    {Words::HeadlineLabel, {"Kopfzeile für Ausdruck", "Headline for printout"}},
    {Words::HeadlineLength, {"(max. 40 Zeichen)", "(max. 40 characters)"}},
    {Words::ProductGroup, {"Produkt", "Product"}},
    {Words::QuitQuestion, {"Möchten Sie das Programm jetzt beenden ?", "Quit application now ?"}},
    {Words::CannotOpenComPort, {"Der COM Port lässt sich nicht öffnen !", "Cannot open COM port !"}},
    {Words::CancelConnect, {"Abbrechen", "Cancel"}},
    {Words::LinkOpening, {"verbinde\u2026", "connecting\u2026"}},
    {Words::LanguageName, {"Deutsch", "English"}},
    {Words::LostConnection, {"Die Verbindung zum Velmora ist unterbrochen: der serielle Anschluss ist nicht mehr vorhanden (Adapter abgezogen?).", "The connection to the Velmora was lost: the serial port is gone (adapter unplugged?)."}},
    {Words::PermissionHint, {"Der Benutzer muss eventuell Mitglied der Gruppe \u201Edialout\u201C sein, oder ein anderes Programm belegt den Anschluss.", "You may need to be a member of the \u201Cdialout\u201D group, or another program may hold the port."}},
    {Words::NoReply, {"Keine Antwort vom Velmora \u2013 Übertragung abgebrochen", "No reply from the Velmora \u2013 transfer stopped"}},
    {Words::NotTwoCharacters, {"ist nicht zwei Zeichen lang", "is not two characters"}},
    {Words::NameTooLong, {"ist länger als 10 Zeichen", "is longer than 10 characters"}},
    {Words::HeaderTooLong, {"ist länger als 40 Zeichen", "is longer than 40 characters"}},
    {Words::NotAPrinterModel, {"ist kein Druckermodell von 0 bis 3", "is not a printer model from 0 to 3"}},
    {Words::NotAnInterfaceIndex, {"ist keine Ziffer von 0 bis 5", "is not a digit from 0 to 5"}},
    {Words::StatusLight, {"Statusanzeige", "Status light"}},
    {Words::StatusLightRed, {"Rot: vom Velmora noch nicht bestätigt", "Red: not yet confirmed by the Velmora"}},
    {Words::StatusLightGreen, {"Grün: vom Velmora bestätigt", "Green: confirmed by the Velmora"}},
    {Words::NotTwoDigits, {"ist nicht zweistellig (00 bis 99)", "is not two digits (00 to 99)"}},
    {Words::TypedAsUtf8, {"sieht nach UTF-8 aus (%1) in einer Windows-1252-Datei", "looks typed as UTF-8 (%1) in a Windows-1252 file"}},
    {Words::ValueProblemsHeading, {"Nichts wurde zum Velmora übertragen: diese Werte passen nicht in ihr Feld.", "Nothing was sent to the Velmora: these values do not fit their field."}},
    {Words::SaveOntoItself, {"Das Ziel ist die geöffnete Konfiguration selbst.", "The target is the opened configuration itself."}},
    {Words::MissingFile, {"%1 gibt es nicht.", "%1 does not exist."}},
    {Words::NotOpenable, {"%1 ist keine gewöhnliche Datei und kann nicht geöffnet werden.", "%1 is not a regular file and cannot be opened."}},
    {Words::SaveFailed, {"Die Konfiguration konnte nicht nach %1 gespeichert werden.", "The configuration could not be saved to %1."}},
    {Words::NoFirmwareNamed, {"Die Konfiguration nennt keine Firmware, von der sie gelesen wurde.", "The configuration names no firmware it was read from."}},
    {Words::OtherFirmware, {"Die Konfiguration wurde von Firmware %1 gelesen, der Velmora hat Firmware %2.", "The configuration was read from firmware %1; the Velmora has firmware %2."}},
    {Words::ReadCutShortAfter, {"Das Lesen, aus dem sie stammt, wurde abgebrochen (%1 Datensätze gespeichert).", "The read that made it was cut short (%1 records stored)."}},
    {Words::ReadCutShort, {"Das Lesen, aus dem sie stammt, wurde abgebrochen.", "The read that made it was cut short."}},
    {Words::LacksOneValue, {"Ihr fehlt 1 Wert; der Velmora behält dafür seinen eigenen.", "It lacks 1 value; the Velmora keeps its own for it."}},
    {Words::LacksValues, {"Ihr fehlen %1 Werte; der Velmora behält dafür seine eigenen.", "It lacks %1 values; the Velmora keeps its own for them."}},
    {Words::OneValueTypedAsUtf8, {"1 Wert sieht aus, als wäre er in einer anderen Zeichenkodierung (UTF-8) eingegeben worden.", "1 value looks typed in another encoding (UTF-8)."}},
    {Words::ValuesTypedAsUtf8, {"%1 Werte sehen aus, als wären sie in einer anderen Zeichenkodierung (UTF-8) eingegeben worden.", "%1 values look typed in another encoding (UTF-8)."}},
    {Words::SkippedRecords, {"Nicht geschrieben, da die Firmware sie nicht hat: %1", "Not written, as the firmware lacks them: %1"}},
    {Words::RecordIsMissing, {"[%1]: fehlt (%2 Werte)", "[%1]: is missing (%2 values)"}},
    {Words::ChangesNothing, {"Die Übertragung ändert keinen Wert im Velmora.", "Writing changes no value on the Velmora."}},
    {Words::ComparisonSummary, {"Die Übertragung ändert %1 in %2 von %3 Datensätzen des Velmora.", "Writing changes %1 in %2 of %3 records of the Velmora."}},
    {Words::ComparisonLine, {"[%1] %2: Velmora %3, Datei %4", "[%1] %2: Velmora %3, file %4"}},
    {Words::ComparisonQuestion, {"Diese Änderungen zum Velmora übertragen?", "Send these changes to the Velmora?"}},
    {Words::ComparisonTable, {"Änderungen", "Changes"}},
    {Words::ComparisonMissing, {"(fehlt)", "(missing)"}},
    {Words::ComparisonKept, {"der Velmora behält seinen Wert", "the Velmora keeps its value"}},
    {Words::WriteDeclined, {"Nichts übertragen", "Nothing sent"}},
    {Words::NotTakenLine, {"[%1] %2: gesendet %3, der Velmora hat %4", "[%1] %2: sent %3, the Velmora has %4"}},
    {Words::NotTakenHeading, {"Der Velmora hat diese Werte nicht übernommen; die Konfiguration behält die gesendeten Werte:", "The Velmora did not take these values; the configuration keeps the values sent:"}},
    {Words::NotTakenLabel, {"Nicht alle Werte übernommen", "Not all values taken"}},
    {Words::NotARegularFileReason, {"keine gewöhnliche Datei", "not a regular file"}},
    {Words::CannotBeRead, {"%1 kann nicht gelesen werden: %2", "%1 cannot be read: %2"}},
    {Words::UntrustedLink, {"In %1 wird nicht geschrieben: die Datei ist eine Verknüpfung eines anderen Benutzers oder liegt in einem Ordner, in den andere schreiben dürfen.", "%1 is not written: it is a link owned by another user or lies in a folder that others may write to."}},
    {Words::DanglingLink, {"In %1 wird nicht geschrieben: die Verknüpfung zeigt auf keine Datei.", "%1 is not written: it is a link to a file that does not exist."}},
    {Words::UnstorableCharacter, {"Das Zeichen „%1“ (%2) kann in %3 nicht gespeichert werden.", "The character „%1“ (%2) cannot be stored in %3."}},
    {Words::InvalidUtf16, {"%1 ist kein gültiger UTF-16-Text und wird nicht verändert.", "%1 is not valid UTF-16 text and is left unchanged."}},
    {Words::OtherOwner, {"In %1 wird nicht geschrieben: die Datei gehört einem anderen Benutzer.", "%1 is not written: it belongs to another user."}},
    {Words::HeldInMemory, {"Eine Konfiguration im Speicher wird nicht geändert.", "A configuration held in memory is not changed."}},
    {Words::IsFolderDetail, {"%1: ist ein Ordner, keine Konfigurationsdatei", "%1: is a folder, not a configuration file"}},
    {Words::NotRegularFileDetail, {"%1: ist keine gewöhnliche Datei", "%1: is not a regular file"}},
    {Words::DanglingLinkDetail, {"%1: ist eine Verknüpfung auf eine Datei, die es nicht gibt", "%1: is a link to a file that does not exist"}},
    {Words::CannotBeReadDetail, {"%1: kann nicht gelesen werden: %2", "%1: cannot be read: %2"}},
    {Words::ReadOnlyFileReason, {"die Datei ist schreibgeschützt", "the file is read-only"}},
    {Words::NoFolderReason, {"der Ordner %1 existiert nicht", "the folder %1 does not exist"}},
    {Words::NotAFolderReason, {"%1 ist kein Ordner", "%1 is not a folder"}},
    {Words::ReadOnlyFolderReason, {"in den Ordner %1 darf nicht geschrieben werden", "the folder %1 is not writable"}},
    {Words::NameTooLongReason, {"der Name ist zu lang", "the name is too long"}},
    {Words::CannotWriteDetail, {"In %1 kann nicht geschrieben werden: %2", "cannot write %1: %2"}},
    {Words::NotANumber, {"'%1' ist kein gültiger Integerwert", "'%1' is not a valid whole number"}},
    {Words::NoDeviceNamed, {"Kein Gerät für diesen Anschlussnamen.", "No device for this port name."}},
    {Words::NotASerialPort, {"ist kein serieller Anschluss (%1)", "is not a serial port (%1)"}},
    {Words::CannotOpenPort, {"der Anschluss lässt sich nicht öffnen: ", "cannot open the port: "}},
    {Words::NoWorkingFolder, {"In %1 kann kein Arbeitsordner angelegt werden: %2", "cannot create a working folder in %1: %2"}},
    {Words::RunStopped, {"Abgebrochen", "Stopped"}},
    {Words::BadRecord, {"Die Antwort des Velmora für %1 passt nicht zu seiner Firmware \u2013 Übertragung abgebrochen", "The Velmora's reply for %1 does not fit its firmware \u2013 transfer stopped"}},
    {Words::RecordsStored, {"%1 von %2 Datensätzen gespeichert, die übrigen sind unverändert.", "%1 of %2 records stored, the others are unchanged."}},
    {Words::NoAnswerOnPort, {"Keine Antwort vom Velmora an %1 \u2013 Kabel, Stromversorgung und gewählten Anschluss prüfen.", "No answer from the Velmora on %1 \u2013 check the cable, its power and the port chosen."}},
    {Words::HoldsFrameCharacter, {"enthält %1, das keine Anfrage übertragen kann", "holds %1, which no request can carry"}},
    {Words::HoldsControlCharacter, {"enthält das Steuerzeichen %1", "holds the control character %1"}},
    {Words::HoldsNoWindows1252, {"enthält %1, das es in Windows-1252 nicht gibt", "holds %1, which has no Windows-1252 form"}},
    {Words::KeyIsMissing, {"[%1] %2: fehlt", "[%1] %2: is missing"}},
    {Words::HoldsNoSettings, {"%1 enthält keine Einstellungen des Velmora; nichts wurde übertragen.", "%1 holds no settings of the Velmora; nothing was sent."}},
    {Words::OneValue, {"1 Wert", "1 value"}},
    {Words::SomeValues, {"%1 Werte", "%1 values"}},
    {Words::SectionColumn, {"Abschnitt", "Section"}},
    {Words::KeyColumn, {"Schlüssel", "Key"}},
    {Words::VelmoraColumn, {"Velmora", "Velmora"}},
    {Words::FileColumn, {"Datei", "File"}},
    {Words::NoteColumn, {"Hinweis", "Note"}},
    {Words::CannotWriteFile, {"In %1 kann nicht geschrieben werden", "cannot write %1"}},
    {Words::DeviceNotPresent, {"Gerät nicht vorhanden", "device not present"}},
    {Words::HungUp, {"Das Gerät hat die Verbindung getrennt", "The device hung up."}},
    {Words::PortLocked, {"Der Anschluss ist gesperrt: ein anderes Programm benutzt ihn, oder seine Sperrdatei kann nicht angelegt werden", "The port is locked: another program uses it, or its lock file cannot be created"}},
    {Words::BadNetworkAddress, {"Keine gültige Netzwerkadresse (rfc2217://HOST:PORT oder tcp://HOST:PORT).", "Not a valid network address (rfc2217://HOST:PORT or tcp://HOST:PORT)."}},
    {Words::HostNotFound, {"Der Rechnername ist unbekannt.", "Host not found."}},
    {Words::ConnectionRefused, {"Der Server hat die Verbindung abgelehnt.", "Connection refused by the server."}},
    {Words::ConnectTimeout, {"Keine Verbindung zum Server innerhalb der Wartezeit.", "No connection to the server within the connect time-out."}},
    {Words::LookupTimeout, {"Der Name des Servers wurde nicht innerhalb von %1 s aufgelöst.", "The server's name was not looked up within %1 s."}},
    {Words::ClosedByServer, {"Der Server hat die Verbindung beendet.", "The server closed the connection."}},
    {Words::LineSettingsRefused, {"Der Server hat die Leitungseinstellungen (9600 Baud, 8N1) nicht übernommen.", "The server refused the line settings (9600 baud, 8N1)."}},
    {Words::NoTelnetAnswer, {"keine Telnet-Antwort – ist das ein reiner TCP-Port? tcp:// versuchen", "no telnet answer – is this a raw TCP port? try tcp://"}},
    {Words::NoSettingsAnswer, {"keine Antwort auf die Leitungseinstellungen innerhalb von %1 s", "no answer to the line settings within %1 s"}},
    {Words::NetworkFailed, {"Das Netzwerk hat versagt: der Server ist nicht erreichbar.", "The network failed: the server cannot be reached."}},
    {Words::LostNetworkConnection, {"Die Verbindung zum Velmora ist unterbrochen: die Netzwerkverbindung zum Server besteht nicht mehr.", "The connection to the Velmora was lost: the network connection to the server ended."}},
    {Words::InvalidAddressFile, {"ungültige Adressdatei: %1", "invalid address file: %1"}},
    {Words::AddressFileUnreadable, {"lässt sich nicht lesen: %1", "cannot be read: %1"}},
    {Words::AddressFileNotAFile, {"ist keine Datei", "is not a file"}},
    {Words::AddressFileTooLong, {"ist länger, als eine Adressdatei sein kann (4096 Bytes)", "is longer than an address file can be (4096 bytes)"}},
    {Words::AddressFileEmpty, {"enthält keine Adresse (rfc2217://HOST:PORT oder tcp://HOST:PORT)", "holds no address (rfc2217://HOST:PORT or tcp://HOST:PORT)"}},
    {Words::AddressFileLine, {"Zeile %1: %2", "line %1: %2"}},
    {Words::UnknownAddressSetting, {"\u201E%1\u201C ist keine Einstellung (connect-timeout = SEKUNDEN)", "'%1' is no setting (connect-timeout = SECONDS)"}},
    {Words::BadTimeoutSetting, {"connect-timeout nimmt Sekunden über 0 bis höchstens 600, nicht \u201E%1\u201C", "connect-timeout takes seconds above 0 and up to 600, not '%1'"}},
    {Words::AddressNoScheme, {"\u201E%1\u201C beginnt weder mit rfc2217:// noch mit tcp://", "'%1' begins with neither rfc2217:// nor tcp://"}},
    {Words::AddressMisspeltScheme, {"\u201E%1\u201C: rfc2217:// und tcp:// haben zwei Schrägstriche", "'%1': rfc2217:// and tcp:// have two slashes"}},
    {Words::AddressUnknownScheme, {"%1 ist keine Art von Anschluss, die das Programm kennt; rfc2217:// oder tcp:// verwenden", "%1 is no kind of port this program knows; use rfc2217:// or tcp://"}},
    {Words::AddressNoHost, {"kein Rechnername vor dem Port", "no host before the port"}},
    {Words::AddressBadHost, {"\u201E%1\u201C ist kein Rechnername", "'%1' is not a host name"}},
    {Words::AddressBracketsNeeded, {"eine IPv6-Adresse steht in eckigen Klammern: [ADRESSE]:PORT", "an IPv6 address goes in brackets: [ADDRESS]:PORT"}},
    {Words::AddressNoPort, {"kein :PORT nach dem Rechnernamen", "no :PORT after the host"}},
    {Words::AddressBadPort, {"der Port \u201E%1\u201C liegt nicht zwischen 1 und 65535", "port '%1' is not from 1 to 65535"}},
    {Words::AddressTextAfterPort, {"\u201E%1\u201C nach dem Port", "'%1' after the port"}},
    {Words::StepperPrevious, {"Zurück", "Previous"}},
    {Words::StepperNext, {"Weiter", "Next"}},
    {Words::RunProgress, {"Fortschritt", "Progress"}},
    {Words::TabScrollLeft, {"Nach links blättern", "Scroll left"}},
    {Words::TabScrollRight, {"Nach rechts blättern", "Scroll right"}},
    {Words::ReadPoints, {"Zapfstellen lesen", "Read points"}},
    {Words::ReadProduct, {"Produkt lesen", "Read product"}},
    {Words::WritePoints, {"Zapfstellen schreiben", "Write points"}},
    {Words::WriteProduct, {"Produkt schreiben", "Write product"}},
    {Words::PointsStatusLight, {"Statusanzeige Zapfstellen", "Status light of the points"}},
    {Words::ProductStatusLight, {"Statusanzeige Produkt", "Status light of the product"}},
    {Words::ReadInterface, {"Interface lesen", "Read interface"}},
    {Words::ReadPrinter, {"Drucker lesen", "Read printer"}},
    {Words::WritePrinter, {"Drucker schreiben", "Write printer"}},
    {Words::ReadAllData, {"Alle Daten lesen", "Read all data"}},
    {Words::WriteAllData, {"Alle Daten schreiben", "Write all data"}},
    {Words::UnknownError, {"Unbekannter Fehler", "Unknown error"}},
    {Words::NoLockFolder, {"Kein privater Ordner für die Sperrdatei gefunden (XDG_RUNTIME_DIR, %1, Cache-Ordner).", "No private folder for the lock file found (XDG_RUNTIME_DIR, %1, cache folder)."}},
    {Words::LockFileFailed, {"Die Sperrdatei %1 kann nicht angelegt werden.", "The lock file %1 cannot be created."}},
    {Words::MoreErrors, {"Danach %1 weitere Fehler, die letzten:", "Then %1 more errors, the last of them:"}},
    {Words::ReplaceTyping, {"Die Konfigurationsdatei wurde von einem anderen Programm geändert: [%1] %2 ist jetzt „%3“. Ihre Eingabe „%4“ verwerfen und den Wert der Datei zeigen?", "The configuration file was changed by another program: [%1] %2 is now “%3”. Discard your typing “%4” and show the file's value?"}},
    {Words::ComparedAgain, {"Die Konfigurationsdatei wurde geändert, während die Frage offen war; sie wurde neu verglichen.", "The configuration file changed while the question was open; it has been compared again."}},
    {Words::MayHoldPart, {"Der Velmora kann einen Teil von %1 enthalten.", "The Velmora may hold part of %1."}},
    {Words::RecordsDiffer, {"Sie nennt %1 gelesene Datensätze, Firmware %2 hat %3.", "It names %1 records read; firmware %2 has %3."}},
    {Words::RecordsNotCounted, {"Sie nennt nicht, wie viele Datensätze gelesen wurden.", "It does not say how many records were read."}},
    {Words::NotOffered, {"liegt außerhalb der angebotenen Werte (0 bis %1); er wird gesendet, wie er ist", "is outside the values offered (0 to %1); it is sent as it is"}},
};

// RowsInOrder compares every row's key with its index. If an identifier is added to Words after
// Connect without a row, Disconnect's number becomes 9 while its row stays at index 8, and
// compiling stops here.
static_assert(RowsInOrder(WordRows, 0), "one row for each identifier, in its order");
// The order check passes a table that simply ends early. So an identifier added just before Count
// without a row is caught only by this count.
static_assert(std::size(WordRows) == std::size_t(Words::Count));

// In the order of Tag.
constexpr TextRow<Tag> TagRows[] = {
    {Tag::Connect, {"Verbinden", "Connect"}},
    {Tag::SelectPort, {"COM Port auswählen:", "Select COM port:"}},
    {Tag::QvrAddress, {"QVR Adresse", "QVR address"}},
    {Tag::DispensingPoint, {"Zapfpunkt", "Point of disp."}},
    {Tag::ProductQuality, {"Produktqualität", "Product quality"}},
    {Tag::EdvNumber, {"EDV Nummer", "EDP number"}},
    {Tag::Read, {"Lesen", "read"}},
    {Tag::Write, {"Schreiben", "write"}},
    {Tag::ProductNumber, {"Produkt Nr", "Product no"}},
    {Tag::Quality, {"Qualität", "quality"}},
    {Tag::ProductName, {"Produktname", "product name"}},
    {Tag::NameLength, {"( max. 10 Zeichen )", "( max. 10 characters )"}},
    {Tag::ReadAllPrompt, {"Alle Daten aus dem Velmora zum Bearbeiten auslesen:", "Get all data to edit from the Velmora:"}},
    {Tag::LoadPrompt, {"Eine gespeicherte Konfiguration zum Bearbeiten laden:", "Load a stored configuration to edit:"}},
    {Tag::SavePrompt, {"Die aktuell geöffnete Konfiguration speichern:", "Save the currently opened configuration:"}},
    {Tag::OpenFile, {"Datei öffnen", "Open file"}},
    {Tag::SaveFile, {"Datei speichern", "Save file"}},
    {Tag::WriteAllPrompt, {"Die geöffnete, aktuell angezeigte Konfiguration zum Velmora übertragen:", "Send the actual opened configuration to the Velmora:"}},
    {Tag::Configuration, {"Konfiguration", "Configuration"}},
    {Tag::TransferData, {"Daten übertragen", "Transfer data"}},
    {Tag::PrinterModel, {"Druckermodell", "Printer model"}},
    {Tag::HeadlineForPrintout, {"Kopfzeile für Ausdruck (max. 40 Zeichen)", "Headline for the printout (max. 40 characters)"}},
};

// Tag numbers need not start at 0. A row is indexed by the tag's number minus Tag::Connect's. If
// Tag::Connect were numbered N, tag N + 2 would read row 2, QvrAddress.
constexpr int FirstTag = int(Tag::Connect);
// There is no count check against Tag, so the table's own size, not Tag, sets the range that
// TaggedCaptionText accepts.
static_assert(RowsInOrder(TagRows, FirstTag), "one row for each tag, in its order");

} // namespace

// id must be a text identifier below Words::Count. The table is indexed directly with no range
// check, and the static_asserts above make that index valid for each such identifier.
QString Word(Words id, Language language)
{
    // Each call turns the UTF-8 words into a new QString, so a caller may fill its markers with
    // arg without touching the table. Word(Words::LinkOpening, ...) reads row 17.
    return RowText(WordRows[int(id)], language);
}

QString InBothLanguages(Words id, QStringView separator)
{
    // German always comes first, then the separator, then English. Words::RunStopped with
    // separator " / " gives "Abgebrochen / Stopped".
    return Word(id, Language::German) + separator.toString() + Word(id, Language::English);
}

QString Word(Tag tag, Language language)
{
    // tag must be one the table holds. Unlike TaggedCaptionText, this overload does no range
    // check.
    return RowText(TagRows[int(tag) - FirstTag], language);
}

QString TaggedCaptionText(int tag, Language language)
{
    // Accepts any int. A number below FirstTag, or at or above FirstTag + 22 (the table's 22
    // rows), gives a null QString. FirstTag + 21 is the last valid tag and gives
    // HeadlineForPrintout's words.
    if (tag < FirstTag || tag >= FirstTag + int(std::size(TagRows)))
        return QString();
    // The range check above keeps both the cast to Tag and the index in Word(Tag) inside the
    // table.
    return Word(Tag(tag), language);
}
