/*
 * Runs sign-ins for the login forms and publishes their progress as properties. A call to login
 * starts on the UI thread, creates an account manager on the library thread, and gets the
 * manager's reports back on the page's own thread. The page's fields are written on that thread,
 * so they need no lock. Each attempt carries its own small record, which tells the reports of a
 * finished attempt from those of a running one.
 */
#include "core/login/LoginPage.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/thread/Thread.hpp"
#include "model/account/AccountManager.hpp"
#include "model/core/CoreModel.hpp"

namespace {
// One sign-in: its manager lives on the library thread until a final report has been handled.
struct Attempt {
    // Null again once a final report has scheduled the deletion.
    AccountManager *manager = nullptr;
    // Set and tested in the report handler, so it needs no lock.
    bool ended = false;
};
} // namespace

LoginPage *LoginPage::getInstance() {
    // The static initializer runs once even when several threads ask at the same time.
    static LoginPage *instance = [] {
        auto *page = new LoginPage();
        if (QCoreApplication *app = QCoreApplication::instance())
            page->moveToThread(app->thread());
        // QML would otherwise own an object returned by the singleton factory and could delete it
        // while `instance` still points to it.
        QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
        return page;
    }();
    return instance;
}

// Both engine arguments are ignored, so several engines share one page.
LoginPage *LoginPage::create(QQmlEngine *, QJSEngine *) {
    return getInstance();
}

LoginPage::LoginPage(QObject *parent)
    : QObject(parent) {
    checkMainThread(QStringLiteral("LoginPage"));
}

LoginPage::~LoginPage() {
    checkMainThread(QStringLiteral("~LoginPage"));
}

void LoginPage::setRegistrationState(VorlaneEnums::RegistrationState state) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (m_registrationState == state)
        return;
    m_registrationState = state;
    emit registrationStateChanged();
}

void LoginPage::setErrorMessage(const QString &error) {
    if (m_errorMessage == error)
        return;
    m_errorMessage = error;
    emit errorMessageChanged(error);
}

void LoginPage::setBadIds(bool badIds) {
    if (m_badIds == badIds)
        return;
    m_badIds = badIds;
    emit reasonChanged();
}

void LoginPage::login(const QString &username, const QString &password, const QString &displayName,
                      const QString &domain, VorlaneEnums::TransportType transportType, const QString &registrarUri,
                      const QString &outboundProxyAddress, const QString &connectionId) {
    // Clearing first lets a repeated error be announced again: if two attempts both end in
    // "Refused", the text goes from "Refused" to empty and back, and the forms hear both changes.
    setErrorMessage(QString());
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    // Everything is captured by value because the caller's strings may be gone when the library
    // thread runs this.
    QMetaObject::invokeMethod(coreModel.get(), [this, username, password, displayName, domain, transportType,
                                                registrarUri, outboundProxyAddress, connectionId]() {
        auto attempt = std::make_shared<Attempt>();
        auto *manager = new AccountManager();
        attempt->manager = manager;
        // With the page as context, the handler runs on the page's thread although the manager
        // emits on another.
        connect(manager, &AccountManager::registrationStateChanged, this,
                [this, attempt](vorlane::RegistrationState state, vorlane::Reason reason, const QString &message) {
                    // Reports that follow the end of an attempt (the removal of a refused account) change nothing.
                    if (attempt->ended)
                        return;
                    // The cast relies on both enumerations using the same numbers.
                    setRegistrationState(static_cast<VorlaneEnums::RegistrationState>(state));
                    // Written directly and not through setBadIds, so that each report is
                    // announced: two Forbidden answers in a row give two reasonChanged signals.
                    m_badIds = reason == vorlane::Reason::Forbidden;
                    emit reasonChanged();
                    switch (state) {
                    case vorlane::RegistrationState::Failed:
                        //: "Error during connection"
                        setErrorMessage(message.isEmpty() ? tr("default_account_connection_state_error_toast")
                                                          : message);
                        // A failure is also a final report and shares the clean-up below.
                        [[fallthrough]];
                    case vorlane::RegistrationState::Ok:
                    case vorlane::RegistrationState::Cleared:
                        attempt->ended = true;
                        // deleteLater may be called from any thread and destroys the manager in
                        // the thread it lives in.
                        attempt->manager->deleteLater();
                        attempt->manager = nullptr;
                        break;
                    // Any other state leaves the manager alive to send further reports.
                    default:
                        break;
                    }
                });
        QString error;
        if (manager->login(username, password, displayName, domain, static_cast<vorlane::TransportType>(transportType),
                           error, registrarUri, outboundProxyAddress, connectionId))
            return;
        // Posted before the report below, so the error text is in place when the reason is
        // announced. That report carries None, which resets the state and badIds without ending
        // the attempt.
        QMetaObject::invokeMethod(this, [this, error]() { setErrorMessage(error); });
        emit manager->registrationStateChanged(vorlane::RegistrationState::None, vorlane::Reason::None, QString());
        // Nothing more will come from a refused attempt.
        manager->deleteLater();
    });
}
