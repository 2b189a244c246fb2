#pragma once
// One box for a burst of errors, such as a gateway sending record after
// record with a field that is no number: the first error's text, then how
// many came after it and the last of them in a view that scrolls. It is not
// modal, so the window stays usable while it is up (the link can be closed,
// which closes the box); it is deleted when it closes.

#include "texts/Language.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

class ErrorBurstBox : public QDialog
{
    Q_OBJECT
public:
    // The most lines of later errors the box keeps.
    static constexpr int KeptLines = 200;

    ErrorBurstBox(const QString &first, QWidget *parent);
    // One more error of the burst.
    void add(const QString &text, Language language);
    // The errors of the burst so far, the first among them.
    int count() const { return m_count; }

private:
    QLabel *m_more = nullptr;
    QPlainTextEdit *m_lines = nullptr;
    int m_count = 1;
};
