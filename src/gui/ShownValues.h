#pragma once
// How a page shows the working file's values: a key the file lacks is shown
// as missing (no selection or an empty field, and a screen reader hears that
// it is missing), and typing not yet stored is replaced by another program's
// edit only when the user agrees.

#include "texts/Language.h"

#include <QString>

class QWidget;

// Marks `control` as showing the file's key `section`/`key`, missing or not:
// a missing one is described as missing in the window's language.
void MarkMissing(QWidget *control, const QString &section, const QString &key, bool missing, Language language);
// Describes every control of `page` marked missing in `language`.
void RetranslateMissing(QWidget *page, Language language);

// Asks whether the file's new value of `section`/`key`, changed by another
// program while the user typed `typed`, replaces the typing. True to replace.
bool AskReplaceTyping(QWidget *parent, const QString &section, const QString &key, const QString &typed,
                      const QString &stored, Language language);
