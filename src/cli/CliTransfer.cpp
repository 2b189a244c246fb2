/*
 * Drives one GatewaySession for the command line. connectTo opens the port through openPort, sends
 * a first poll and waits in a local event loop until the session reports a firmware. run points
 * the working file at the run's path, starts one transfer and waits in another loop until it
 * finishes, the port is lost, an interrupt arrives or a guard timer fires. Each wait wires signals
 * to lambdas that set locals captured by reference, and the loop is the context object, so those
 * connections end with the loop when the method returns. Failures become CliError texts led by the
 * port label through failure().
 */
#include "cli/CliTransfer.h"

#include "texts/ErrorTexts.h"
#include "texts/CliPhrases.h"
#include "texts/Texts.h"
#include "cli/CliError.h"
#include "cli/Interrupts.h"
#include "cli/JsonReport.h"
#include "cli/ProgressBar.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {

// simplified() turns every run of whitespace, line breaks included, into one space and trims both
// ends, so "a\n  b " becomes "a b".
QString oneLine(const QString &text)
{
    return text.simplified();
}

} // namespace

QString EnglishErrorLine(const ReportedError &error)
{
    return oneLine(ErrorLine(error, Language::English));
}

QString EnglishFileErrorLine(const FileError &error)
{
    return FileErrorDetailLine(error, Language::English);
}

// m_session is built on m_file, so the header must keep m_file declared before m_session for the
// file to exist when the session takes it.
CliTransfer::CliTransfer(const QString &label, const QString &straysPath, ProgressBar &progress)
    : m_label(label), m_straysPath(straysPath), m_progress(progress), m_file(straysPath), m_session(m_file)
{
}

QString CliTransfer::failure(const QString &reason) const
{
    return m_label + QStringLiteral(": ") + reason;
}

void CliTransfer::connectTo(const QString &device, int timeoutMs)
{
    JsonReport::enter(JsonReport::Stage::Connect);
    JsonReport::gateway(m_label, QString());
    m_progress.note(CliPhrase(CliPhrases::Connecting).arg(m_label));
    openPort(device);
    m_session.setPortLabel(m_label);

    QEventLoop loop;
    QString error;
    // online is set only by firmwareChanged and decides success; answered only records that the
    // session ever reached Online, which picks which time-out text is shown.
    bool online = false;
    bool answered = false;
    // Only the first failure text is kept, so a later time-out or interrupt cannot replace an
    // earlier port loss.
    const auto fail = [&](const QString &text) {
        if (error.isEmpty())
            error = text;
        loop.quit();
    };
    QObject::connect(&m_session, &GatewaySession::firmwareChanged, &loop, [&] {
        online = true;
        loop.quit();
    });
    QObject::connect(&m_session, &GatewaySession::stateChanged, &loop, [&](GatewaySession::State state) {
        answered = answered || state == GatewaySession::State::Online;
    });
    QObject::connect(&m_session, &GatewaySession::portLost, &loop,
                     [&](const PortFailure &loss) { fail(failure(oneLine(PortLostText(loss, Language::English)))); });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        // The 'g' format drops trailing zeros: 2500 ms shows as "2.5", 10000 ms as "10".
        const QString seconds = QString::number(timeoutMs / 1000.0, 'g', 6);
        fail(failure(answered ? CliPhrase(CliPhrases::NoVersionWithin).arg(seconds)
                              : CliPhrase(CliPhrases::NoAnswerWithin).arg(seconds)));
    });
    if (Interrupts *interrupts = Interrupts::instance()) {
        QObject::connect(interrupts, &Interrupts::interrupted, &loop,
                         [&] { fail(failure(CliPhrase(CliPhrases::Interrupted))); });
        // An interrupt raised before the wait fills error, so the loop below is skipped, while the
        // first poll still goes out.
        if (interrupts->raised())
            error = failure(CliPhrase(CliPhrases::Interrupted));
    }
    deadline.start(timeoutMs);
    // The first poll goes out now; the session's timer repeats it each second.
    m_session.pollOnce();
    if (error.isEmpty())
        loop.exec();
    // A loop that ended without a firmware and without a reason still fails, with the plain
    // no-answer text; the port is closed before throwing.
    if (!online) {
        m_session.disconnect();
        throw CliError(error.isEmpty() ? failure(CliPhrase(CliPhrases::NoAnswer)) : error);
    }
    // The version is added to the report only once the gateway has answered with it.
    JsonReport::gateway(m_label, versionText());
}

void CliTransfer::openPort(const QString &device)
{
    // A server far away may take the whole connect time-out (its name's
    // lookup included); a signal ends the wait at once.
    QEventLoop loop;
    std::optional<PortFailure> refusal;
    bool interrupted = false;
    QObject::connect(&m_session, &GatewaySession::openFailed, &loop, [&](const PortFailure &failure) {
        refusal = failure;
        loop.quit();
    });
    QObject::connect(&m_session, &GatewaySession::stateChanged, &loop, [&](GatewaySession::State state) {
        // Any state other than Opening ends the wait, whether the port opened or failed.
        if (state != GatewaySession::State::Opening)
            loop.quit();
    });
    Interrupts *interrupts = Interrupts::instance();
    if (interrupts) {
        QObject::connect(interrupts, &Interrupts::interrupted, &loop, [&] {
            interrupted = true;
            loop.quit();
        });
        // Interrupts may be missing; then only the port's own signals end the wait.
        interrupted = interrupts->raised();
    }
    if (!interrupted) {
        m_session.startConnect(device);
        // startConnect may finish or fail before returning; then the session is no longer opening
        // and the loop is not entered.
        if (m_session.isOpening())
            loop.exec();
    }
    // raised() is asked again because a signal may have come during startConnect, when no loop was
    // running to catch interrupted.
    if (interrupted || (interrupts && interrupts->raised())) {
        m_session.disconnect();
        throw CliError(failure(CliPhrase(CliPhrases::Interrupted)));
    }
    if (refusal) {
        // A file, a folder or another kind of device: say so, not just the errno.
        struct stat st;
        const bool exists = ::stat(QFile::encodeName(device).constData(), &st) == 0;
        // The device counts as no terminal when its path exists but is not a character device, or
        // when the open failed with ENOTTY.
        const bool notATerminal = (exists && !S_ISCHR(st.st_mode)) || refusal->systemError == ENOTTY;
        throw CliError(failure(PortOpenFailureLine(*refusal, notATerminal, Language::English)));
    }
}

QList<Record> CliTransfer::readToMemory(const QString &title, const QString &context)
{
    // The strays path serves as the working file, so no file of the user's is written; the records
    // come from the session's run afterwards.
    run(TransferRun::Kind::ReadToMemory, m_straysPath, title, context);
    return m_session.run().recordsRead();
}

void CliTransfer::run(TransferRun::Kind kind, const QString &workPath, const QString &title,
                      const QString &context, const QList<Record> &kept)
{
    // A run needs an open port; connectTo must have succeeded first.
    if (!m_session.isOpen())
        throw CliError(failure(CliPhrase(CliPhrases::PortClosed)));
    TransferRun &run = m_session.run();
    m_file.setPath(workPath);
    // Both are reset so records() and notTaken() describe only this run.
    m_records = 0;
    m_notTaken.clear();

    QEventLoop loop;
    // How the run ended; none while it goes on.
    std::optional<RunResult> result;
    ReportedError firstError;
    QString lost;
    QString step;
    QObject::connect(&run, &TransferRun::started, &loop, [&](int total) {
        m_records = total;
        m_progress.start(title, total);
    });
    QObject::connect(&run, &TransferRun::progressed, &loop, [&](int value, const RecordId &id) {
        const QString stepText = RunStepText(id, Language::English);
        // A step without text of its own is shown as the printer group.
        step = stepText.isNull() ? Word(Words::PrinterGroup, Language::English) : stepText;
        m_progress.step(value, step);
    });
    QObject::connect(&run, &TransferRun::finished, &loop, [&](const RunResult &finishResult) {
        result = finishResult;
        // A lost port reports its reason right after the run has ended.
        loop.quit();
    });
    QObject::connect(&run, &TransferRun::valuesNotTaken, &loop,
                     [&](const QList<ValueDifference> &differences) { m_notTaken = differences; });
    QString refused;
    QObject::connect(&run, &TransferRun::valuesRefused, &loop, [&](const QList<ValueProblem> &problems) {
        refused = ValueProblemsText(problems, Language::English);
    });
    QObject::connect(&m_session, &GatewaySession::errorOccurred, &loop, [&](const ReportedError &error) {
        // A reply outside the run that could not be kept is none of its business.
        if (error.kind() == ReportedError::Kind::File && error.fileError().fileName() == m_straysPath
            && workPath != m_straysPath)
            return;
        // Only the first reported error is kept; later ones do not replace it.
        if (firstError.isNull())
            firstError = error;
    });
    QObject::connect(&m_session, &GatewaySession::portLost, &loop, [&](const PortFailure &loss) {
        lost = PortLostText(loss, Language::English);
        loop.quit();
    });
    bool interrupted = false;
    if (Interrupts *interrupts = Interrupts::instance()) {
        QObject::connect(interrupts, &Interrupts::interrupted, &loop, [&] {
            interrupted = true;
            // The interrupt does not quit the loop itself; it asks the run to stop with Stopped.
            run.abort(RunResult::Outcome::Stopped);
        });
        interrupted = interrupts->raised();
    }
    // The run ends itself when a reply is missing; this only guards the
    // wait should it ever fail to.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
        run.abort(RunResult::Outcome::NoReply);
        loop.quit();
    });

    if (!interrupted) {
        // The guard allows every reply plus two, each its time-out and one more second: 40
        // progress steps and a 3000 ms reply time-out give 42 × 4000 = 168000 ms.
        guard.start((m_session.features().progressTotal + 2) * (run.replyTimeout() + 1000));
        m_session.startRun(kind, kept);
        // startRun may end the run at once, setting result; then there is nothing to wait for.
        if (!result)
            loop.exec();
    }
    // Replies after the run go to the strays file, also those that come
    // while every record queued for the copy is written, before the copy is
    // used or removed.
    m_file.setPath(m_straysPath);
    // The writer is drained only after the path points back at the strays file, so queued records
    // land where the switch says.
    m_session.writer().drain();
    m_progress.clear();
    // Success is an OK result, or a run that reported values not taken without losing the port:
    // the write-all whose echoes differ returns normally.
    if (!interrupted && ((result && result->ok()) || (!m_notTaken.isEmpty() && lost.isEmpty()))) {
        JsonReport::recordsHandled(m_records);
        return;
    }
    // Refused values outrank every other reason.
    if (!refused.isEmpty())
        throw CliError(failure(refused));

    // Reasons are chosen in order: interrupt, lost port, first reported error, no result at all, a
    // failed result's error, then the result's own text.
    QString reason;
    if (interrupted)
        reason = CliPhrase(CliPhrases::Interrupted);
    else if (!lost.isEmpty())
        reason = lost;
    else if (!firstError.isNull())
        reason = EnglishErrorLine(firstError);
    else if (!result)
        reason = Word(Words::NoReply, Language::English);
    else if (result->outcome == RunResult::Outcome::Failed)
        reason = EnglishErrorLine(result->error);
    else
        reason = RunResultText(*result, Language::English);
    // The step that was running when the run ended is added, so the user sees where it stopped.
    if (!step.isEmpty())
        reason += CliPhrase(CliPhrases::AtStep).arg(step.trimmed());
    const QString text = failure(context + oneLine(reason));
    // The error looked at is the first reported one, or the result's error when nothing was
    // reported and a result exists.
    const ReportedError &stored = firstError.isNull() && result ? result->error : firstError;
    // Only a file error on the run's own working file, outside an interrupt, becomes
    // WorkingFileError.
    if (!interrupted && stored.kind() == ReportedError::Kind::File && stored.fileError().fileName() == workPath)
        throw WorkingFileError(text, stored.fileError());
    throw CliError(text);
}
