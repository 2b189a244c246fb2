#pragma once
// The configuration as the window holds it: one model of the working file
// that every page shows and edits. Values are read from the file as it is
// now, a key the file lacks reads as null (never as a default), and an edit
// is in the file when the call returns. The file is watched: a change made by
// another program (or by a record received) is announced, so that a shown
// page follows it before anything of its own is written.

#include "core/WorkingFile.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

class QFileSystemWatcher;
class QTimer;

class WorkingFileModel : public QObject
{
    Q_OBJECT
public:
    explicit WorkingFileModel(WorkingFile &file, QObject *parent = nullptr);
    ~WorkingFileModel() override;

    WorkingFile &file() const { return m_file; }
    QString path() const { return m_file.path(); }
    // Makes `path` the working file and watches it instead.
    void setPath(const QString &path);

    // The file as it is now. Throws FileError when it cannot be read.
    WorkingFile::Snapshot snapshot();
    // One value as the file holds it now; null when the file lacks the key.
    static QString value(const WorkingFile::Snapshot &stored, const QString &section, const QString &key);
    // Stores one value the user chose. Throws FileError when refused.
    void store(const QString &section, const QString &key, const QString &value);

    // Looks at the file now rather than when the watcher next reports:
    // announces `changed` when its bytes differ from those last seen.
    void recheck();

signals:
    // The file's bytes differ from those the model last saw (another
    // program's edit, a record received, a file replaced or removed).
    void changed();

private:
    void watch();
    void noteSeen(const WorkingFile::Snapshot &stored);

    WorkingFile &m_file;
    QFileSystemWatcher *m_watcher = nullptr;
    // Several notices of one replace come as one change.
    QTimer *m_settle = nullptr;
    // The bytes of the last look at the file; nothing while there was none.
    std::optional<std::optional<QByteArray>> m_seen;
};
