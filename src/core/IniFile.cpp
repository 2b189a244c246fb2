/*
 * Reads and writes single values of an INI-style file through its raw bytes. ReadIniFile fetches
 * the bytes after checking that a regular file is there; IniValueIn detects the encoding from
 * those bytes, turns the section and key into the same encoding and lets ProfileFile find the
 * value. Writes go WriteIniValue to WriteIniValues to WriteIniRecords, which reads the current
 * bytes, has IniContentWith apply every record in order and replaces the file with the result.
 */
#include "core/IniFile.h"

#include "core/Cp1252.h"
#include "core/DefaultFile.h"
#include "core/ProfileFile.h"
#include "core/SourceSection.h"
#include "core/TextEncoding.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counted in UTF-16 code units, as QString::size counts them.
constexpr qsizetype MaxValueLength = 2047;

QByteArray encodedName(const QString &path)
{
    return EncodeFileName(path);
}

// Every read failure ends here, so the FileError carries the errno taken right after the failing
// call.
[[noreturn]] void unreadable(const QString &fileName, int error)
{
    throw FileError(FileError::Action::Read, fileName, FileError::Reason::SystemError, error);
}

[[noreturn]] void notRegular(const QString &fileName, const struct stat &st)
{
    throw FileError(FileError::Action::Read, fileName,
                   S_ISDIR(st.st_mode) ? FileError::Reason::IsFolder : FileError::Reason::NotRegularFile);
}

// Every text is checked before any byte is changed, so a refusal leaves the content as it was; the
// first unstorable character found is the one named.
void checkStorable(const QString &fileName, bool unicode, std::initializer_list<const QString *> texts)
{
    for (const QString *text : texts) {
        const QString ch = UnstorableCharacter(*text, unicode);
        if (ch.isEmpty())
            continue;
        throw FileError(FileError::Action::Write, fileName, FileError::Reason::UnstorableCharacter, 0, ch);
    }
}

// A Unicode file's text as the profile rules read it: UTF-8, with its mark.
QByteArray unicodeText(const QByteArray &content, TextEncoding encoding)
{
    // Only UTF-16 is converted; no exactness flag is asked for here, unlike the write path, which
    // refuses inexact text.
    return IsUtf16(encoding) ? Utf16AsUtf8(content, encoding == TextEncoding::Utf16Be, nullptr) : content;
}

} // namespace

std::optional<QByteArray> ReadIniFile(const QString &fileName)
{
    const QByteArray name = encodedName(fileName);
    struct stat st {};
    // Looked at before opening: opening a device can already act on it.
    if (::stat(name.constData(), &st) != 0) {
        const int error = errno;
        // ENOTDIR means a part of the path is a file, so nothing can be at the path; it counts as
        // no file, like ENOENT.
        if (error == ENOENT || error == ENOTDIR)
            return std::nullopt;
        unreadable(fileName, error);
    }
    if (!S_ISREG(st.st_mode))
        notRegular(fileName, st);
    // Non-blocking: a FIFO put in its place meanwhile cannot hang the program.
    FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // ENOENT after a successful stat means the file went away in between; that is still no file.
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT)
            return std::nullopt;
        unreadable(fileName, error);
    }
    // Checked again on the descriptor: the path may have been swapped between stat and open, and
    // only fstat sees what was actually opened.
    if (::fstat(fd.get(), &st) != 0)
        unreadable(fileName, errno);
    if (!S_ISREG(st.st_mode))
        notRegular(fileName, st);
    QByteArray content;
    // errno is taken as the reason when the read reports failure.
    if (!ReadAllFrom(fd.get(), content))
        unreadable(fileName, errno);
    return content;
}

QString ReadIniValue(const QString &fileName, const QString &section, const QString &key,
                     const QString &def)
{
    return IniValueIn(ReadIniFile(fileName), section, key, def);
}

QString IniValueIn(const std::optional<QByteArray> &content, const QString &section, const QString &key,
                   const QString &def)
{
    if (!content)
        return def;
    const TextEncoding encoding = EncodingOf(*content);

    if (encoding != TextEncoding::Ansi) {
        const auto value = ProfileFile::readValue(unicodeText(*content, encoding), section.toUtf8(), key.toUtf8());
        if (!value)
            return def;
        QString result = QString::fromUtf8(*value);
        // If the 2047th unit (index 2046) is a high surrogate, cutting at 2047 would split its
        // pair, so the cut is at 2046 instead.
        if (result.size() > MaxValueLength)
            result.truncate(result.at(MaxValueLength - 1).isHighSurrogate() ? MaxValueLength - 1 : MaxValueLength);
        return result;
    }

    // A name Windows-1252 cannot hold is in no such file; encoding it
    // with '?' could match a different name.
    bool sectionOk = false;
    bool keyOk = false;
    const QByteArray s = Cp1252::encode(section, &sectionOk);
    const QByteArray k = Cp1252::encode(key, &keyOk);
    if (!sectionOk || !keyOk)
        return def;
    const auto value = ProfileFile::readValue(*content, s, k);
    return value ? Cp1252::decode(*value) : def;
}

QString IniFileText(const QByteArray &content)
{
    const TextEncoding encoding = EncodingOf(content);
    if (encoding == TextEncoding::Ansi)
        return Cp1252::decode(content);
    return QString::fromUtf8(unicodeText(content, encoding));
}

void WriteIniValue(const QString &fileName, const QString &section, const QString &key,
                   const QString &value)
{
    WriteIniValues(fileName, section, {{key, value}});
}

void WriteIniValues(const QString &fileName, const QString &section, const IniValues &values)
{
    WriteIniRecords(fileName, {{section, values}});
}

void WriteIniRecords(const QString &fileName, const IniRecords &records)
{
    // No file reads as empty content, so the records alone make up the new file.
    ReplaceFile(fileName, IniContentWith(ReadReplaceable(fileName).value_or(QByteArray()), records, fileName));
}

QByteArray IniContentWith(const QByteArray &content, const IniRecords &records, const QString &fileName)
{
    const TextEncoding encoding = EncodingOf(content);
    // True for UTF-8 and UTF-16 files alike; only Windows-1252 counts as not Unicode.
    const bool unicode = encoding != TextEncoding::Ansi;
    for (const auto &[section, values] : records) {
        for (const auto &[key, value] : values)
            checkStorable(fileName, unicode, {&section, &key, &value});
    }

    QByteArray updated;
    // UTF-16 content is edited as UTF-8 and converted back in the same byte order.
    if (IsUtf16(encoding)) {
        const bool big = encoding == TextEncoding::Utf16Be;
        bool exact = false;
        QByteArray text = Utf16AsUtf8(content, big, &exact);
        // Rewriting would change bytes that are not ours to change.
        if (!exact)
            throw FileError(FileError::Action::Write, fileName, FileError::Reason::InvalidUtf16);
        for (const auto &[section, values] : records) {
            for (const auto &[key, value] : values)
                text = ProfileFile::writeValue(text, section.toUtf8(), key.toUtf8(), value.toUtf8());
        }
        updated = Utf8AsUtf16(text, big);
    } else {
        // Windows-1252 and UTF-8 files are edited as their own bytes; EncodeFor picks the encoding
        // by `unicode`.
        updated = content;
        for (const auto &[section, values] : records) {
            const QByteArray s = EncodeFor(section, unicode);
            for (const auto &[key, value] : values)
                updated = ProfileFile::writeValue(updated, s, EncodeFor(key, unicode), EncodeFor(value, unicode));
        }
        // Windows-1252 bytes such as "Ö€" (D6 80) can form valid UTF-8, which
        // the next read would take for UTF-8 and so change every value beyond
        // ASCII. The file stays Windows-1252 for the Windows program, which
        // reads it so, and says so in [SOURCE], which that program ignores.
        // A mark already there is left as spelled.
        if (!unicode && EncodingOf(updated) != TextEncoding::Ansi) {
            updated = ProfileFile::writeValue(updated, ConfigLayout::SourceSection, ConfigLayout::SourceEncodingKey,
                                              ConfigLayout::Windows1252Name);
        }
    }
    return updated;
}

bool CreateDefaultIniFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    // exists() follows links and is false for a link to nothing; isSymLink catches that case, so
    // such a link is never written through.
    if (info.exists() || info.isSymLink())
        return false;
    ReplaceFile(fileName, DefaultIniContent());
    return true;
}
