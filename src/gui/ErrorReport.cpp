/*
 * Sends error texts to the handler when one is set, else to boxes. show opens a modal box and
 * waits until it closes. showInBurst reuses one non-modal ErrorBurstBox, held in a QPointer that
 * turns null once the box deletes itself.
 */
#include "gui/ErrorReport.h"

#include "gui/ErrorBurstBox.h"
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
    // The saved QPointer is null if the widget was deleted while the modal box ran, which skips
    // the refocus.
    if (focused && focused->isVisible() && focused->isEnabled() && focused->focusPolicy() != Qt::NoFocus)
        focused->setFocus(Qt::OtherFocusReason);
}

void ErrorReport::showInBurst(const ReportedError &error, Language language, QWidget *window)
{
    showInBurst(WindowErrorText(error), language, window);
}

void ErrorReport::showInBurst(const QString &text, Language language, QWidget *window)
{
    if (m_handler) {
        m_handler(text);
        return;
    }
    // An invisible box counts as gone: a closed box is only deleted later, so the pointer can
    // still be set for a moment.
    if (m_burst && m_burst->isVisible()) {
        m_burst->add(text, language);
        return;
    }
    m_burst = new ErrorBurstBox(text, window);
    m_burst->show();
}

ErrorBurstBox *ErrorReport::burstBox() const
{
    return m_burst && m_burst->isVisible() ? m_burst.data() : nullptr;
}

void ErrorReport::closeBurst()
{
    if (m_burst)
        m_burst->close();
    m_burst = nullptr;
}
