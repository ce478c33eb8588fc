#include "Scenarios.hpp"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSharedPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestEnvironment.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "tolvar.test";

// Runs `work` on the library thread and waits for it.
void onLibraryThread(const std::function<void()> &work) {
    QMetaObject::invokeMethod(CoreModel::getInstance().get(), work, Qt::BlockingQueuedConnection);
}

// Adds an account of the switchboard to the application's core; true once it is registered.
bool registerAccount(const std::string &user, const std::string &password) {
    std::shared_ptr<vorlane::Account> account;
    onLibraryThread([&] {
        auto core = CoreModel::getInstance()->getCore();
        auto params = core->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse("sip:" + user + "@" + kDomain));
        params->setServerAddress(vorlane::Address::parse(std::string("sip:") + kDomain));
        params->enableRegister(true);
        core->addAuthInfo(vorlane::Factory::get()->createAuthInfo(user, "", password, "", "", kDomain));
        account = core->createAccount(params);
        if (core->addAccount(account) != 0)
            account.reset();
        else
            core->setDefaultAccount(account);
    });
    if (!account)
        return false;
    return QTest::qWaitFor(
        [&] {
            bool ok = false;
            onLibraryThread([&] { ok = account->getState() == vorlane::RegistrationState::Ok; });
            return ok;
        },
        10000);
}

// The main window with a registered account, and a peer registered beside it.
bool startScenario(App &, VorlanePeer &peer) {
    if (!peer.start())
        return false;
    const auto bob = peer.addAccount("bob", kDomain, "secret");
    return bob && registerAccount("alice", "secret") &&
           peer.iterateUntil([&] { return bob->getState() == vorlane::RegistrationState::Ok; }, 10000);
}

// The start, then a link asks to load a configuration from a long address: the main window's confirmation
// popup with the question and the address as plain text.
bool confirmationScenario(App &app, VorlanePeer &peer) {
    if (!startScenario(app, peer))
        return false;
    emit app.receivedMessage(
        0, QByteArrayLiteral("tolvar-config://konfigurationsverteilung.kundenbetreuungsabteilung-nordrhein-westfalen."
                             "beispiel.test/Einstellungsvorlagen/Standardkonfiguration_fuer_Aussendienst.xml"));
    QObject *popup = app.getMainWindow()->findChild<QObject *>(QStringLiteral("confirmationPopup"));
    return popup && QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 10000);
}

using Scenario = std::function<bool(App &, VorlanePeer &)>;

const std::map<QString, Scenario> &scenarios() {
    static const std::map<QString, Scenario> table{{QStringLiteral("start"), startScenario},
                                                   {QStringLiteral("confirmation"), confirmationScenario}};
    return table;
}

} // namespace

QStringList Scenarios::names() {
    QStringList out;
    for (const auto &[name, scenario] : scenarios())
        out << name;
    return out;
}

int Scenarios::run(int argc, char *argv[], const Options &options) {
    const auto found = scenarios().find(options.scenario);
    if (found == scenarios().end()) {
        qCritical("No scenario named \"%s\"", qPrintable(options.scenario));
        return 2;
    }
    TestEnvironment env;
    qputenv("ZARNITH_ISOLATED_TEST", "1");
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    vorlane::Switchboard::instance().reset();
    vorlane::Switchboard::instance().addUser(kDomain, "alice", "secret");
    vorlane::Switchboard::instance().addUser(kDomain, "bob", "secret");

    // The application reads its own command line: it gets the program name alone.
    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    Q_UNUSED(argc)
    if (!options.language.isEmpty()) {
        // The application takes the system's language unless its settings name one.
        const QByteArray locale = options.language.toUtf8() + ".UTF-8";
        qputenv("LC_ALL", locale);
        qputenv("LANG", locale);
        qputenv("LANGUAGE", options.language.toUtf8());
    }
    auto app = QSharedPointer<App>::create(appArgc, appArgv);
    if (options.mirrored)
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    app->initCore();
    app->prepareConnections(app);

    int result = 0;
    VorlanePeer peer;
    QTimer peerTimer;
    QObject::connect(&peerTimer, &QTimer::timeout, [&peer] {
        if (peer.core())
            peer.iterate();
    });
    peerTimer.start(20);
    VisualCheck::watchQmlWarnings();
    if (!QTest::qWaitFor([&] { return app->getMainWindow() != nullptr; }, 20000)) {
        qCritical("The main window did not appear");
        result = 1;
    } else if (!found->second(*app, peer)) {
        qCritical("The scenario \"%s\" did not reach its state", qPrintable(options.scenario));
        result = 1;
    } else {
        QQuickWindow *window = options.window == QLatin1String("main") ? app->getMainWindow() : nullptr;
        if (!window) {
            qCritical("No window named \"%s\"", qPrintable(options.window));
            result = 1;
        } else if (!VisualCheck::grabTo(window, options.screenshot)) {
            result = 1;
        }
    }
    peerTimer.stop();
    app->shutdownApplication();
    return result;
}
