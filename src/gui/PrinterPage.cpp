#include "gui/PrinterPage.h"

#include "core/GatewaySession.h"
#include "core/IniFile.h"
#include "core/WorkingFile.h"
#include "core/WorkingFileModel.h"
#include "texts/Texts.h"
#include "gui/ErrorReport.h"
#include "gui/Fonts.h"
#include "gui/Language.h"
#include "gui/RecordPanel.h"
#include "gui/ShownValues.h"
#include "gui/StatusLight.h"
#include "gui/TextFieldGuard.h"

#include "ui_TabSheet4.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

PrinterPage::PrinterPage(GatewaySession &session, WorkingFileModel &model, const ErrorReport &report,
                         const WindowLanguage &language, QWidget *parent)
    : LazyPage("TabSheet4", parent), m_session(session), m_model(model), m_report(report), m_language(language),
      m_ui(std::make_unique<Ui::TabSheet4>())
{
    connect(&m_session, &GatewaySession::recordStored, this,
            Guarded(m_report, [this](const Record &record, bool duringRun) { recordStored(record, duringRun); }));
    connect(&m_model, &WorkingFileModel::changed, this, Guarded(m_report, [this] {
        // A file that cannot be read leaves the page empty; it is said when
        // the user next acts on it, not on every change of the disk.
        try {
            followFile();
        } catch (const FileError &) {
        }
    }));
}

void PrinterPage::build()
{
    m_ui->setupUi(this);
    connect(m_ui->cbDruckerModell, &QComboBox::activated, this, Guarded(m_report, [this] { storeModel(); }));
    new TextFieldGuard(m_ui->eKopfzeiledrucker,
                       ConfigLayout::fieldWidth(RecordKind::Printer, ConfigLayout::printerHeaderKey()),
                       [this] { RunGuarded(m_report, [this] { storeTypedHeader(); }); });
    m_panel = std::make_unique<RecordPanel>(m_session, m_report, m_language, m_ui->StatusLightDrucker);
    connect(m_ui->ButtonDruckerAuslesen, &QPushButton::clicked, this,
            Guarded(m_report, [this] { m_panel->read({RecordKind::Printer, 0}); }));
    connect(m_ui->ButtonDruckerSchreiben, &QPushButton::clicked, this, Guarded(m_report, [this] {
        // Another program's edit reaches the page before its write.
        m_model.recheck();
        m_panel->write([this](const WorkingFile::Snapshot &stored) { return shownRecord(stored); });
    }));
}

void PrinterPage::catchUp()
{
    ApplyLanguage(this, m_language.current());
    refreshCaptions();
}

PrinterPage::~PrinterPage() = default;

void PrinterPage::refreshCaptions()
{
    if (!isBuilt())
        return;
    const Language language = m_language.current();
    m_ui->GroupBoxPrinter->setTitle(Word(Words::PrinterGroup, language));
    m_ui->LabelDruckerKopfzeile->setText(Word(Words::HeadlineLabel, language));
    m_ui->LabelDruckerFusszeile->setText(Word(Words::HeadlineLength, language));
    m_ui->StatusLightDrucker->setLanguage(language);
    // Captioned as the other pages' buttons; named apart for a screen reader.
    m_ui->ButtonDruckerAuslesen->setAccessibleName(Word(Words::ReadPrinter, language));
    m_ui->ButtonDruckerSchreiben->setAccessibleName(Word(Words::WritePrinter, language));
    RetranslateMissing(this, language);
}

void PrinterPage::shown()
{
    ensureBuilt();
    m_panel->setConfirmed(false);
    load();
}

void PrinterPage::load()
{
    const RecordId id{RecordKind::Printer, 0};
    const QString section = ConfigLayout::section(id);
    const QString modelKey = ConfigLayout::printerModelKey();
    const QString headKey = ConfigLayout::printerHeaderKey();
    QString model, head;
    try {
        const WorkingFile::Snapshot stored = m_model.snapshot();
        model = WorkingFileModel::value(stored, section, modelKey);
        head = WorkingFileModel::value(stored, section, headKey);
    } catch (const FileError &) {
        // Nothing shown that the file did not give, nothing to store.
        m_ui->cbDruckerModell->setCurrentIndex(-1);
        if (!m_ui->eKopfzeiledrucker->isModified())
            TextFieldGuard::show(m_ui->eKopfzeiledrucker, QString());
        throw;
    }
    const Language language = m_language.current();
    model = m_unstored.value(modelKey, model);
    bool ok = false;
    const int index = model.toInt(&ok);
    // A model the list does not offer leaves it without a selection; the
    // file keeps its value.
    QComboBox *list = m_ui->cbDruckerModell;
    list->setCurrentIndex(ok && index >= 0 && index < list->count() ? index : -1);
    MarkMissing(list, section, modelKey, model.isNull(), language);
    // A header typed and not yet stored stays; the user was asked about a change.
    if (!m_ui->eKopfzeiledrucker->isModified()) {
        const QString unstored = m_unstored.value(headKey);
        TextFieldGuard::show(m_ui->eKopfzeiledrucker, unstored.isNull() ? head : unstored);
        m_ui->eKopfzeiledrucker->setModified(!unstored.isNull());
        MarkMissing(m_ui->eKopfzeiledrucker, section, headKey, head.isNull() && unstored.isNull(), language);
    }
    m_shownHeader = head;
}

void PrinterPage::followFile()
{
    if (!isBuilt() || m_following)
        return;
    m_following = true;
    const auto done = qScopeGuard([this] { m_following = false; });
    QLineEdit *edit = m_ui->eKopfzeiledrucker;
    if (edit->isModified()) {
        const QString section = ConfigLayout::section({RecordKind::Printer, 0});
        const QString key = ConfigLayout::printerHeaderKey();
        const QString now = WorkingFileModel::value(m_model.snapshot(), section, key);
        if (now != m_shownHeader) {
            if (AskReplaceTyping(this, section, key, edit->text(), now, m_language.current()))
                edit->setModified(false);
            else
                m_shownHeader = now;
        }
    }
    load();
}

void PrinterPage::storeChoice(const QString &key, const QString &value)
{
    const QString section = ConfigLayout::section({RecordKind::Printer, 0});
    // Until the file takes it, the choice is what the page shows and sends.
    m_unstored.insert(key, value);
    m_model.store(section, key, value);
    m_unstored.remove(key);
}

void PrinterPage::storeModel()
{
    const int index = m_ui->cbDruckerModell->currentIndex();
    if (index < 0)
        return;
    MarkMissing(m_ui->cbDruckerModell, QString(), QString(), false, m_language.current());
    storeChoice(ConfigLayout::printerModelKey(), QString::number(index));
}

void PrinterPage::storeTypedHeader()
{
    QLineEdit *edit = m_ui->eKopfzeiledrucker;
    if (!edit->isModified())
        return;
    // Another program's edit of the header is asked about before it is overwritten.
    if (!m_following) {
        m_model.recheck();
        if (!edit->isModified())
            return;
    }
    storeChoice(ConfigLayout::printerHeaderKey(), edit->text());
    edit->setModified(false);
    m_shownHeader = edit->text();
    MarkMissing(edit, QString(), QString(), false, m_language.current());
}

Record PrinterPage::shownRecord(const WorkingFile::Snapshot &stored)
{
    // Every choice is in the file once made: what goes out is the file's
    // record as it is now. A key the file lacks stays missing, and the
    // write is refused naming it.
    Record record = Record::fromFile(stored, {RecordKind::Printer, 0}, m_session.features());
    for (auto &[key, value] : record.values)
        value = m_unstored.value(key, value);
    if (m_ui->eKopfzeiledrucker->isModified())
        record.setValue(ConfigLayout::printerHeaderKey(), m_ui->eKopfzeiledrucker->text());
    return record;
}

void PrinterPage::recordStored(const Record &record, bool)
{
    // The printer reply is shown also during a run, as its last record.
    // A page not yet built reads the file when it is first shown.
    if (record.kind != RecordKind::Printer || !isBuilt())
        return;
    m_panel->setConfirmed(true);
    // The record is in the file: the page shows the file, and a header
    // being typed is asked about.
    followFile();
}
