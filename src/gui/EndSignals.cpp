/*
 * Carries SIGINT, SIGTERM and SIGHUP into the event loop: the handler writes each signal's number
 * as one byte into a non-blocking pipe, and a notifier on the pipe's read end emits received once
 * per byte read. install creates the single object on its first call.
 */
#include "gui/EndSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler only writes the signal's number into a pipe; the event loop
// reads it from there.
int g_signalPipe[2] = {-1, -1};

extern "C" void onEndSignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &number, 1);
}

} // namespace

EndSignals::EndSignals()
{
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        while (::read(g_signalPipe[0], &number, 1) == 1)
            emit received(number);
    });
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND puts back the default action after the first delivery; SA_RESTART resumes
    // system calls the signal interrupts.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

EndSignals &EndSignals::install()
{
    static EndSignals *const instance = new EndSignals;
    return *instance;
}
