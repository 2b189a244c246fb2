#include "gui/InterfacePage.h"

#include "core/GatewaySession.h"
#include "core/IniFile.h"
#include "core/WorkingFile.h"
#include "core/WorkingFileModel.h"
#include "texts/Texts.h"
#include "gui/ErrorReport.h"
#include "gui/Fonts.h"
#include "gui/Language.h"
#include "gui/RadioGroup.h"
#include "gui/RecordPanel.h"
#include "gui/ShownValues.h"
#include "gui/StatusLight.h"

#include "ui_TabSheetInterface.h"

#include <QLabel>
#include <QPushButton>

InterfacePage::InterfacePage(GatewaySession &session, WorkingFileModel &model, const ErrorReport &report,
                             const WindowLanguage &language, QWidget *parent)
    : LazyPage("TabSheetInterface", parent), m_session(session), m_model(model), m_report(report),
      m_language(language), m_ui(std::make_unique<Ui::TabSheetInterface>())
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

void InterfacePage::build()
{
    m_ui->setupUi(this);
    m_ui->RadioGroupBaudrateRS232->setItems(BaudRateItems());
    m_ui->RadioGroupBaudrateRS485->setItems(BaudRateItems());
    m_ui->RadioGroupParameterRS232->setItems(LineFormatItems());
    m_ui->RadioGroupParameterRS485->setItems(LineFormatItems());

    const std::array<RadioGroup *, 4> groups = this->groups();
    const QStringList keys = ConfigLayout::keys(RecordKind::Interface);
    for (int i = 0; i < 4; ++i) {
        RadioGroup *group = groups[i];
        const QString key = keys.at(i);
        connect(group, &RadioGroup::itemIndexChanged, this,
                Guarded(m_report, [this, group, key] { storeChoice(group, key); }));
    }
    m_panel = std::make_unique<RecordPanel>(m_session, m_report, m_language, m_ui->ApdStatusLightInterface);
    connect(m_ui->ButtonReadInterface, &QPushButton::clicked, this,
            Guarded(m_report, [this] { m_panel->read({RecordKind::Interface, 0}); }));
    connect(m_ui->ButtonWriteInterface, &QPushButton::clicked, this, Guarded(m_report, [this] {
        // Another program's edit reaches the page before its write.
        m_model.recheck();
        m_panel->write([this](const WorkingFile::Snapshot &stored) { return shownRecord(stored); });
    }));
}

void InterfacePage::catchUp()
{
    ApplyLanguage(this, m_language.current());
    refreshCaptions();
}

InterfacePage::~InterfacePage() = default;

std::array<RadioGroup *, 4> InterfacePage::groups() const
{
    return {m_ui->RadioGroupBaudrateRS232, m_ui->RadioGroupParameterRS232, m_ui->RadioGroupBaudrateRS485,
            m_ui->RadioGroupParameterRS485};
}

void InterfacePage::refreshCaptions()
{
    if (!isBuilt())
        return;
    m_ui->LabelBaudrate232->setText(Word(Words::BaudRateEdv, m_language.current()));
    m_ui->LabelBaudrate485->setText(Word(Words::BaudRateQvr, m_language.current()));
    m_ui->ApdStatusLightInterface->setLanguage(m_language.current());
    m_ui->ButtonReadInterface->setAccessibleName(Word(Words::ReadInterface, m_language.current()));
    RetranslateMissing(this, m_language.current());
}

void InterfacePage::shown()
{
    ensureBuilt();
    load();
}

void InterfacePage::followFile()
{
    if (isBuilt())
        load();
}

void InterfacePage::load()
{
    const std::array<RadioGroup *, 4> groups = this->groups();
    // Showing never changes the file: a value that fits no item shows no
    // selection, a key the file lacks shows as missing, and both stay as
    // they are.
    QStringList values;
    const QString section = ConfigLayout::section({RecordKind::Interface, 0});
    const QStringList keys = ConfigLayout::keys(RecordKind::Interface);
    try {
        const WorkingFile::Snapshot stored = m_model.snapshot();
        for (int i = 0; i < 4; ++i)
            values << m_unstored.value(keys.at(i), WorkingFileModel::value(stored, section, keys.at(i)));
    } catch (const FileError &) {
        m_loading = true;
        for (RadioGroup *group : groups)
            group->setItemIndex(-1);
        m_loading = false;
        throw;
    }
    m_loading = true;
    for (int i = 0; i < 4; ++i) {
        const int value = values.at(i).isNull() ? -1 : ConfigLayout::interfaceIndex(values.at(i));
        groups[i]->setItemIndex(value >= 0 && value < groups[i]->items().size() ? value : -1);
        MarkMissing(groups[i], section, keys.at(i), values.at(i).isNull(), m_language.current());
    }
    m_loading = false;
}

void InterfacePage::storeChoice(RadioGroup *group, const QString &key)
{
    // What a load shows came from the file.
    const int index = group->itemIndex();
    if (index < 0 || m_loading)
        return;
    const QString section = ConfigLayout::section({RecordKind::Interface, 0});
    MarkMissing(group, section, key, false, m_language.current());
    // Until the file takes it, the choice is what the page shows and sends.
    m_unstored.insert(key, QString::number(index));
    m_model.store(section, key, QString::number(index));
    m_unstored.remove(key);
}

Record InterfacePage::shownRecord(const WorkingFile::Snapshot &stored) const
{
    // Every choice is in the file once made: what goes out is the file's
    // record as it is now. A key the file lacks stays missing, and the
    // write is refused naming it.
    Record record = Record::fromFile(stored, {RecordKind::Interface, 0}, m_session.features());
    for (auto &[key, value] : record.values)
        value = m_unstored.value(key, value);
    return record;
}

void InterfacePage::recordStored(const Record &record, bool)
{
    // A page not yet built reads the file when it is first shown.
    if (record.kind != RecordKind::Interface || !isBuilt())
        return;
    m_panel->setConfirmed(true);
    // The record is in the file as it came: a field that is no digit shows
    // no selection and is reported by the session.
    followFile();
}
