/*
 * Passes calls from QML test cases on to the social part of a fake business server and turns what
 * it recorded into plain QML values. The fake comes from C++ through useFake and is held in a
 * static weak pointer, so this singleton may exist before the fake and outlive it. Without a fake
 * the setters do nothing, requests comes back empty and uploads gives -1. The file, time and
 * validation helpers work without one.
 */
#include "support/quick/SocialTestBackend.hpp"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QUrl>
#include <algorithm>

#include "service/social/TolvarSocialService.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/seams/SocialServiceTestHook.hpp"

QPointer<BusinessFake> SocialTestBackend::s_fake;

SocialTestBackend *SocialTestBackend::create(QQmlEngine *, QJSEngine *) {
    static auto *instance = new SocialTestBackend();
    // One instance serves the whole process, so no engine may delete it when it goes: the next
    // engine would be handed a dangling pointer.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

SocialTestBackend::SocialTestBackend(QObject *parent)
    : QObject(parent) {}

void SocialTestBackend::useFake(BusinessFake *fake) {
    s_fake = fake;
}

QVariantList SocialTestBackend::requests(const QString &operation) const {
    QVariantList found;
    if (!s_fake)
        return found;
    for (const BusinessFakeSocial::Received &request : s_fake->social().received(operation)) {
        QVariantMap items = request.body.toVariantMap();
        // Query items go in after the body, so on an equal key the query's value replaces the
        // body's.
        for (const auto &[key, value] : request.query)
            items.insert(key, value);
        found.append(items);
    }
    return found;
}

void SocialTestBackend::clearRequests() {
    if (s_fake)
        s_fake->social().clearReceived();
}

void SocialTestBackend::reset() {
    if (s_fake)
        s_fake->social().reset();
}

void SocialTestBackend::setAccounts(const QVariantList &accounts) {
    if (s_fake)
        s_fake->social().setAccounts(QJsonArray::fromVariantList(accounts));
}

void SocialTestBackend::setConversation(const QString &threadId, const QVariantList &messages,
                                        const QVariantMap &details) {
    if (s_fake)
        s_fake->social().setConversation(threadId, QJsonArray::fromVariantList(messages),
                                         QJsonObject::fromVariantMap(details));
}

void SocialTestBackend::serveAttachment(const QString &key, const QString &fileName, int delayMs) {
    if (!s_fake)
        return;
    BusinessFakeSocialStorage::Download download = BusinessFakeSocialStorage::Download::sample(fileName);
    download.delayMs = delayMs;
    s_fake->social().storage().serve(key, download);
}

QString SocialTestBackend::mediaFolder() const {
    return QUrl::fromLocalFile(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/media/")).toString();
}

qint64 SocialTestBackend::fileSize(const QUrl &file) const {
    // A URL that is not a local file turns into an empty path, which does not exist and gives -1;
    // an existing empty file gives 0.
    const QFileInfo info(file.toLocalFile());
    return info.exists() ? info.size() : -1;
}

QString SocialTestBackend::localTime(int daysAgo, int hour) const {
    // The day is counted in local time and converted afterwards, so the printed date can differ:
    // at UTC+2, hour 1 on 10 May prints as 23:00 on 9 May.
    const QDateTime at(QDate::currentDate().addDays(-daysAgo), QTime(hour, 0));
    return at.toUTC().toString(Qt::ISODateWithMs);
}

int SocialTestBackend::uploads() const {
    if (!s_fake)
        return -1;
    const auto taken = s_fake->social().storage().uploads();
    return int(std::count_if(taken.cbegin(), taken.cend(),
                             [](const BusinessFakeSocialStorage::Upload &upload) { return upload.method == "PUT"; }));
}

void SocialTestBackend::setSendOutcome(const QString &state) {
    if (s_fake)
        s_fake->social().setSendOutcome(state);
}

void SocialTestBackend::refuseNext(const QString &operation, int status) {
    if (!s_fake)
        return;
    BusinessFakeSocial::Script script;
    script.status = status;
    script.failure = true;
    s_fake->social().script(operation, script);
}

void SocialTestBackend::silence(const QString &operation) {
    if (!s_fake)
        return;
    BusinessFakeSocial::Script script;
    // refuseNext leaves times at its default; here -1 makes the script outlast a single request.
    script.times = -1;
    script.silent = true;
    s_fake->social().script(operation, script);
}

void SocialTestBackend::closeThread(QObject *service) {
    // Null or an object of another type fails the cast and is ignored.
    if (auto *social = qobject_cast<TolvarSocialService *>(service))
        SocialServiceTestHook::closeThread(*social);
}

void SocialTestBackend::setReadOnlyValidation(bool on) {
    // An environment variable holds for the whole process, and reset() does not touch it, so a
    // test that turns it on has to turn it off again.
    if (on)
        qputenv(TolvarSocialService::kReadOnlyVariable, "1");
    else
        qunsetenv(TolvarSocialService::kReadOnlyVariable);
}
