#include "gui/DisplayCheck.h"

#include "texts/Phrases.h"

QString MissingDisplayText(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QString platforms = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    const qsizetype option = arguments.indexOf(QStringLiteral("-platform"));
    if (option >= 0 && option + 1 < arguments.size())
        platforms = arguments.at(option + 1);
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();

    // Qt tries a list "wayland;xcb" in order; one that can start is enough.
    bool usable = platforms.isEmpty() && (x11 || wayland);
    for (const QString &entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        if (name == QLatin1String("xcb"))
            usable = usable || x11;
        else if (name.startsWith(QLatin1String("wayland")))
            usable = usable || wayland;
        else
            usable = true; // offscreen, vnc, eglfs and the like need no session
    }
    if (usable)
        return QString();
    return Phrase(Phrases::NoDisplay);
}
