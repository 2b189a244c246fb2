/*
 * Keeps a control's screen-reader description in step with whether it shows a key the working file
 * lacks, and asks before another program's stored value replaces unsaved typing. MarkMissing
 * records section and key on the control itself, so RetranslateMissing can rebuild each
 * description in a new language just by walking the page's children.
 */
#include "gui/ShownValues.h"

#include "texts/Texts.h"

#include <QMessageBox>
#include <QWidget>


// A control showing a key the file lacks holds the key in its property
// "velmoraMissingKey", for its description in another language.
void MarkMissing(QWidget *control, const QString &section, const QString &key, bool missing, Language language)
{
    if (!missing) {
        // Only a control that was marked loses its description, so one never marked keeps any
        // description it already had.
        if (control->property("velmoraMissingKey").isValid()) {
            control->setProperty("velmoraMissingKey", QVariant());
            control->setAccessibleDescription(QString());
        }
        return;
    }
    control->setProperty("velmoraMissingKey", QStringList{section, key});
    control->setAccessibleDescription(Word(Words::KeyIsMissing, language).arg(section, key));
}

void RetranslateMissing(QWidget *page, Language language)
{
    for (QWidget *control : page->findChildren<QWidget *>()) {
        const QStringList key = control->property("velmoraMissingKey").toStringList();
        if (key.size() == 2)
            control->setAccessibleDescription(Word(Words::KeyIsMissing, language).arg(key.at(0), key.at(1)));
    }
}

bool AskReplaceTyping(QWidget *parent, const QString &section, const QString &key, const QString &typed,
                      const QString &stored, Language language)
{
    QMessageBox box(QMessageBox::Question, Phrase(Phrases::AppCaption),
                    ReplaceTypingText(section, key, typed, stored, language), QMessageBox::Yes | QMessageBox::No,
                    parent);
    // With No as default, Enter keeps the typing.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
