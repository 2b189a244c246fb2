#pragma once
// The texts the window shows the same whatever its language: names and a
// few fixed texts. How a text is added: see Words.h.

#include <QString>
#include <QStringList>

enum class Phrases {
    // the window
    AppCaption,
    VersionCaption,
    MakerPanel,
    MakerLogo,
    NoMailProgram,
    SaveDialogTitle,
    MonitorTab,
    Online,
    Offline,
    NoDisplay,
    UsbIds, // a USB adapter's vendor and product number
    Count, // the number of identifiers, no text
};

QString Phrase(Phrases id);

// The items of the interface page's baud rate and line format choices.
QStringList BaudRateItems();
QStringList LineFormatItems();
