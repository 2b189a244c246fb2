/*
 * Builds a non-modal error dialog that first shows only the first error beside a critical icon.
 * The first call to add reveals a count label and a scrolling, read-only view and enlarges the
 * box. Each later add raises the count and appends one line to the view.
 */
#include "gui/ErrorBurstBox.h"

#include "texts/Phrases.h"
#include "texts/Words.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ErrorBurstBox::ErrorBurstBox(const QString &first, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ErrorBurst"));
    setWindowTitle(Phrase(Phrases::AppCaption));
    setModal(false);
    // Closing deletes the box, so the QPointer that ErrorReport keeps to it turns null.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(side));
    icon->setAlignment(Qt::AlignTop);
    auto *text = new QLabel(first, this);
    text->setObjectName(QStringLiteral("ErrorBurstFirst"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0);
    top->addWidget(text, 1);

    m_more = new QLabel(this);
    m_more->setObjectName(QStringLiteral("ErrorBurstCount"));
    m_more->setTextFormat(Qt::PlainText);
    m_more->hide();
    m_lines = new QPlainTextEdit(this);
    m_lines->setObjectName(QStringLiteral("ErrorBurstLines"));
    m_lines->setReadOnly(true);
    m_lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The oldest lines give way: a flood of errors costs no more than these.
    m_lines->setMaximumBlockCount(KeptLines);
    m_lines->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_more);
    layout->addWidget(m_lines, 1);
    layout->addWidget(buttons);
    // A screen reader names the box by the first error's text.
    setAccessibleName(first);
}

void ErrorBurstBox::add(const QString &text, Language language)
{
    if (m_lines->isHidden()) {
        m_more->show();
        m_lines->show();
        // The box grows to at least 560 by 360 pixels and keeps any side that is already larger: a
        // 400x200 box becomes 560x360, a 700x300 one 700x360.
        resize(size().expandedTo(QSize(560, 360)));
    }
    ++m_count;
    // m_count includes the first error, so after the second error m_count is 2 and the label
    // reports 1 more.
    const QString more = Word(Words::MoreErrors, language).arg(m_count - 1);
    m_more->setText(more);
    m_lines->setAccessibleName(more);
    // Each error on one line; the view follows the newest.
    m_lines->appendPlainText(QString(text).replace(u'\n', u' '));
}
