#pragma once
// The gateway's firmware version: as its version reply gives it, and as a
// text ("3.11" or "311") in a file's [SOURCE] or on the command line.

#include "core/Firmware.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The version number of a version reply line: its first three characters
// after the kind letter as a decimal number, 0 when they are not one.
int VersionNumberOf(const QByteArray &line);

// The version text of a version reply line: the first character after the
// kind letter, ".", the next two.
QByteArray VersionTextOf(const QByteArray &line);

// The features of a version as written ("3.11") or as a number ("311");
// nothing when it is neither.
std::optional<FirmwareFeatures> FeaturesOfVersion(const QString &version);

// True when two versions name the same firmware in either form ("3.11",
// "311"); texts that are no version match only themselves.
bool SameVersion(const QString &a, const QString &b);
