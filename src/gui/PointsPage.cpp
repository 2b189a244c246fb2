#include "gui/PointsPage.h"

#include "core/Cp1252.h"
#include "core/Frame.h"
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
#include "gui/UpDown.h"

#include "ui_TabSheet2.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <array>

namespace {

struct PointRow
{
    QComboBox *quality;
    QComboBox *edv;
};

// Dispensing points 1 to 10, in order.
std::array<PointRow, 10> pointRows(const Ui::TabSheet2 &ui)
{
    return {{{ui.ComboBox10, ui.ComboBox14},
             {ui.ComboBox11, ui.ComboBox15},
             {ui.ComboBox12, ui.ComboBox16},
             {ui.ComboBox13, ui.ComboBox17},
             {ui.ComboBox2, ui.ComboBox3},
             {ui.ComboBoxQualityZP6, ui.ComboBoxEdvZP6},
             {ui.ComboBoxQualityZP7, ui.ComboBoxEdvZP7},
             {ui.ComboBoxQualityZP8, ui.ComboBoxEdvZP8},
             {ui.ComboBoxQualityZP9, ui.ComboBoxEdvZP9},
             {ui.ComboBoxQualityZP10, ui.ComboBoxEdvZP10}}};
}

// Selects the item whose text is `value` exactly; no such item leaves the box empty.
void selectItem(QComboBox *box, const QString &value)
{
    box->setCurrentIndex(box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Steps 1-based `p` by one within 1 .. count, wrapping at both ends.
int wrapStep(int p, bool next, int count)
{
    p += next ? 1 : -1;
    if (p > count)
        p = 1;
    if (p < 1)
        p = count;
    return p;
}

} // namespace

PointsPage::PointsPage(GatewaySession &session, WorkingFileModel &model, const ErrorReport &report,
                       const WindowLanguage &language, QWidget *parent)
    : LazyPage("TabSheet2", parent), m_session(session), m_model(model), m_report(report), m_language(language),
      m_ui(std::make_unique<Ui::TabSheet2>())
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

void PointsPage::build()
{
    m_ui->setupUi(this);
    // The working file's path: both ends in view, the whole as tooltip.
    m_ui->LabelIniName1->setElideMode(Qt::ElideMiddle);
    QFont small = m_ui->Label47->font();
    small.setPixelSize(9); // 7 point
    m_ui->Label47->setFont(small);

    m_ui->UpDown3->setValueLabel(m_ui->Label59);
    m_ui->UpDown2->setValueLabel(m_ui->Label50);
    m_ui->StatusLightQualitaet->setName([](Language l) { return Word(Words::PointsStatusLight, l); });
    m_ui->StatusLightProdukt->setName([](Language l) { return Word(Words::ProductStatusLight, l); });

    // Dispensing points.
    connect(m_ui->UpDown3, &UpDown::clicked, this,
            Guarded(m_report, [this](UpDown::Button b) { stepAddress(b == UpDown::Button::Next); }));
    const auto rows = pointRows(*m_ui);
    for (int k = 1; k <= 10; ++k) {
        // activated: only the user's own choices are stored, not the loads.
        connect(rows[k - 1].quality, &QComboBox::activated, this,
                Guarded(m_report, [this, k] { storePointChoice(k, false); }));
        connect(rows[k - 1].edv, &QComboBox::activated, this,
                Guarded(m_report, [this, k] { storePointChoice(k, true); }));
    }
    m_pointsPanel = std::make_unique<RecordPanel>(m_session, m_report, m_language, m_ui->StatusLightQualitaet);
    connect(m_ui->ButtonKonfigurationLesen, &QPushButton::clicked, this,
            Guarded(m_report, [this] { m_pointsPanel->read({RecordKind::Points, shownAddress()}); }));
    connect(m_ui->ButtonKonfigurationSchreiben, &QPushButton::clicked, this, Guarded(m_report, [this] {
        // Another program's edit reaches the page before its write.
        m_model.recheck();
        m_pointsPanel->write([this](const WorkingFile::Snapshot &stored) { return shownPoints(stored); });
    }));

    // Product group.
    connect(m_ui->UpDown2, &UpDown::clicked, this,
            Guarded(m_report, [this](UpDown::Button b) { stepProduct(b == UpDown::Button::Next); }));
    connect(m_ui->ComboBox1, &QComboBox::activated, this, Guarded(m_report, [this] { storeProductQuality(); }));
    new TextFieldGuard(m_ui->Edit5, ConfigLayout::fieldWidth(RecordKind::Product, ConfigLayout::productNameKey()),
                       [this] { RunGuarded(m_report, [this] { storeTypedName(); }); });
    m_productPanel = std::make_unique<RecordPanel>(m_session, m_report, m_language, m_ui->StatusLightProdukt);
    connect(m_ui->Button2, &QPushButton::clicked, this,
            Guarded(m_report, [this] { m_productPanel->read({RecordKind::Product, m_product}); }));
    connect(m_ui->Button5, &QPushButton::clicked, this, Guarded(m_report, [this] {
        m_model.recheck();
        m_productPanel->write([this](const WorkingFile::Snapshot &stored) { return shownProduct(stored); });
    }));
}

void PointsPage::catchUp()
{
    ApplyLanguage(this, m_language.current());
    refreshCaptions();
    layOutRows();
}

PointsPage::~PointsPage() = default;

int PointsPage::shownAddress() const
{
    return m_address;
}

QComboBox *PointsPage::pointList(int point, bool edv)
{
    ensureBuilt();
    const PointRow row = pointRows(*m_ui).at(point - 1);
    return edv ? row.edv : row.quality;
}

void PointsPage::refreshCaptions()
{
    if (!isBuilt())
        return;
    const Language language = m_language.current();
    m_ui->GroupBoxProduktName->setTitle(Word(Words::ProductGroup, language));
    // A list of the grid is named by its column and its row.
    const auto rows = pointRows(*m_ui);
    for (int k = 1; k <= 10; ++k) {
        rows[k - 1].quality->setAccessibleName(Word(Tag::ProductQuality, language) + u' ' + QString::number(k));
        rows[k - 1].edv->setAccessibleName(Word(Tag::EdvNumber, language) + u' ' + QString::number(k));
    }
    RetranslateMissing(this, language);
    m_ui->StatusLightQualitaet->setLanguage(language);
    m_ui->StatusLightProdukt->setLanguage(language);
    // The page has two read/write pairs and two lights with one caption
    // each: a screen reader hears which part each belongs to.
    m_ui->ButtonKonfigurationLesen->setAccessibleName(Word(Words::ReadPoints, language));
    m_ui->ButtonKonfigurationSchreiben->setAccessibleName(Word(Words::WritePoints, language));
    m_ui->Button2->setAccessibleName(Word(Words::ReadProduct, language));
    m_ui->Button5->setAccessibleName(Word(Words::WriteProduct, language));
    for (UpDown *stepper : {m_ui->UpDown3, m_ui->UpDown2})
        stepper->setLanguage(language);
}

void PointsPage::applyFirmwareLayout()
{
    m_firmwareKnown = true;
    layOutRows();
}

void PointsPage::layOutRows()
{
    if (!isBuilt())
        return;
    FirmwareFeatures f = m_session.features();
    if (!m_firmwareKnown) {
        f.hasPoint5 = true;
        f.hasTenPoints = true;
    }
    const int points = ConfigLayout::pointCount(f);
    for (QWidget *w : {static_cast<QWidget *>(m_ui->Label9), static_cast<QWidget *>(m_ui->ComboBox2),
                       static_cast<QWidget *>(m_ui->ComboBox3)})
        w->setVisible(points >= 5);
    for (int k = 6; k <= 10; ++k) {
        if (QWidget *label = findChild<QWidget *>(QStringLiteral("LabelAnzeigeZP%1").arg(k)))
            label->setVisible(k <= points);
        pointList(k, false)->setVisible(k <= points);
        pointList(k, true)->setVisible(k <= points);
    }
    const int top = f.hasTenPoints ? 340 : 212;
    m_ui->ButtonKonfigurationLesen->move(m_ui->ButtonKonfigurationLesen->x(), top);
    m_ui->ButtonKonfigurationSchreiben->move(m_ui->ButtonKonfigurationSchreiben->x(), top);
    m_ui->StatusLightQualitaet->move(m_ui->StatusLightQualitaet->x(), top + 6);
    // The steppers' ranges follow the firmware's counts.
    m_ui->UpDown3->setValue(m_address, 0, m_session.features().addressCount - 1);
    m_ui->UpDown2->setValue(m_product, 1, m_session.features().productCount);
}

void PointsPage::shown()
{
    ensureBuilt();
    m_ui->LabelIniName1->setFullText(m_session.file().path());
    m_productPanel->setConfirmed(false);
    m_pointsPanel->setConfirmed(false);
    if (m_ui->ComboBox10->count() == 0) {
        QStringList items;
        items.reserve(99);
        for (int n = 1; n <= 99; ++n)
            items << TwoDigits(n);
        const auto fill = [&items](QComboBox *box) {
            box->addItems(items);
            // A list selects its first item when filled; until loaded it shows none.
            box->setCurrentIndex(-1);
        };
        for (const PointRow &row : pointRows(*m_ui)) {
            fill(row.quality);
            fill(row.edv);
        }
        fill(m_ui->ComboBox1);
    }
    loadAddress(shownAddress());
}

void PointsPage::loadAddress(int address)
{
    ensureBuilt();
    const FirmwareFeatures &f = m_session.features();
    const RecordId id{RecordKind::Points, address};
    const QString section = ConfigLayout::section(id);
    const auto rows = pointRows(*m_ui);
    // Everything is read before anything is shown: a file that cannot be
    // read leaves no list showing a value that did not come from it.
    QStringList values;
    try {
        const WorkingFile::Snapshot stored = m_model.snapshot();
        for (int k = 1; k <= ConfigLayout::pointCount(f); ++k) {
            for (const bool edv : {false, true})
                values << WorkingFileModel::value(stored, section, ConfigLayout::pointKey(k, edv));
        }
    } catch (const FileError &) {
        for (const PointRow &row : rows) {
            row.quality->setCurrentIndex(-1);
            row.edv->setCurrentIndex(-1);
        }
        m_pointsStale = true;
        clearProductGroup();
        throw;
    }
    const Language language = m_language.current();
    for (int k = 1; k <= values.size() / 2; ++k) {
        for (const bool edv : {false, true}) {
            QComboBox *box = edv ? rows[k - 1].edv : rows[k - 1].quality;
            const QString key = ConfigLayout::pointKey(k, edv);
            const QString value = m_unstored.value({section, key}, values.at(2 * (k - 1) + (edv ? 1 : 0)));
            selectItem(box, value);
            MarkMissing(box, section, key, value.isNull(), language);
        }
    }
    m_pointsStale = false;
    loadProductGroup();
}

void PointsPage::followFile()
{
    // A question open about the name answers for this change too.
    if (!isBuilt() || m_following)
        return;
    m_following = true;
    const auto done = qScopeGuard([this] { m_following = false; });
    if (m_ui->Edit5->isModified()) {
        const QString section = ConfigLayout::section({RecordKind::Product, m_product});
        const QString key = ConfigLayout::productNameKey();
        const QString now = WorkingFileModel::value(m_model.snapshot(), section, key);
        if (now != m_shownName) {
            if (!AskReplaceTyping(this, section, key, m_ui->Edit5->text(), now, m_language.current())) {
                // Asked once for this value: the typing stays, and is stored
                // over it when the field is left.
                m_shownName = now;
            } else {
                m_ui->Edit5->setModified(false);
            }
        }
    }
    loadAddress(shownAddress());
}

void PointsPage::stepAddress(bool next)
{
    ensureBuilt();
    // The arrows never take the focus, so the name field is not left by
    // pressing them; the load below would replace a typed name.
    storeTypedName();
    const int p = wrapStep(shownAddress() + 1, next, m_session.features().addressCount);
    m_address = p - 1;
    m_ui->Label59->setText(QString(QLatin1Char(AddressChars[m_address])));
    m_ui->UpDown3->setValue(m_address, 0, m_session.features().addressCount - 1);
    loadAddress(m_address);
}

void PointsPage::storePointChoice(int point, bool edv)
{
    QComboBox *box = pointList(point, edv);
    const QString section = ConfigLayout::section({RecordKind::Points, shownAddress()});
    const QString key = ConfigLayout::pointKey(point, edv);
    MarkMissing(box, section, key, false, m_language.current());
    storeChoice(section, key, box->currentText());
}

void PointsPage::storeChoice(const QString &section, const QString &key, const QString &value)
{
    // Until the file takes it, the choice is what the page shows and sends.
    m_unstored.insert({section, key}, value);
    m_model.store(section, key, value);
    m_unstored.remove({section, key});
}

void PointsPage::loadProductGroup()
{
    ensureBuilt();
    const RecordId id{RecordKind::Product, m_product};
    const QString section = ConfigLayout::section(id);
    const QString qualityKey = ConfigLayout::productQualityKey();
    const QString nameKey = ConfigLayout::productNameKey();
    QString quality, name;
    try {
        const WorkingFile::Snapshot stored = m_model.snapshot();
        quality = WorkingFileModel::value(stored, section, qualityKey);
        name = WorkingFileModel::value(stored, section, nameKey);
    } catch (const FileError &) {
        clearProductGroup();
        throw;
    }
    const Language language = m_language.current();
    quality = m_unstored.value({section, qualityKey}, quality);
    selectItem(m_ui->ComboBox1, quality);
    MarkMissing(m_ui->ComboBox1, section, qualityKey, quality.isNull(), language);
    // A name typed and not yet stored stays; the user was asked about a change.
    if (!m_ui->Edit5->isModified()) {
        const QString unstored = m_unstored.value({section, nameKey});
        TextFieldGuard::show(m_ui->Edit5, unstored.isNull() ? name : unstored);
        m_ui->Edit5->setModified(!unstored.isNull());
        MarkMissing(m_ui->Edit5, section, nameKey, name.isNull() && unstored.isNull(), language);
    }
    m_shownName = name;
    m_productStale = false;
}

void PointsPage::clearProductGroup()
{
    m_ui->ComboBox1->setCurrentIndex(-1);
    // An empty name that the file did not give is nothing to store.
    TextFieldGuard::show(m_ui->Edit5, QString());
    m_ui->Edit5->setModified(false);
    m_productStale = true;
}

void PointsPage::storeTypedName()
{
    if (!isBuilt() || !m_ui->Edit5->isModified())
        return;
    const QString section = ConfigLayout::section({RecordKind::Product, m_product});
    const QString key = ConfigLayout::productNameKey();
    // Another program's edit of the name is asked about before it is overwritten.
    if (!m_following) {
        m_model.recheck();
        if (!m_ui->Edit5->isModified())
            return;
    }
    // A refused write ends the step, so the typed name stays on screen.
    storeChoice(section, key, m_ui->Edit5->text());
    m_ui->Edit5->setModified(false);
    m_shownName = m_ui->Edit5->text();
    MarkMissing(m_ui->Edit5, section, key, false, m_language.current());
}

void PointsPage::stepProduct(bool next)
{
    ensureBuilt();
    storeTypedName();
    m_product = wrapStep(m_product, next, m_session.features().productCount);
    m_ui->Label50->setText(QString::number(m_product));
    m_ui->UpDown2->setValue(m_product, 1, m_session.features().productCount);
    loadProductGroup();
}

void PointsPage::storeProductQuality()
{
    const QString section = ConfigLayout::section({RecordKind::Product, m_product});
    MarkMissing(m_ui->ComboBox1, section, ConfigLayout::productQualityKey(), false, m_language.current());
    storeChoice(section, ConfigLayout::productQualityKey(), m_ui->ComboBox1->currentText());
}

Record PointsPage::shownPoints(const WorkingFile::Snapshot &stored)
{
    // Every choice is in the file once made: what goes out is the file's
    // record as it is now, never a list's older value. A key the file
    // lacks stays missing, and the write is refused naming it.
    Record record = Record::fromFile(stored, {RecordKind::Points, shownAddress()}, m_session.features());
    for (auto &[key, value] : record.values)
        value = m_unstored.value({record.section, key}, value);
    return record;
}

Record PointsPage::shownProduct(const WorkingFile::Snapshot &stored)
{
    Record record = Record::fromFile(stored, {RecordKind::Product, m_product}, m_session.features());
    for (auto &[key, value] : record.values)
        value = m_unstored.value({record.section, key}, value);
    // A name typed and not stored (the focus is still in the field).
    if (m_ui->Edit5->isModified())
        record.setValue(ConfigLayout::productNameKey(), m_ui->Edit5->text());
    return record;
}

void PointsPage::recordStored(const Record &record, bool duringRun)
{
    // A run stores its records without showing them here; a page not yet
    // built reads the file when it is first shown.
    if (duringRun || !isBuilt())
        return;
    // Only the answer to the page's own request puts its light out; a
    // record of another address or product leaves the shown one as it is.
    if (record.kind == RecordKind::Points) {
        m_pointsPanel->recordStored(record);
        if (record.address == shownAddress())
            loadAddress(shownAddress());
    } else if (record.kind == RecordKind::Product) {
        m_productPanel->recordStored(record);
        if (record.product == m_product)
            loadProductGroup();
    }
}
