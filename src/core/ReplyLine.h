#pragma once
// A reply line of the gateway, or a request, read in one place: two
// characters of frame head (">c" in a reply, "C0" or "C1" in a request),
// the kind letter, the record's number, its fields, and in a reply "<" and
// the checksum. Places count from the line's start, as the frame check has
// read it; what a kind's number looks like comes from the layout.

#include "core/ConfigLayout.h"

#include <QByteArray>
#include <optional>

// The heads of a read and a write request.
inline constexpr char ReadRequestHead[] = "C0";
inline constexpr char WriteRequestHead[] = "C1";

class ReplyLine
{
public:
    // A record's number and fields follow the kind letter from here on.
    static constexpr int RecordStart = 3;

    explicit ReplyLine(const QByteArray &line) : m_line(line) {}

    // True when the frame head is the gateway's (its second character 'c').
    bool fromGateway() const { return m_line.size() > 1 && m_line.at(1) == 'c'; }
    // The kind letter; '\0' for a line too short to have one.
    char letter() const { return m_line.size() > 2 ? m_line.at(2) : '\0'; }
    // The record kind of the letter; nothing for a version reply or any
    // other letter.
    std::optional<RecordKind> kind() const { return ConfigLayout::kindOfLetter(letter()); }
    // The characters of the record's number, as many as `kind` has (fewer
    // when the line ends before).
    QByteArray number(RecordKind kind) const { return m_line.mid(RecordStart, ConfigLayout::numberWidth(kind)); }
    // Everything after the kind letter.
    QByteArray afterLetter() const { return m_line.mid(RecordStart); }
    // The record after the kind letter up to the frame's "<" (to the end
    // without one): its number and fields.
    QByteArray record() const;
    // The characters of `field`, fewer when the line ends before.
    QByteArray field(const Field &field) const { return m_line.mid(RecordStart + field.offset, field.width); }
    // The record the line names: its kind letter and number ("Z7", "P07",
    // "D", "I", and "V" for the version); empty when it names none.
    QByteArray key() const;

private:
    QByteArray m_line;
};
