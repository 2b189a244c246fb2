#include "gui/ShownValues.h"

#include "texts/Texts.h"

#include <QMessageBox>
#include <QWidget>

namespace {
// The key a control shows while it is missing from the file.
constexpr char MissingKeyProperty[] = "velmoraMissingKey";
} // namespace

void MarkMissing(QWidget *control, const QString &section, const QString &key, bool missing, Language language)
{
    if (!missing) {
        if (control->property(MissingKeyProperty).isValid()) {
            control->setProperty(MissingKeyProperty, QVariant());
            control->setAccessibleDescription(QString());
        }
        return;
    }
    control->setProperty(MissingKeyProperty, QStringList{section, key});
    control->setAccessibleDescription(Word(Words::KeyIsMissing, language).arg(section, key));
}

void RetranslateMissing(QWidget *page, Language language)
{
    for (QWidget *control : page->findChildren<QWidget *>()) {
        const QStringList key = control->property(MissingKeyProperty).toStringList();
        if (key.size() == 2)
            control->setAccessibleDescription(Word(Words::KeyIsMissing, language).arg(key.at(0), key.at(1)));
    }
}

bool AskReplaceTyping(QWidget *parent, const QString &section, const QString &key, const QString &typed,
                      const QString &stored, Language language)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(AppCaption),
                    ReplaceTypingText(section, key, typed, stored, language), QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
