// Starts the local fake of the maker's servers for development: writes the development file that
// TOLVAR_BUSINESS_ENV names and the network description that lets the VoIP stand-in's switchboard serve the
// demo account's SIP line, and logs each request until it is stopped.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "desktop/TerminationSignals.hpp"
#include "support/business/BusinessFake.hpp"
#include <vorlane/Switchboard.hpp>

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local fake of the business servers."));
    parser.addHelpOption();
    const QCommandLineOption fileOption(QStringList{QStringLiteral("f"), QStringLiteral("file")},
                                        QStringLiteral("Development file to write."), QStringLiteral("path"),
                                        QDir::current().filePath(QStringLiteral("tolvar-business-dev.json")));
    parser.addOption(fileOption);
    // Has no default value, because its default depends on where the development file goes;
    // isSet() below tells the two cases apart.
    const QCommandLineOption networkOption(
        QStringList{QStringLiteral("n"), QStringLiteral("sip-network")},
        QStringLiteral("Network description of the VoIP stand-in to write (default: beside the development file)."),
        QStringLiteral("path"));
    parser.addOption(networkOption);
    // process() ends the program itself after --help or an unknown option, so at that point
    // nothing has been started or written.
    parser.process(application);

    QTextStream out(stdout);
    BusinessFake fake;
    // The Social tab shows a full inbox and the conversation page's templates dialog has something to show.
    fake.seedForDevelopment();
    // Started before anything is written, so a failed start leaves no files behind.
    if (!fake.start()) {
        QTextStream(stderr) << "The fake servers could not start (is openssl installed?)\n";
        return 1;
    }
    // Made absolute because the path is printed in a command that may be run from another
    // directory.
    const QString file = QFileInfo(parser.value(fileOption)).absoluteFilePath();
    if (!fake.writeDevelopmentFile(file)) {
        QTextStream(stderr) << "Cannot write " << file << "\n";
        return 1;
    }
    const QString network = QFileInfo(parser.isSet(networkOption)
                                          ? parser.value(networkOption)
                                          : QFileInfo(file).dir().filePath(QStringLiteral("tolvar-sip-network.json")))
                                .absoluteFilePath();
    if (!fake.writeSwitchboardDescription(network)) {
        QTextStream(stderr) << "Cannot write " << network << "\n";
        // The development file has already been written by now; it is removed so that a failed run
        // does not leave half of the pair.
        QFile::remove(file);
        return 1;
    }
    // The lambda refers to the stream in main(), which lives until exec() has returned. Qt::endl
    // flushes, so each request shows as it arrives.
    QObject::connect(&fake.server(), &BusinessFakeServer::requestReceived, &application,
                     [&out](const BusinessFakeServer::Request &request) {
                         out << request.method << ' ' << request.host << ' ' << request.path << Qt::endl;
                     });
    desktop::TerminationSignals signalWatcher;
    // Both paths are captured by value. The files go before quit(), so an application started
    // later does not find the description of servers that have stopped.
    QObject::connect(&signalWatcher, &desktop::TerminationSignals::terminationRequested, &application,
                     [&application, file, network] {
                         QFile::remove(file);
                         QFile::remove(network);
                         application.quit();
                     });

    // The ports are read from the running servers, so this belongs after start(). The last lines
    // form a complete command for running the application against the fake.
    out << "Fake business servers on 127.0.0.1:" << fake.server().port()
        << " behind the proxy 127.0.0.1:" << fake.proxy().port() << "\n"
        << "Demo account: " << BusinessFake::kDemoUser << " / " << BusinessFake::kDemoPassword << " (e-mail code "
        << BusinessFakeAccount::kCode << ")\n"
        << "Development file: " << file << "\n"
        << "SIP network description: " << network << "\n"
        << "Run the application with: TOLVAR_BUSINESS_ENV=" << file << " " << vorlane::Switchboard::kDescriptionVariable
        << "=" << network << " bash scripts/run.sh --no-demo" << Qt::endl;
    return application.exec();
}
