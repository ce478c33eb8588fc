/*
 * Keeps one business service running against the fake of a ServiceBench and steers its supervisor
 * through sign-in, conversations, consent and sending. start() has to come first: it makes the
 * service in m_service, which the later steps dereference without a check. Each of enter(),
 * open(), allowSending() and queue() triggers an action, then polls for up to 20 seconds and
 * returns false if the expected state does not come. The supervisor's state outlives the service
 * in the keychain's storage folder, which start() deletes and restart() leaves alone.
 */
#include "support/business/SupervisorBench.hpp"

#include <QDir>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/ZarnithKeychain.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "support/TestWait.hpp"

namespace {
const QString kProvisioning = QStringLiteral("provisioning.zarnith.example");
const QString kLogin = QStringLiteral("/v1/mobile/login");
} // namespace

SupervisorBench::SupervisorBench() = default;

SupervisorBench::~SupervisorBench() {
    stop();
}

ZarnithSupervisor *SupervisorBench::supervisor() const {
    // Null without a service, and also when the service's supervisor is not a ZarnithSupervisor.
    return m_service ? qobject_cast<ZarnithSupervisor *>(m_service->getSupervisor()) : nullptr;
}

void SupervisorBench::start(const std::function<void(TolvarServiceConfig &)> &tune) {
    // The old service signs out and is destroyed before the fake is reset and the store deleted,
    // so it is no longer there to write state into the next test.
    stop();
    m_bench.reset();
    // Each test begins without a saved assistant state.
    const QString store = ZarnithKeychain::storageFolder();
    // QDir takes an empty path as the working directory, and the recursive removal would then work
    // there.
    if (!store.isEmpty())
        QDir(store).removeRecursively();
    m_service = m_bench.makeService(tune);
}

void SupervisorBench::restart(const std::function<void(TolvarServiceConfig &)> &tune) {
    // The explicit reset destroys the old service before the new one is built; a plain assignment
    // would have both alive for a moment over the same store.
    m_service.reset();
    m_service = m_bench.makeService(tune);
}

void SupervisorBench::stop() {
    if (!m_service)
        return;
    // A remembered sign-in is not restored by the next test's service.
    m_service->signOut();
    m_service.reset();
}

void SupervisorBench::answerSignIn(ServiceBench &bench, const QJsonObject &answer) {
    bench.fake().answerSignIn(answer);
}

bool SupervisorBench::signIn(const QJsonObject &answer) {
    // The answer must be in the fake before the sign-in request reaches it.
    answerSignIn(m_bench, answer);
    return ServiceBench::signInDemo(*m_service);
}

bool SupervisorBench::enter(const QJsonObject &answer) {
    if (!signIn(answer))
        return false;
    ZarnithSupervisor *assistant = supervisor();
    const auto *transfer = qobject_cast<ZarnithSupervisorTransfer *>(assistant->getTransfer());
    // The attachment exchange of the open conversation is over too, so no late request follows.
    return TestWait::until(
        [assistant, transfer] {
            // The two values read through property() depend on their exact names: an unknown name
            // reads as false, so "historyBusy" would count as idle at once and
            // "notificationsReady" would run into the timeout.
            return assistant->getLoaded() && assistant->getConversationReady() &&
                   !assistant->property("historyBusy").toBool() && assistant->property("notificationsReady").toBool() &&
                   !transfer->isLoading() && !transfer->isCheckingReply();
        },
        20000);
}

bool SupervisorBench::enterForVoice() {
    QJsonObject answer = ownerAnswer();
    // Replaces the whole "tokens" object of the owner's answer, so both tokens have to be given
    // here.
    answer.insert(QStringLiteral("tokens"),
                  QJsonObject{{QStringLiteral("access_token"), QString::fromLatin1(kVoiceAccessToken)},
                              {QStringLiteral("refresh_token"), QStringLiteral("demo-refresh-token")}});
    if (!enter(answer) || !allowSending())
        return false;
    ZarnithSupervisor *assistant = supervisor();
    assistant->setVisible(true);
    return TestWait::until([this, assistant] { return settled() && !assistant->getBusy(); }, 20000);
}

bool SupervisorBench::open(const QString &conversationId) {
    ZarnithSupervisor *assistant = supervisor();
    assistant->openConversation(conversationId);
    return TestWait::until(
        [assistant, conversationId] {
            // The id is compared as well, because the conversation open before may still be ready
            // when the first poll runs.
            return assistant->getConversationId() == conversationId && assistant->getConversationReady() &&
                   !assistant->getBusy();
        },
        20000);
}

bool SupervisorBench::allowSending() {
    ZarnithSupervisor *assistant = supervisor();
    assistant->allowAI(true);
    return TestWait::until([assistant] { return assistant->getConsent() && !assistant->isConsentSaving(); }, 20000);
}

bool SupervisorBench::queue(const QString &text) {
    ZarnithSupervisor *assistant = supervisor();
    assistant->setDraft(text);
    assistant->send();
    // True means that the message is no longer being taken in, not that it was delivered.
    return TestWait::until([assistant] { return !assistant->property("acceptingMessage").toBool(); }, 20000);
}

QJsonObject SupervisorBench::savedDocument() const {
    const ZarnithKeychain::ReadResult read = ZarnithKeychain::defaultRead(supervisor()->stateKey());
    // Data that does not parse as a JSON object gives an empty object rather than an error.
    return QJsonDocument::fromJson(read.data).object();
}

bool SupervisorBench::writeDocument(const QJsonObject &document) const {
    return ZarnithKeychain::defaultWrite(supervisor()->stateKey(), QJsonDocument(document).toJson()) ==
           ZarnithKeychain::Success;
}

bool SupervisorBench::settled() const {
    const auto replies = m_service->networkAccessManager()->findChildren<QNetworkReply *>();
    // Replies are children of the access manager and may stay there after they finish, so each one
    // is asked whether it still runs. With no replies at all the result is true.
    return std::none_of(replies.begin(), replies.end(), [](QNetworkReply *reply) { return reply->isRunning(); });
}

QJsonObject SupervisorBench::loginAnswer() {
    const HttpResponse stored = BusinessFakeServer::fixture(kProvisioning, kLogin, "POST");
    return QJsonDocument::fromJson(stored.body).object();
}

QJsonObject SupervisorBench::ownerAnswer() {
    return BusinessFake::ownerLoginAnswer();
}
