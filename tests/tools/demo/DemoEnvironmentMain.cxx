// Starts the local demo environment of the run script in one folder and keeps it until a termination signal or
// the end of the process that started it. Exit status 1 when it cannot start (another one runs in the folder),
// 77 when kamailio or SIPp is missing.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <csignal>
#include <sys/prctl.h>

#include "DemoEnvironment.hpp"
#include "desktop/TerminationSignals.hpp"

int main(int argc, char *argv[]) {
    // The environment lives no longer than the run script or test that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local demo environment: SIP server, answering peers and the "
                                                    "fake business servers on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption folderOption(QStringList{QStringLiteral("f"), QStringLiteral("folder")},
                                          QStringLiteral("Folder of the environment's files."), QStringLiteral("path"),
                                          QDir::current().filePath(QStringLiteral("demo")));
    parser.addOption(folderOption);
    const QCommandLineOption freshOption(QStringLiteral("fresh"),
                                         QStringLiteral("Start the application from nothing: its data folder is "
                                                        "emptied."));
    parser.addOption(freshOption);
    parser.process(application);

    const QString folder = QDir(parser.value(folderOption)).absolutePath();
    // Every temporary folder of the servers lies below the environment's folder.
    QDir().mkpath(DemoEnvironment::temporaryFolder(folder));
    qputenv("TMPDIR", QFile::encodeName(DemoEnvironment::temporaryFolder(folder)));

    QTextStream out(stdout);
    QTextStream err(stderr);
    DemoEnvironment environment(folder);
    environment.setFresh(parser.isSet(freshOption));
    // Watched before the start: the development file the start writes tells a waiting script or test that it may
    // stop the environment, and a termination that comes meanwhile waits for the event loop.
    desktop::TerminationSignals signalWatcher;
    QObject::connect(&signalWatcher, &desktop::TerminationSignals::terminationRequested, &application,
                     [&application, &environment] {
                         environment.stop();
                         application.quit();
                     });
    switch (environment.start()) {
    case DemoEnvironment::Result::Started:
        break;
    case DemoEnvironment::Result::Missing:
        err << environment.error() << Qt::endl;
        return 77;
    case DemoEnvironment::Result::Busy:
    case DemoEnvironment::Result::Failed:
        err << environment.error() << Qt::endl;
        return 1;
    }
    out << environment.summary() << Qt::flush;
    return application.exec();
}
