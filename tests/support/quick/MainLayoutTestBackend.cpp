#include "support/quick/MainLayoutTestBackend.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>

#include "support/business/BusinessFake.hpp"
#include "support/model/LibraryThreadCalls.hpp"

#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

QPointer<BusinessFake> MainLayoutTestBackend::s_fake;

MainLayoutTestBackend *MainLayoutTestBackend::create(QQmlEngine *, QJSEngine *) {
    static auto *instance = new MainLayoutTestBackend();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

MainLayoutTestBackend::MainLayoutTestBackend(QObject *parent)
    : QObject(parent) {}

void MainLayoutTestBackend::useFake(BusinessFake *fake) {
    s_fake = fake;
}

int MainLayoutTestBackend::requestCount(const QString &path) const {
    return s_fake ? int(s_fake->server().requests(path).size()) : -1;
}

int MainLayoutTestBackend::messagingCallCount(const QString &method) const {
    return s_fake ? int(s_fake->messaging().calls().count(method)) : -1;
}

void MainLayoutTestBackend::setSmsUnread(int count) {
    if (!s_fake)
        return;
    const QJsonObject party{{QStringLiteral("phone"), QStringLiteral("(555) 201-3344")},
                            {QStringLiteral("latest"), QStringLiteral("2026-12-02T11:00:00.000Z")},
                            {QStringLiteral("lastMsg"), QStringLiteral("Thanks!")},
                            {QStringLiteral("unreadCount"), count}};
    s_fake->messaging().setResult(QStringLiteral("getUserSmsPartiesV2"), QJsonArray{party});
}

void MainLayoutTestBackend::setLineReachable(bool reachable, int timeoutMs) {
    if (!s_fake)
        return;
    auto &board = vorlane::Switchboard::instance();
    board.setRequestTimeoutMs(timeoutMs);
    board.setReachable(BusinessFakeAccount::sipLine().domain.toStdString(), reachable);
}

void MainLayoutTestBackend::refreshRegistrations() {
    LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) { core->refreshRegisters(); });
}
