#include "gui/ErrorReport.h"

#include "gui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

void ErrorReport::show(const ReportedError &error) const
{
    show(WindowErrorText(error));
}

void ErrorReport::show(const QString &text) const
{
    if (m_handler) {
        m_handler(text);
        return;
    }
    // The control whose action led here has the focus again afterwards,
    // unless it can no longer take it (a run's button while its run goes on).
    const QPointer<QWidget> focused = QApplication::focusWidget();
    MakeMessageBox(QMessageBox::Critical, text, QApplication::activeWindow())->exec();
    if (focused && focused->isVisible() && focused->isEnabled() && focused->focusPolicy() != Qt::NoFocus)
        focused->setFocus(Qt::OtherFocusReason);
}
