#include "support/quick/AssistantTestBackend.hpp"

#include <QJsonObject>
#include <QQmlEngine>

#include "service/supervisor/ZarnithSupervisor.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/seams/SupervisorTestHook.hpp"

QPointer<BusinessFake> AssistantTestBackend::s_fake;

AssistantTestBackend *AssistantTestBackend::create(QQmlEngine *, QJSEngine *) {
    static auto *instance = new AssistantTestBackend();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

AssistantTestBackend::AssistantTestBackend(QObject *parent)
    : QObject(parent) {}

void AssistantTestBackend::useFake(BusinessFake *fake) {
    s_fake = fake;
}

QVariantList AssistantTestBackend::requests(const QString &route) const {
    QVariantList found;
    if (!s_fake)
        return found;
    for (const BusinessFakeAssistant::Call &call : s_fake->assistant().calls(route))
        found.append(call.body.toVariantMap());
    return found;
}

void AssistantTestBackend::clearRequests() {
    if (s_fake)
        s_fake->assistant().clearCalls();
}

void AssistantTestBackend::reset() {
    if (s_fake)
        s_fake->assistant().reset();
}

void AssistantTestBackend::addConversation(const QString &id, const QString &title, const QString &channel,
                                           const QString &updatedAt) {
    if (s_fake)
        s_fake->assistant().addConversation(
            {{"id", id}, {"title", title}, {"channel", channel}, {"updatedAt", updatedAt}});
}

void AssistantTestBackend::setUnread(const QVariantMap &conversations) {
    if (s_fake)
        s_fake->assistant().setUnread(QJsonObject::fromVariantMap(conversations));
}

void AssistantTestBackend::refuseNext(const QString &route, int status, const QString &error) {
    if (s_fake)
        s_fake->assistant().script(route, status, {{"error", error}});
}

bool AssistantTestBackend::shown(QObject *supervisor) const {
    const auto *assistant = qobject_cast<ZarnithSupervisor *>(supervisor);
    return assistant && SupervisorTestHook::isVisible(*assistant);
}

bool AssistantTestBackend::consentSaving(QObject *supervisor) const {
    const auto *assistant = qobject_cast<ZarnithSupervisor *>(supervisor);
    return assistant && SupervisorTestHook::consentSaving(*assistant);
}
