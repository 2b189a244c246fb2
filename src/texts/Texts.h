#pragma once
// The texts built from words and values: values quoted in one-line listings,
// the lists of a write's check and comparison. The words themselves are in
// Words.h and Phrases.h, which say how a text is added.

#include "texts/Language.h"
#include "texts/Phrases.h"
#include "texts/Words.h"

#include <QList>
#include <QString>
#include <QStringList>

// The gateway does not answer the polls on `port` (`device`).
QString NotAnsweringText(Language language, const QString &port, const QString &device);

struct ValueProblem;
struct ValueDifference;
struct WriteCheck;
struct WriteComparison;

// A value in a one-line listing: quoted, every unprintable character
// escaped (\r, \n, \t, \x1b, \u2028).
QString QuotedValue(const QString &value);
// "[QVR0] Qualitaet1: "123" is not two characters".
QString ValueProblemText(const ValueProblem &problem, Language language);
// The one message of a write refused for values that do not fit: a heading,
// then one line per value.
QString ValueProblemsText(const QList<ValueProblem> &problems, Language language);
// Why a write compares the file with the gateway before sending it: no or
// another firmware named, a read cut short, missing keys, values typed in
// another encoding, records the firmware lacks. One line each.
QStringList WhyComparedLines(const WriteCheck &check, Language language);
// The keys a file lacks: a record missing whole as one line ("[QVR3]: is
// missing (20 values)"), otherwise one line a key.
QStringList MissingLines(const QList<ValueProblem> &missing, Language language);
// The records a file holds that the gateway's firmware does not take.
QString SkippedRecordsText(const QStringList &sections, Language language);
// "Writing changes 3 values in 2 of 46 records of the Velmora."
QString ComparisonSummaryText(const WriteComparison &comparison, Language language);
// "[QVR8] EDV1: Velmora "58", file "08"".
QString ComparisonLineText(const ValueDifference &change, Language language);
// The comparison table's column headers: section, key, the Velmora's value,
// the file's value, a note.
QStringList ComparisonColumnTexts(Language language);
// The question whether another program's edit of a value replaces the
// user's typing of it not yet stored (a missing key's value is null).
QString ReplaceTypingText(const QString &section, const QString &key, const QString &typed, const QString &stored,
                          Language language);
// What a warning says of its value, the value itself left out:
// "ist nicht zweistellig (00 bis 99)".
QString DoubtReasonText(const ValueProblem &doubt, Language language);
// "[QVR0] EDV3: sent "12", the Velmora has "34"".
QString NotTakenLineText(const ValueDifference &difference, Language language);
// The list of values the gateway did not take, with its heading.
QString NotTakenText(const QList<ValueDifference> &differences, Language language);
// Two statements of one line as two sentences: the first ends with a full
// stop unless it ends with a mark of its own.
QString TwoSentences(const QString &first, const QString &second);
