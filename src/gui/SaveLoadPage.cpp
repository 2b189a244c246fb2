#include "gui/SaveLoadPage.h"

#include "core/GatewaySession.h"
#include "core/IniFile.h"
#include "core/TransferRun.h"
#include "core/WorkingFile.h"
#include "core/WorkingFileModel.h"
#include "texts/ErrorTexts.h"
#include "texts/Texts.h"
#include "gui/Announcement.h"
#include "gui/ElidedLabel.h"
#include "gui/ErrorReport.h"
#include "gui/Fonts.h"
#include "gui/Language.h"
#include "gui/WriteComparisonDialog.h"

#include "ui_TabSheet3.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

QString chooseWithDialog(QWidget *parent, bool save)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    // The toolkit's own dialog, so that it behaves the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilter(QStringLiteral("ini (*.ini)"));
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setWindowTitle(Phrase(Phrases::SaveDialogTitle));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Any name is accepted: a missing file reads as defaults and is
        // created by the first write.
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString choosePath(const FileChooser &chooser, QWidget *parent, bool save)
{
    const QString chosen = chooser ? chooser(parent, save) : chooseWithDialog(parent, save);
    if (chosen.isEmpty())
        return QString();
    return QFileInfo(WithIniExtension(chosen)).absoluteFilePath();
}

// Copies `source` to `target` with the working file's own safe replace:
// neither a half file nor a changed one when it fails, the target's owner
// and mode kept, no foreign link followed. Returns the reason of a failure,
// empty on success.
QString copyFile(const QString &source, const QString &target, Language language)
{
    const QString sourceCanonical = QFileInfo(source).canonicalFilePath();
    if (!sourceCanonical.isEmpty() && sourceCanonical == QFileInfo(target).canonicalFilePath())
        return Word(Words::SaveOntoItself, language);
    try {
        const std::optional<QByteArray> bytes = ReadIniFile(source);
        if (!bytes)
            return Word(Words::MissingFile, language).arg(source);
        ReplaceFile(target, *bytes);
    } catch (const FileError &error) {
        return WindowErrorText(ReportedError(error));
    }
    return QString();
}

} // namespace

QString WithIniExtension(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name.contains(u'.'))
        return path;
    return path + QStringLiteral(".ini");
}

SaveLoadPage::SaveLoadPage(GatewaySession &session, WorkingFileModel &model, const ErrorReport &report,
                           const WindowLanguage &language, QWidget *parent)
    : LazyPage("TabSheet3", parent), m_session(session), m_model(model), m_report(report), m_language(language),
      m_ui(std::make_unique<Ui::TabSheet3>())
{
    TransferRun &run = m_session.run();
    connect(&run, &TransferRun::started, this, [this](int total) { runStarted(total); });
    connect(&run, &TransferRun::progressed, this, [this](int value, const RecordId &step) { runProgressed(value, step); });
    connect(&run, &TransferRun::finished, this, [this](const RunResult &result) { runFinished(result); });
    connect(&run, &TransferRun::valuesNotTaken, this,
            [this](const QList<ValueDifference> &differences) { m_notTaken = differences; });
    // A store refused after a read was cut short: the count it showed is less now.
    connect(&run, &TransferRun::storeFailed, this, [this] {
        if (isBuilt())
            showCutCount();
    });
    connect(&run, &TransferRun::valuesRefused, this, [this](const QList<ValueProblem> &problems) {
        m_report.show(ValueProblemsText(problems, m_language.current()));
    });
}

void SaveLoadPage::build()
{
    m_ui->setupUi(this);
    SetTextColour(m_ui->Label5, DarkShadow);
    // The result line: a screen reader speaks a run's outcome wherever the
    // focus is.
    MakeAnnouncing(m_ui->Label5);
    m_ui->LabelIniName2->setElideMode(Qt::ElideMiddle);
    connect(m_ui->Button7, &QPushButton::clicked, this, Guarded(m_report, [this] { openClicked(); }));
    connect(m_ui->Button8, &QPushButton::clicked, this, Guarded(m_report, [this] { saveClicked(); }));
    connect(m_ui->ButtonAlleDatenLesen, &QPushButton::clicked, this,
            Guarded(m_report, [this] { m_session.startRun(TransferRun::Kind::ReadAll); }));
    connect(m_ui->ButtonAlleDatenSchreiben, &QPushButton::clicked, this,
            Guarded(m_report, [this] { writeAllClicked(); }));
}

void SaveLoadPage::catchUp()
{
    ApplyLanguage(this, m_language.current());
    refreshCaptions();
}

void SaveLoadPage::refreshCaptions()
{
    if (!isBuilt())
        return;
    const Language language = m_language.current();
    m_ui->ProgressAnzeige->setAccessibleName(Word(Words::RunProgress, language));
    m_ui->ButtonAlleDatenLesen->setAccessibleName(Word(Words::ReadAllData, language));
    m_ui->ButtonAlleDatenSchreiben->setAccessibleName(Word(Words::WriteAllData, language));
}

SaveLoadPage::~SaveLoadPage() = default;

void SaveLoadPage::resetProgress()
{
    ensureBuilt();
    SetWrappedText(m_ui->Label5, QString());
    m_ui->ProgressAnzeige->setValue(0);
    m_ui->ProgressAnzeige->setMaximum(m_session.features().progressTotal);
}

void SaveLoadPage::shown()
{
    ensureBuilt();
    // A run owns the progress display until it ends.
    if (m_session.run().isActive())
        return;
    m_ui->ProgressAnzeige->setValue(0);
    m_ui->ProgressAnzeige->setMaximum(m_session.features().progressTotal);
    m_ui->LabelIniName2->setFullText(m_session.file().path());
    m_ui->Label5->hide();
    m_ui->ButtonAlleDatenLesen->setEnabled(true);
}

void SaveLoadPage::openClicked()
{
    resetProgress();
    const QString path = choosePath(m_chooser, this, false);
    if (path.isEmpty())
        return;
    // A FIFO would hang every read and a device would be read without end;
    // a name that does not exist yet is fine, the first write creates it.
    const QFileInfo chosen(path);
    if (chosen.exists() && !chosen.isFile()) {
        m_report.show(Word(Words::NotOpenable, m_language.current()).arg(path));
        return;
    }
    // The chosen file becomes the working file; the pages read it when shown.
    m_model.setPath(path);
    m_ui->LabelIniName2->setFullText(path);
}

void SaveLoadPage::saveClicked()
{
    resetProgress();
    const QString path = choosePath(m_chooser, this, true);
    if (path.isEmpty())
        return;
    const Language language = m_language.current();
    // The copy holds every record received so far.
    m_session.writer().flush();
    const QString reason = copyFile(m_session.file().path(), path, language);
    if (reason.isEmpty())
        return;
    m_report.show(Word(Words::SaveFailed, language).arg(path) + u'\n' + reason);
}

void SaveLoadPage::writeAllClicked()
{
    WorkingFile::Snapshot file;
    const std::optional<WriteCheck> check = checkForWrite(file);
    if (!check)
        return;
    if (check->vouchedFor()) {
        startWrite(file, *check, {});
        return;
    }
    m_writeAfterRead = true;
    m_session.startRun(TransferRun::Kind::ReadToMemory);
}

std::optional<WriteCheck> SaveLoadPage::checkForWrite(WorkingFile::Snapshot &file)
{
    const Language language = m_language.current();
    WriteCheck check;
    try {
        file = m_session.snapshotForWrite();
        check = CheckWrite(file, m_session.features(), m_session.versionText());
    } catch (const FileError &error) {
        // Said where the run's result shows, and in the error report.
        ensureBuilt();
        SetWrappedText(m_ui->Label5, WindowErrorText(ReportedError(error)));
        m_ui->Label5->setVisible(true);
        throw;
    }
    if (!check.holdsRecords) {
        m_report.show(Word(Words::HoldsNoSettings, language).arg(m_session.file().path()));
        return std::nullopt;
    }
    if (!check.problems.isEmpty()) {
        m_report.show(ValueProblemsText(check.problems, language));
        return std::nullopt;
    }
    return check;
}

void SaveLoadPage::compareThenWrite(const QList<Record> &gateway)
{
    const Language language = m_language.current();
    ensureBuilt();
    bool comparedAgain = false;
    for (;;) {
        // The file as it is now: the pages may have stored values while the
        // gateway was read.
        WorkingFile::Snapshot file;
        const std::optional<WriteCheck> check = checkForWrite(file);
        if (!check)
            return;
        const WriteComparison comparison = CompareWrite(file, m_session.features(), *check, gateway);
        if (comparison.changesNothing()) {
            startWrite(file, *check, gateway);
            return;
        }
        const QString summary = ComparisonSummaryText(comparison, language);
        SetWrappedText(m_ui->Label5, comparedAgain ? Word(Words::ComparedAgain, language) + u' ' + summary : summary);
        WriteComparisonDialog dialog(comparison, gateway, language, this);
        if (comparedAgain)
            dialog.setNote(Word(Words::ComparedAgain, language));
        const bool agreed = dialog.exec() == QDialog::Accepted;
        // The link may have gone while the question was open.
        if (!agreed || m_session.state() != GatewaySession::State::Online) {
            SetWrappedText(m_ui->Label5, Word(Words::WriteDeclined, language));
            return;
        }
        // What the list showed is what goes out: a file changed while it was
        // open is compared again.
        m_session.writer().flush();
        if (m_model.file().snapshot().content() == file.content()) {
            startWrite(file, *check, gateway);
            return;
        }
        comparedAgain = true;
    }
}

void SaveLoadPage::startWrite(const WorkingFile::Snapshot &file, const WriteCheck &check, const QList<Record> &gateway)
{
    m_skipped = check.skipped;
    m_session.startRun(TransferRun::Kind::WriteAll, gateway, file);
}

void SaveLoadPage::showCutCount()
{
    if (m_cutVerdict.isNull())
        return;
    const TransferRun &run = m_session.run();
    SetWrappedText(m_ui->Label5, TwoSentences(m_cutVerdict, Word(Words::RecordsStored, m_language.current())
                                                                .arg(run.recordsStored())
                                                                .arg(run.total())));
}

void SaveLoadPage::runStarted(int total)
{
    m_runStarted = true;
    m_notTaken.clear();
    m_cutVerdict.clear();
    ensureBuilt();
    // A disabled button loses the focus to the next control, which would be
    // "Datei öffnen": a second Space would open the file dialog. The focus
    // waits on the progress bar instead, which a screen reader reads out.
    // The window's focus counts also while it is not active: a run started
    // as a dialog closes begins before the window has its focus back.
    QWidget *focused = window()->focusWidget();
    if (focused == m_ui->ButtonAlleDatenLesen || focused == m_ui->ButtonAlleDatenSchreiben) {
        m_focusReturn = focused;
        m_ui->ProgressAnzeige->setFocusPolicy(Qt::TabFocus);
        m_ui->ProgressAnzeige->setFocus(Qt::OtherFocusReason);
    }
    m_ui->ButtonAlleDatenLesen->setEnabled(false);
    m_ui->ButtonAlleDatenSchreiben->setEnabled(false);
    SetWrappedText(m_ui->Label5, QString());
    m_ui->Label5->setVisible(true);
    m_ui->ProgressAnzeige->setMaximum(total);
    m_ui->ProgressAnzeige->setValue(0);
}

void SaveLoadPage::runProgressed(int value, const RecordId &step)
{
    ensureBuilt();
    const QString text = RunStepText(step, m_language.current());
    if (!text.isNull())
        SetWrappedText(m_ui->Label5, text);
    m_ui->ProgressAnzeige->setValue(value);
}

void SaveLoadPage::runFinished(const RunResult &result)
{
    ensureBuilt();
    const TransferRun &run = m_session.run();
    const Language language = m_language.current();
    QString text = RunResultText(result, language);
    const bool started = std::exchange(m_runStarted, false);
    // A read-all cut short leaves new values beside old ones: say how many.
    // A store refused as the run ends takes its record back only after the
    // run's end is reported: the count is said again once the stores of the
    // moment are settled, and only then spoken.
    const bool cut = !result.ok() && run.kind() == TransferRun::Kind::ReadAll;
    m_cutVerdict = cut ? text : QString();
    if (cut) {
        showCutCount();
        QMetaObject::invokeMethod(this, [this] {
            if (m_cutVerdict.isNull())
                return;
            showCutCount();
            Announce(m_ui->Label5);
        }, Qt::QueuedConnection);
    } else {
        if (run.kind() == TransferRun::Kind::WriteAll) {
            const QStringList skipped = std::exchange(m_skipped, {});
            const bool sentAll = result.ok() || result.outcome == RunResult::Outcome::NotTaken;
            // Requests went out, but not all of them: the gateway holds some
            // of the file's values beside its own.
            if (!sentAll && started)
                text = TwoSentences(text, Word(Words::MayHoldPart, language).arg(m_session.file().path()));
            // What the firmware has no place for is named, as a note.
            else if (sentAll && !skipped.isEmpty())
                text += u'\n' + SkippedRecordsText(skipped, language);
        }
        SetWrappedText(m_ui->Label5, text);
        Announce(m_ui->Label5);
    }
    m_ui->ButtonAlleDatenLesen->setEnabled(true);
    m_ui->ButtonAlleDatenSchreiben->setEnabled(true);
    if (m_ui->ProgressAnzeige->focusPolicy() != Qt::NoFocus) {
        // Also under a message box shown while the run went on: the focus
        // is back on the button when the box closes.
        if (window()->focusWidget() == m_ui->ProgressAnzeige && m_focusReturn)
            m_focusReturn->setFocus(Qt::OtherFocusReason);
        m_ui->ProgressAnzeige->setFocusPolicy(Qt::NoFocus);
    }
    m_focusReturn.clear();
    // A write-all waiting for the gateway's records goes on once this run's
    // signals are done with, so that its question does not wait inside them.
    // A read that did not end well writes nothing.
    if (run.kind() == TransferRun::Kind::ReadToMemory && std::exchange(m_writeAfterRead, false) && result.ok()) {
        QMetaObject::invokeMethod(
            this, Guarded(m_report, [this, gateway = run.recordsRead()] { compareThenWrite(gateway); }),
            Qt::QueuedConnection);
    }
    if (m_notTaken.isEmpty())
        return;
    const QList<ValueDifference> notTaken = std::exchange(m_notTaken, {});
    m_report.show(NotTakenText(notTaken, m_language.current()));
}
