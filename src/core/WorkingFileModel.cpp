#include "core/WorkingFileModel.h"

#include "core/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {
// A replace is a new file renamed over the old one: the notices of the
// folder and of the file come close together.
constexpr int SettleMs = 20;
} // namespace

WorkingFileModel::WorkingFileModel(WorkingFile &file, QObject *parent)
    : QObject(parent), m_file(file), m_watcher(new QFileSystemWatcher(this)), m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(SettleMs);
    connect(m_settle, &QTimer::timeout, this, &WorkingFileModel::recheck);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_settle, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_settle, qOverload<>(&QTimer::start));
    watch();
}

WorkingFileModel::~WorkingFileModel() = default;

void WorkingFileModel::setPath(const QString &path)
{
    m_file.setPath(path);
    m_seen.reset();
    watch();
}

void WorkingFileModel::watch()
{
    if (const QStringList files = m_watcher->files(); !files.isEmpty())
        m_watcher->removePaths(files);
    if (const QStringList folders = m_watcher->directories(); !folders.isEmpty())
        m_watcher->removePaths(folders);
    if (m_file.path().isEmpty())
        return;
    // The folder tells of a file created or renamed over the old one; the
    // file itself of a change written in place.
    const QFileInfo info(m_file.path());
    if (info.absoluteDir().exists())
        m_watcher->addPath(info.absolutePath());
    if (info.exists())
        m_watcher->addPath(info.absoluteFilePath());
    try {
        noteSeen(m_file.snapshot());
    } catch (const FileError &) {
        m_seen.reset();
    }
}

void WorkingFileModel::noteSeen(const WorkingFile::Snapshot &stored)
{
    m_seen = stored.content();
}

WorkingFile::Snapshot WorkingFileModel::snapshot()
{
    WorkingFile::Snapshot stored = m_file.snapshot();
    noteSeen(stored);
    return stored;
}

QString WorkingFileModel::value(const WorkingFile::Snapshot &stored, const QString &section, const QString &key)
{
    // No default stands in for a key the file lacks; no stored value holds
    // a line end, so this one marks the key as missing.
    const QString missing = QStringLiteral("\n");
    const QString held = stored.read(section, key, missing);
    if (held == missing)
        return QString();
    // An empty value is a value: it is no null text.
    return held.isNull() ? QStringLiteral("") : held;
}

void WorkingFileModel::store(const QString &section, const QString &key, const QString &value)
{
    m_file.write(section, key, value);
    // The model's own edit is no change to tell the pages of.
    try {
        noteSeen(m_file.snapshot());
    } catch (const FileError &) {
        m_seen.reset();
    }
}

void WorkingFileModel::recheck()
{
    // A file replaced by a rename is a new file to watch.
    const QFileInfo info(m_file.path());
    if (info.exists() && !m_watcher->files().contains(info.absoluteFilePath()))
        m_watcher->addPath(info.absoluteFilePath());
    std::optional<QByteArray> now;
    bool readable = true;
    try {
        now = m_file.snapshot().content();
    } catch (const FileError &) {
        readable = false;
    }
    if (readable && m_seen && *m_seen == now)
        return;
    if (readable)
        m_seen = now;
    else
        m_seen.reset();
    emit changed();
}
