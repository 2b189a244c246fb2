/*
 * Reads a reply line's record text and the key naming its record; the key accepts a number only in
 * its kind's exact shape from the layout, so a short or foreign number yields an empty key.
 */
#include "core/ReplyLine.h"

#include "core/Firmware.h"

#include <algorithm>

QByteArray ReplyLine::record() const
{
    // Searching from RecordStart skips the frame head; with no "<", the length -1 takes the rest
    // of the line.
    const qsizetype close = m_line.indexOf('<', RecordStart);
    return m_line.mid(RecordStart, close < 0 ? -1 : close - RecordStart);
}

QByteArray ReplyLine::key() const
{
    const char kindLetter = letter();
    if (kindLetter == VersionReplyLetter)
        return QByteArray(1, kindLetter);
    const std::optional<RecordKind> recordKind = kind();
    if (!recordKind)
        return {};
    const QByteArray digits = number(*recordKind);
    bool named = false;
    switch (ConfigLayout::numberField(*recordKind)) {
    case NumberField::None:
        named = true;
        break;
    case NumberField::AddressCharacter:
        named = digits.size() == 1 && QByteArray(AddressChars).contains(digits.at(0));
        break;
    case NumberField::TwoDigits:
        // For example, number "07" gives key "P07", while "7" or "0x" gives an empty key.
        named = digits.size() == 2 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        break;
    }
    return named ? kindLetter + digits : QByteArray();
}
