/*
 * Turns the PORT argument into what a session opens. Network addresses are checked first, names
 * COM<n> are looked up among the aliases and devices found, and anything else passes through as
 * both label and device. namesAGateway lets diff tell a gateway from a file by what the argument
 * is on this machine.
 */
#include "cli/PortArgument.h"

#include "core/FileName.h"
#include "core/NetworkAddress.h"
#include "core/PortDirectory.h"
#include "core/ProgramFolder.h"
#include "texts/ErrorTexts.h"
#include "cli/CliError.h"
#include "texts/CliPhrases.h"
#include "cli/JsonReport.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace PortArgument {

bool isPortName(const QString &argument)
{
    // Anchored and case-insensitive: "com7" and "COM12" match, while "COM" and "COM7a" do not.
    static const QRegularExpression comName(QStringLiteral("^COM\\d+$"), QRegularExpression::CaseInsensitiveOption);
    return comName.match(argument).hasMatch();
}

CommandPort resolve(const QString &argument)
{
    if (NetworkAddress::looksLikeAddress(argument)) {
        NetworkAddress::Problem problem;
        if (!NetworkAddress::parse(argument, &problem))
            throw CliError(QStringLiteral("%1: %2: %3")
                               .arg(argument, PortFailureReason(PortFailure{PortFailure::Cause::BadAddress}, Language::English),
                                    AddressProblemText(problem, Language::English)));
    }
    // Entered only after the address check, so a malformed address is reported under the stage
    // already in force.
    JsonReport::enter(JsonReport::Stage::Port);
    if (!isPortName(argument))
        return {argument, argument};
    const QVector<SerialPortEntry> ports = DiscoverSerialPorts(ProgramFolder() + QStringLiteral("ports/"));
    // The first entry whose name matches, ignoring case, decides; an unusable one throws rather
    // than trying later entries.
    for (const SerialPortEntry &entry : ports) {
        if (entry.name.compare(argument, Qt::CaseInsensitive) != 0)
            continue;
        if (!entry.usable())
            throw CliError(QStringLiteral("%1: %2: %3")
                               .arg(entry.name, entry.file, AddressFileProblemText(entry.problem, Language::English)));
        return {QStringLiteral("%1 (%2)").arg(entry.name, entry.device), entry.device, entry.connectTimeoutMs};
    }
    throw CliError(CliPhrase(CliPhrases::NoSuchPort).arg(argument));
}

// A port name COM<n> that is no file here, or a character device other than
// /dev/null (or a missing one: an unplugged adapter), or a network address.
bool namesAGateway(const QString &argument)
{
    if (NetworkAddress::looksLikeAddress(argument))
        return true;
    struct stat st;
    // A path that does not exist names a gateway only as COM<n> or under /dev/: an unplugged
    // "/dev/ttyUSB0" counts, a missing "config.ini" does not.
    if (::stat(EncodeFileName(argument).constData(), &st) != 0)
        return isPortName(argument) || argument.startsWith(QLatin1String("/dev/"));
    // stat follows links, so it is the canonical path that catches a link to /dev/null.
    return S_ISCHR(st.st_mode) && QFileInfo(argument).canonicalFilePath() != QLatin1String("/dev/null");
}

} // namespace PortArgument
