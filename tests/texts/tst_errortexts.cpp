/*
 * Checks the texts the program shows for errors and run results by building FileError,
 * NumberError, PortFailure and RunResult values and comparing what the texts functions return.
 * Each *_data slot fills a table, and the slot of the same name fetches its columns by name, so
 * the column names and types in the two must match. File errors come as a window text, which is
 * often a German line and an English line joined by a newline, and as single lines in one
 * language. The German single line is always checked against the window text's first line. Port
 * failures are checked as a reason, as an open-failure line and as the lost-connection text with
 * its preamble.
 */
#include "texts/ErrorTexts.h"
#include "texts/Texts.h"
#include "texts/Words.h"

#include <QtTest>

#include <cerrno>

// QTest columns and QFETCH need these enums registered as metatypes; without the declarations the
// addColumn and QFETCH calls for Action and Reason would not compile.
Q_DECLARE_METATYPE(FileError::Action)
Q_DECLARE_METATYPE(FileError::Reason)

class TestErrorTexts : public QObject
{
    Q_OBJECT
private slots:
    // Every file error as the window shows it (the texts users know) and as
    // one English line (velmora-cli).
    void fileErrors_data()
    {
        QTest::addColumn<FileError::Action>("action");
        QTest::addColumn<FileError::Reason>("reason");
        // Takes errno constants from <cerrno>; where a row expects system words they are that
        // errno's standard message, e.g. EACCES gives "Permission denied" and, in German, "Keine
        // Berechtigung".
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("english");
        using A = FileError::Action;
        using R = FileError::Reason;
        // A read failing on a system error shows the reason in both languages, each line ending in
        // the errno's words.
        QTest::newRow("read: no permission")
            << A::Read << R::SystemError << EACCES << QString()
            << "/x/V.ini kann nicht gelesen werden: Keine Berechtigung\n/x/V.ini cannot be read: Permission denied"
            << "/x/V.ini cannot be read: Permission denied";
        // In the window a folder is "not a regular file", while the detail line for the same
        // reason says "is a folder" (see the "a folder" row further down).
        QTest::newRow("read: a folder")
            << A::Read << R::IsFolder << 0 << QString()
            << "/x/V.ini kann nicht gelesen werden: keine gewöhnliche Datei\n/x/V.ini cannot be read: not a regular file"
            << "/x/V.ini cannot be read: not a regular file";
        // A write failing on ENOSPC shows one German line with no newline and no system words, so
        // the German single line is the whole window text.
        QTest::newRow("write: disk full") << A::Write << R::SystemError << ENOSPC << QString()
                                          << "In /x/V.ini kann nicht geschrieben werden" << "cannot write /x/V.ini";
        // The folder "/x" given as detail does not appear here; only the detail lines name it.
        QTest::newRow("write: no folder") << A::Write << R::NoFolder << ENOENT << "/x"
                                          << "In /x/V.ini kann nicht geschrieben werden" << "cannot write /x/V.ini";
        // Reasons that refuse to write, rather than fail, are full sentences ending in a period in
        // both languages.
        QTest::newRow("write: another user's link")
            << A::Write << R::UntrustedLink << 0 << QString()
            << "In /x/V.ini wird nicht geschrieben: die Datei ist eine Verknüpfung eines anderen Benutzers oder liegt "
               "in einem Ordner, in den andere schreiben dürfen.\n/x/V.ini is not written: it is a link owned by "
               "another user or lies in a folder that others may write to."
            << "/x/V.ini is not written: it is a link owned by another user or lies in a folder that others may "
               "write to.";
        QTest::newRow("write: a link to nothing")
            << A::Write << R::DanglingLink << 0 << QString()
            << "In /x/V.ini wird nicht geschrieben: die Verknüpfung zeigt auf keine Datei.\n/x/V.ini is not written: "
               "it is a link to a file that does not exist."
            << "/x/V.ini is not written: it is a link to a file that does not exist.";
        // The detail holds the character that cannot be stored, and the text quotes it with its
        // code point in four hex digits.
        QTest::newRow("write: a character beyond the encoding")
            << A::Write << R::UnstorableCharacter << 0 << QStringLiteral("\u20AC")
            << "Das Zeichen „€“ (U+20AC) kann in /x/V.ini nicht gespeichert werden.\nThe character „€“ (U+20AC) "
               "cannot be stored in /x/V.ini."
            << "The character „€“ (U+20AC) cannot be stored in /x/V.ini.";
        // The detail is a surrogate pair in the QString, yet the expected code point is U+1F600,
        // so the text must combine the pair into one code point and not name each UTF-16 unit.
        QTest::newRow("write: a character beyond the basic plane")
            << A::Write << R::UnstorableCharacter << 0 << QStringLiteral("\U0001F600")
            << "Das Zeichen „\U0001F600“ (U+1F600) kann in /x/V.ini nicht gespeichert werden.\nThe character "
               "„\U0001F600“ (U+1F600) cannot be stored in /x/V.ini."
            << "The character „\U0001F600“ (U+1F600) cannot be stored in /x/V.ini.";
        QTest::newRow("write: broken UTF-16")
            << A::Write << R::InvalidUtf16 << 0 << QString()
            << "/x/V.ini ist kein gültiger UTF-16-Text und wird nicht verändert.\n/x/V.ini is not valid UTF-16 text "
               "and is left unchanged."
            << "/x/V.ini is not valid UTF-16 text and is left unchanged.";
        // This reason names no path at all, although the error is built with /x/V.ini.
        QTest::newRow("write: held in memory")
            << A::Write << R::HeldInMemory << 0 << QString()
            << "Eine Konfiguration im Speicher wird nicht geändert.\nA configuration held in memory is not changed."
            << "A configuration held in memory is not changed.";
    }
    void fileErrors()
    {
        QFETCH(FileError::Action, action);
        QFETCH(FileError::Reason, reason);
        QFETCH(int, systemError);
        QFETCH(QString, detail);
        QFETCH(QString, window);
        QFETCH(QString, english);
        // The path is fixed here, so every expected text in the table is written with /x/V.ini.
        const ReportedError error{FileError(action, QStringLiteral("/x/V.ini"), reason, systemError, detail)};
        QCOMPARE(WindowErrorText(error), window);
        QCOMPARE(ErrorLine(error, Language::English), english);
        // The German line is the window's first.
        QCOMPARE(ErrorLine(error, Language::German), window.section(u'\n', 0, 0));
    }

    // A field that is no number keeps the window's German text; other
    // errors keep the system's words.
    void otherErrors()
    {
        // A field that is not a number is quoted in single quotes; the English line calls it a
        // whole number, while the window keeps its German wording.
        const ReportedError number{NumberError(QStringLiteral("x7"))};
        QCOMPARE(WindowErrorText(number), QStringLiteral("'x7' ist kein gültiger Integerwert"));
        QCOMPARE(ErrorLine(number, Language::English), QStringLiteral("'x7' is not a valid whole number"));
        // For another exception the window shows its what() text verbatim; the "std::bad_alloc"
        // here is only a message string inside a runtime_error.
        const ReportedError other = ReportedError::of(std::runtime_error("std::bad_alloc"));
        QCOMPARE(WindowErrorText(other), QStringLiteral("std::bad_alloc"));
        // Errors compare by content: of() and direct construction with the same text are equal,
        // and a different text is not.
        QVERIFY(ReportedError::of(NumberError(QStringLiteral("x7"))) == number);
        QVERIFY(number != ReportedError::of(NumberError(QStringLiteral("x8"))));
    }

    // A file error with its reason in detail, as the command line says it.
    void fileErrorsInDetail_data()
    {
        QTest::addColumn<FileError::Action>("action");
        QTest::addColumn<FileError::Reason>("reason");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        using A = FileError::Action;
        using R = FileError::Reason;
        // Read detail lines have the form "path: reason", and write lines the form "In path kann
        // nicht geschrieben werden: reason" or "cannot write path: reason".
        QTest::newRow("read: missing") << A::Read << R::SystemError << ENOENT << QString()
                                       << "/x/V.ini: kann nicht gelesen werden: Datei oder Verzeichnis nicht gefunden"
                                       << "/x/V.ini: cannot be read: No such file or directory";
        QTest::newRow("read: a link to nothing") << A::Read << R::DanglingLink << 0 << QString()
                                                 << "/x/V.ini: ist eine Verknüpfung auf eine Datei, die es nicht gibt"
                                                 << "/x/V.ini: is a link to a file that does not exist";
        QTest::newRow("a folder") << A::Read << R::IsFolder << 0 << QString()
                                  << "/x/V.ini: ist ein Ordner, keine Konfigurationsdatei"
                                  << "/x/V.ini: is a folder, not a configuration file";
        QTest::newRow("a FIFO") << A::Write << R::NotRegularFile << 0 << QString()
                                << "/x/V.ini: ist keine gewöhnliche Datei" << "/x/V.ini: is not a regular file";
        // With errno 0 a read-only file gets a fixed reason; the next row, with EROFS, gets the
        // system's words instead, so the errno decides which text is used.
        QTest::newRow("write: read-only file") << A::Write << R::ReadOnlyFile << 0 << QString()
                                               << "In /x/V.ini kann nicht geschrieben werden: die Datei ist schreibgeschützt"
                                               << "cannot write /x/V.ini: the file is read-only";
        QTest::newRow("write: read-only file system") << A::Write << R::ReadOnlyFile << EROFS << QString()
                                                      << "In /x/V.ini kann nicht geschrieben werden: Schreibgeschütztes Dateisystem"
                                                      << "cannot write /x/V.ini: Read-only file system";
        // Here the detail "/x" is the folder that is named, unlike the window text for the same
        // error.
        QTest::newRow("write: no folder") << A::Write << R::NoFolder << ENOENT << "/x"
                                          << "In /x/V.ini kann nicht geschrieben werden: der Ordner /x existiert nicht"
                                          << "cannot write /x/V.ini: the folder /x does not exist";
        QTest::newRow("write: not a folder") << A::Write << R::NotAFolder << ENOTDIR << "/x"
                                             << "In /x/V.ini kann nicht geschrieben werden: /x ist kein Ordner"
                                             << "cannot write /x/V.ini: /x is not a folder";
        // EACCES with ReadOnlyFolder gives a sentence about the folder, not the system's
        // "Permission denied".
        QTest::newRow("write: read-only folder")
            << A::Write << R::ReadOnlyFolder << EACCES << "/x"
            << "In /x/V.ini kann nicht geschrieben werden: in den Ordner /x darf nicht geschrieben werden"
            << "cannot write /x/V.ini: the folder /x is not writable";
        QTest::newRow("write: name too long") << A::Write << R::NameTooLong << ENAMETOOLONG << QString()
                                              << "In /x/V.ini kann nicht geschrieben werden: der Name ist zu lang"
                                              << "cannot write /x/V.ini: the name is too long";
        QTest::newRow("write: disk full") << A::Write << R::SystemError << ENOSPC << QString()
                                          << "In /x/V.ini kann nicht geschrieben werden: Kein Speicherplatz mehr auf dem Gerät"
                                          << "cannot write /x/V.ini: No space left on device";
        // A dangling link on write gives the same line as the window's first line for that reason,
        // with no "cannot write" prefix.
        QTest::newRow("write: the line of its own")
            << A::Write << R::DanglingLink << 0 << QString()
            << "In /x/V.ini wird nicht geschrieben: die Verknüpfung zeigt auf keine Datei."
            << "/x/V.ini is not written: it is a link to a file that does not exist.";
    }
    void fileErrorsInDetail()
    {
        QFETCH(FileError::Action, action);
        QFETCH(FileError::Reason, reason);
        QFETCH(int, systemError);
        QFETCH(QString, detail);
        QFETCH(QString, german);
        QFETCH(QString, english);
        // Told of the file the user named, not of the working copy it was.
        const FileError error =
            FileError(action, QStringLiteral("/x/.velmora-temp-ab12cd/read.ini"), reason, systemError, detail)
                .shownAs(QStringLiteral("/x/V.ini"));
        QCOMPARE(FileErrorDetailLine(error, Language::German), german);
        QCOMPARE(FileErrorDetailLine(error, Language::English), english);
    }

    // A port that does not open, on the command line's one line.
    void portOpenFailures_data()
    {
        // Cause and serial error are stored as int and cast back in the test, which avoids
        // declaring metatypes for PortFailure::Cause and QSerialPort::SerialPortError.
        QTest::addColumn<int>("cause");
        QTest::addColumn<int>("serialError");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<bool>("notATerminal");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        using C = PortFailure::Cause;
        // With notATerminal set, the line begins "is not a serial port" and puts the system words
        // in parentheses; the German system text brings its own parenthesis, so the two nest.
        QTest::newRow("a regular file") << int(C::System) << int(QSerialPort::UnsupportedOperationError) << ENOTTY
                                        << true
                                        << "ist kein serieller Anschluss (Das Gerät ist kein serieller Anschluss "
                                           "(unpassender ioctl))"
                                        << "is not a serial port (Inappropriate ioctl for device)";
        // NotPresent gives the fixed "device not present" rather than ENOENT's "No such file or
        // directory", and is prefixed "cannot open the port:".
        QTest::newRow("gone") << int(C::NotPresent) << int(QSerialPort::DeviceNotFoundError) << ENOENT << false
                              << "der Anschluss lässt sich nicht öffnen: Gerät nicht vorhanden"
                              << "cannot open the port: device not present";
        // EACCES adds a hint in parentheses about the dialout group; the German text quotes with
        // „“ and the English text with “”.
        QTest::newRow("no rights")
            << int(C::System) << int(QSerialPort::PermissionError) << EACCES << false
            << "der Anschluss lässt sich nicht öffnen: Keine Berechtigung (Der Benutzer muss eventuell Mitglied der "
               "Gruppe \u201Edialout\u201C sein, oder ein anderes Programm belegt den Anschluss.)"
            << "cannot open the port: Permission denied (You may need to be a member of the \u201Cdialout\u201D "
               "group, or another program may hold the port.)";
    }
    void portOpenFailures()
    {
        QFETCH(int, cause);
        QFETCH(int, serialError);
        QFETCH(int, systemError);
        QFETCH(bool, notATerminal);
        QFETCH(QString, german);
        QFETCH(QString, english);
        // The values are aggregate-initialised in the order cause, serial error kind, errno.
        const PortFailure failure{PortFailure::Cause(cause), QSerialPort::SerialPortError(serialError), systemError};
        QCOMPARE(PortOpenFailureLine(failure, notATerminal, Language::German), german);
        QCOMPARE(PortOpenFailureLine(failure, notATerminal, Language::English), english);
    }

    void portFailures_data()
    {
        QTest::addColumn<int>("cause");
        QTest::addColumn<int>("serialError");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        using C = PortFailure::Cause;
        // HungUp has a fixed sentence; the ResourceError and the zero errno do not change it.
        QTest::newRow("hung up") << int(C::HungUp) << int(QSerialPort::ResourceError) << 0
                                 << "Das Gerät hat die Verbindung getrennt" << "The device hung up.";
        QTest::newRow("device gone") << int(C::NotPresent) << int(QSerialPort::DeviceNotFoundError) << ENOENT
                                     << "Gerät nicht vorhanden" << "device not present";
        QTest::newRow("no device named") << int(C::NoDevice) << int(QSerialPort::DeviceNotFoundError) << 0
                                         << "Kein Gerät für diesen Anschlussnamen." << "No device for this port name.";
        QTest::newRow("locked by another program")
            << int(C::Locked) << int(QSerialPort::PermissionError) << 0
            << "Der Anschluss ist gesperrt: ein anderes Programm benutzt ihn, oder seine Sperrdatei kann nicht angelegt werden"
            << "The port is locked: another program uses it, or its lock file cannot be created";
        // ENODEV with cause System gives the same German as NotPresent in the row above, but the
        // English differs ("No such device" versus "device not present").
        QTest::newRow("device file removed") << int(C::System) << int(QSerialPort::ResourceError) << ENODEV
                                             << "Gerät nicht vorhanden" << "No such device";
        QTest::newRow("no rights") << int(C::System) << int(QSerialPort::PermissionError) << EACCES
                                   << "Keine Berechtigung" << "Permission denied";
        QTest::newRow("not a terminal") << int(C::System) << int(QSerialPort::UnsupportedOperationError) << ENOTTY
                                        << "Das Gerät ist kein serieller Anschluss (unpassender ioctl)"
                                        << "Inappropriate ioctl for device";
        // With cause System and errno 0 there are no system words, so the text falls back to one
        // chosen by Qt's error kind, here ResourceError.
        QTest::newRow("Qt's kind only") << int(C::System) << int(QSerialPort::ResourceError) << 0
                                        << "Der Anschluss ist nicht mehr verfügbar" << "The port is no longer available";
        // The network causes carry no serial error or errno, so these rows pass 0 for both.
        QTest::newRow("not an address") << int(C::BadAddress) << 0 << 0
                                        << "Keine gültige Netzwerkadresse (rfc2217://HOST:PORT oder tcp://HOST:PORT)."
                                        << "Not a valid network address (rfc2217://HOST:PORT or tcp://HOST:PORT).";
        QTest::newRow("host not found") << int(C::HostNotFound) << 0 << 0 << "Der Rechnername ist unbekannt."
                                        << "Host not found.";
        QTest::newRow("connection refused") << int(C::ConnectionRefused) << 0 << 0
                                            << "Der Server hat die Verbindung abgelehnt."
                                            << "Connection refused by the server.";
        QTest::newRow("connect time-out") << int(C::ConnectTimeout) << 0 << 0
                                          << "Keine Verbindung zum Server innerhalb der Wartezeit."
                                          << "No connection to the server within the connect time-out.";
        // The refused settings are named with their values, 9600 baud and 8N1.
        QTest::newRow("line settings refused")
            << int(C::SettingsRefused) << 0 << 0
            << "Der Server hat die Leitungseinstellungen (9600 Baud, 8N1) nicht übernommen."
            << "The server refused the line settings (9600 baud, 8N1).";
    }
    void portFailures()
    {
        QFETCH(int, cause);
        QFETCH(int, serialError);
        QFETCH(int, systemError);
        QFETCH(QString, german);
        QFETCH(QString, english);
        const PortFailure failure{PortFailure::Cause(cause), QSerialPort::SerialPortError(serialError), systemError};
        QCOMPARE(PortFailureReason(failure, Language::German), german);
        QCOMPARE(PortFailureReason(failure, Language::English), english);
        // For these serial causes the lost-connection text is a fixed German preamble about a
        // pulled adapter, a blank line and then the German reason; only the German form is checked
        // here.
        QCOMPARE(PortLostText(failure, Language::German),
                 QStringLiteral("Die Verbindung zum Velmora ist unterbrochen: der serielle Anschluss ist nicht mehr "
                                "vorhanden (Adapter abgezogen?).\n\n")
                     + german);
    }

    // A network port lost is the connection's loss, not a pulled adapter.
    void networkPortLost_data()
    {
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        using C = PortFailure::Cause;
        // Network causes get a different preamble, about the network connection to the server, in
        // both languages, and the cause's own sentence after the blank line.
        QTest::newRow("closed by the server")
            << int(C::ClosedByServer)
            << "Die Verbindung zum Velmora ist unterbrochen: die Netzwerkverbindung zum Server besteht nicht mehr."
               "\n\nDer Server hat die Verbindung beendet."
            << "The connection to the Velmora was lost: the network connection to the server ended.\n\n"
               "The server closed the connection.";
        QTest::newRow("network failed")
            << int(C::NetworkFailed)
            << "Die Verbindung zum Velmora ist unterbrochen: die Netzwerkverbindung zum Server besteht nicht mehr."
               "\n\nDas Netzwerk hat versagt: der Server ist nicht erreichbar."
            << "The connection to the Velmora was lost: the network connection to the server ended.\n\n"
               "The network failed: the server cannot be reached.";
    }
    void networkPortLost()
    {
        QFETCH(int, cause);
        QFETCH(QString, german);
        QFETCH(QString, english);
        // Built with the cause alone; the serial error and the errno keep their default values.
        const PortFailure loss{PortFailure::Cause(cause)};
        QCOMPARE(PortLostText(loss, Language::German), german);
        QCOMPARE(PortLostText(loss, Language::English), english);
    }

    // A run's verdict and how much of it was stored are two sentences.
    void twoStatementsAreTwoSentences_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("joined");
        // RecordsStored has two placeholders, filled with 0 and then 46, giving "0 of 46 records
        // stored, the others are unchanged.".
        const QString stored = Word(Words::RecordsStored, Language::English).arg(0).arg(46);
        // NoReply ends without a period, so the join adds ". " after "transfer stopped".
        QTest::newRow("verdict without a stop") << Word(Words::NoReply, Language::English) << stored
                                                << "No reply from the Velmora \u2013 transfer stopped. 0 of 46 records "
                                                   "stored, the others are unchanged.";
        // When the first statement already ends in "." or "?", only a space is put between the
        // two.
        QTest::newRow("verdict with a stop") << "Stopped." << stored << "Stopped. " + stored;
        QTest::newRow("question") << "Why?" << "Because." << "Why? Because.";
        // An empty side yields the other statement unchanged, with no stray separator or space.
        QTest::newRow("nothing first") << "" << stored << stored;
        QTest::newRow("nothing second") << "OK" << "" << "OK";
    }
    void twoStatementsAreTwoSentences()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, joined);
        QCOMPARE(TwoSentences(first, second), joined);
    }

    // What a run's end and its steps say in the window.
    void runTexts()
    {
        using O = RunResult::Outcome;
        // The outcome alone decides these texts; the error is left empty.
        QCOMPARE(RunResultText({O::Ok, {}}, Language::English), QStringLiteral("OK"));
        QCOMPARE(RunResultText({O::NoReply, {}}, Language::German),
                 QStringLiteral("Keine Antwort vom Velmora \u2013 Übertragung abgebrochen"));
        QCOMPARE(RunResultText({O::NotTaken, {}}, Language::English), QStringLiteral("Not all values taken"));
        QCOMPARE(RunResultText({O::ValuesRefused, {}}, Language::German),
                 QStringLiteral("Nichts wurde zum Velmora übertragen: diese Werte passen nicht in ihr Feld."));
        const FileError refused(FileError::Action::Write, QStringLiteral("/x/V.ini"), FileError::Reason::ReadOnlyFile);
        // For a failed run the text comes from the error, and it is expected in German even though
        // English is asked for.
        QCOMPARE(RunResultText({O::Failed, ReportedError(refused)}, Language::English),
                 QStringLiteral("In /x/V.ini kann nicht geschrieben werden"));
        // A reply that does not fit names the record's section.
        QCOMPARE(RunResultText({O::BadRecord, {}, {RecordKind::Points, 3}}, Language::German),
                 QStringLiteral("Die Antwort des Velmora für QVR3 passt nicht zu seiner Firmware \u2013 "
                                "Übertragung abgebrochen"));
        // The section is built from the record kind and its number: Points 3 gives QVR3, and
        // Product 12 gives PRODUKT12.
        QCOMPARE(RunResultText({O::BadRecord, {}, {RecordKind::Product, 12}}, Language::English),
                 QStringLiteral("The Velmora's reply for PRODUKT12 does not fit its firmware \u2013 transfer stopped"));

        // A step of Points 11 reads "B", while Product 3 reads "3" and Interface shows no number
        // at all.
        QCOMPARE(RunStepText({RecordKind::Points, 11}, Language::German), QStringLiteral("Zapfstelle: B"));
        QCOMPARE(RunStepText({RecordKind::Product, 3}, Language::English), QStringLiteral("Product data: 3"));
        QCOMPARE(RunStepText({RecordKind::Interface, 0}, Language::English), QStringLiteral("Interface"));
        // A printer step has no text: the result must be a null QString, not merely an empty one.
        QVERIFY(RunStepText({RecordKind::Printer, 0}, Language::German).isNull());
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestErrorTexts)
#include "tst_errortexts.moc"
