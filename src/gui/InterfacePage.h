#pragma once
// The interface page: baud rate and character format of the gateway's RS232
// and RS485 sides, on firmware that has them.

#include "core/Records.h"

#include "gui/LazyPage.h"
#include "gui/WindowLanguage.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <memory>

class ErrorReport;
class GatewaySession;
class RadioGroup;
class RecordPanel;
class WorkingFileModel;

namespace Ui {
class TabSheetInterface;
}

class InterfacePage : public LazyPage
{
    Q_OBJECT
public:
    InterfacePage(GatewaySession &session, WorkingFileModel &model, const ErrorReport &report,
                  const WindowLanguage &language, QWidget *parent = nullptr);
    ~InterfacePage() override;

    void shown() override;
    void refreshCaptions();
    // Shows the file as it is now, after a change from elsewhere.
    void followFile();

protected:
    void build() override;
    void catchUp() override;

private:
    // The four groups, in the order of the interface record's fields.
    std::array<RadioGroup *, 4> groups() const;
    // Shows the file's values; a key the file lacks as missing.
    void load();
    void storeChoice(RadioGroup *group, const QString &key);
    // The interface record as the file holds it now, with a choice the file
    // refused in it.
    Record shownRecord(const WorkingFile::Snapshot &stored) const;
    void recordStored(const Record &record, bool duringRun);

    GatewaySession &m_session;
    WorkingFileModel &m_model;
    const ErrorReport &m_report;
    const WindowLanguage &m_language;
    std::unique_ptr<Ui::TabSheetInterface> m_ui;
    std::unique_ptr<RecordPanel> m_panel;
    bool m_loading = false;
    // Choices the file refused to store, by key.
    QHash<QString, QString> m_unstored;
};
