/*
 * Keeps the window's texts that stay the same in every language in one table that is read by
 * index, and builds the item lists of the interface page's baud rate and line format choices.
 * Phrase finds a row from its identifier's number, and the two static_asserts keep that lookup
 * valid at compile time.
 */
#include "texts/Phrases.h"

#include "texts/TextRow.h"

#include <iterator>

namespace {

// In the order of Phrases.
constexpr PhraseRow<Phrases> PhraseRows[] = {
    {Phrases::AppCaption, "PC / Velmora"},
    {Phrases::VersionCaption, "PC / Velmora 1.1.1"},
    {Phrases::MakerPanel, "Beispiel Zapftechnik GmbH  2004 - 2026"},
    // The maker's logo is named by the maker, the same in both languages.
    {Phrases::MakerLogo, "Logo Beispiel Zapftechnik GmbH"},
    {Phrases::NoMailProgram, "No mail program installed!"},
    {Phrases::SaveDialogTitle, "Zum bearbeiten speichern unter"},
    {Phrases::MonitorTab, "Monitor"},
    {Phrases::Online, "ONLINE"},
    {Phrases::Offline, "OFFLINE"},
    {Phrases::NoDisplay,
     "velmora: there is no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
     "Start it in a desktop session, or without one under a virtual X server:\n"
     "    xvfb-run -a velmora\n"
     "(Debian package xvfb). velmora-cli reads and writes the gateway without a window.\n"},
    {Phrases::UsbIds, " (USB %1:%2)"},
};

// Row i must hold Phrases identifier i, because Phrase indexes the table by number and does not
// search it.
static_assert(RowsInOrder(PhraseRows, 0), "one row for each identifier, in its order");
// This catches a missing last row, which the order check alone would let pass.
static_assert(std::size(PhraseRows) == std::size_t(Phrases::Count));

template <std::size_t N>
QStringList listOf(const char *const (&items)[N])
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

} // namespace

QString Phrase(Phrases id)
{
    // id must be below Phrases::Count, because Count has no row.
    return QString::fromUtf8(PhraseRows[int(id)].text);
}

QStringList BaudRateItems()
{
    static constexpr const char *items[] = {"1200 Baud",  "2400 Baud",  "4800 Baud",
                                            "9600 Baud (default)", "19200 Baud", "38400 Baud"};
    return listOf(items);
}

QStringList LineFormatItems()
{
    static constexpr const char *items[] = {"7-N-1", "7_E-1", "7-O-1", "8-N-1 (default)", "8-E-1", "8-O-1"};
    return listOf(items);
}
