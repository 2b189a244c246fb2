/*
 * Checks one value against its field's form in two stages. check refuses a value that is missing,
 * holds a frame or control character or one Windows-1252 cannot encode, or breaks its form's size
 * or digit rule. doubt runs check first and flags only values that pass it: two-character values
 * that are not two digits, and numbers above the layout's highest. The character scan stops at the
 * first bad character, so a problem names exactly one character.
 */
#include "core/ValueCheck.h"

#include "core/Cp1252.h"

#include <algorithm>

namespace ConfigLayout {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Sizes count UTF-16 units, so a character outside the basic plane counts as two.
bool fitsForm(const QString &value, ValueForm form)
{
    switch (form) {
    case ValueForm::TwoCharacters:
        return value.size() == formWidth(form);
    case ValueForm::Name:
    case ValueForm::Header:
        return value.size() <= formWidth(form);
    case ValueForm::PrinterModel:
        // Any model of the field's two digits: a gateway may hold one the
        // page does not offer, and gets it back as it was.
        return !value.isEmpty() && value.size() <= formWidth(form) && std::all_of(value.begin(), value.end(), isDigit);
    case ValueForm::InterfaceIndex: {
        // One digit on the wire.
        const int index = interfaceIndex(value);
        return index >= 0 && index <= 9;
    }
    }
    // Reached only for a form value outside the listed ones.
    return false;
}

} // namespace

std::optional<ValueProblem> check(const QString &section, const QString &key, const QString &value, ValueForm form)
{
    // Starts as a form misfit; the scan below replaces misfit and character at the first bad
    // character.
    ValueProblem problem{section, key, value, form, Misfit::Form, QString()};
    if (value.isNull()) {
        problem.misfit = Misfit::Missing;
        return problem;
    }
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value.at(i);
        // A surrogate pair is taken whole so that Cp1252::canEncode sees the full code point; the
        // tests below look only at the high half, which is neither a frame nor a control
        // character.
        const bool pair = c.isHighSurrogate() && i + 1 < n && value.at(i + 1).isLowSurrogate();
        const QString ch = value.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        const char16_t u = c.unicode();
        // Frame characters are tested first, so '<' is a FrameCharacter. U+007F to U+009F (DEL and
        // the C1 controls) count as control characters.
        if (u == u'<' || u == u'>')
            problem.misfit = Misfit::FrameCharacter;
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            problem.misfit = Misfit::ControlCharacter;
        else if (!Cp1252::canEncode(ch))
            problem.misfit = Misfit::NoWindows1252;
        else
            continue;
        problem.character = ch;
        return problem;
    }
    if (fitsForm(value, form))
        return std::nullopt;
    return problem;
}

std::optional<ValueProblem> doubt(const QString &section, const QString &key, const QString &value, ValueForm form)
{
    // A value that does not fit is refused, not doubted.
    if (check(section, key, value, form))
        return std::nullopt;
    switch (form) {
    case ValueForm::TwoCharacters:
        // A TwoCharacters value that passed check already has two units; here both must be ASCII
        // digits, so 'A1' is doubted as NotTwoDigits.
        if (value.size() == 2 && isDigit(value.at(0)) && isDigit(value.at(1)))
            return std::nullopt;
        return ValueProblem{section, key, value, form, Misfit::NotTwoDigits, QString()};
    case ValueForm::PrinterModel:
    case ValueForm::InterfaceIndex: {
        // Beyond what the pages offer: sent as it stands, with a warning.
        const int number = form == ValueForm::PrinterModel ? value.toInt() : interfaceIndex(value);
        if (number <= numberRange(form)->highest)
            return std::nullopt;
        return ValueProblem{section, key, value, form, Misfit::NotOffered, QString()};
    }
    case ValueForm::Name:
    case ValueForm::Header:
        break;
    }
    return std::nullopt;
}

} // namespace ConfigLayout
