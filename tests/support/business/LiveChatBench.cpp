/*
 * Sets up a signed-in live chat service against the fake portal, and lets tests drive either the
 * whole service or single parts of it. reset() prepares the portal data and a fresh service,
 * signIn() and open() bring it to a known state, and tearDown() removes what it left behind. The
 * steps wait on the service's state and on settled(), so that requests of one step don't run into
 * the next. The static helpers build payloads and do-nothing callbacks for tests of a single part.
 */
#include "support/business/LiveChatBench.hpp"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>

#include "desktop/DesktopLock.hpp"
#include "service/TolvarService.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestWait.hpp"

namespace {
// Replies are answered quickly by the fake; a reply that waits this long was never answered.
constexpr int kSendTimeoutMs = 2000;
} // namespace

LiveChatBench::LiveChatBench() = default;

LiveChatBench::~LiveChatBench() = default;

// Looked up on each call because restart() replaces the service; a pointer kept across a restart
// would dangle.
TolvarLiveChatService *LiveChatBench::liveChat() const {
    return qobject_cast<TolvarLiveChatService *>(m_service->getLiveChat());
}

QVariantMap LiveChatBench::state() const {
    return liveChat()->getState();
}

// Callbacks that do nothing, so that a test only replaces the ones it observes.
LiveChatChannel::Links LiveChatBench::channelLinks() {
    return {.failed = [](int) {}, .accepted = [] {}};
}

LiveChatInbox::Links LiveChatBench::inboxLinks(LiveChatChannel &channel) {
    return {.channel = channel, .failed = [](int) {}, .answered = [] {}, .changed = [] {}};
}

// By default the thread counts as off screen and typing is disabled; a test that needs either
// overrides the callback.
LiveChatThread::Links LiveChatBench::threadLinks(LiveChatChannel &channel) {
    return {.channel = channel,
            .failed = [](int, const QString &, bool) {},
            .loaded = [] {},
            .read = [](const QString &, qint64, bool) {},
            .onScreen = [] { return false; },
            .typingEnabled = [] { return false; },
            .changed = [] {}};
}

// The given members are applied last, so they replace defaults of the same name or add new fields.
QJsonObject LiveChatBench::conversation(const QString &id, const QJsonObject &members) {
    QJsonObject made{{"id", id},
                     {"site_id", kSiteA},
                     {"site_name", "Harbour Outfitters"},
                     {"name", "Ada Lind"},
                     {"email", "ada@visitors.example"},
                     {"status", "open"},
                     {"last_message_id", 0},
                     {"unread", false},
                     {"unreadCount", 0}};
    for (auto member = members.begin(); member != members.end(); ++member)
        made.insert(member.key(), member.value());
    return made;
}

// The default content follows from the id: 7 gives "m7". Members override it as in conversation().
QJsonObject LiveChatBench::message(const QJsonValue &id, const QJsonObject &members) {
    QJsonObject made{{"id", id},
                     {"conversation_id", kOpen},
                     {"direction", "incoming"},
                     {"content", QStringLiteral("m%1").arg(id.toVariant().toString())}};
    for (auto member = members.begin(); member != members.end(); ++member)
        made.insert(member.key(), member.value());
    return made;
}

void LiveChatBench::reset() {
    m_bench.reset();
    // The portal gets its conversations before the service exists. signIn() waits for exactly
    // these two threads.
    portal().setConversations({conversation(kOpen, {{"unread", true}, {"unreadCount", 2}}), conversation(kOther)});
    desktop::DesktopLock::setOverride(true);
    setApplicationState(Qt::ApplicationInactive);
    restart();
}

void LiveChatBench::restart() {
    // The old service is destroyed before the new one is made, so the two never run side by side.
    m_service.reset();
    m_service = m_bench.makeService([](TolvarServiceConfig &config) { config.timing.liveChatSend = kSendTimeoutMs; });
}

void LiveChatBench::tearDown() {
    qunsetenv(TolvarLiveChatService::kReadOnlyVariable);
    // Read before the sign-out and kept, because the folder is removed only after the service is
    // gone.
    const QString folder = liveChat()->dataFolder();
    m_service->signOut();
    // The last presence of the sign-out is answered before the next test counts requests.
    (void)TestWait::until([this] { return settled(); }, 20000);
    m_service.reset();
    // An empty path would make QDir mean the current directory, which must not be deleted.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
    desktop::DesktopLock::setOverride(std::nullopt);
}

bool LiveChatBench::signIn() {
    if (!ServiceBench::signInDemo(*m_service) ||
        !TestWait::until(
            [this] { return state().value("ready").toBool() && state().value("threads").toList().size() == 2; }, 20000))
        return false;
    // With the poll timer stopped, the periodic poll adds no requests of its own while a test
    // counts them.
    liveChat()->findChild<QTimer *>(QStringLiteral("livechatPoll"))->stop();
    return true;
}

// The final comparison catches a service that settled with another thread open than the one asked
// for.
bool LiveChatBench::open(const QString &id) {
    liveChat()->openThread(id);
    return TestWait::until([this] { return state().value("historyReady").toBool() && settled(); }, 20000) &&
           liveChat()->threadId() == id;
}

// The chat turns active only when it is both visible and in an active application, which reset()
// had made inactive.
bool LiveChatBench::onScreen() {
    liveChat()->setVisible(true);
    return setApplicationState(Qt::ApplicationActive) &&
           TestWait::until([this] { return state().value("active").toBool() && settled(); }, 20000);
}

// Gives a separate channel the signed-in service's identity and lets its requests go through that
// service. The callback holds a plain pointer, so the channel must not send after restart() or
// tearDown().
void LiveChatBench::link(LiveChatChannel &channel) {
    TolvarLiveChatService *service = liveChat();
    channel.setContext(
        service->scope(), service->portal(), service->deviceId(), service->dataFolder(),
        [service](const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                  JsonCompletion done) { service->request(operation, query, body, post, std::move(done)); });
    channel.discover();
}

bool LiveChatBench::connect(LiveChatChannel &channel) {
    link(channel);
    // Being ready isn't enough: requests started during discovery may still be running and would
    // blur a test's counts.
    return TestWait::until([&channel] { return channel.isReady(); }, 20000) &&
           TestWait::until([this] { return settled(); }, 20000);
}

// Replies are searched in two places, under the network manager and under the live chat object.
// Finished replies that are not deleted yet don't count.
bool LiveChatBench::settled() const {
    const auto replies = m_service->networkAccessManager()->findChildren<QNetworkReply *>();
    const auto downloads = liveChat()->findChildren<QNetworkReply *>();
    const auto running = [](QNetworkReply *reply) { return reply->isRunning(); };
    return std::none_of(replies.begin(), replies.end(), running) &&
           std::none_of(downloads.begin(), downloads.end(), running);
}

QByteArray LiveChatBench::png(int width, int height) {
    // One bit per pixel keeps even large pictures cheap: a row of 2000 pixels takes about 250
    // bytes before compression.
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray LiveChatBench::pdf() {
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
}

QString LiveChatBench::fileLink(const QString &name) {
    return QStringLiteral("/sms_chat_api/livechat/file/") + name;
}

QJsonObject LiveChatBench::withAttachments(int id, const QList<Attachment> &files) {
    QJsonArray attachments;
    // Each attachment is unpacked by position, so the order of the fields in Attachment matters
    // here.
    for (const auto &[link, mime, name] : files)
        attachments.append(QJsonObject{{"data_url", link}, {"mime", mime}, {"name", name}});
    return message(id, {{"attachments", attachments}});
}
