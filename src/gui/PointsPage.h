#pragma once
// The dispensing-point page: quality and EDV number of each point of one
// terminal address, and the product group (quality and name of one product),
// each with its read and write buttons and status light.

#include "core/Records.h"

#include "gui/LazyPage.h"
#include "gui/WindowLanguage.h"

#include <QHash>
#include <QPair>
#include <QWidget>
#include <memory>

class ErrorReport;
class GatewaySession;
class QComboBox;
class RecordPanel;
class WorkingFileModel;

namespace Ui {
class TabSheet2;
}

class PointsPage : public LazyPage
{
    Q_OBJECT
public:
    PointsPage(GatewaySession &session, WorkingFileModel &model, const ErrorReport &report,
               const WindowLanguage &language, QWidget *parent = nullptr);
    ~PointsPage() override;

    void shown() override;
    void refreshCaptions();
    // Shows the rows and moves the buttons as the gateway's firmware has
    // them (the version reply); until it came, all ten rows are shown.
    void applyFirmwareLayout();

    // Shows the values stored for terminal address `address`, then the
    // product group. A key the file lacks shows as missing; a choice the file
    // refused stays shown.
    void loadAddress(int address);
    void loadProductGroup();
    // Shows the file as it is now, after a change from elsewhere; a name
    // typed and not yet stored is replaced only when the user agrees.
    void followFile();
    // The arrows: the next or previous address or product, wrapping around.
    void stepAddress(bool next);
    void stepProduct(bool next);
    // The quality or EDV list of dispensing point 1..10.
    QComboBox *pointList(int point, bool edv);

protected:
    void build() override;
    void catchUp() override;

private:
    void layOutRows();
    void storePointChoice(int point, bool edv);
    void storeProductQuality();
    void storeChoice(const QString &section, const QString &key, const QString &value);
    // Stores a name the user typed; a name only shown is no edit.
    void storeTypedName();
    void clearProductGroup();
    // The records the page sends: the file's as they are now, with the
    // choices the file refused in them.
    Record shownPoints(const WorkingFile::Snapshot &stored);
    Record shownProduct(const WorkingFile::Snapshot &stored);
    void recordStored(const Record &record, bool duringRun);
    int shownAddress() const;

    GatewaySession &m_session;
    WorkingFileModel &m_model;
    const ErrorReport &m_report;
    const WindowLanguage &m_language;
    std::unique_ptr<Ui::TabSheet2> m_ui;
    // The read and write buttons and the light of each part.
    std::unique_ptr<RecordPanel> m_pointsPanel;
    std::unique_ptr<RecordPanel> m_productPanel;
    // The name as the file held it when it was shown (null: missing).
    QString m_shownName;
    // Choices the file refused to store, by section and key: shown and sent
    // until a store of the key succeeds.
    QHash<QPair<QString, QString>, QString> m_unstored;
    bool m_following = false;
    // Set while a part shows no values because its last load failed.
    bool m_pointsStale = false;
    bool m_productStale = false;
    // The address and product shown.
    int m_address = 0;
    int m_product = 1;
    // Set by the first version reply; until then all ten rows are shown.
    bool m_firmwareKnown = false;
};
