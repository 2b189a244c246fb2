#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl-C in the terminal that
// started the window) reach the event loop as a signal of this object, so
// that the window ends as a confirmed close does: the link closed, the port
// and its lock file released, held records stored. A second signal finds
// the system's own action again and ends the program at once.

#include <QObject>

class EndSignals : public QObject
{
    Q_OBJECT
public:
    // Catches the three signals from now on; one object for the program.
    static EndSignals &install();

signals:
    void received(int signal);

private:
    EndSignals();
};
