/*
 * Reads firmware versions from version reply lines and from user texts. Texts are reduced to three
 * digits, so both written forms give the same features and compare equal.
 */
#include "core/FirmwareVersion.h"

#include "core/ReplyLine.h"

namespace {

// The digits of a version ("3.11" and "311" give "311"); empty for a text
// that is no version.
QString versionDigits(const QString &version)
{
    QString digits = version.trimmed();
    const qsizetype dot = digits.indexOf(u'.');
    if (dot >= 0)
        digits = digits.left(dot) + digits.mid(dot + 1).rightJustified(2, u'0');
    if (digits.isEmpty() || digits.size() > 3)
        return QString();
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return QString();
    }
    return digits;
}

} // namespace

int VersionNumberOf(const QByteArray &line)
{
    // Only the first three characters count, so "311X" still gives 311.
    const QByteArray digits = ReplyLine(line).afterLetter().left(3);
    if (digits.isEmpty())
        return 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
    }
    return digits.toInt();
}

QByteArray VersionTextOf(const QByteArray &line)
{
    const QByteArray version = ReplyLine(line).afterLetter();
    // A reply carrying "311" gives "3.11".
    return version.left(1) + '.' + version.mid(1, 2);
}

std::optional<FirmwareFeatures> FeaturesOfVersion(const QString &version)
{
    const QString digits = versionDigits(version);
    if (digits.isEmpty())
        return std::nullopt;
    return FeaturesForVersion(digits.toInt());
}

bool SameVersion(const QString &a, const QString &b)
{
    const QString da = versionDigits(a);
    const QString db = versionDigits(b);
    if (da.isEmpty() || db.isEmpty())
        return a.trimmed() == b.trimmed();
    return da.toInt() == db.toInt();
}
