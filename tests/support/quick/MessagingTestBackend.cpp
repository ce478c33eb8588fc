/*
 * Steers the fake messaging host from QML: it reads the fake's logs, changes what it will answer
 * and pushes notices to the client. The fake is set once through useFake and kept in a guarded
 * static pointer; without it, actions do nothing and counters mostly answer -1, which tells "no
 * fake" from "nothing received". Held calls take a path of their own: hold stops the fake from
 * answering, the frame listener stores the incoming calls, and answerHeld builds the replies from
 * the fake's group and history data.
 */
#include "support/quick/MessagingTestBackend.hpp"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>

#include "service/TolvarService.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/BusinessFakeConversationVisibility.hpp"
#include "support/business/BusinessFakeReactions.hpp"
#include "support/business/MessagingPageSeed.hpp"

QPointer<BusinessFake> MessagingTestBackend::s_fake;

MessagingTestBackend *MessagingTestBackend::create(QQmlEngine *, QJSEngine *) {
    // One instance serves all engines and also the C++ side, so it is marked as owned by C++;
    // otherwise the first engine to end would delete it.
    static auto *instance = new MessagingTestBackend();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

MessagingTestBackend::MessagingTestBackend(QObject *parent)
    : QObject(parent) {}

void MessagingTestBackend::useFake(BusinessFake *fake) {
    s_fake = fake;
    // The singleton is made here if QML has not asked for it yet, so that no early frame is
    // missed. Call this once for each fake: a second connection would store every held frame
    // twice.
    auto *backend = create(nullptr, nullptr);
    QObject::connect(&fake->messaging(), &BusinessFakeMessaging::frameReceived, backend,
                     [backend](const QString &text) {
                         const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
                         if (backend->m_held.contains(frame.value(QLatin1String("method")).toString()))
                             backend->m_heldFrames.append(frame);
                     });
}

int MessagingTestBackend::callCount(const QString &method) const {
    return s_fake ? int(s_fake->messaging().calls().count(method)) : -1;
}

QVariantList MessagingTestBackend::lastParams(const QString &method) const {
    if (!s_fake)
        return {};
    const QList<BusinessFakeMessaging::Frame> frames = s_fake->messaging().frames();
    // Searched from the newest frame back. The log also has frames the fake sent, such as its own
    // notices, so the direction is checked as well as the method.
    for (auto it = frames.crbegin(); it != frames.crend(); ++it)
        if (it->incoming && it->method() == method)
            return it->object().value(QLatin1String("params")).toArray().toVariantList();
    return {};
}

// Withholding alone only silences the fake; the entry in m_held is what makes the listener keep
// the frames for a later answer.
void MessagingTestBackend::hold(const QString &method) {
    m_held.append(method);
    withhold(method);
}

int MessagingTestBackend::answerHeld(const QString &method) {
    if (!s_fake)
        return 0;
    // Both are undone before the stored frames are answered, so a call the client sends in
    // response goes to the fake as usual and is not stored again.
    m_held.removeAll(method);
    release(method);
    int answered = 0;
    // The index moves only past frames of other methods, because a removal shifts the next frame
    // into the same place. With frames A, B, A and method A, the first goes at index 0, B is
    // passed, the last goes at index 1, and the result is 2.
    for (qsizetype index = 0; index < m_heldFrames.size();) {
        const QJsonObject frame = m_heldFrames.at(index);
        if (frame.value(QLatin1String("method")).toString() != method) {
            ++index;
            continue;
        }
        m_heldFrames.removeAt(index);
        const QJsonArray params = frame.value(QLatin1String("params")).toArray();
        // The group data is asked first, and the chat history only if the groups have no answer
        // for the method.
        auto members = s_fake->messaging().groups().answer(method, params);
        if (!members)
            members = s_fake->messaging().history().answer(method, params);
        // The request's id is copied so that the client can match this late reply to its call.
        QJsonObject reply{{"jsonrpc", "2.0"}, {"id", frame.value(QLatin1String("id"))}};
        if (members) {
            for (auto it = members->constBegin(); it != members->constEnd(); ++it)
                reply.insert(it.key(), it.value());
        }
        s_fake->messaging().send(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
        ++answered;
    }
    return answered;
}

// Frames withheld this way are not stored, so answerHeld cannot answer them later.
void MessagingTestBackend::withhold(const QString &method) {
    if (s_fake)
        s_fake->messaging().withhold(method);
}

void MessagingTestBackend::release(const QString &method) {
    if (s_fake)
        s_fake->messaging().release(method);
}

int MessagingTestBackend::rpcTimeout(QObject *service) const {
    const auto *tolvar = qobject_cast<TolvarService *>(service);
    return tolvar ? tolvar->rpcTimeout() : -1;
}

void MessagingTestBackend::setRpcTimeout(QObject *service, int timeoutMs) {
    if (auto *tolvar = qobject_cast<TolvarService *>(service))
        tolvar->setRpcTimeout(timeoutMs);
}

void MessagingTestBackend::typing(int user, const QString &room) {
    // The parameters are a list holding a list of users, as in [[{"user": 7, "stat": 2, "typing":
    // 12}]] for room "12"; an empty room sends 0. The QJsonValue keeps the inner list nested,
    // where braces around a bare QJsonArray could be read as a copy of it.
    if (s_fake)
        s_fake->messaging().notify(QStringLiteral("updatePresence"),
                                   QJsonArray{QJsonValue(QJsonArray{QJsonObject{
                                       {"user", user}, {"stat", 2}, {"typing", room.isEmpty() ? 0 : room.toInt()}}})});
}

void MessagingTestBackend::addTeamMessage(const QString &room, const QString &id, int from, const QString &text) {
    addMessage(room, id, from, text, {});
}

void MessagingTestBackend::addReactableMessage(const QString &room, const QString &id, int from, const QString &text) {
    const QJsonObject capabilities{{"supported", true}, {"scope", "conversation"}};
    // The reactions host learns of the message before it is announced, so a client that reacts at
    // once finds it known there.
    if (s_fake)
        s_fake->chatApi().reactions().setMessage(QStringLiteral("team"), id, {}, 0, capabilities);
    addMessage(room, id, from, text, capabilities);
}

void MessagingTestBackend::addMessage(const QString &room, const QString &id, int from, const QString &text,
                                      const QJsonObject &capabilities) {
    if (!s_fake)
        return;
    BusinessFakeChatHistory &history = s_fake->messaging().history();
    QJsonArray rows = history.history(QStringLiteral("team"), room);
    QJsonObject row =
        MessagingPageSeed::teamRow(room, id, from, text, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    // A plain team message has no such key at all, rather than an empty object.
    if (!capabilities.isEmpty())
        row.insert(QStringLiteral("reactionCapabilities"), capabilities);
    rows.prepend(row);
    // Stored before it is announced, so a client that loads the history on the notice already
    // finds the new row, which stands first.
    history.setHistory(QStringLiteral("team"), room, rows);
    s_fake->messaging().notify(QStringLiteral("newChatMessage"), QJsonArray{row});
}

int MessagingTestBackend::reactionPosts() const {
    return s_fake ? int(s_fake->chatApi().reactions().received("POST").size()) : -1;
}

void MessagingTestBackend::setSenders(const QVariantList &senders) {
    if (s_fake)
        s_fake->messaging().setResult(QStringLiteral("getSmsSenders"), QJsonArray::fromVariantList(senders));
}

// Picks the host for messages or for conversations. The fake owns both, so the pointer must not be
// deleted or kept beyond the fake's life.
BusinessFakeConversationVisibility *MessagingTestBackend::visibility(bool messages) {
    if (!s_fake)
        return nullptr;
    return messages ? &s_fake->chatApi().messageVisibility() : &s_fake->chatApi().visibility();
}

void MessagingTestBackend::holdVisibility(bool messages) {
    if (BusinessFakeConversationVisibility *host = visibility(messages))
        host->holdNext(true);
}

int MessagingTestBackend::releaseVisibility(bool messages) {
    BusinessFakeConversationVisibility *host = visibility(messages);
    return host ? host->releaseHeld() : -1;
}

void MessagingTestBackend::loseVisibility(bool messages) {
    if (BusinessFakeConversationVisibility *host = visibility(messages))
        host->loseNext(true);
}

int MessagingTestBackend::visibilityRequests(bool messages) const {
    const BusinessFakeConversationVisibility *host = visibility(messages);
    return host ? int(host->received().size()) : -1;
}

int MessagingTestBackend::heldVisibility(bool messages) const {
    const BusinessFakeConversationVisibility *host = visibility(messages);
    return host ? host->heldCount() : -1;
}

void MessagingTestBackend::addGroup(const QVariantMap &room) {
    if (s_fake)
        s_fake->messaging().groups().addGroup(QJsonObject::fromVariantMap(room));
}

void MessagingTestBackend::setGroupRenamable(bool renamable) {
    if (s_fake)
        s_fake->messaging().groups().setCanRename(renamable);
}

void MessagingTestBackend::failGroupCall(const QString &method, int call) {
    if (s_fake)
        s_fake->messaging().groups().failCall(method, call);
}

void MessagingTestBackend::leaveDirectory(const QString &id) {
    if (!s_fake)
        return;
    QJsonArray users;
    // Ids are compared as decimal text, so an empty id matches nobody and restores the full list.
    // Each call starts from the whole fixture: leaving "3" and then "5" brings 3 back.
    for (const QJsonValue &user : MessagingPageSeed::users())
        if (QString::number(user.toObject().value(QLatin1String("id")).toInteger()) != id)
            users.append(user);
    s_fake->messaging().setResult(QStringLiteral("getAllUsers"), users);
}

void MessagingTestBackend::setReachable(bool reachable) {
    if (!s_fake)
        return;
    // New handshakes are refused before the connection is cut, or a client that reconnects at once
    // could get back in. Becoming reachable only lifts the refusal; connecting again is up to the
    // client.
    s_fake->messaging().refuseHandshakes(!reachable);
    if (!reachable)
        s_fake->messaging().drop();
}
