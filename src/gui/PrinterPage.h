#pragma once
// The printer page: the receipt printer's model and header line.

#include "core/Records.h"

#include "gui/LazyPage.h"
#include "gui/WindowLanguage.h"

#include <QHash>
#include <QWidget>
#include <memory>

class ErrorReport;
class GatewaySession;
class RecordPanel;
class WorkingFileModel;

namespace Ui {
class TabSheet4;
}

class PrinterPage : public LazyPage
{
    Q_OBJECT
public:
    PrinterPage(GatewaySession &session, WorkingFileModel &model, const ErrorReport &report,
                const WindowLanguage &language, QWidget *parent = nullptr);
    ~PrinterPage() override;

    void shown() override;
    void refreshCaptions();
    // Shows the file as it is now, after a change from elsewhere; a header
    // typed and not yet stored is replaced only when the user agrees.
    void followFile();

protected:
    void build() override;
    void catchUp() override;

private:
    // Shows the file's model and header; a key the file lacks as missing.
    void load();
    void storeModel();
    // Stores a header the user typed; a header only shown is no edit.
    void storeTypedHeader();
    void storeChoice(const QString &key, const QString &value);
    // The printer record as the file holds it now, with a choice the file
    // refused and a header typed and not yet stored in it.
    Record shownRecord(const WorkingFile::Snapshot &stored);
    void recordStored(const Record &record, bool duringRun);

    GatewaySession &m_session;
    WorkingFileModel &m_model;
    const ErrorReport &m_report;
    const WindowLanguage &m_language;
    std::unique_ptr<Ui::TabSheet4> m_ui;
    std::unique_ptr<RecordPanel> m_panel;
    // The header as the file held it when it was shown (null: missing).
    QString m_shownHeader;
    // Choices the file refused to store, by key.
    QHash<QString, QString> m_unstored;
    bool m_following = false;
};
