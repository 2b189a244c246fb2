// libFuzzer target: arbitrary bytes as a network address typed by the user
// and as an address file in ports/. An address that is taken writes back as
// text that reads as the same address; one that is refused says why; an
// address file that names a port gives a valid address and a time-out in
// range, and written out again it reads the same.

#include "core/NetworkAddress.h"
#include "core/PortDirectory.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool sameAddress(const NetworkAddress &a, const NetworkAddress &b)
{
    return a.kind == b.kind && a.host == b.host && a.port == b.port;
}

void checkAddress(const QString &text)
{
    NetworkAddress::Problem problem;
    const std::optional<NetworkAddress> address = NetworkAddress::parse(text, &problem);
    if (!address) {
        check(problem.kind != NetworkAddress::Problem::Kind::None);
        return;
    }
    check(problem.kind == NetworkAddress::Problem::Kind::None);
    check(NetworkAddress::looksLikeAddress(text));
    check(!address->host.isEmpty() && address->port != 0);
    const QString written = address->toString();
    const std::optional<NetworkAddress> again = NetworkAddress::parse(written);
    check(again && sameAddress(*again, *address) && again->toString() == written);
}

void checkAddressFile(const QByteArray &content)
{
    const AddressFile file = ParseAddressFile(content);
    if (file.problem.kind != AddressFileProblem::Kind::None) {
        check(file.address.isEmpty());
        return;
    }
    const std::optional<NetworkAddress> address = NetworkAddress::parse(file.address);
    check(address && address->toString() == file.address);
    check(file.connectTimeoutMs >= 0 && file.connectTimeoutMs <= 600000);
    QByteArray rewritten = file.address.toUtf8() + '\n';
    if (file.connectTimeoutMs > 0)
        rewritten += "connect-timeout = " + QByteArray::number(file.connectTimeoutMs / 1000.0, 'f', 3) + '\n';
    const AddressFile again = ParseAddressFile(rewritten);
    check(again.problem.kind == AddressFileProblem::Kind::None && again.address == file.address
          && again.connectTimeoutMs == file.connectTimeoutMs);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkAddressFile(bytes);
    // Its first line as an address typed into the port field.
    checkAddress(QString::fromUtf8(bytes.left(bytes.indexOf('\n'))));
    return 0;
}
