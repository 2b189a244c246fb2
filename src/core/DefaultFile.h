#pragma once
// The content of a new working configuration file, made from the layout.

#include <QByteArray>

// The bytes of a new working configuration file with its 787 default
// entries, exactly as the same number of single value writes would leave them.
QByteArray DefaultIniContent();
