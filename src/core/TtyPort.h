#pragma once
// A serial device (a tty: an on-board port, a USB adapter, a pseudo-terminal)
// as a port, on Qt SerialPort.

#include "core/Port.h"

#include <QSerialPort>

class QFileSystemWatcher;

class TtyPort : public Port
{
    Q_OBJECT
public:
    explicit TtyPort(QObject *parent = nullptr);
    ~TtyPort() override;

    bool open(const QString &devicePath, PortFailure *reason) override;
    void close() override;
    bool isOpen() const override;
    void clearInput() override;
    void clearOutput() override;
    void write(const QByteArray &bytes) override;

private:
    void reportLost(const PortFailure &loss);
    void watchDeviceFile(const QString &devicePath);

    QSerialPort *m_port;
    QFileSystemWatcher *m_watch = nullptr;
    QString m_devicePath;
    bool m_lostReported = false;
};
