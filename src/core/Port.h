#pragma once
// The line to the gateway as the session sees it, whatever carries it (a
// serial device, a network connection), behind a small interface so that
// tests can put a recording port in its place.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

// Why a port cannot be opened, or stopped working, as values for a front end
// to word: what happened, Qt's kind of port error and the system's error
// number where there are ones.
struct PortFailure
{
    enum class Cause {
        System,     // the system refused or failed: see serialError and systemError
        Locked,     // another program holds the port's lock
        HungUp,     // the device hung up, or its device file went (an unplugged adapter)
        NotPresent, // the device file is gone: a name left by an unplugged adapter
        NoDevice,   // no device was named
        // A port reached over the network:
        BadAddress,        // not a valid rfc2217:// or tcp:// address
        HostNotFound,      // the server's name is not known
        ConnectionRefused, // nothing listens at the address
        LookupTimeout,     // the server's name was not looked up within the connect time-out
        ConnectTimeout,    // no connection within the connect time-out
        ClosedByServer,    // the server ended the connection
        SettingsRefused,   // the server refused the com-port option or set its line otherwise
        NoTelnetAnswer,    // an rfc2217:// server that never spoke telnet (a raw TCP port?)
        NoSettingsAnswer,  // the server spoke telnet but did not confirm every line setting in time
        NetworkFailed,     // the network failed otherwise (no route, a broken link)
    };
    Cause cause = Cause::System;
    QSerialPort::SerialPortError serialError = QSerialPort::NoError;
    int systemError = 0; // an errno value; 0 when the system gave none
    int timeoutMs = 0;   // the time waited, for a cause that is a time-out

    // The system refused the port for lack of rights, or because another
    // program holds it: what rights or another program would change.
    bool isPermissionError() const { return serialError == QSerialPort::PermissionError; }
    bool operator==(const PortFailure &other) const
    {
        return cause == other.cause && serialError == other.serialError && systemError == other.systemError
               && timeoutMs == other.timeoutMs;
    }
    bool operator!=(const PortFailure &other) const { return !(*this == other); }
};

// A port of any kind.
class Port : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens `devicePath` at 9600 baud, 8N1, no flow control, DTR and RTS
    // raised. On failure returns false and gives the reason.
    virtual bool open(const QString &devicePath, PortFailure *reason) = 0;
    // Starts opening `name`: openSucceeded or openFailed follows, at once for
    // a port that opens at once, from the event loop for one that takes its
    // time (a server far away). cancelOpen() ends an opening under way;
    // neither signal comes then.
    virtual void startOpen(const QString &name);
    virtual void cancelOpen() {}
    virtual bool isOpening() const { return false; }
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Discards received bytes not yet taken / bytes not yet sent.
    virtual void clearInput() = 0;
    virtual void clearOutput() = 0;
    virtual void write(const QByteArray &bytes) = 0;

signals:
    void openSucceeded();
    void openFailed(const PortFailure &failure);
    void received(const QByteArray &bytes);
    // The device went away while open (an unplugged adapter, a hang-up, its
    // device file removed); sent once per opening.
    void lost(const PortFailure &loss);
};
