#include "app/launch/Launch.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QSharedPointer>
#include <QSurfaceFormat>
#include <clocale>

#include "app/App.hpp"
#include "app/LaunchProfile.hpp"
#include "app/cli/CommandLineOptions.hpp"
#include "app/notification/DesktopNotificationManagerCompat.hpp"
#include "desktop/ThreadApartment.hpp"
#include "desktop/webengine/WebEngineSetup.hpp"
#include "framework/log/QtLogger.hpp"
#include "service/TolvarServiceConfig.hpp"

int launchApplication(int &argc, char *argv[], const LaunchProfile &profile) {
    // --help and --version print their text alone, before anything is logged or the instance lock is taken.
    if (const int answered = CommandLineOptions::answerInformationRequest(argc, argv); answered >= 0)
        return answered;
    // The terminal shows debug lines from the first one on when asked to.
    if (CommandLineOptions::asksVerbose(argc, argv))
        QtLogger::enableVerbose(true);
    qInfo() << "Thread ID:" << desktop::ThreadApartment::currentThreadId();

    if (profile.registersWithDesktop()) {
        const long result = DesktopNotificationManagerCompat::RegisterAumidAndComServer(
            QStringLiteral("Tolvar"), DesktopNotificationManagerCompat::activatorClassId(), QString());
        if (result < 0)
            qWarning().noquote() << "RegisterAumidAndComServer failed:" << QString::number(result, 16);
    }

    qDebug() << "[Main] Setting ShareOpenGLContexts";
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The builder window's web engine; a development environment's proxy carries its traffic too.
    desktop::WebEngineSetup::install(TolvarServiceConfig::proxyFromEnvironment());
    qDebug() << "[Main] Disabling VSync";
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    // The views are compiled into the application, so no QML disk cache is ever written for them. Qt 6.4's
    // switch for the disk cache (QML_DISABLE_DISK_CACHE) would also discard that compiled code and parse every
    // view from its source at each start (about 600 ms): it stays off.
    qDebug() << "[Main] Using the QML compiled into the application";
    qDebug() << "[Main] Setting application to UTF8";
    setlocale(LC_CTYPE, ".UTF8");
    qDebug() << "[Main] Creating application";
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    auto app = QSharedPointer<App>::create(argc, argv, profile);

    if (!app->isSecondary() && profile.registersWithDesktop()) {
        const long result = DesktopNotificationManagerCompat::RegisterActivator();
        if (result < 0)
            qWarning().noquote() << "RegisterActivator failed:" << QString::number(result, 16);
    }

    if (app->isSecondary()) {
        qDebug() << "[Main] Sending command from secondary application";
        const bool delivered = app->forwardCommands(true);
        if (delivered)
            qInfo() << "[Main] Running secondary app success. Kill it now.";
        else
            qWarning() << "[Main] Running secondary app failed: the running instance did not receive the command.";
        app->shutdownApplication();
        return delivered ? 0 : 2;
    }

    qDebug() << "[Main] Initializing core for primary application";
    app->initCore();
    qDebug() << "[Main] Preparing application's connections";
    app->prepareConnections(app);

    int result = 0;
    do {
        qDebug() << "[Main] Sending command from primary application";
        app->forwardCommands(true);
        qInfo() << "[Main] Running application";
        result = app->exec();
    } while (result == 1000);
    const QString exitText = QStringLiteral("[Main] Exiting app with the code : %1").arg(result);
    if (result == 0)
        qInfo().noquote() << exitText;
    else
        qWarning().noquote() << exitText;

    app->shutdownApplication();
    app.reset();
    return result;
}
