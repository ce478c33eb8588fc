// A core of its own process that receives chat messages through the proxy, over the same files at each start,
// until it is killed.
// Usage: tolvar_chat_receiver <proxy uri> <user> <password> <folder> <sip port>
// Writes "ready" once registered.
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include "support/VorlaneRealNetwork.hpp"

#include <vorlane/Config.hpp>

using namespace real_sip;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <proxy uri> <user> <password> <folder> <sip port>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[4]);
    QFile rc(folder + QStringLiteral("/vorlanerc"));
    const bool first = !rc.exists();
    if (first) {
        if (!rc.open(QIODevice::WriteOnly))
            return 1;
        rc.write(QStringLiteral("[video]\ncapture=0\ndisplay=0\n[sip]\nnetwork=udp\nbind_address=127.0.0.1\n"
                                "sip_port=%1\n")
                     .arg(QString::fromLocal8Bit(argv[5]))
                     .toUtf8());
        rc.close();
    }
    RealPeer peer(0, folder);
    if (!peer.start()) {
        std::fprintf(stderr, "the core did not start\n");
        return 1;
    }
    std::shared_ptr<vorlane::Account> account;
    if (first)
        account = peer.addAccount(argv[2], QString::fromLocal8Bit(argv[1]), argv[3]);
    else if (!peer.core()->getAccountList().empty())
        account = peer.core()->getAccountList().front();
    if (!account) {
        std::fprintf(stderr, "no account in %s\n", qPrintable(folder));
        return 1;
    }
    // A registrar may refuse a device that comes back at once (its old binding still being replaced): a few tries.
    bool registered = peer.registered(account);
    for (int attempt = 0; attempt < 3 && !registered; ++attempt) {
        std::fprintf(stderr, "registration refused, again: %s\n",
                     qPrintable(peer.peer->events().join(QLatin1Char('|')).right(400)));
        account->refreshRegister();
        registered = peer.registered(account);
    }
    if (!registered) {
        std::fprintf(stderr, "not registered: %d\n", int(account->getState()));
        return 1;
    }
    // The account's settings are on disk before anything else happens.
    peer.core()->getConfig()->sync();
    std::printf("ready\n");
    std::fflush(stdout);
    peer.until([] { return false; }, 3600 * 1000);
    return 0;
}
