/*
 * Runs the application with calls and chat messages from test users and checks what reaches its
 * user: toasts, sounds, log announcements and windows. main() prepares an isolated home and a
 * private session bus before it creates the App, then runs the TestNotifier slots against a
 * notification server on that bus. Peers with cores of their own call or write to bob, the
 * application's account, and the tests read the outcome from the server's list, ToastCenter's
 * records and captured log lines. Peers and toast records outlive a test, so checks count from a
 * baseline. The application's core is used through LibraryThreadCalls, and its results arrive here
 * later, hence the waits.
 */
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamWriter>

#include "app/App.hpp"
#include "app/notification/DesktopNotificationManagerCompat.hpp"
#include "app/notification/NotificationBackend.hpp"
#include "app/notification/Notifier.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallList.hpp"
#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatList.hpp"
#include "core/setting/SettingsCore.hpp"
#include "desktop/Toast.hpp"
#include "desktop/ToastCenter.hpp"
#include "desktop/ToastDocument.hpp"
#include "desktop/ToastNotifier.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "service/messaging/notifications/ZarnithWindowsNotifications.hpp"
#include "support/LogCapture.hpp"
#include "support/NotificationServer.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/quick/QuickTestDomain.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/Switchboard.hpp>

namespace {
using QuickTestDomain::sipAddress;
// The limit for one wait, in milliseconds. The QTRY macros go on as soon as their condition holds,
// so a generous value costs time just when a condition is never met.
constexpr int kWaitMs = 20000;

// Keeps the newest call created on a peer's core, whether the peer placed it or received it. A
// later call replaces the earlier one, so a test that waits for a new incoming call must reset the
// pointer first, as the voicemail test does.
struct LatestCall : vorlane::CoreListener {
    std::shared_ptr<vorlane::Call> call;
    void onCallCreated(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &created) override {
        call = created;
    }
};

// A user of the test domain on a core of its own, iterated by the test's event loop.
struct Peer {
    // Declared first because members are destroyed in reverse order: the room, the listener, the
    // account and the iterator are released before the core they belong to.
    VorlanePeer core;
    std::unique_ptr<PeerIterator> iterator;
    std::shared_ptr<vorlane::Account> account;
    // Shared because it is also registered with the core as a listener. This reference lets the
    // tests read the call without asking the core.
    std::shared_ptr<LatestCall> latest = std::make_shared<LatestCall>();
    std::shared_ptr<vorlane::ChatRoom> room;
};

// Decodes the library's std::string as UTF-8, which is what fromStdString() assumes.
QString text(const std::string &value) {
    return QString::fromStdString(value);
}
} // namespace

// The notifier and its toasts in the running application, with peers on the switchboard and freedesktop
// notifications on a private session bus.
class TestNotifier : public QObject {
    Q_OBJECT
public:
    // Neither pointer is owned. prepareConnections() takes a shared pointer while main() deletes
    // the App itself, so m_self carries a deleter that does nothing; an ordinary one would delete
    // the App a second time.
    TestNotifier(App *app, NotificationServer *server)
        : m_app(app)
        , m_self(app, [](App *) {})
        , m_server(server) {}

private slots:
    // Qt Test runs initTestCase() once, then the test slots in their declared order, with init()
    // before and cleanup() after each test or data row. Some state carries over, such as contacts,
    // rooms and visible windows, so mind it when reordering the slots.
    void initTestCase();
    void init();
    void cleanup();
    void toastXmlEscapesEveryText();
    void incomingCallAcceptedFromTheNotification();
    void declineEndsTheCallersCall();
    void bodyClickOpensTheCallWithoutAnswering();
    void callEndedByTheCallerRemovesItsToast();
    void meetingCallShowsTheSubject();
    void activationReachesTheBusinessRoutes();
    void callerNameWithMarkupIsShownAsWritten();
    void messageNotificationOpensTheConversation();
    void groupMessageNamesItsSender();
    void receivedMessages_data();
    void receivedMessages();
    void messageDecisionsOnRoomState();
    void conversationOnScreenOnlyPlaysTheSound();
    void doNotDisturbAnnouncesOnly();
    void disabledNotificationsForwardToVoicemail();
    void lockedSessionQueuesOldestFirst();
    void withoutANotificationServiceTheWindowShowsTheCall();
    void aRingCancelledByTheCallerReleasesItsWindowAndCall();

private:
    // Returns the signed-in user, made on first request, or null when the sign-in fails. The map
    // owns the peer, so the pointer stays valid across tests.
    Peer *peer(const QString &user);
    // Sends from the peer and waits until the application's core model handled the message.
    bool peerSends(Peer *from, const std::function<std::shared_ptr<vorlane::ChatMessage>(Peer &)> &make);
    // A voiceMs of 0 makes an ordinary file. Another value makes a voice recording of that length.
    std::shared_ptr<vorlane::ChatMessage> fileMessage(Peer &from, const char *name, int voiceMs);
    // The application's room with the peer, on the library thread.
    [[nodiscard]] std::shared_ptr<vorlane::ChatRoom> bobsRoomWith(const QString &user) const;
    // The number of sounds the application's core has played so far. Tests compare it with an
    // earlier reading, not with zero.
    [[nodiscard]] int playedSounds() const;
    // The toasts recorded since init() last ran, oldest first.
    [[nodiscard]] QList<desktop::ToastCenter::Record> newToasts() const;
    // Lets the steps that the library thread posted to this thread run.
    static void settle();
    // The first incoming call in the application's list, or null while there is no list.
    [[nodiscard]] QSharedPointer<CallCore> ringingCall() const;
    void setDisplayContent(bool display);

    // Owned by main(), which deletes it after this object is gone.
    App *m_app;
    QSharedPointer<App> m_self;
    NotificationServer *m_server;
    std::map<QString, std::unique_ptr<Peer>> m_peers;
    // Bob's account in the application's core, kept from the sign-in so that the voicemail test
    // can change its parameters.
    std::shared_ptr<vorlane::Account> m_bob;
    // The ids of the messages the application's core model handled, from the library thread.
    struct Handled {
        // Guards ids, which the library thread fills while the test thread looks for an id.
        QMutex mutex;
        QSet<QString> ids;
    };
    // Shared with the lambdas connected in initTestCase(). They live as long as the core model's
    // connections, which can outlast this object, because main() shuts the application down after
    // the test object is destroyed.
    std::shared_ptr<Handled> m_handled = std::make_shared<Handled>();
    // Where newToasts() starts in ToastCenter's records. With 5 records at init() and 7 now, it
    // returns the last two.
    qsizetype m_toastsBefore = 0;
};

// Brings the application up once for the whole run: core and connections, toast registration, then
// the test domain's users and bob's sign-in. The connections that record handled messages come
// last, before a peer exists that could send one.
void TestNotifier::initTestCase() {
    m_app->initCore();
    m_app->prepareConnections(m_self);
    // These become ready while the event loop runs. Later tests use the main window and the chat
    // list without a null check, so the run must not go on before they exist.
    QTRY_VERIFY_WITH_TIMEOUT(m_app->getCoreStarted() && m_app->getMainWindow() && m_app->getChatList(), kWaitMs);
    QVERIFY(m_app->getNotifier());
    QVERIFY(m_app->getNotificationBackend());
    // Isolated test mode registers nothing: toasts are refused until the test registers as the program's start does.
    std::shared_ptr<desktop::ToastNotifier> refused;
    QCOMPARE(DesktopNotificationManagerCompat::CreateToastNotifier(refused),
             DesktopNotificationManagerCompat::IllegalMethodCall);
    // Zero means success. Once both registrations are done, CreateToastNotifier() is expected to
    // succeed, which activationReachesTheBusinessRoutes() relies on.
    QCOMPARE(DesktopNotificationManagerCompat::RegisterAumidAndComServer(
                 QStringLiteral("Tolvar"), DesktopNotificationManagerCompat::activatorClassId(), QString()),
             0);
    QCOMPARE(DesktopNotificationManagerCompat::RegisterActivator(), 0);
    // From here toasts leave as notifications on the session bus, where the test's server receives
    // them and can send back clicks and button presses.
    desktop::ToastCenter::instance()->setTransport(desktop::ToastCenter::Transport::SessionBus);

    auto &board = vorlane::Switchboard::instance();
    for (const char *user : {"bob", "alice", "carol", "dave", "erin"})
        board.addUser(QuickTestDomain::kName, user, "secret");
    // Bob must be known to the switchboard before he signs in. The other users sign in later, when
    // a test first asks for them through peer().
    m_bob = QuickTestDomain::signInBob(nullptr, true);
    QVERIFY(m_bob);
    // A local copy, so that the lambdas capture the shared pointer itself and do not depend on
    // this object.
    auto handled = m_handled;
    LibraryThreadCalls::run([handled] {
        auto *model = CoreModel::getInstance().get();
        const auto note = [handled](const std::shared_ptr<vorlane::ChatMessage> &message) {
            QMutexLocker locker(&handled->mutex);
            handled->ids.insert(text(message->getMessageId()));
        };
        // A direct connection runs the lambda on the emitting thread, inside the emission, so an
        // id is recorded without a trip through this thread's event loop. With the model as
        // context, the connection ends when the model does.
        connect(
            model, &CoreModel::messageReceived, model,
            [note](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &,
                   const std::shared_ptr<vorlane::ChatMessage> &message) { note(message); },
            Qt::DirectConnection);
        // Messages can also arrive as a batch through this second signal. Without it, peerSends()
        // would wait in vain for a message delivered that way.
        connect(
            model, &CoreModel::messagesReceived, model,
            [note](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &,
                   const std::list<std::shared_ptr<vorlane::ChatMessage>> &messages) {
                for (const auto &message : messages)
                    note(message);
            },
            Qt::DirectConnection);
    });
}

// Tests also call this themselves, to leave the toasts of their own preparation out of
// newToasts(). The records stay in ToastCenter; just the start index moves.
void TestNotifier::init() {
    m_toastsBefore = desktop::ToastCenter::instance()->records().size();
}

// Runs after a failed test too. It waits until the call list is empty, so that the next test's
// ringingCall() cannot return a call left over from this one.
void TestNotifier::cleanup() {
    LibraryThreadCalls::run([] { CoreModel::getInstance()->getCore()->terminateAllCalls(); });
    QTRY_VERIFY_WITH_TIMEOUT(!m_app->getCallList() || m_app->getCallList()->rowCount() == 0, kWaitMs);
    // Unlocking shows what was queued while locked, so it comes after the calls are gone. A ring
    // still queued by a failed test then has no call left to show.
    m_app->setSessionLocked(false);
    m_app->setCurrentChat(nullptr);
}

Peer *TestNotifier::peer(const QString &user) {
    // The lookup adds an empty entry for a new user. A failed sign-in leaves it empty, so the next
    // test that asks for this user tries again.
    auto &slot = m_peers[user];
    if (!slot) {
        auto p = std::make_unique<Peer>();
        // Registered before the sign-in, so that no call can be created on this core without being
        // noted.
        p->core.core()->addListener(p->latest);
        p->account = QuickTestDomain::startPeer(p->core, p->iterator, user, kWaitMs);
        if (!p->account)
            return nullptr;
        p->room = QuickTestDomain::roomWithBob(p->core, p->account);
        slot = std::move(p);
    }
    return slot.get();
}

// Makes it possible to check that nothing happened: once this returns, steps already under way
// have had their turn, so a missing toast is really missing and not just late.
void TestNotifier::settle() {
    // Runs after the library thread's current work, which posted its steps here before.
    LibraryThreadCalls::run([] {});
    // One pass for the steps already posted, and another for what those steps post in turn.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Returns a bool for the caller to wrap in QVERIFY, since that macro returns from the function
// without a value and cannot be used here. After true, the posted steps have run as well, so
// callers read newToasts() and playedSounds() without waiting. A null peer, a null message, an
// empty id or a timeout gives false.
bool TestNotifier::peerSends(Peer *from, const std::function<std::shared_ptr<vorlane::ChatMessage>(Peer &)> &make) {
    if (!from)
        return false;
    auto message = make(*from);
    if (!message)
        return false;
    message->send();
    // The message carries the same id on both sides, so this one is told apart from earlier
    // messages still in the set.
    const QString id = text(message->getMessageId());
    const auto handled = [&] {
        QMutexLocker locker(&m_handled->mutex);
        return m_handled->ids.contains(id);
    };
    if (id.isEmpty() || !TestWait::until(handled, kWaitMs))
        return false;
    settle();
    return true;
}

// Builds a message with a small file from the peer's own folder. 1500 gives audio/wav marked as a
// voice recording of that length, while 0 gives application/octet-stream without the mark; the
// bytes are the same. A file that cannot be written gives null, which peerSends() reports as
// false.
std::shared_ptr<vorlane::ChatMessage> TestNotifier::fileMessage(Peer &from, const char *name, int voiceMs) {
    const QString path = from.core.folder() + QLatin1Char('/') + QLatin1String(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("RIFF0000WAVE") < 0)
        return nullptr;
    // Closing writes out buffered bytes, so the file is complete before the message refers to its
    // path.
    file.close();
    auto content = from.core.core()->createContent();
    content->setType(voiceMs ? "audio" : "application");
    content->setSubtype(voiceMs ? "wav" : "octet-stream");
    content->setName(name);
    content->setFilePath(path.toStdString());
    if (voiceMs)
        content->setVoiceRecording(voiceMs);
    auto message = from.room->createEmptyMessage();
    message->addFileContent(content);
    return message;
}

// The tests call this after a first message from the peer has arrived, so that bob's side has the
// room. It gives null without a match, and the last match if there were several.
std::shared_ptr<vorlane::ChatRoom> TestNotifier::bobsRoomWith(const QString &user) const {
    // Filled by reference from the lambda, which needs withCore() to return after the lambda has
    // finished. playedSounds() counts in the same way.
    std::shared_ptr<vorlane::ChatRoom> found;
    LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &core) {
        const auto peerAddress = vorlane::Address::parse(sipAddress(user));
        for (const auto &room : core->getChatRooms())
            if (room->getPeerAddress() && room->getPeerAddress()->weakEqual(peerAddress))
                found = room;
    });
    return found;
}

int TestNotifier::playedSounds() const {
    int count = 0;
    LibraryThreadCalls::withCore([&count](const std::shared_ptr<vorlane::Core> &core) {
        count = int(vorlane::playedLocalSounds(*core).size());
    });
    return count;
}

QList<desktop::ToastCenter::Record> TestNotifier::newToasts() const {
    return desktop::ToastCenter::instance()->records().mid(m_toastsBefore);
}

QSharedPointer<CallCore> TestNotifier::ringingCall() const {
    return m_app->getCallList() ? m_app->getCallList()->getFirstIncomingCall() : nullptr;
}

// The setting outlasts a test, so a test that checks the body of a peer's message sets it first.
void TestNotifier::setDisplayContent(bool display) {
    LibraryThreadCalls::run([display] { SettingsModel::getInstance()->setDisplayNotificationContent(display); });
}

// Loads both kinds of toast XML back and expects the texts and the image exactly as passed in,
// apart from the fixed line "Incoming call".
void TestNotifier::toastXmlEscapesEveryText() {
    // One string with the characters that matter in XML: < opens an element, & starts an entity,
    // the quote ends an attribute value and ]]> closes a CDATA section. A single unescaped use
    // would change the document or keep it from loading.
    const QString odd = QStringLiteral("<b>&\"]]>");
    for (const QString &xml : {NotificationBackend::callToastXml(odd, odd, odd, odd, odd),
                               NotificationBackend::messageToastXml(odd, odd, odd, odd)}) {
        const auto document = desktop::ToastDocument::load(xml);
        QVERIFY2(document, qPrintable(xml));
        // A CDATA section would end at the ]]> inside the text, so the texts have to be escaped as
        // ordinary characters.
        QVERIFY(!xml.contains(QLatin1String("CDATA")));
        for (const QString &line : document->texts())
            QVERIFY(line == odd || line == QLatin1String("Incoming call"));
        QCOMPARE(document->image(), odd);
    }
}

void TestNotifier::incomingCallAcceptedFromTheNotification() {
    Peer *alice = peer(QStringLiteral("alice"));
    QVERIFY(alice);
    LogCapture log;
    // The server's list still holds notifications from earlier tests, so the new one is awaited as
    // one more than this count.
    const int shown = int(m_server->notifications.size());
    QVERIFY(alice->core.core()->inviteAddressWithParams(vorlane::Address::parse(sipAddress(QStringLiteral("bob"))),
                                                        nullptr));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->notifications.size(), shown + 1, kWaitMs);
    const NotificationServer::Notification notification = m_server->notifications.last();
    QCOMPARE(notification.summary, QStringLiteral("alice"));
    QCOMPARE(notification.body, QStringLiteral("sip:alice@quickcalls.test\nIncoming call"));
    // The list alternates keys and labels, as freedesktop notifications define it. "default"
    // stands for a click on the body, here with an empty label, so two buttons remain, matching
    // the two actions checked below.
    QCOMPARE(notification.actions, (QStringList{"default", "", "accept", "Accept", "decline", "Decline"}));
    QVERIFY(notification.icon.startsWith(QLatin1String("file:///")));
    QVERIFY(QFile::exists(QUrl(notification.icon).toLocalFile()));
    // The buttons' pictures are rendered files too.
    const auto actions = newToasts().last().toast->document()->actions();
    QCOMPARE(actions.size(), 2);
    for (const auto &action : actions)
        QVERIFY2(QFile::exists(QUrl(action.imageUri).toLocalFile()), qPrintable(action.imageUri));
    QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("announce (polite): New call from alice")), 1, kWaitMs);

    // Held from here on, so that the state and the id checked after the answer belong to the call
    // that rang.
    const QSharedPointer<CallCore> call = ringingCall();
    QVERIFY(call);
    m_server->invokeAction(notification.id, QStringLiteral("accept"));
    QTRY_COMPARE_WITH_TIMEOUT(call->getState(), VorlaneEnums::CallState::StreamsRunning, kWaitMs);
    // This request may create the window itself, so its existence proves nothing. That it becomes
    // visible and shows this call does.
    QQuickWindow *callsWindow = m_app->getOrCreateCallsWindow(QVariant());
    QVERIFY(callsWindow);
    QTRY_VERIFY_WITH_TIMEOUT(callsWindow->isVisible(), kWaitMs);
    auto *shownCall = callsWindow->property("call").value<QObject *>();
    QVERIFY(shownCall);
    // The window holds a handle whose "core" property is the call. The ids are compared because
    // the window's object need not be the one in the list.
    QCOMPARE(shownCall->property("core").value<CallCore *>()->getCallId(), call->getCallId());
    // The toast goes once its call runs.
    QTRY_VERIFY_WITH_TIMEOUT(!newToasts().last().open, kWaitMs);
}

void TestNotifier::declineEndsTheCallersCall() {
    Peer *alice = peer(QStringLiteral("alice"));
    QVERIFY(alice);
    const int shown = int(m_server->notifications.size());
    QVERIFY(alice->core.core()->inviteAddressWithParams(vorlane::Address::parse(sipAddress(QStringLiteral("bob"))),
                                                        nullptr));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->notifications.size(), shown + 1, kWaitMs);
    const uint id = m_server->notifications.last().id;
    m_server->invokeAction(id, QStringLiteral("decline"));
    // Both final states count, because the wait may look for the first time when End has already
    // become Released.
    QTRY_VERIFY_WITH_TIMEOUT(alice->latest->call && (alice->latest->call->getState() == vorlane::CallState::End ||
                                                     alice->latest->call->getState() == vorlane::CallState::Released),
                             kWaitMs);
    // The reason tells a decline from a call that ended for another cause.
    QCOMPARE(alice->latest->call->getReason(), vorlane::Reason::Declined);
}

void TestNotifier::bodyClickOpensTheCallWithoutAnswering() {
    Peer *alice = peer(QStringLiteral("alice"));
    QVERIFY(alice);
    // An earlier test may have left the window open, and the visibility check below would then
    // pass without the click.
    if (QQuickWindow *window = m_app->getOrCreateCallsWindow(QVariant()))
        window->hide();
    const int shown = int(m_server->notifications.size());
    QVERIFY(alice->core.core()->inviteAddressWithParams(vorlane::Address::parse(sipAddress(QStringLiteral("bob"))),
                                                        nullptr));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->notifications.size(), shown + 1, kWaitMs);
    const QSharedPointer<CallCore> call = ringingCall();
    QVERIFY(call);
    m_server->invokeAction(m_server->notifications.last().id, QStringLiteral("default"));
    QQuickWindow *callsWindow = m_app->getOrCreateCallsWindow(QVariant());
    QTRY_VERIFY_WITH_TIMEOUT(callsWindow->isVisible(), kWaitMs);
    auto *shownCall = callsWindow->property("call").value<QObject *>();
    QVERIFY(shownCall);
    QCOMPARE(shownCall->property("core").value<CallCore *>()->getCallId(), call->getCallId());
    // Gives an unwanted answer time to take effect before the call is checked to be still ringing.
    settle();
    QCOMPARE(call->getState(), VorlaneEnums::CallState::IncomingReceived);
}

void TestNotifier::callEndedByTheCallerRemovesItsToast() {
    Peer *alice = peer(QStringLiteral("alice"));
    QVERIFY(alice);
    const int shown = int(m_server->notifications.size());
    auto call = alice->core.core()->inviteAddressWithParams(vorlane::Address::parse(sipAddress(QStringLiteral("bob"))),
                                                            nullptr);
    QVERIFY(call);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->notifications.size(), shown + 1, kWaitMs);
    const uint id = m_server->notifications.last().id;
    // Checked before the hang-up, so that a close request seen later is known to follow from it.
    QVERIFY(!m_server->closeRequests.contains(id));
    call->terminate();
    QTRY_VERIFY_WITH_TIMEOUT(m_server->closeRequests.contains(id), kWaitMs);
}

void TestNotifier::meetingCallShowsTheSubject() {
    Peer *alice = peer(QStringLiteral("alice"));
    QVERIFY(alice);
    auto params = alice->core.core()->createConferenceParams(nullptr);
    params->setSubject("Weekly review");
    auto conference = alice->core.core()->createConferenceWithParams(params);
    QVERIFY(conference);
    const int shown = int(m_server->notifications.size());
    // Zero means that the invitation went out. Bob's toast must then be titled with the subject,
    // where a plain call from alice shows her name.
    QCOMPARE(conference->inviteParticipants({vorlane::Address::parse(sipAddress(QStringLiteral("bob")))}, nullptr), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->notifications.size(), shown + 1, kWaitMs);
    QCOMPARE(m_server->notifications.last().summary, QStringLiteral("Weekly review"));
    // Ends the meeting on alice's side, since cleanup() ends calls on the application's core.
    conference->terminate();
}

void TestNotifier::activationReachesTheBusinessRoutes() {
    // A business toast hands its launch text to the activator, which hands the route to the service.
    const ZarnithNotificationRoute route{QString(64, u'a'), QStringLiteral("team"), QStringLiteral("42"),
                                         QStringLiteral("Ops")};
    // The document is built here by hand, with the route in the launch attribute, so the test
    // covers the way back from a click and not the code that writes business toasts.
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartElement(QStringLiteral("toast"));
    writer.writeAttribute(QStringLiteral("launch"), route.launchText());
    writer.writeTextElement(QStringLiteral("text"), QStringLiteral("Zarnith · New team message"));
    writer.writeEndElement();
    std::shared_ptr<desktop::ToastNotifier> notifier;
    std::shared_ptr<desktop::ToastDocument> document;
    std::shared_ptr<desktop::Toast> toast;
    QCOMPARE(DesktopNotificationManagerCompat::CreateToastNotifier(notifier), 0);
    QCOMPARE(DesktopNotificationManagerCompat::CreateXmlDocumentFromString(xml, document), 0);
    QCOMPARE(DesktopNotificationManagerCompat::CreateToastNotification(document, toast), 0);
    const int shown = int(m_server->notifications.size());
    QCOMPARE(notifier->show(toast), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->notifications.size(), shown + 1, kWaitMs);
    QList<ZarnithNotificationRoute> delivered;
    ZarnithWindowsNotifications *notifications = ZarnithWindowsNotifications::instance();
    notifications->setIdentity(route.scope);
    notifications->setRouteHandler(
        [&delivered](const ZarnithNotificationRoute &clicked) { delivered.append(clicked); });
    m_server->invokeAction(m_server->notifications.last().id, QStringLiteral("default"));
    QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, kWaitMs);
    // Comparing the whole route shows that its fields survive the trip through the launch text,
    // the XML attribute and the click.
    QCOMPARE(delivered.first(), route);
    notifications->setRouteHandler({});
}

void TestNotifier::callerNameWithMarkupIsShownAsWritten() {
    const QString name = QStringLiteral("<b>&\"]]>");
    // The contact must exist before the call, as the name is looked up for the toast. The signal
    // is emitted by hand to tell the application of the new contact. It stays in the list
    // afterwards; dave appears in no other test, so no other expected name changes.
    LibraryThreadCalls::run([name] {
        auto contact = CoreModel::getInstance()->getCore()->createFriend();
        contact->setName(name.toStdString());
        contact->addAddress(vorlane::Address::parse(sipAddress(QStringLiteral("dave"))));
        ToolModel::getAppFriendList()->addFriend(contact);
        emit CoreModel::getInstance()->friendCreated(contact);
    });
    Peer *dave = peer(QStringLiteral("dave"));
    QVERIFY(dave);
    const int shown = int(m_server->notifications.size());
    QVERIFY(dave->core.core()->inviteAddressWithParams(vorlane::Address::parse(sipAddress(QStringLiteral("bob"))),
                                                       nullptr));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->notifications.size(), shown + 1, kWaitMs);
    // The summary of a freedesktop notification is plain text, so the name arrives unescaped.
    // Markup is allowed in the body, which is why messageNotificationOpensTheConversation()
    // expects escapes there.
    QCOMPARE(m_server->notifications.last().summary, name);
    QCOMPARE(newToasts().last().toast->document()->texts().value(0), name);
}

void TestNotifier::messageNotificationOpensTheConversation() {
    Peer *alice = peer(QStringLiteral("alice"));
    QVERIFY(alice);
    setDisplayContent(true);
    LogCapture log;
    const int shown = int(m_server->notifications.size());
    QVERIFY(peerSends(alice, [](Peer &p) { return p.room->createMessageFromUtf8("Hi <i>Bob</i> & co"); }));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->notifications.size(), shown + 1, kWaitMs);
    const NotificationServer::Notification notification = m_server->notifications.last();
    // One-to-one: no sender line; the server reads markup, so the text is escaped.
    QCOMPARE(notification.body, QStringLiteral("Hi &lt;i&gt;Bob&lt;/i&gt; &amp; co"));
    QVERIFY(log.count(QStringLiteral("announce (polite): New message on chatroom")) == 1);

    const auto room = bobsRoomWith(QStringLiteral("alice"));
    QVERIFY(room);
    const QString identifier = text(room->getIdentifier());
    QQuickWindow *main = m_app->getMainWindow();
    // Hidden so that its being visible afterwards shows that the click brought it up.
    main->hide();
    // QQuickWindow has no such member in C++, so the signal is looked up by its text at run time.
    // isValid() catches a wrong name or signature, which would otherwise end in a long wait.
    QSignalSpy requested(main, SIGNAL(chatRequested(QVariant)));
    QVERIFY(requested.isValid());
    m_server->invokeAction(notification.id, QStringLiteral("default"));
    QTRY_COMPARE_WITH_TIMEOUT(requested.size(), 1, kWaitMs);
    QVERIFY(main->isVisible());
    auto *chat = requested.first().first().value<QObject *>();
    QVERIFY(qobject_cast<ChatGui *>(chat));
    // Compares room identifiers, so opening another conversation would fail here.
    QCOMPARE(qobject_cast<ChatGui *>(chat)->getCore()->getIdentifier(), identifier);
}

// The peers have one-to-one rooms, so the group case is handed straight to the backend with
// isGroupChat set. The message sent first just gives the application a chat to refer to.
void TestNotifier::groupMessageNamesItsSender() {
    Peer *erin = peer(QStringLiteral("erin"));
    QVERIFY(erin);
    QVERIFY(peerSends(erin, [](Peer &p) { return p.room->createMessageFromUtf8("for the group"); }));
    const auto room = bobsRoomWith(QStringLiteral("erin"));
    QTRY_VERIFY_WITH_TIMEOUT(m_app->getChatList()->findChatByIdentifier(text(room->getIdentifier())), kWaitMs);
    const auto chat = m_app->getChatList()->findChatByIdentifier(text(room->getIdentifier()));
    // Leaves out the toast of the message above, so that the two sent below are counted alone.
    init();
    auto *backend = qobject_cast<NotificationBackend *>(m_app->getNotificationBackend());
    // With true the body is "Erin\nStandup moved", with false just "Standup moved", since a
    // one-to-one title already names the person.
    for (const bool group : {true, false}) {
        backend->sendNotification(AbstractNotificationBackend::ReceivedMessage,
                                  {{"message", "Standup moved"},
                                   {"remoteAddress", "Erin"},
                                   {"chatRoomName", "Team"},
                                   {"isGroupChat", group},
                                   {"chat", QVariant::fromValue(new ChatGui(chat))}});
    }
    const auto toasts = newToasts();
    QCOMPARE(toasts.size(), 2);
    QCOMPARE(toasts[0].summary, QStringLiteral("Team"));
    QCOMPARE(toasts[0].body, QStringLiteral("Erin\nStandup moved"));
    QCOMPARE(toasts[1].body, QStringLiteral("Standup moved"));
}

// The rows give the message to send, the display setting and the expected toast body. Files and
// voice messages have a fixed text even when content may be shown; hiding the content replaces the
// text of a written message too.
void TestNotifier::receivedMessages_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("displayContent");
    QTest::addColumn<QString>("body");
    QTest::newRow("text shown") << "text" << true << "Lunch at noon?";
    QTest::newRow("content hidden") << "text" << false << "New message received!";
    QTest::newRow("file") << "file" << true << "File received!";
    QTest::newRow("voice") << "voice" << true << "Voice message received!";
}

void TestNotifier::receivedMessages() {
    QFETCH(QString, kind);
    QFETCH(bool, displayContent);
    QFETCH(QString, body);
    Peer *erin = peer(QStringLiteral("erin"));
    QVERIFY(erin);
    setDisplayContent(displayContent);
    const int sounds = playedSounds();
    QVERIFY(peerSends(erin, [&](Peer &p) {
        if (kind == QLatin1String("text"))
            return p.room->createMessageFromUtf8("Lunch at noon?");
        return fileMessage(p, kind == QLatin1String("voice") ? "voice.wav" : "report.bin",
                           kind == QLatin1String("voice") ? 1500 : 0);
    }));
    // Read without a wait, as peerSends() has already let the posted steps run. Exactly one toast
    // and one more sound are expected for a message.
    const auto toasts = newToasts();
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts[0].body, body);
    QCOMPARE(playedSounds(), sounds + 1);
}

void TestNotifier::messageDecisionsOnRoomState() {
    Peer *erin = peer(QStringLiteral("erin"));
    QVERIFY(erin);
    setDisplayContent(true);
    // Makes sure that bob's side has a room with erin, which can then be muted. The init() below
    // drops this message's toast.
    QVERIFY(peerSends(erin, [](Peer &p) { return p.room->createMessageFromUtf8("first"); }));
    init();
    // A muted room: nothing, not even the sound.
    auto room = bobsRoomWith(QStringLiteral("erin"));
    QVERIFY(room);
    LibraryThreadCalls::run([room] { room->setMuted(true); });
    int sounds = playedSounds();
    QVERIFY(peerSends(erin, [](Peer &p) { return p.room->createMessageFromUtf8("muted"); }));
    QCOMPARE(newToasts().size(), 0);
    QCOMPARE(playedSounds(), sounds);
    // The same room serves the rest of this test and the later ones with erin, so it must not stay
    // muted.
    LibraryThreadCalls::run([room] { room->setMuted(false); });

    // Three messages, the first already read: the summary names two.
    QVERIFY(peerSends(erin, [](Peer &p) { return p.room->createMessageFromUtf8("one"); }));
    QVERIFY(peerSends(erin, [](Peer &p) { return p.room->createMessageFromUtf8("two"); }));
    QVERIFY(peerSends(erin, [](Peer &p) { return p.room->createMessageFromUtf8("three"); }));
    // Taken by text: messages of one second may stand in the history in any order.
    std::list<std::shared_ptr<vorlane::ChatMessage>> lastThree;
    // The outer loop goes by wanted text, so the list comes out as one, two, three even if the
    // history holds two, one, three. Events that carry no chat message are skipped.
    LibraryThreadCalls::run([&] {
        for (const char *wanted : {"one", "two", "three"})
            for (const auto &event : room->getHistoryEvents(0))
                if (const auto message = event->getChatMessage(); message && message->getUtf8Text() == wanted)
                    lastThree.push_back(message);
    });
    // Fails on a missing message and also on a second one with the same text.
    QCOMPARE(lastThree.size(), std::size_t(3));
    // Only the first is read; a room read as a whole would have the conversation mark the rest read too.
    LibraryThreadCalls::run([&] { lastThree.front()->markAsRead(); });
    QVERIFY(lastThree.front()->isRead());
    QVERIFY(!lastThree.back()->isRead());
    init();
    LogCapture log;
    Notifier *notifier = m_app->getNotifier();
    // Calls the notifier directly with a batch whose read state is known, on the library thread,
    // where the core's own signals are handled. Two of the three are unread, so the body is the
    // plural line and not the text of one message.
    LibraryThreadCalls::run([&] { notifier->notifyReceivedMessages(room, lastThree); });
    settle();
    QCOMPARE(newToasts().size(), 1);
    QCOMPARE(newToasts()[0].body, QStringLiteral("New messages received !"));
    QCOMPARE(newToasts()[0].summary, QStringLiteral("erin"));

    // One message already read: nothing at all.
    init();
    sounds = playedSounds();
    // With its single message read, the batch has nothing left to announce, so neither a toast nor
    // a sound may follow.
    LibraryThreadCalls::run([&] { notifier->notifyReceivedMessages(room, {lastThree.front()}); });
    settle();
    QCOMPARE(newToasts().size(), 0);
    QCOMPARE(playedSounds(), sounds);
}

void TestNotifier::conversationOnScreenOnlyPlaysTheSound() {
    Peer *erin = peer(QStringLiteral("erin"));
    QVERIFY(erin);
    QVERIFY(peerSends(erin, [](Peer &p) { return p.room->createMessageFromUtf8("hello"); }));
    const auto room = bobsRoomWith(QStringLiteral("erin"));
    QTRY_VERIFY_WITH_TIMEOUT(m_app->getChatList()->findChatByIdentifier(text(room->getIdentifier())), kWaitMs);
    auto *handle = new ChatGui(m_app->getChatList()->findChatByIdentifier(text(room->getIdentifier())));
    // The toast is held back when the message belongs to the current chat and the window is
    // active, so both are set up here.
    m_app->setCurrentChat(handle);
    QQuickWindow *main = m_app->getMainWindow();
    main->show();
    main->requestActivate();
    // The window system grants activation later, and a message sent before that would still raise
    // a toast.
    QTRY_VERIFY_WITH_TIMEOUT(main->isActive(), kWaitMs);
    init();
    LogCapture log;
    const int sounds = playedSounds();
    QVERIFY(peerSends(erin, [](Peer &p) { return p.room->createMessageFromUtf8("seen"); }));
    QCOMPARE(newToasts().size(), 0);
    QCOMPARE(playedSounds(), sounds + 1);
    QCOMPARE(log.count(QStringLiteral("New message on chatroom")), 0);
    QCOMPARE(log.count(QStringLiteral("Chat is currently displayed in the view, do not show notification")), 1);
    // Cleared before the handle is deleted, so that the application does not keep a pointer to a
    // deleted object.
    m_app->setCurrentChat(nullptr);
    delete handle;
}

void TestNotifier::doNotDisturbAnnouncesOnly() {
    Peer *erin = peer(QStringLiteral("erin"));
    Peer *alice = peer(QStringLiteral("alice"));
    QVERIFY(erin && alice);
    LibraryThreadCalls::run([] { SettingsModel::getInstance()->enableDnd(true); });
    // The setting changes on the library thread, and this thread's copy follows later. Sending
    // before that could still raise a toast.
    QTRY_VERIFY_WITH_TIMEOUT(m_app->getSettings()->dndEnabled(), kWaitMs);
    LogCapture log;
    const int sounds = playedSounds();
    QVERIFY(peerSends(erin, [](Peer &p) { return p.room->createMessageFromUtf8("quiet"); }));
    QVERIFY(alice->core.core()->inviteAddressWithParams(vorlane::Address::parse(sipAddress(QStringLiteral("bob"))),
                                                        nullptr));
    QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("announce (polite): New call from alice")), 1, kWaitMs);
    // The announcement may come before other steps for the same call, so a late toast gets its
    // chance before the count of zero is checked.
    settle();
    QCOMPARE(log.count(QStringLiteral("announce (polite): New message on chatroom")), 1);
    QCOMPARE(newToasts().size(), 0);
    QCOMPARE(playedSounds(), sounds);
    LibraryThreadCalls::run([] { SettingsModel::getInstance()->enableDnd(false); });
    QTRY_VERIFY_WITH_TIMEOUT(!m_app->getSettings()->dndEnabled(), kWaitMs);
}

void TestNotifier::disabledNotificationsForwardToVoicemail() {
    Peer *alice = peer(QStringLiteral("alice"));
    Peer *carol = peer(QStringLiteral("carol"));
    QVERIFY(alice && carol);
    const auto bob = m_bob;
    // Switches bob's account both ways: true blocks notifications and names carol as the voicemail
    // address, false takes these changes back.
    const auto configure = [bob](bool disabled) {
        LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &core) {
            const auto config = core->getConfig();
            const std::string section = ToolModel::getAccountConfigSection(bob);
            // An explicit presence keeps the automatic presence from allowing notifications again.
            if (disabled)
                config->setString(section, "explicit_presence", "DoNotDisturb");
            else
                config->cleanEntry(section, "explicit_presence");
            config->setBool(section, "forward_to_voicemail_in_dnd_presence", disabled);
            auto params = bob->getParams()->clone();
            params->setVoicemailAddress(disabled ? vorlane::Address::parse(sipAddress(QStringLiteral("carol")))
                                                 : nullptr);
            bob->setParams(params);
            Utils::makeQObject_ptr<AccountModel>(bob)->setNotificationsAllowed(!disabled);
        });
    };
    configure(true);
    // A failed check returns from the test at once. The guard undoes the account changes on that
    // path too, so later tests still get bob's calls.
    const auto restore = qScopeGuard([&configure] { configure(false); });
    LogCapture log;
    // Drops a call from an earlier test, which would otherwise end the wait below before the
    // forwarded call arrives.
    carol->latest->call.reset();
    QVERIFY(alice->core.core()->inviteAddressWithParams(vorlane::Address::parse(sipAddress(QStringLiteral("bob"))),
                                                        nullptr));
    QTRY_VERIFY_WITH_TIMEOUT(carol->latest->call, kWaitMs);
    QCOMPARE(log.count(QStringLiteral("Transferring call to voicemail")), 1);
    QCOMPARE(log.count(QStringLiteral("New call from")), 0);
    QCOMPARE(newToasts().size(), 0);
    // Carol must see alice as the caller, not bob, whose account passed the call on.
    QCOMPARE(text(carol->latest->call->getRemoteAddress()->getUsername()), QStringLiteral("alice"));
    // This call runs between alice and carol, so cleanup(), which ends the calls of bob's core,
    // would not reach it.
    carol->latest->call->terminate();
}

void TestNotifier::lockedSessionQueuesOldestFirst() {
    Peer *erin = peer(QStringLiteral("erin"));
    Peer *alice = peer(QStringLiteral("alice"));
    Peer *carol = peer(QStringLiteral("carol"));
    QVERIFY(erin && alice && carol);
    setDisplayContent(true);
    m_app->setSessionLocked(true);
    QVERIFY(peerSends(erin, [](Peer &p) { return p.room->createMessageFromUtf8("while away"); }));
    const auto bobAddress = vorlane::Address::parse(sipAddress(QStringLiteral("bob")));
    QVERIFY(alice->core.core()->inviteAddressWithParams(bobAddress, nullptr));
    // Waits for alice's ring before carol calls, which fixes the order of arrival and so the
    // expected order of the queue.
    QTRY_VERIFY_WITH_TIMEOUT(ringingCall(), kWaitMs);
    // A call that ends while locked.
    QVERIFY(carol->core.core()->inviteAddressWithParams(bobAddress, nullptr));
    QTRY_COMPARE_WITH_TIMEOUT(m_app->getCallList()->rowCount(), 2, kWaitMs);
    auto *backend = qobject_cast<NotificationBackend *>(m_app->getNotificationBackend());
    // One message and two calls are waiting.
    QTRY_COMPARE_WITH_TIMEOUT(backend->pendingCount(), 3, kWaitMs);
    carol->latest->call->terminate();
    // The application must know that carol's call is over before the session is unlocked, or its
    // toast would still be due.
    QTRY_COMPARE_WITH_TIMEOUT(m_app->getCallList()->rowCount(), 1, kWaitMs);
    QCOMPARE(newToasts().size(), 0);

    m_app->setSessionLocked(false);
    // Read without a wait, so unlocking has to show the queue before it returns. Of the three
    // entries carol's ended call is left out; the message came before alice's call and is shown
    // first.
    const auto toasts = newToasts();
    QCOMPARE(toasts.size(), 2);
    QCOMPARE(toasts[0].body, QStringLiteral("while away"));
    QCOMPARE(toasts[1].summary, QStringLiteral("alice"));
    QCOMPARE(backend->pendingCount(), 0);
}

// No notification service on the session bus: the toast fails and the application's own window shows the call,
// whose Accept answers it.
void TestNotifier::withoutANotificationServiceTheWindowShowsTheCall() {
    Peer *alice = peer(QStringLiteral("alice"));
    QVERIFY(alice);
    QVERIFY(m_server->withdraw());
    // Set up right after the service is withdrawn, so that it returns on every way out, a failed
    // check included. The later tests need it.
    const auto restore = qScopeGuard([this] { m_server->resume(); });
    // The application has other windows, so the notification window is recognised as a visible one
    // that is not in this list and contains "notificationContent".
    const auto windowsBefore = QGuiApplication::topLevelWindows();
    QVERIFY(alice->core.core()->inviteAddressWithParams(vorlane::Address::parse(sipAddress(QStringLiteral("bob"))),
                                                        nullptr));
    // Accept closes the window, which then goes.
    QPointer<QQuickWindow> window;
    // The macro evaluates its expression again on each try, so the lambda searches the windows
    // that exist at that moment.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QWindow *shown : QGuiApplication::topLevelWindows())
                if (!windowsBefore.contains(shown) && shown->isVisible() &&
                    shown->findChild<QObject *>(QStringLiteral("notificationContent")))
                    window = qobject_cast<QQuickWindow *>(shown);
            return window != nullptr;
        }(),
        kWaitMs);
    const QSharedPointer<CallCore> call = ringingCall();
    QVERIFY(call);
    // A notice: it does not take the activation.
    QCoreApplication::processEvents();
    QVERIFY(QGuiApplication::focusWindow() != window);
    // Its Accept button answers the call.
    QPointer<QObject> handle =
        window->property("notificationData").toMap().value(QStringLiteral("call")).value<QObject *>();
    QVERIFY(handle);
    auto *accept = window->findChild<QObject *>(QStringLiteral("acceptButton"));
    QVERIFY(accept);
    // Raises the button's clicked signal by name, so the button's own handler answers the call
    // without mouse input. The result is false if the button had no such member.
    QVERIFY(QMetaObject::invokeMethod(accept, "clicked"));
    QTRY_COMPARE_WITH_TIMEOUT(call->getState(), VorlaneEnums::CallState::StreamsRunning, kWaitMs);
    // The window goes once its call runs, with its handle unless a window shows that one as its call.
    QTRY_VERIFY_WITH_TIMEOUT(!window, kWaitMs);
    // The handle may outlive the notification window if it was passed on. Its parent must then be
    // a window that shows it as its call, otherwise it was left behind.
    if (handle) {
        auto *holder = qobject_cast<QWindow *>(handle->parent());
        QVERIFY(holder);
        QCOMPARE(holder->property("call").value<QObject *>(), handle.data());
    }
    // Checked again after the window has gone, because closing it must not end the answered call.
    QCOMPARE(call->getState(), VorlaneEnums::CallState::StreamsRunning);
}

// A ring the caller gives up: its window goes, and the handle of its call with it, so that rings keep nothing.
void TestNotifier::aRingCancelledByTheCallerReleasesItsWindowAndCall() {
    Peer *alice = peer(QStringLiteral("alice"));
    QVERIFY(alice);
    QVERIFY(m_server->withdraw());
    const auto restore = qScopeGuard([this] { m_server->resume(); });
    const auto windowsBefore = QGuiApplication::topLevelWindows();
    // Kept so that the caller can give up the ring below.
    auto outgoing = alice->core.core()->inviteAddressWithParams(
        vorlane::Address::parse(sipAddress(QStringLiteral("bob"))), nullptr);
    QVERIFY(outgoing);
    QPointer<QQuickWindow> window;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QWindow *shown : QGuiApplication::topLevelWindows())
                if (!windowsBefore.contains(shown) && shown->isVisible() &&
                    shown->findChild<QObject *>(QStringLiteral("notificationContent")))
                    window = qobject_cast<QQuickWindow *>(shown);
            return window != nullptr;
        }(),
        kWaitMs);
    QPointer<QObject> handle =
        window->property("notificationData").toMap().value(QStringLiteral("call")).value<QObject *>();
    QVERIFY(handle);
    outgoing->terminate();
    QTRY_VERIFY_WITH_TIMEOUT(!window, kWaitMs);
    // Waited for separately, since the handle may be deleted a little after the window. Here no
    // other window took the call over, so nothing may keep the handle.
    QTRY_VERIFY_WITH_TIMEOUT(!handle, kWaitMs);
}

// The order matters: the home is isolated and the environment set before the App is created, so
// that it does not start with the user's own folders or session bus. Returns the test result, or 1
// when the setup fails.
int main(int argc, char *argv[]) {
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    // The session bus is the test's own, before anything connects to one.
    PrivateSessionBus bus;
    QString error;
    if (!bus.start(error)) {
        qCritical().noquote() << error;
        return 1;
    }
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    // The App gets just the program name, while the real arguments go to the test runner. Qt keeps
    // referring to the count and the array, so both are locals of main() that outlive the App.
    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    auto *app = new App(appArgc, appArgv);
    int result = 0;
    {
        // The block ends the test object first and the server after it, so m_server stays valid
        // for the whole run, and both are gone before the application shuts down.
        NotificationServer server;
        if (!server.serve(bus.address()))
            return 1;
        TestNotifier test(app, &server);
        result = TestRunner::exec(&test, argc, argv);
    }
    // Shut down explicitly before the deletion, while the environment and the private bus,
    // declared earlier in main(), still exist.
    app->shutdownApplication();
    delete app;
    return result;
}

#include "tst_Notifier.moc"
