#include "core/ProgramFolder.h"
#include "texts/Texts.h"
#include "gui/DisplayCheck.h"
#include "gui/EndSignals.h"
#include "gui/MainWindow.h"
#include "gui/ProgramIcon.h"
#include "gui/SingleInstance.h"
#include "gui/VelmoraApplication.h"

#include <QMessageBox>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString missingDisplay = MissingDisplayText(arguments, QProcessEnvironment::systemEnvironment());
    if (!missingDisplay.isEmpty()) {
        std::fputs(missingDisplay.toLocal8Bit().constData(), stderr);
        return 1;
    }
    VelmoraApplication app(argc, argv);

    // A second start shows the running instance's window and ends at once.
    SingleInstance instance;
    if (!instance.claim()) {
        if (instance.failure().isEmpty())
            return 0;
        QMessageBox::critical(nullptr, Phrase(Phrases::AppCaption), instance.failure());
        return 1;
    }

    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    // Dialogs without a parent window show it too.
    QApplication::setWindowIcon(ProgramIcon());

    MainWindow window(ProgramFolder());
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });

    // A signal to end closes the window as a confirmed close does, then
    // the program ends with 128 + the signal's number, as a shell reports it.
    QObject::connect(&EndSignals::install(), &EndSignals::received, &window, [&window](int signal) {
        window.closeForSignal();
        QCoreApplication::exit(128 + signal);
    });

    window.show();
    return app.exec();
}
