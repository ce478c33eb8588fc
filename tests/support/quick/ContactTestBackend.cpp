/*
 * Puts contacts, accounts and calls in place for the QML tests and reads back what the running
 * application made of them. Seeding goes through StandInSeed, which a timer keeps iterating, and
 * seed() returns only after a newly made contact list has been announced, so that no later test
 * meets the announcement. A separate peer answers the application's calls. The remaining methods
 * look at the application from outside: its current call, its window's notices, its call history
 * and its vCard folder.
 */
#include "support/quick/ContactTestBackend.hpp"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

#include "app/App.hpp"
#include "core/account/AccountCore.hpp"
#include "core/account/AccountGui.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/call/CallList.hpp"
#include "framework/file/Paths.hpp"
#include "model/core/CoreModel.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/model/RegisteredPeer.hpp"
#include "support/model/StandInSeed.hpp"
#include "support/quick/QuickTestDomain.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Core.hpp>

ContactTestBackend *ContactTestBackend::create(QQmlEngine *, QJSEngine *) {
    auto *backend = new ContactTestBackend();
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::JavaScriptOwnership);
    return backend;
}

ContactTestBackend::ContactTestBackend()
    : m_seed(std::make_unique<StandInSeed>()) {
    // The presence peer of the seeds answers while the tests wait.
    auto *timer = new QTimer(this);
    // The timer fires only while this thread's event loop runs. Waits in here therefore have to
    // process events, as QTest::qWaitFor does; a blocking wait would stop the presence peer.
    connect(timer, &QTimer::timeout, this, [this] { m_seed->iterate(); });
    timer->start(20);
}

// Defined here because the unique_ptr members need the full types of StandInSeed and
// RegisteredPeer.
ContactTestBackend::~ContactTestBackend() = default;

QString ContactTestBackend::seed(const QVariantMap &seed) {
    QJsonObject description = QJsonObject::fromVariantMap(seed);
    if (!description.contains(QStringLiteral("domain")))
        description.insert(QStringLiteral("domain"), QLatin1String(QuickTestDomain::kName));
    // The first contact makes the application's contact list, whose members the core announces a moment later:
    // that announcement is waited for here, not met by the views of a later test before their own search ends.
    bool listExisted = false;
    // Looked up before the seed is applied, as afterwards a list that was there already could not
    // be told from a new one.
    LibraryThreadCalls::withCore([&listExisted](const std::shared_ptr<vorlane::Core> &core) {
        listExisted = core->getFriendListByName("app_friends") != nullptr;
    });
    // Shared: a call already queued may run after this function.
    const auto announced = std::make_shared<bool>(false);
    // Connected before the seed is applied, or an early announcement would be missed. The queued
    // connection runs the lambda on this object's thread, the one that waits on the flag.
    const auto connection = connect(CoreModel::getInstance().get(), &CoreModel::friendListCreated, this,
                                    [announced] { *announced = true; }, Qt::QueuedConnection);
    const bool applied = m_seed->apply(description);
    bool listMade = false;
    LibraryThreadCalls::withCore([&listMade](const std::shared_ptr<vorlane::Core> &core) {
        listMade = core->getFriendListByName("app_friends") != nullptr;
    });
    // Waits only when this seed made the list. If the seed failed, the list existed before or the
    // seed made none, no announcement is due and waiting would cost the full ten seconds.
    const bool waited =
        !applied || listExisted || !listMade || QTest::qWaitFor([announced] { return *announced; }, 10000);
    disconnect(connection);
    if (!applied)
        return m_seed->errorString();
    if (!waited)
        return QStringLiteral("the contact list was never announced");
    // The announcement's contacts reach the lists through the library thread, then this one.
    LibraryThreadCalls::run([] {});
    // Handles what has been posted to this thread so far, without waiting for more.
    QCoreApplication::processEvents();
    return QString();
}

QString ContactTestBackend::seedOnce(const QString &key, const QVariantMap &seed) {
    // Static, so the keys outlast a backend that is created anew for another test file. A key is
    // stored only after success, which lets a failed seed be tried again; the seed's content is
    // not compared, so a known key skips a different seed too.
    static QSet<QString> seeded;
    if (seeded.contains(key))
        return QString();
    const QString error = this->seed(seed);
    if (error.isEmpty())
        seeded.insert(key);
    return error;
}

// One peer serves the whole life of the backend: a later call returns true and keeps the first
// peer, even for another user. The peer is stored only once it has started, so a failure can be
// retried.
bool ContactTestBackend::startAnsweringPeer(const QString &user) {
    if (m_peer)
        return true;
    auto peer = std::make_unique<RegisteredPeer>();
    // Set before the start, so that a call arriving right after the registration is answered.
    peer->answer = true;
    if (!peer->start(user.toUtf8().constData(), QuickTestDomain::kName))
        return false;
    m_peer = std::move(peer);
    return true;
}

QString ContactTestBackend::peerToken() const {
    const auto call = m_peer ? m_peer->last() : nullptr;
    return call ? QString::fromStdString(call->getLocalAuthenticationToken()) : QString();
}

// Each call wraps the call core in a new CallGui, so two results for the same call are different
// objects.
QVariant ContactTestBackend::currentCall() const {
    const auto list = App::getInstance() ? App::getInstance()->getCallList() : nullptr;
    const auto call = list ? list->getCurrentCallCore() : nullptr;
    return call ? QVariant::fromValue<QObject *>(new CallGui(call)) : QVariant();
}

// Calls the core's handler directly, so the account shows the state without any registration
// taking place. `state` has to be a value of vorlane::RegistrationState.
void ContactTestBackend::showRegistrationState(AccountGui *account, int state) {
    if (account && account->getCore())
        account->getCore()->onRegistrationStateChanged(nullptr, vorlane::RegistrationState(state), "shown");
}

QString ContactTestBackend::vcardsFolder() const {
    return QDir::cleanPath(Paths::getVCardsDirPath());
}

QString ContactTestBackend::readFile(const QString &path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A folder with the file's name makes opening that path for writing fail. Unblocking removes the
// folder with all it contains.
bool ContactTestBackend::blockVcardFile(const QString &fileName, bool blocked) {
    const QString path = vcardsFolder() + QLatin1Char('/') + fileName;
    return blocked ? QDir().mkpath(path) : QDir(path).removeRecursively();
}

// The notices are read through the QML property names popupLayout and popupList. Renaming either
// in QML gives an empty list here rather than an error.
QVariantList ContactTestBackend::mainWindowNotices() const {
    QVariantList notices;
    QQuickWindow *window = App::getInstance() ? App::getInstance()->getMainWindow() : nullptr;
    const auto *layout = window ? window->property("popupLayout").value<QObject *>() : nullptr;
    if (!layout)
        return notices;
    for (const QVariant &entry : layout->property("popupList").toList())
        if (const QObject *notice = entry.value<QObject *>())
            notices << QVariantMap{{QStringLiteral("title"), notice->property("title")},
                                   {QStringLiteral("description"), notice->property("description")},
                                   {QStringLiteral("isSuccess"), notice->property("isSuccess")}};
    return notices;
}

// Counts only the calls between the default account's identity and the address; without a default
// account the result is 0.
int ContactTestBackend::callLogCount(const QString &address) const {
    int count = 0;
    LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &core) {
        const auto account = core->getDefaultAccount();
        if (account)
            count = int(core->getCallHistory(vorlane::Address::parse(address.toStdString()),
                                             account->getParams()->getIdentityAddress())
                            .size());
    });
    return count;
}
