/*
 * Drives calls from a registered peer to the application's core and hands them to QML as call
 * handles. signIn() comes first: it registers bob in the application and mira as the peer that
 * peerCalls() rings from. The core reports a new call on the library thread, where a handler
 * stores it in m_latest; nextCall() takes it from there on the test's thread, so m_mutex guards
 * that field. Link quality, media loss and statistics are set on the switchboard by bob's address,
 * and extra coloured windows stand for those of other applications.
 */
#include "support/quick/CallPanelTestBackend.hpp"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QQmlEngine>
#include <QRasterWindow>
#include <QTest>

#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestWait.hpp"
#include "support/model/LibraryTestClock.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/model/RegisteredPeer.hpp"
#include "support/quick/QuickTestDomain.hpp"
#include "support/quick/SettingsTestBackend.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

// Upper bound for a call to arrive in nextCall() and for all calls to end in endAllCalls().
constexpr int kCallTimeoutMs = 15000;

class FilledWindow : public QRasterWindow {
public:
    explicit FilledWindow(const QColor &color)
        : m_color(color) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_color); }

private:
    QColor m_color;
};

// The number is cast straight to the library's enum, so it must be one of its values. Both sides
// of a call are set through here to keep their settings equal.
void applyEncryption(const std::shared_ptr<vorlane::Core> &core, int encryption, const std::string &keyAgreement) {
    core->setMediaEncryption(vorlane::MediaEncryption(encryption));
    core->getConfig()->setString("sip", "zrtp_key_agreements_suites", keyAgreement);
}

} // namespace

// Each engine gets an instance of its own and deletes it, so the destructor must undo the
// connection made to the core model, which can outlive it.
CallPanelTestBackend *CallPanelTestBackend::create(QQmlEngine *, QJSEngine *) {
    auto *backend = new CallPanelTestBackend();
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::JavaScriptOwnership);
    return backend;
}

CallPanelTestBackend::CallPanelTestBackend() {
    // The library core of the settings backend, as the panels' pages have it without the application.
    if (!CoreModel::getInstance())
        (void)SettingsTestBackend::instance();
    auto &board = vorlane::Switchboard::instance();
    // The switchboard has to know both users before signIn() can register them: bob for the
    // application, mira for the peer.
    for (const char *user : {"bob", "mira"})
        board.addUser(QuickTestDomain::kName, user, "secret");
    // Made where the call list makes them: on the library thread, as the core reports the call.
    auto *model = CoreModel::getInstance().get();
    LibraryThreadCalls::run([this, model] {
        // The direct connection runs the handler at once on the thread that emits the signal, so
        // the CallCore is made there. A queued one would make it later, after the core has moved
        // on.
        m_created = connect(
            model, &CoreModel::callCreated, model,
            [this](const std::shared_ptr<vorlane::Call> &call) {
                auto core = CallCore::create(call);
                // Locked only for the assignment: the CallCore is built beforehand, so the test's
                // thread is not held up by it. A newer call replaces one that was not fetched.
                QMutexLocker locker(&m_mutex);
                m_latest = core;
            },
            Qt::DirectConnection);
    });
}

CallPanelTestBackend::~CallPanelTestBackend() {
    // Disconnects on the thread where the handler runs. Once this returns, the handler is neither
    // running nor able to start, so its captured `this` is no longer used.
    LibraryThreadCalls::run([this] { disconnect(m_created); });
}

bool CallPanelTestBackend::signIn() {
    m_account = QuickTestDomain::signInBob(m_account, true);
    if (!m_account)
        return false;
    // The peer is kept across repeated sign-ins. It is stored only after it has started, so a
    // failed start leaves m_peer null and the next signIn() tries again.
    if (!m_peer) {
        auto peer = std::make_unique<RegisteredPeer>();
        if (!peer->start("mira", QuickTestDomain::kName))
            return false;
        m_peer = std::move(peer);
    }
    return true;
}

void CallPanelTestBackend::setEncryption(int encryption, const QString &keyAgreement) {
    const std::string suite = keyAgreement.toStdString();
    LibraryThreadCalls::withCore([&](const auto &core) { applyEncryption(core, encryption, suite); });
    // Before signIn() there is no peer, and only the application's core is changed; call this
    // after signing in to set both sides.
    if (m_peer)
        applyEncryption(m_peer->core.core(), encryption, suite);
}

QObject *CallPanelTestBackend::peerCalls(bool video) {
    if (!m_peer)
        return nullptr;
    {
        QMutexLocker locker(&m_mutex);
        // Must happen before the invitation: a call left from earlier would otherwise be returned
        // at once by nextCall() in place of the new one.
        m_latest.reset();
    }
    const auto core = m_peer->core.core();
    auto params = core->createCallParams(nullptr);
    params->enableVideo(video);
    // The recording's file is fixed when the call is placed; peerRecords() later starts and stops
    // without naming one.
    params->setRecordFile(m_recordings.filePath(QStringLiteral("mira.mkv")).toStdString());
    if (!core->inviteAddressWithParams(vorlane::Address::parse(QuickTestDomain::sipAddress(QStringLiteral("bob"))),
                                       params))
        return nullptr;
    return nextCall();
}

void CallPanelTestBackend::peerRecords(bool recording) {
    const auto call = m_peer ? m_peer->core.core()->getCurrentCall() : nullptr;
    if (!call)
        return;
    if (recording)
        call->startRecording();
    else
        call->stopRecording();
}

void CallPanelTestBackend::setQuality(double quality) {
    vorlane::Switchboard::instance().setCallQuality(QuickTestDomain::sipAddress(QStringLiteral("bob")), float(quality));
}

void CallPanelTestBackend::setIncomingMediaLost(bool lost) {
    vorlane::Switchboard::instance().setIncomingMediaLost(QuickTestDomain::sipAddress(QStringLiteral("bob")), lost);
}

void CallPanelTestBackend::passTime(int ms) {
    // Moves the test clock forward rather than sleeping, so long call durations cost no real time.
    LibraryTestClock::instance()->advance(std::chrono::milliseconds(ms));
}

void CallPanelTestBackend::setStatisticsAvailable(bool available) {
    vorlane::Switchboard::instance().setStatisticsAvailable(QuickTestDomain::sipAddress(QStringLiteral("bob")),
                                                            available);
}

QObject *CallPanelTestBackend::nextCall() {
    QSharedPointer<CallCore> call;
    (void)TestWait::until(
        [&] {
            QMutexLocker locker(&m_mutex);
            // Takes the call and empties the field under one lock, so each call is handed out once
            // and a further nextCall() waits for another. After the time limit `call` is still
            // null, and QML gets null.
            call = std::exchange(m_latest, nullptr);
            return call != nullptr;
        },
        kCallTimeoutMs);
    return call ? handleOf(call) : nullptr;
}

QObject *CallPanelTestBackend::handleOf(const QSharedPointer<CallCore> &call) {
    // A new handle is made for every request and QML's garbage collector frees it; the shared
    // pointer passed in ties it to the call.
    auto *gui = new CallGui(call);
    QQmlEngine::setObjectOwnership(gui, QQmlEngine::JavaScriptOwnership);
    return gui;
}

bool CallPanelTestBackend::mergeIntoConference() {
    bool merged = false;
    LibraryThreadCalls::withCore([&merged](const auto &core) {
        // Stays unmerged and returns false when no conference could be created. Otherwise all the
        // core's current calls join it.
        if (auto conference = ToolModel::createConference(QStringLiteral("Merged"), nullptr)) {
            conference->addParticipants(core->getCalls());
            merged = true;
        }
    });
    return merged;
}

void CallPanelTestBackend::endAllCalls() {
    // Ending a call takes time, so the call list is polled until it is empty or the limit passes.
    LibraryThreadCalls::withCore([](const auto &core) { core->terminateAllCalls(); });
    (void)TestWait::until(
        [] {
            bool none = false;
            LibraryThreadCalls::withCore([&none](const auto &core) { none = core->getCalls().empty(); });
            return none;
        },
        kCallTimeoutMs);
    QMutexLocker locker(&m_mutex);
    // Drops a call that was reported but never fetched, so that it is not handed to the next test.
    m_latest.reset();
}

QString CallPanelTestBackend::peerLocalToken() const {
    if (!m_peer)
        return QString();
    const auto call = m_peer->core.core()->getCurrentCall();
    return call ? QString::fromStdString(call->getLocalAuthenticationToken()) : QString();
}

QString CallPanelTestBackend::openWindow(const QString &title, const QString &iconColor) {
    // The fill is a brighter shade of the icon's colour (brightness times 1.7), so the icon and
    // the window's content can be told apart.
    auto window = std::make_unique<FilledWindow>(QColor(iconColor).lighter(170));
    window->setTitle(title);
    QPixmap icon(32, 32);
    icon.fill(QColor(iconColor));
    window->setIcon(QIcon(icon));
    // Each window is shifted by 60 from the one before: x is 40, then 100, then 160. At a width of
    // 320 they overlap, but a strip of each stays visible.
    window->setGeometry(40 + int(m_windows.size()) * 60, 40, 320, 200);
    // Another application's window: the one in use keeps the keyboard.
    QWindow *active = QGuiApplication::focusWindow();
    window->show();
    // On failure the window is destroyed with its unique_ptr, and the empty text tells the test
    // that none was opened.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return QString();
    if (active)
        active->requestActivate();
    // Read before the window is moved into m_windows, which keeps it open until closeWindows().
    const QString id = QString::number(window->winId());
    m_windows.push_back(std::move(window));
    return id;
}

void CallPanelTestBackend::closeWindows() {
    m_windows.clear();
}
