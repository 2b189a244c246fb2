#include "cli/CliFiles.h"

#include "core/ConfigLayout.h"
#include "core/DefaultFile.h"
#include "core/IniFile.h"
#include "core/TextEncoding.h"
#include "cli/CliError.h"
#include "texts/CliPhrases.h"
#include "cli/CliTransfer.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace CliFiles {

std::optional<QByteArray> readProfile(const QString &path)
{
    const QByteArray name = EncodeFileName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            throw CliError(EnglishFileErrorLine(FileError(FileError::Action::Read, path, FileError::Reason::DanglingLink)));
        if (error == ENOENT || error == ENOTDIR)
            return std::nullopt;
        throw CliError(
            EnglishFileErrorLine(FileError(FileError::Action::Read, path, FileError::Reason::SystemError, error)));
    }
    if (S_ISDIR(st.st_mode))
        throw CliError(EnglishFileErrorLine(FileError(FileError::Action::Read, path, FileError::Reason::IsFolder)));
    // A FIFO or a device would block or never end.
    if (!S_ISREG(st.st_mode))
        throw CliError(EnglishFileErrorLine(FileError(FileError::Action::Read, path, FileError::Reason::NotRegularFile)));
    if (st.st_size > MaxProfileSize)
        throw CliError(CliPhrase(CliPhrases::FileTooLarge)
                           .arg(path, QString::number(MaxProfileSize / 1024)));
    std::optional<QByteArray> read;
    try {
        read = ReadIniFile(path);
    } catch (const FileError &error) {
        throw CliError(EnglishFileErrorLine(error.shownAs(path)));
    }
    if (!read)
        return std::nullopt;
    const QByteArray &content = *read;
    if (content.size() > MaxProfileSize)
        throw CliError(CliPhrase(CliPhrases::FileTooLarge)
                           .arg(path, QString::number(MaxProfileSize / 1024)));

    // UTF-16 text is read and written as such, as the window does; its
    // zero bytes are no binary content.
    if (IsUtf16(EncodingOf(content)))
        return content;
    // Tabs, line ends, form feeds and the old end-of-file mark are text. A
    // stray control character in a text is left to the value check, which
    // names its section and key; a file full of them is no text at all.
    qsizetype controls = 0;
    bool nul = false;
    for (const char c : content) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != '\v'
            && byte != 0x1A) {
            ++controls;
            nul = nul || byte == 0;
        }
    }
    if (controls > 0 && controls * 32 > content.size())
        throw CliError(CliPhrase(CliPhrases::BinaryFile)
                           .arg(path, nul ? CliPhrase(CliPhrases::PerhapsUtf16) : QString()));
    return content;
}

QString checkReplaceable(const QString &path)
{
    try {
        return CheckReplaceable(path);
    } catch (const FileError &error) {
        throw CliError(EnglishFileErrorLine(error.shownAs(path)));
    }
}

void replace(const QString &path, const QByteArray &content)
{
    try {
        ReplaceFile(path, content);
    } catch (const FileError &error) {
        throw CliError(EnglishFileErrorLine(error.shownAs(path)));
    }
}

namespace {

// The bytes of a file holding every record of the largest firmware with
// every value at its full width, beside the defaults written at creation.
qint64 wholeConfigurationSize()
{
    const FirmwareFeatures features = ConfigLayout::largestLayout();
    const int points = ConfigLayout::pointCount(features);
    qint64 size = DefaultIniContent().size();
    for (const RecordId &id : ConfigLayout::records(features)) {
        size += ConfigLayout::section(id).size() + 4;
        for (const QString &key : ConfigLayout::keys(id.kind, points))
            size += key.size() + 3 + ConfigLayout::fieldWidth(id.kind, key);
    }
    return size;
}

} // namespace

void checkRoomForRead(const QString &target, const QString &shownAs, qint64 size)
{
    static const qint64 whole = wholeConfigurationSize();
    // `target` is the absolute path a replace writes.
    const QString folder = target.left(std::max<qsizetype>(target.lastIndexOf(u'/'), 1));
    struct statvfs disk {};
    if (::statvfs(EncodeFileName(folder).constData(), &disk) != 0 || disk.f_blocks == 0)
        return;
    // Root may use the blocks kept back for it.
    const qint64 free = qint64(::geteuid() == 0 ? disk.f_bfree : disk.f_bavail) * qint64(disk.f_frsize);
    const qint64 needed = 2 * std::max(size, whole) + 64 * 1024;
    if (free < needed)
        throw CliError(EnglishFileErrorLine(FileError(FileError::Action::Write, shownAs, FileError::Reason::SystemError, ENOSPC)));
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa, sb;
    if (::stat(EncodeFileName(a).constData(), &sa) != 0 || ::stat(EncodeFileName(b).constData(), &sb) != 0)
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace CliFiles
