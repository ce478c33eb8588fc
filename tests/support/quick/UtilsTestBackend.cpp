/*
 * Lets QML tests drive the application's library core and simulated remote users. Most work on the
 * core goes through LibraryThreadCalls, which fills locals captured by reference that are read
 * right afterwards, so these methods rely on the call being finished when it returns. Remote users
 * are cores of their own, started on first use by peer() and kept by user name. The hold methods
 * keep the library thread busy, so that a test can tell whether the UI thread carried on
 * meanwhile.
 */
#include "support/quick/UtilsTestBackend.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "app/App.hpp"
#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "core/setting/SettingsCore.hpp"
#include "core/utils/LibraryUtils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/quick/QuickTestDomain.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

using QuickTestDomain::sipAddress;
constexpr const char *kQuickDomain = QuickTestDomain::kName;

// Answers every call the peer receives and keeps the latest.
struct AnsweringPeer : vorlane::CoreListener {
    std::shared_ptr<vorlane::Call> call;
    int calls = 0;
    void onCallStateChanged(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &changed,
                            vorlane::Call::State state, const std::string &) override {
        // Later states of the same call are ignored, so it is counted and accepted once. The
        // pointer keeps an ended call alive, so its last state can still be read.
        if (state == vorlane::Call::State::IncomingReceived) {
            call = changed;
            ++calls;
            changed->accept();
        }
    }
};

} // namespace

// One simulated user. Members are destroyed in reverse order, so the iterator goes before the core
// it was made from.
struct UtilsTestBackend::Peer {
    VorlanePeer core;
    std::unique_ptr<PeerIterator> iterator;
    std::shared_ptr<AnsweringPeer> listener = std::make_shared<AnsweringPeer>();
    std::shared_ptr<vorlane::Account> account;
    std::shared_ptr<vorlane::ChatRoom> room;
};

// Written and read by both the UI thread and the library thread, hence the atomics. The lambdas
// share ownership, so a hold outlives its replacement in m_hold and the backend itself.
struct UtilsTestBackend::Hold {
    std::atomic<bool> uiTurned{false};
    std::atomic<bool> releasedByUi{false};
};

UtilsTestBackend *UtilsTestBackend::create(QQmlEngine *, QJSEngine *) {
    auto *backend = new UtilsTestBackend();
    // Each engine gets a backend of its own, which goes with the engine.
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::JavaScriptOwnership);
    return backend;
}

UtilsTestBackend::UtilsTestBackend() {
    auto &board = vorlane::Switchboard::instance();
    // The password has to match the one peer() and chatOfSecondAccount() sign in with.
    for (const char *user : {"bob", "dave", "gina", "hugo", "jade"})
        board.addUser(kQuickDomain, user, "secret");
}

// Defaulted after Peer and Hold are defined, so that members owning them are destroyed with the
// full types known.
UtilsTestBackend::~UtilsTestBackend() = default;

bool UtilsTestBackend::signIn() {
    // A failed attempt leaves the former m_account in place.
    if (auto account = QuickTestDomain::signInBob(m_account, true)) {
        m_account = account;
        return true;
    }
    return false;
}

int UtilsTestBackend::accountCount() const {
    int count = 0;
    LibraryThreadCalls::withCore([&count](const auto &core) { count = int(core->getAccountList().size()); });
    return count;
}

void UtilsTestBackend::addSpareAccount(const QString &user) {
    LibraryThreadCalls::withCore([this, user](const auto &core) {
        auto params = core->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse(sipAddress(user)));
        // Without registration the account only takes a place in the core's list. The map holds
        // one account per user, so remove a user's account before adding another for the same
        // user.
        params->enableRegister(false);
        auto account = core->createAccount(params);
        core->addAccount(account);
        m_spareAccounts[user] = account;
    });
}

void UtilsTestBackend::removeSpareAccount(const QString &user) {
    LibraryThreadCalls::withCore([this, user](const auto &core) {
        // An unknown user gives an empty entry here, which the erase below drops again, so the
        // call has no effect.
        if (auto account = m_spareAccounts[user])
            core->removeAccount(account);
        m_spareAccounts.erase(user);
    });
}

bool UtilsTestBackend::setBobRegistered(bool registered) {
    if (!m_account)
        return false;
    auto account = m_account;
    LibraryThreadCalls::run([account, registered] {
        // The change is made on a clone and takes effect through setParams.
        auto params = account->getParams()->clone();
        params->enableRegister(registered);
        account->setParams(params);
    });
    return TestWait::until(
        [account, registered] {
            // Polled on the library thread each time. When `registered` is false, any state other
            // than Ok ends the wait, a failed or pending registration included.
            bool ok = false;
            LibraryThreadCalls::run(
                [&] { ok = (account->getState() == vorlane::RegistrationState::Ok) == registered; });
            return ok;
        },
        5000);
}

void UtilsTestBackend::restoreBobAsDefault() {
    // Before a sign-in m_account is null, and this then clears the default as clearDefaultAccount
    // does.
    auto account = m_account;
    LibraryThreadCalls::withCore([account](const auto &core) { core->setDefaultAccount(account); });
}

QString UtilsTestBackend::defaultAccountIdentity() const {
    QString identity;
    LibraryThreadCalls::withCore([&identity](const auto &core) {
        if (auto account = core->getDefaultAccount())
            identity = QString::fromStdString(account->getParams()->getIdentityAddress()->asStringUriOnly());
    });
    return identity;
}

void UtilsTestBackend::setHelpersSeeCoreStarted(bool started) {
    // Only the reader the helpers ask is exchanged; the core runs on. Passing true does not pin
    // the answer to true: it asks App again, and gives false while there is no App.
    if (started)
        LibraryUtils::setCoreStartedReader([] { return App::getInstance() && App::getInstance()->getCoreStarted(); });
    else
        LibraryUtils::setCoreStartedReader([] { return false; });
}

void UtilsTestBackend::clearDefaultAccount() {
    LibraryThreadCalls::withCore([](const auto &core) { core->setDefaultAccount(nullptr); });
}

QVariant UtilsTestBackend::chatOfSecondAccount(const QString &peerUser) {
    // The other side is started and registered first, so that the room is created with a user who
    // is there.
    if (!peer(peerUser))
        return {};
    std::shared_ptr<vorlane::Account> account;
    LibraryThreadCalls::withCore([&account](const auto &core) {
        auto params = core->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse(sipAddress(QStringLiteral("jade"))));
        params->setServerAddress(vorlane::Address::parse(std::string("sip:") + kQuickDomain));
        params->enableRegister(true);
        account = core->createAccount(params);
        // Added before the account, so that the credentials are in the core by the time the
        // account registers.
        core->addAuthInfo(vorlane::Factory::get()->createAuthInfo("jade", "", "secret", "", "", kQuickDomain));
        core->addAccount(account);
    });
    const bool registered = TestWait::until(
        [account] {
            bool ok = false;
            LibraryThreadCalls::run([&] { ok = account->getState() == vorlane::RegistrationState::Ok; });
            return ok;
        },
        5000);
    // The account stays in the core, after a timeout as well as after success, which a test
    // comparing accountCount has to allow for.
    if (!registered)
        return {};
    QSharedPointer<ChatCore> chat;
    LibraryThreadCalls::withCore([&chat, account, peerUser](const auto &core) {
        auto params = core->createConferenceParams(nullptr);
        params->enableChat(true);
        params->setAccount(account);
        if (auto room = core->createChatRoom(params, {vorlane::Address::parse(sipAddress(peerUser))}))
            chat = ChatCore::create(room);
    });
    // The chat core was made on the library thread; its wrapper is made here, on the calling
    // thread.
    return chat ? QVariant::fromValue<QObject *>(new ChatGui(chat)) : QVariant();
}

void UtilsTestBackend::setContactPhoto(const QString &address, const QString &photo, bool announce) {
    LibraryThreadCalls::withCore([address, photo, announce](const auto &core) {
        const auto contact = core->findFriend(vorlane::Address::parse(address.toStdString()));
        if (!contact)
            return;
        contact->setPhoto(photo.toStdString());
        // Without the announcement the core holds the new photo while listeners of friendUpdated
        // have not been told.
        if (announce)
            emit CoreModel::getInstance()->friendUpdated(contact);
    });
}

void UtilsTestBackend::addContact(const QString &address, const QString &name, const QString &photo) {
    LibraryThreadCalls::withCore([address, name, photo](const auto &core) {
        auto contact = core->createFriend();
        contact->setName(name.toStdString());
        if (!photo.isEmpty())
            contact->setPhoto(photo.toStdString());
        // The contact gets its address before it joins the list, and the signal comes last, so a
        // listener of friendCreated finds a complete contact in the list.
        contact->addAddress(vorlane::Address::parse(address.toStdString()));
        ToolModel::getAppFriendList()->addFriend(contact);
        emit CoreModel::getInstance()->friendCreated(contact);
    });
}

void UtilsTestBackend::removeContact(const QString &address) {
    LibraryThreadCalls::withCore([address](const auto &core) {
        const auto contact = core->findFriend(vorlane::Address::parse(address.toStdString()));
        if (!contact)
            return;
        ToolModel::getAppFriendList()->removeFriend(contact);
        // Sent after the removal, so a listener that searches the list no longer finds the
        // contact.
        emit CoreModel::getInstance()->friendRemoved(contact);
    });
}

UtilsTestBackend::Peer *UtilsTestBackend::peer(const QString &user) {
    // The slot is filled only once the peer has registered. A peer that fails to start, or to
    // register within 3 s, is destroyed with `p`, and the next call for that user tries again from
    // the start.
    auto &slot = m_peers[user];
    if (!slot) {
        auto p = std::make_unique<Peer>();
        if (!p->core.start())
            return nullptr;
        // Attached before the account exists, so that no call arriving right after registration is
        // missed.
        p->core.core()->addListener(p->listener);
        p->iterator = std::make_unique<PeerIterator>(p->core.core());
        p->account = p->core.addAccount(user.toStdString(), kQuickDomain, "secret");
        if (!TestWait::until([&] { return p->account->getState() == vorlane::RegistrationState::Ok; }, 3000))
            return nullptr;
        slot = std::move(p);
    }
    return slot.get();
}

bool UtilsTestBackend::startPeer(const QString &user) {
    return peer(user) != nullptr;
}

bool UtilsTestBackend::peerSends(const QString &user, const QString &text) {
    Peer *p = peer(user);
    if (!p)
        return false;
    // The room is made for the first message and reused, so later messages go to the same
    // conversation.
    if (!p->room) {
        auto params = p->core.core()->createConferenceParams(nullptr);
        params->enableChat(true);
        params->setAccount(p->account);
        p->room = p->core.core()->createChatRoom(params, {vorlane::Address::parse(sipAddress(QStringLiteral("bob")))});
    }
    if (!p->room)
        return false;
    // The true that follows means the message was handed over, not that it has arrived.
    p->room->createMessageFromUtf8(text.toStdString())->send();
    return true;
}

QVariantList UtilsTestBackend::peerReceived(const QString &user) const {
    auto it = m_peers.find(user);
    if (it == m_peers.end())
        return {};
    QVariantList received;
    // Entries are grouped by room and follow each room's history, so they are not in time order
    // across rooms.
    for (const auto &room : it->second->core.core()->getChatRooms())
        for (const auto &event : room->getHistoryEvents(0)) {
            const auto message = event->getChatMessage();
            // Skips events that carry no message, and the peer's own messages.
            if (!message || message->isOutgoing())
                continue;
            QVariantMap entry;
            int files = 0;
            bool voice = false;
            int duration = 0;
            bool hasText = false;
            for (const auto &content : message->getContents()) {
                if (content->isText())
                    hasText = true;
                // A content that fits several of these tests counts once. The longest duration
                // wins: contents of 1200 and 3000 give two files and 3000, and a negative duration
                // leaves the 0.
                if (content->isFile() || content->isFileTransfer() || content->isVoiceRecording()) {
                    ++files;
                    voice = voice || content->isVoiceRecording();
                    duration = std::max(duration, content->getFileDuration());
                }
            }
            entry[QStringLiteral("text")] = QString::fromStdString(message->getUtf8Text());
            entry[QStringLiteral("hasText")] = hasText;
            entry[QStringLiteral("files")] = files;
            entry[QStringLiteral("voice")] = voice;
            entry[QStringLiteral("duration")] = duration;
            entry[QStringLiteral("edited")] = message->isEdited();
            entry[QStringLiteral("reply")] = message->isReply();
            entry[QStringLiteral("forward")] = message->isForward();
            received << entry;
        }
    return received;
}

int UtilsTestBackend::peerCallState(const QString &user) const {
    auto it = m_peers.find(user);
    // -1 stands for no such peer or no call so far; an ended call still reports its last state.
    if (it == m_peers.end() || !it->second->listener->call)
        return -1;
    return int(it->second->listener->call->getState());
}

int UtilsTestBackend::peerCallEncryption(const QString &user) const {
    auto it = m_peers.find(user);
    if (it == m_peers.end() || !it->second->listener->call)
        return -1;
    const auto params = it->second->listener->call->getRemoteParams();
    // This reads what the other side, the application, offers in the call; -1 also covers a call
    // without remote parameters.
    return params ? int(params->getMediaEncryption()) : -1;
}

int UtilsTestBackend::peerCallCount(const QString &user) const {
    auto it = m_peers.find(user);
    return it == m_peers.end() ? 0 : it->second->listener->calls;
}

int UtilsTestBackend::settingsEncryption() const {
    const auto settings = SettingsCore::getInstance();
    return settings ? settings->getMediaEncryption().value(QStringLiteral("id")).toInt() : -1;
}

void UtilsTestBackend::setSettingsEncryption(int encryption) {
    // The number has to be a value of VorlaneEnums::MediaEncryption, as the cast does not check
    // it. Without settings the call does nothing.
    if (const auto settings = SettingsCore::getInstance())
        settings->setMediaEncryption(
            VorlaneEnums::mediaEncryptionToVariant(static_cast<VorlaneEnums::MediaEncryption>(encryption)));
}

void UtilsTestBackend::endAllCalls() {
    LibraryThreadCalls::withCore([](const auto &core) { core->terminateAllCalls(); });
}

int UtilsTestBackend::chatRoomCount() const {
    int count = 0;
    LibraryThreadCalls::withCore([&count](const auto &core) { count = int(core->getChatRooms().size()); });
    return count;
}

// The interval holds for the whole application, so the former value is returned for the test to
// put back.
int UtilsTestBackend::setPressAndHoldInterval(int ms) {
    QStyleHints *hints = QGuiApplication::styleHints();
    const int former = hints->mousePressAndHoldInterval();
    hints->setMousePressAndHoldInterval(ms);
    return former;
}

QString UtilsTestBackend::playedTones() const {
    QString tones;
    LibraryThreadCalls::withCore([&tones](const auto &core) {
        for (const auto &[tone, duration] : vorlane::playedDtmfs(*core))
            tones += QLatin1Char(tone);
    });
    return tones;
}

QVariantList UtilsTestBackend::playedToneDurations() const {
    QVariantList durations;
    // Walks the same list as playedTones, so positions match: tone 1 for 100 and then tone 5 for
    // 200 give "15" there and 100, 200 here.
    LibraryThreadCalls::withCore([&durations](const auto &core) {
        for (const auto &[tone, duration] : vorlane::playedDtmfs(*core))
            durations << duration;
    });
    return durations;
}

void UtilsTestBackend::holdLibrary() {
    // A fresh object for each hold, so a late release of an earlier hold cannot end this one.
    auto hold = std::make_shared<Hold>();
    m_hold = hold;
    // Queued to the library thread, so this returns at once. While the hold lasts, a UI call that
    // blocks on the library also keeps the UI thread from releasing it, and only the 5 s deadline
    // then ends the loop.
    QMetaObject::invokeMethod(CoreModel::getInstance().get(), [hold] {
        // Busy without handling events, so nothing posted to the library runs meanwhile.
        const QDeadlineTimer deadline(5000);
        while (!hold->uiTurned.load() && !deadline.hasExpired())
            QThread::msleep(1);
        // Tells a release from an expired deadline, since either one ends the loop.
        hold->releasedByUi = hold->uiTurned.load();
    });
}

void UtilsTestBackend::releaseLibrary() {
    // Does nothing before the first hold, and a repeated release changes nothing.
    if (m_hold)
        m_hold->uiTurned = true;
}

void UtilsTestBackend::holdLibraryUntilUiTurns() {
    // Sets m_hold, which the timer below copies, so the timer releases this hold even if another
    // has started since.
    holdLibrary();
    // Posted after the hold: it runs only when the UI thread handles events again.
    QTimer::singleShot(0, this, [hold = m_hold] { hold->uiTurned = true; });
}

bool UtilsTestBackend::wasReleasedByUi() const {
    // Also false while the loop is still running, so ask only after the library thread has moved
    // on.
    return m_hold && m_hold->releasedByUi;
}

QString UtilsTestBackend::writeFile(const QString &name, const QString &content) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    // An existing file of that name is emptied; an empty result means the file could not be
    // opened.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(content.toUtf8());
    // The file closes as the function returns, which writes out its buffer, so the caller gets the
    // path of a finished file.
    return file.fileName();
}

QVariant UtilsTestBackend::attachment(const QString &path) const {
    QSharedPointer<ChatMessageContentCore> content;
    // The content is created on the library thread and only wrapped for QML on the calling thread.
    LibraryThreadCalls::run([&content, path] {
        content =
            ChatMessageContentCore::create(vorlane::Factory::get()->createContentFromFile(path.toStdString()), nullptr);
    });
    return content ? QVariant::fromValue<QObject *>(new ChatMessageContentGui(content)) : QVariant();
}

QVariant UtilsTestBackend::mainWindow() const {
    // Call only while App exists. A missing main window comes back as a null object inside a valid
    // QVariant.
    return QVariant::fromValue<QObject *>(App::getInstance()->getMainWindow());
}
