/*
 * Lets QML tests script and inspect the fake assistant host, and read or set supervisor state
 * through test hooks. The test program hands the fake over with useFake(); the methods that need
 * it do nothing or return an empty value while there is none. Media bytes come from mediaOf(),
 * whether they are served by the host or written to a local file. The methods taking a supervisor
 * work on the object passed in and do not need the fake.
 */
#include "support/quick/AssistantTestBackend.hpp"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>

#include "service/supervisor/ZarnithSupervisor.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/business/AssistantMediaSeed.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/seams/SupervisorTestHook.hpp"
#include "support/seams/SupervisorVoiceTestHook.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"

// Static, so the fake can be set before QML creates the singleton. The QPointer turns null when
// the fake is destroyed, which the null checks below rely on.
QPointer<BusinessFake> AssistantTestBackend::s_fake;

// One instance serves every engine of the process. C++ ownership keeps an engine from deleting it,
// which would leave the static pointer dangling for the next engine.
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

// The cast gives null for a null object or one of another type, and the answer is then false.
bool AssistantTestBackend::shown(QObject *supervisor) const {
    const auto *assistant = qobject_cast<ZarnithSupervisor *>(supervisor);
    return assistant && SupervisorTestHook::isVisible(*assistant);
}

bool AssistantTestBackend::consentSaving(QObject *supervisor) const {
    const auto *assistant = qobject_cast<ZarnithSupervisor *>(supervisor);
    return assistant && SupervisorTestHook::consentSaving(*assistant);
}

// Returns the bytes and writes their MIME type through `type`, which must not be null. A kind that
// is not recognised falls through to the JPEG photo.
QByteArray AssistantTestBackend::mediaOf(const QString &kind, QByteArray *type) {
    if (kind == QLatin1String("video")) {
        QFile clip(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/media/clip.mp4"));
        *type = "video/mp4";
        // The type is already set when the clip cannot be opened; the caller then gets empty
        // bytes.
        return clip.open(QIODevice::ReadOnly) ? clip.readAll() : QByteArray();
    }
    if (kind == QLatin1String("audio")) {
        *type = "audio/wav";
        return AssistantMediaSeed::tone(500);
    }
    if (kind == QLatin1String("pdf")) {
        *type = "application/pdf";
        return AssistantMediaSeed::document();
    }
    *type = "image/jpeg";
    return AssistantMediaSeed::photo(320, 180);
}

// Returns the byte count for whichever kind was asked for, or 0 without a fake.
qint64 AssistantTestBackend::serveMedia(const QString &id, const QString &kind) {
    if (!s_fake)
        return 0;
    QByteArray type;
    const QByteArray bytes = mediaOf(kind, &type);
    s_fake->assistant().uploads().addMedia(id, bytes, type);
    return bytes.size();
}

QUrl AssistantTestBackend::writeFile(const QString &name, const QString &kind) {
    QByteArray type;
    QFile file(m_files.filePath(name));
    // The checks run in order: a usable folder, an open file, then the write. The type is required
    // by mediaOf() but not used here. The file closes as the function returns, so its content is
    // flushed before the caller uses the address.
    if (!m_files.isValid() || !file.open(QIODevice::WriteOnly) || file.write(mediaOf(kind, &type)) < 0)
        return {};
    return QUrl::fromLocalFile(file.fileName());
}

// The same `hex` keys the stored photo and ends the link, so both must stay in step. The host
// comes from the fake's own configuration.
QString AssistantTestBackend::servePublicMedia(const QString &hex) {
    if (!s_fake)
        return {};
    s_fake->assistant().uploads().addPublicMedia(hex, AssistantMediaSeed::photo(320, 180), "image/jpeg");
    return QStringLiteral("https://%1/editor/studio/public-media/%2").arg(s_fake->config().publicMediaHost, hex);
}

void AssistantTestBackend::hold(const QString &route) {
    if (s_fake)
        s_fake->assistant().hold(route);
}

void AssistantTestBackend::release(const QString &route) {
    if (s_fake)
        s_fake->assistant().release(route);
}

QString AssistantTestBackend::addMediaConversation() {
    return s_fake ? AssistantMediaSeed::add(*s_fake) : QString();
}

void AssistantTestBackend::appendMessage(const QString &conversationId, const QString &id, const QString &role,
                                         const QString &text) {
    if (!s_fake)
        return;
    // The text becomes the single entry of "parts", and the creation time is written in UTC with
    // milliseconds, so messages appended shortly after one another can still differ in time.
    s_fake->assistant().appendMessage(
        conversationId,
        {{"id", id},
         {"role", role},
         {"parts", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}},
         {"metadata",
          QJsonObject{{"createdAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}}}});
}

void AssistantTestBackend::setReadPageSize(int size) {
    if (s_fake)
        s_fake->assistant().setReadPageSize(size);
}

// Phase and mute belong to the voice object, the starting flag to the supervisor. Without a voice
// object none of the three changes.
void AssistantTestBackend::setVoiceState(QObject *supervisor, const QString &phase, bool muted, bool starting) {
    auto *assistant = qobject_cast<ZarnithSupervisor *>(supervisor);
    auto *voice = assistant ? qobject_cast<ZarnithSupervisorVoice *>(assistant->getVoice()) : nullptr;
    if (!voice)
        return;
    SupervisorVoiceTestHook::setPhase(*voice, phase);
    SupervisorVoiceTestHook::setMuted(*voice, muted);
    SupervisorTestHook::setVoiceStarting(*assistant, starting);
}
