// libFuzzer target: arbitrary bytes from a network server through the
// telnet codec, whole and in pieces. The line's bytes it hands on must be
// bytes the server sent (never a byte of a command or of option talk), a
// split must not change what comes out, every reply must be whole commands,
// the settings' verdict never returns to pending, and the line's own bytes
// survive the escaping both ways, in binary mode and out of it.

#include "core/TelnetCodec.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// True when `part` can be had from `whole` by leaving bytes out.
bool isSubsequence(const QByteArray &part, const QByteArray &whole)
{
    qsizetype at = 0;
    for (const char ch : part) {
        while (at < whole.size() && whole.at(at) != ch)
            ++at;
        if (at == whole.size())
            return false;
        ++at;
    }
    return true;
}

// The client's replies are whole commands: IAC verb option, or a
// subnegotiation IAC SB ... IAC SE with every 0xFF of its value doubled.
bool wholeCommands(const QByteArray &reply)
{
    const auto at = [&reply](qsizetype i) { return quint8(reply.at(i)); };
    qsizetype i = 0;
    while (i < reply.size()) {
        if (at(i) != TelnetCodec::Iac || i + 1 >= reply.size())
            return false;
        const quint8 verb = at(i + 1);
        if (verb == TelnetCodec::Will || verb == TelnetCodec::Wont || verb == TelnetCodec::Do
            || verb == TelnetCodec::Dont) {
            if (i + 2 >= reply.size())
                return false;
            i += 3;
            continue;
        }
        if (verb != TelnetCodec::Sb)
            return false;
        i += 2;
        for (;;) {
            if (i >= reply.size())
                return false;
            if (at(i) == TelnetCodec::Iac) {
                if (i + 1 >= reply.size())
                    return false;
                if (at(i + 1) == TelnetCodec::Se) {
                    i += 2;
                    break;
                }
                if (at(i + 1) != TelnetCodec::Iac)
                    return false;
                i += 2;
            } else {
                ++i;
            }
        }
    }
    return true;
}

// What a server says to put both directions in binary mode.
QByteArray binaryBothWays()
{
    const char talk[] = {char(TelnetCodec::Iac), char(TelnetCodec::Will), char(TelnetCodec::Binary),
                         char(TelnetCodec::Iac), char(TelnetCodec::Do), char(TelnetCodec::Binary)};
    return QByteArray(talk, sizeof talk);
}

// The line's bytes escaped by one codec and read back by another in the
// same mode give those bytes back.
void checkRoundTrip(const QByteArray &data, bool binary)
{
    TelnetCodec sender;
    TelnetCodec receiver;
    sender.start();
    receiver.start();
    if (binary) {
        sender.feed(binaryBothWays());
        receiver.feed(binaryBothWays());
        check(sender.binaryOut() && receiver.binaryIn());
    }
    const QByteArray wire = sender.encode(data);
    check(wire.count(char(TelnetCodec::Iac)) == 2 * data.count(char(TelnetCodec::Iac)));
    check(receiver.feed(wire).data == data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses where the server's bytes are split and whether
    // the client opened the negotiation first.
    const int step = 1 + (data[0] & 0x3F);
    const bool started = data[0] & 0x40;
    const QByteArray server(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    TelnetCodec whole;
    TelnetCodec pieces;
    if (started) {
        check(wholeCommands(whole.start()));
        pieces.start();
    }
    const TelnetCodec::Output all = whole.feed(server);
    check(isSubsequence(all.data, server));
    check(wholeCommands(all.reply));

    TelnetCodec::Output split;
    bool decided = false;
    for (qsizetype at = 0; at < server.size(); at += step) {
        const TelnetCodec::Output part = pieces.feed(server.mid(at, step));
        split.data += part.data;
        split.reply += part.reply;
        const bool pending = pieces.settings() == TelnetCodec::Settings::Pending;
        check(!(decided && pending));
        decided = !pending;
    }
    check(split.data == all.data);
    check(split.reply == all.reply);
    check(pieces.settings() == whole.settings());
    check(pieces.binaryIn() == whole.binaryIn() && pieces.binaryOut() == whole.binaryOut());

    checkRoundTrip(server, false);
    checkRoundTrip(server, true);
    return 0;
}
