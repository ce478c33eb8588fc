#include "CallDetailScenarios.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

#include "MainWindowScenarios.hpp"
#include "app/App.hpp"
#include "support/model/StandInSeed.hpp"
#include "support/quick/MainLayoutTestBackend.hpp"

namespace {

bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

// The seed's presence peer answers while the scenario runs; it outlives the scenario's function.
StandInSeed &seed() {
    static StandInSeed instance;
    return instance;
}

// Calls of the registered line with peers of its domain.
bool seedHistory(App &app, VorlanePeer &peer) {
    MainLayoutTestBackend::create(nullptr, nullptr)->setLineReachable(true, 30000);
    if (!MainWindowScenarios::mainPage(app, peer))
        return false;
    QObject *tolvar = MainWindowScenarios::service(app);
    if (!QTest::qWaitFor([tolvar] { return tolvar->property("callStatus").toString() == QLatin1String("Registered"); },
                         30000))
        return fail(QStringLiteral("The line did not register"));
    const QString identity = tolvar->property("lineIdentity").toString();
    const QString domain = identity.mid(identity.lastIndexOf(QLatin1Char('@')) + 1);
    const auto at = [&domain](const char *user) {
        return QStringLiteral("sip:%1@%2").arg(QLatin1String(user), domain);
    };
    const QJsonObject description{
        {QStringLiteral("friends"),
         QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Carla Montgomery-Wetherspoon")},
                                {QStringLiteral("givenName"), QStringLiteral("Carla")},
                                {QStringLiteral("familyName"), QStringLiteral("Montgomery-Wetherspoon")},
                                {QStringLiteral("addresses"), QJsonArray{at("carla")}},
                                {QStringLiteral("presence"), QStringLiteral("Busy")}}}},
        {QStringLiteral("callLogs"),
         QJsonArray{
             QJsonObject{{QStringLiteral("peer"), at("carla")}, {QStringLiteral("kind"), QStringLiteral("outgoing")}},
             QJsonObject{{QStringLiteral("peer"), at("+15551234567")},
                         {QStringLiteral("kind"), QStringLiteral("missed")}},
             QJsonObject{{QStringLiteral("peer"), at("anna.lind")},
                         {QStringLiteral("kind"), QStringLiteral("outgoing")}},
             QJsonObject{{QStringLiteral("peer"), at("carla")}, {QStringLiteral("kind"), QStringLiteral("missed")}}}},
        {QStringLiteral("meetings"),
         QJsonArray{QJsonObject{{QStringLiteral("subject"), QStringLiteral("Weekly planning")},
                                {QStringLiteral("peer"), at("anna.lind")},
                                {QStringLiteral("chat"), true}}}}};
    return seed().apply(description) || fail(seed().errorString());
}

} // namespace

bool CallDetailScenarios::contact(App &app, VorlanePeer &peer) {
    return seedHistory(app, peer);
}

bool CallDetailScenarios::meeting(App &app, VorlanePeer &peer) {
    return seedHistory(app, peer);
}
