/*
 * Tells how a profile file's bytes are encoded and converts between its forms. EncodingOf trusts a
 * byte-order mark first; without one it scans the bytes with pastAscii and sequenceLength, and
 * only when they form UTF-8 beyond ASCII does it read the [SOURCE] Encoding value, which can turn
 * the verdict to Windows-1252. Utf16AsUtf8 and Utf8AsUtf16 carry UTF-16 text to UTF-8 with its
 * mark and back. UnstorableCharacter and EncodeFor serve writing text into a UTF-8 or Windows-1252
 * file.
 */
#include "core/TextEncoding.h"

#include "core/Cp1252.h"
#include "core/ProfileFile.h"
#include "core/SourceSection.h"

#include <QtEndian>

#include <cstring>
#include <string_view>

namespace {

// The length of the well-formed UTF-8 sequence that starts at `p`, a byte
// beyond ASCII, or 0 when none starts there: overlong forms, surrogates and
// code points beyond U+10FFFF are none.
int sequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = *p;
    int length = 0;
    // The second byte's range, narrower after the leads where it decides.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Continuation bytes 0x80..0xBF, 0xC0, 0xC1 and 0xF5..0xFF never lead a sequence and fall to
    // the final else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // 0xE0 and 0xF0 with a low second byte would be overlong forms; 0xED above 0x9F would
        // encode a surrogate (ED A0 80 is U+D800); 0xF4 above 0x8F would pass U+10FFFF.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the buffer counts as none.
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    // Only the second byte needs the narrowed range; the rest just need the 10xxxxxx pattern.
    for (int k = 2; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// `p` moved past the ASCII bytes that start at it, eight at a time.
const unsigned char *pastAscii(const unsigned char *p, const unsigned char *end)
{
    constexpr quint64 HighBits = 0x8080808080808080ULL;
    // memcpy reads eight bytes with no alignment demand; a nonzero AND means some byte has its top
    // bit set, and the byte loop below then finds which one, as it also covers a tail shorter than
    // eight.
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & HighBits)
            break;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

const unsigned char *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

} // namespace

bool MarkedWindows1252(const QByteArray &content)
{
    // The name holds "-1252" in any case. '-' is rare in these files, so
    // looking for it is quick, and nearly every UTF-8 file is read no further.
    if (std::string_view(content.constData(), size_t(content.size())).find("-1252") == std::string_view::npos)
        return false;
    const auto value = ProfileFile::readValue(content, ConfigLayout::SourceSection, ConfigLayout::SourceEncodingKey);
    // The comparison ignores case, so "Windows-1252" counts too.
    return value && value->compare(ConfigLayout::Windows1252Name, Qt::CaseInsensitive) == 0;
}

bool IsUtf8BeyondAscii(const QByteArray &content)
{
    const unsigned char *p = bytesOf(content);
    const unsigned char *const end = p + content.size();
    bool beyondAscii = false;
    while ((p = pastAscii(p, end)) < end) {
        const int length = sequenceLength(p, end);
        if (length == 0)
            return false;
        beyondAscii = true;
        p += length;
    }
    // Empty or all-ASCII content gives false, leaving such a file Ansi.
    return beyondAscii;
}

bool LooksLikeUtf8(const QByteArray &bytes)
{
    const unsigned char *const begin = bytesOf(bytes);
    const unsigned char *const end = begin + bytes.size();
    for (const unsigned char *p = begin; p < end; ++p) {
        // One valid multi-byte sequence is enough, unlike IsUtf8BeyondAscii. Bytes below 0xC2 can
        // never lead one, so they are skipped before sequenceLength is called.
        if (*p >= 0xC2 && sequenceLength(p, end) > 0)
            return true;
    }
    return false;
}

TextEncoding EncodingOf(const QByteArray &content)
{
    if (content.startsWith(ProfileFile::Utf8Bom))
        return TextEncoding::Utf8;
    if (content.startsWith("\xFF\xFE"))
        return TextEncoding::Utf16Le;
    if (content.startsWith("\xFE\xFF"))
        return TextEncoding::Utf16Be;
    // [SOURCE] is looked at only where the bytes alone would mislead.
    if (IsUtf8BeyondAscii(content) && !MarkedWindows1252(content))
        return TextEncoding::Utf8;
    return TextEncoding::Ansi;
}

bool IsUtf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

QByteArray Utf16AsUtf8(const QByteArray &content, bool big, bool *exact)
{
    // The two mark bytes are skipped; an odd last byte is dropped by the division (7 bytes give 2
    // units), and `exact` then reports false.
    const qsizetype units = (content.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    if (big)
        qFromBigEndian<char16_t>(content.constData() + 2, units, text.data());
    else
        qFromLittleEndian<char16_t>(content.constData() + 2, units, text.data());
    const QByteArray utf8 = text.toUtf8();
    if (exact)
        *exact = content.size() % 2 == 0 && QString::fromUtf8(utf8) == text;
    return QByteArray(ProfileFile::Utf8Bom) + utf8;
}

QByteArray Utf8AsUtf16(const QByteArray &utf8WithBom, bool big)
{
    // mid(3) drops the three-byte UTF-8 mark; the output holds two mark bytes plus two per unit,
    // e.g. "é" as FF FE E9 00 little-endian.
    const QString text = QString::fromUtf8(utf8WithBom.mid(3));
    QByteArray out(2 + text.size() * 2, Qt::Uninitialized);
    out[0] = big ? '\xFE' : '\xFF';
    out[1] = big ? '\xFF' : '\xFE';
    if (big)
        qToBigEndian<char16_t>(text.utf16(), text.size(), out.data() + 2);
    else
        qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data() + 2);
    return out;
}

QString UnstorableCharacter(const QString &text, bool unicode)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80)
            continue;
        // A surrogate pair is taken as one character so that Cp1252::canEncode sees the whole code
        // point and the low half is not checked again.
        const bool pair = c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate();
        const QString ch = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        // A Unicode file refuses only a lone surrogate; a Windows-1252 file refuses whatever
        // Cp1252 cannot encode.
        if (unicode ? (!pair && c.isSurrogate()) : !Cp1252::canEncode(ch))
            return ch;
    }
    return {};
}

QByteArray EncodeFor(const QString &text, bool unicode)
{
    return unicode ? text.toUtf8() : Cp1252::encode(text);
}
