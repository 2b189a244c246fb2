#pragma once
// A file's bytes as the tests compare them.

#include <QByteArray>
#include <QFile>
#include <QString>

// The UTF-8 byte order mark.
inline const QByteArray Utf8Bom("\xEF\xBB\xBF");

// The whole file, or "<missing>" when it cannot be read, so that a missing
// file never compares equal to an empty one.
inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
