#include "cli/ProgressBar.h"

#include "texts/CliPhrases.h"

#include <algorithm>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

ProgressBar::ProgressBar(bool enabled) : m_enabled(enabled) {}

bool ProgressBar::stderrIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

void ProgressBar::note(const QString &text)
{
    draw(text);
}

void ProgressBar::start(const QString &label, int total)
{
    m_label = label;
    m_total = std::max(total, 1);
    m_clock.start();
    step(0, QString());
}

namespace {

// "0:05", "12:40", "1:02:03": minutes and seconds, hours only when needed.
QString duration(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg(hours > 0 ? QString::number(seconds / 60 % 60).rightJustified(2, u'0')
                                                      : QString::number(seconds / 60))
                                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + u':' + minutesSeconds : minutesSeconds;
}

} // namespace

QString ProgressBar::line(const QString &label, int value, int total, qint64 elapsedMs, const QString &step,
                          int columns)
{
    constexpr int widestBar = 24;
    constexpr int narrowestBar = 5;
    total = std::max(total, 1);
    value = std::clamp(value, 0, total);
    const QString count = QStringLiteral("%1/%2").arg(value).arg(total);
    const QString share = QStringLiteral(" %1%").arg(value * 100 / total, 3);
    // The records answered so far set the pace for the rest, the one on
    // its way included, rounded up to a second.
    QString left;
    const int answered = value - 1;
    if (answered > 0) {
        const qint64 leftMs = std::max<qint64>(elapsedMs, 0) * (total - answered) / answered;
        left = CliPhrase(CliPhrases::ProgressLeft).arg(duration((leftMs + 999) / 1000));
    }
    const QString named = step.isEmpty() ? QString() : QStringLiteral("  ") + step;
    // One character short of the width, so that the terminal never wraps.
    // What gives way, in turn: the bar down to a few characters, the record
    // being handled, the share, the bar, the label; the count and the time
    // left stay.
    const int room = std::max(columns - 1, 1);
    const auto withBar = [&](const QString &tail) -> QString {
        const int barRoom = room - int(label.size() + 4 + tail.size()); // " [" and "] "
        if (barRoom < narrowestBar)
            return QString();
        const int width = std::min(widestBar, barRoom);
        const int filled = value * width / total;
        return QStringLiteral("%1 [%2%3] %4").arg(label, QString(filled, u'#'), QString(width - filled, u'.'), tail);
    };
    for (const QString &tail : {count + share + left + named, count + share + left, count + left}) {
        if (const QString text = withBar(tail); !text.isEmpty())
            return text;
    }
    if (const QString text = label + u' ' + count + left; text.size() <= room)
        return text;
    return (count + left).left(room);
}

void ProgressBar::step(int value, const QString &step)
{
    if (!m_enabled)
        return;
    draw(line(m_label, value, m_total, m_clock.isValid() ? m_clock.elapsed() : 0, step, terminalColumns()));
}

int ProgressBar::terminalColumns()
{
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

void ProgressBar::draw(const QString &line)
{
    if (!m_enabled)
        return;
    // One character short of the width, so that the terminal never wraps.
    const QByteArray text = line.left(std::max(terminalColumns() - 1, 1)).toUtf8();
    std::fprintf(stderr, "\r%s\033[K", text.constData());
    std::fflush(stderr);
    m_shown = true;
}

void ProgressBar::clear()
{
    if (!m_shown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_shown = false;
}
