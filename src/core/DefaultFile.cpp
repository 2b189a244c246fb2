/*
 * Builds, once, the bytes of a new configuration file: a language section, then one section per
 * point address 0 to 36 with 10 points, one per product 1 to MaxProducts, then the printer and
 * interface sections. Each key holds its file default, lines end in CRLF, and text is encoded with
 * Cp1252.
 */
#include "core/DefaultFile.h"

#include "core/ConfigLayout.h"
#include "core/Cp1252.h"

namespace {

// Sections QVR0 .. QVR36 are in a new file, more than any firmware reads.
constexpr int FileAddresses = 37;

} // namespace

QByteArray DefaultIniContent()
{
    using namespace ConfigLayout;
    // Built on the first call only; every later call returns the same bytes.
    static const QByteArray content = [] {
        QByteArray out;
        out.reserve(20000);
        const auto record = [&out](const RecordId &id, int points) {
            out += Cp1252::encode(QLatin1Char('[') + section(id) + QStringLiteral("]\r\n"));
            for (const QString &key : keys(id.kind, points))
                out += Cp1252::encode(key + u'=' + fileDefault(id, key) + QStringLiteral("\r\n"));
        };
        out += QByteArray("[") + LanguageSection + "]\r\n" + LanguageKey + "=" + LanguageInitial + "\r\n";
        for (int a = 0; a < FileAddresses; ++a)
            record({RecordKind::Points, a}, 10);
        for (int m = 1; m <= MaxProducts; ++m)
            record({RecordKind::Product, m}, 0);
        record({RecordKind::Printer, 0}, 0);
        record({RecordKind::Interface, 0}, 0);
        return out;
    }();
    return content;
}
