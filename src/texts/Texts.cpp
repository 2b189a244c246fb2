/*
 * Builds the messages that join words from the Words table with values. These are quoted values,
 * lines about values that do not fit, the reasons a write is compared first, lists of missing
 * keys, and the lines of a comparison and of values not taken. ValueProblemText,
 * ComparisonLineText and NotTakenLineText quote values through QuotedValue, so a value with line
 * breaks or hidden characters stays on one line. Each function only reads its arguments and takes
 * its words in the language passed.
 */
#include "texts/Texts.h"

#include "texts/Words.h"

#include "core/Cp1252.h"
#include "core/Records.h"
#include "core/WriteCheck.h"

#include <QStringList>

QString NotAnsweringText(Language language, const QString &port, const QString &device)
{
    // Port "/dev/ttyUSB0" with device "adapter" gives "/dev/ttyUSB0 (adapter)". An empty device
    // leaves the port alone.
    const QString where = device.isEmpty() ? port : QStringLiteral("%1 (%2)").arg(port, device);
    return Word(Words::NoAnswerOnPort, language).arg(where);
}

namespace {

QString formText(ValueForm form, Language language)
{
    switch (form) {
    case ValueForm::TwoCharacters:
        return Word(Words::NotTwoCharacters, language);
    case ValueForm::Name:
        return Word(Words::NameTooLong, language);
    case ValueForm::Header:
        return Word(Words::HeaderTooLong, language);
    case ValueForm::PrinterModel:
        return Word(Words::NotAPrinterModel, language);
    case ValueForm::InterfaceIndex:
        return Word(Words::NotAnInterfaceIndex, language);
    }
    // This is reached only for a ValueForm number outside the listed cases, which gives an empty
    // reason.
    return QString();
}

QString sectionList(const QStringList &sections)
{
    return sections.join(QStringLiteral(", "));
}

// Controls, format characters and line or paragraph separators would break or
// hide in a one-line listing.
bool unprintable(char32_t code)
{
    const QChar::Category category = QChar::category(code);
    // QChar::isPrint counts line and paragraph separators such as U+2028 as printable, so those
    // are caught by their category.
    return !QChar::isPrint(code) || category == QChar::Separator_Line || category == QChar::Separator_Paragraph
           || category == QChar::Other_Format;
}

} // namespace

QString QuotedValue(const QString &value)
{
    QString out = QStringLiteral("\"");
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value.at(i);
        // A high surrogate followed by a low one is read as one code point. A lone surrogate is
        // treated as a single UTF-16 unit.
        const bool pair = c.isHighSurrogate() && i + 1 < n && value.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, value.at(i + 1)) : c.unicode();
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (code < 0x100 && unprintable(code))
            out += QStringLiteral("\\x%1").arg(uint(code), 2, 16, QLatin1Char('0'));
        else if (unprintable(code) && !pair)
            out += QStringLiteral("\\u%1").arg(uint(code), 4, 16, QLatin1Char('0'));
        else if (unprintable(code))
            out += QStringLiteral("\\U%1").arg(uint(code), 8, 16, QLatin1Char('0'));
        else
            out += pair ? value.mid(i, 2) : QString(c);
        // Skips the low surrogate that was already taken with its pair.
        if (pair)
            ++i;
    }
    return out + u'"';
}

QString ValueProblemText(const ValueProblem &p, Language language)
{
    QString reason;
    switch (p.misfit) {
    case Misfit::Form:
        reason = formText(p.form, language);
        break;
    case Misfit::FrameCharacter:
        reason = Word(Words::HoldsFrameCharacter, language).arg(QuotedValue(p.character));
        break;
    case Misfit::ControlCharacter:
        reason = Word(Words::HoldsControlCharacter, language).arg(QuotedValue(p.character));
        break;
    case Misfit::NoWindows1252:
        reason = Word(Words::HoldsNoWindows1252, language).arg(QuotedValue(p.character));
        break;
    case Misfit::Missing:
        // A missing key has no value to quote, so it returns its own line without the value and
        // reason part.
        return Word(Words::KeyIsMissing, language).arg(p.section, p.key);
    case Misfit::NotTwoDigits:
        reason = Word(Words::NotTwoDigits, language);
        break;
    case Misfit::TypedAsUtf8:
        // Shows the bytes that Cp1252::encode returns for the value, read back as UTF-8.
        reason = Word(Words::TypedAsUtf8, language).arg(QuotedValue(QString::fromUtf8(Cp1252::encode(p.value))));
        break;
    case Misfit::NotOffered:
        // The upper bound follows the form: 3 for a printer model, 5 otherwise, as in "is outside
        // the values offered (0 to 5)".
        reason = Word(Words::NotOffered, language).arg(p.form == ValueForm::PrinterModel ? 3 : 5);
        break;
    }
    // Section QVR0, key Qualitaet1, value 123 and a TwoCharacters form misfit give: [QVR0]
    // Qualitaet1: "123" is not two characters.
    return QStringLiteral("[%1] %2: %3 %4").arg(p.section, p.key, QuotedValue(p.value), reason);
}

QString ValueProblemsText(const QList<ValueProblem> &problems, Language language)
{
    QStringList lines;
    lines << Word(Words::ValueProblemsHeading, language);
    for (const ValueProblem &p : problems)
        lines << ValueProblemText(p, language);
    return lines.join(u'\n');
}

QStringList WhyComparedLines(const WriteCheck &check, Language language)
{
    QStringList lines;
    // Firmware lines come first: either none is named, or one is named that differs from the
    // gateway's. A matching firmware adds no line here.
    if (check.recordedFirmware.isEmpty())
        lines << Word(Words::NoFirmwareNamed, language);
    else if (check.firmwareDiffers())
        lines << Word(Words::OtherFirmware, language).arg(check.recordedFirmware, check.gatewayFirmware);
    // Record counts are checked only when a firmware is named. A cut-short read gives its stored
    // count when that count is 0 or more; a negative count gives the line without a number.
    if (!check.recordedFirmware.isEmpty() && !check.recordedComplete) {
        if (check.recordedRecords >= 0)
            lines << Word(Words::ReadCutShortAfter, language).arg(check.recordedRecords);
        else
            lines << Word(Words::ReadCutShort, language);
    } else if (!check.recordedFirmware.isEmpty() && !check.firmwareDiffers()
               && check.recordedRecords != check.firmwareRecords) {
        // A firmware named over another's read, or a count lost.
        lines << (check.recordedRecords < 0
                      ? Word(Words::RecordsNotCounted, language)
                      : Word(Words::RecordsDiffer, language)
                            .arg(check.recordedRecords)
                            .arg(check.gatewayFirmware)
                            .arg(check.firmwareRecords));
    }
    // One missing value takes the singular sentence; two or more give the count.
    if (check.missing.size() == 1)
        lines << Word(Words::LacksOneValue, language);
    else if (!check.missing.isEmpty())
        lines << Word(Words::LacksValues, language).arg(check.missing.size());
    // Only doubts of kind TypedAsUtf8 are counted; other doubts add no line.
    const auto typed = std::count_if(check.doubts.begin(), check.doubts.end(),
                                     [](const ValueProblem &d) { return d.misfit == Misfit::TypedAsUtf8; });
    if (typed == 1)
        lines << Word(Words::OneValueTypedAsUtf8, language);
    else if (typed > 1)
        lines << Word(Words::ValuesTypedAsUtf8, language).arg(typed);
    if (!check.skipped.isEmpty())
        lines << SkippedRecordsText(check.skipped, language);
    return lines;
}

QString SkippedRecordsText(const QStringList &sections, Language language)
{
    return Word(Words::SkippedRecords, language).arg(sectionList(sections));
}

QStringList MissingLines(const QList<ValueProblem> &missing, Language language)
{
    QStringList lines;
    // Groups runs of entries that share a section. Only neighbouring entries join a run, so a
    // section split across the list gives separate groups. i then jumps to the end of each run.
    for (qsizetype i = 0; i < missing.size();) {
        qsizetype end = i;
        while (end < missing.size() && missing.at(end).section == missing.at(i).section)
            ++end;
        const std::optional<RecordId> record = ConfigLayout::recordOfSection(missing.at(i).section);
        QStringList keys;
        for (qsizetype k = i; k < end; ++k)
            keys << missing.at(k).key;
        // A record missing whole is one line; otherwise one line a key.
        const int points = int(keys.size()) / 2;
        const bool layout = !record || record->kind != RecordKind::Points || points == 4 || points == 5 || points == 10;
        // A section with no record, or with keys that differ from the layout even in order, is
        // listed key by key.
        if (record && layout && keys == ConfigLayout::keys(record->kind, points)) {
            lines << Word(Words::RecordIsMissing, language).arg(missing.at(i).section)
                             .arg(end - i);
        } else {
            for (qsizetype k = i; k < end; ++k)
                lines << ValueProblemText(missing.at(k), language);
        }
        i = end;
    }
    return lines;
}

QString ComparisonSummaryText(const WriteComparison &comparison, Language language)
{
    if (comparison.changesNothing())
        return Word(Words::ChangesNothing, language);
    const qsizetype n = comparison.changes.size();
    // Exactly one change reads "1 value"; any other count fills "%1 values".
    const QString values = n == 1 ? Word(Words::OneValue, language) : Word(Words::SomeValues, language).arg(n);
    // Each chained arg fills the lowest marker still left: the values text takes %1, changed
    // records %2 and all records %3. For example, 3 changes in 2 of 46 records.
    return Word(Words::ComparisonSummary, language).arg(values)
        .arg(comparison.changedRecords)
        .arg(comparison.records);
}

QString ComparisonLineText(const ValueDifference &change, Language language)
{
    return Word(Words::ComparisonLine, language).arg(change.section, change.key, QuotedValue(change.first), QuotedValue(change.second));
}

QStringList ComparisonColumnTexts(Language language)
{
    return {Word(Words::SectionColumn, language), Word(Words::KeyColumn, language),
            Word(Words::VelmoraColumn, language), Word(Words::FileColumn, language), Word(Words::NoteColumn, language)};
}

QString ReplaceTypingText(const QString &section, const QString &key, const QString &typed, const QString &stored,
                          Language language)
{
    // Only a null stored value shows the missing word. An empty, non-null value shows as nothing
    // between the quotes.
    return Word(Words::ReplaceTyping, language)
        .arg(section, key, stored.isNull() ? Word(Words::ComparisonMissing, language) : stored, typed);
}

QString DoubtReasonText(const ValueProblem &doubt, Language language)
{
    // NotTwoDigits and TypedAsUtf8 give their reason alone. Any other misfit falls back to the
    // full line with section, key and value.
    switch (doubt.misfit) {
    case Misfit::NotTwoDigits:
        return Word(Words::NotTwoDigits, language);
    case Misfit::TypedAsUtf8:
        return Word(Words::TypedAsUtf8, language).arg(QuotedValue(QString::fromUtf8(Cp1252::encode(doubt.value))));
    default:
        return ValueProblemText(doubt, language);
    }
}

QString NotTakenLineText(const ValueDifference &d, Language language)
{
    return Word(Words::NotTakenLine, language).arg(d.section, d.key, QuotedValue(d.first), QuotedValue(d.second));
}

QString NotTakenText(const QList<ValueDifference> &differences, Language language)
{
    QStringList lines;
    lines << Word(Words::NotTakenHeading, language);
    for (const ValueDifference &d : differences)
        lines << NotTakenLineText(d, language);
    return lines.join(u'\n');
}

QString TwoSentences(const QString &first, const QString &second)
{
    // An empty part drops out, and no mark is added.
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    static const QString marks = QStringLiteral(".!?:");
    // first is non-empty here, so back() is valid. "Stopped" followed by "3 of 46 records stored."
    // gives "Stopped. 3 of 46 records stored.", while "Stopped:" keeps its colon and gains one
    // space.
    return marks.contains(first.back()) ? first + u' ' + second : first + QStringLiteral(". ") + second;
}
