/*
 * Drives the main window through its sign-in, single sign-on and account assistant pages, so that
 * each state can be pictured. A scenario waits for a page by its object name, fills in fields and
 * calls the page's own methods, then polls properties until the expected state is there; a failure
 * is printed and returned as false. prepare() has to come first, as it starts the fake servers
 * that the sign-in scenarios talk to. The follow-ups take no App: they go on from the page that
 * their scenario left in the window. The password sign-in, signInDemo(), is the base of mainPage()
 * and mainPageRegistered().
 */
#include "MainWindowScenarios.hpp"
#include "SceneWait.hpp"
#include "Timeline.hpp"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "core/register/RegisterPage.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/quick/MainLayoutTestBackend.hpp"
#include "support/quick/MainWindowTestBackend.hpp"

// Looked up from the application's main window at each call. Callers keep the pointer for the
// length of one scenario, so their polling lambdas capture it by value.
QObject *MainWindowScenarios::service(App &app) {
    return MainWindowTestBackend::create(nullptr, nullptr)->serviceOf(app.getMainWindow());
}

namespace {

using MainWindowScenarios::service;

// Returns false so that a wait can end in `|| fail(...)`: the reason is put together and printed
// only when the wait has failed, and the whole expression is the scenario's result.
bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

// Null while there is no window, no page stack in it, or no current item on the stack, so that it
// can be polled before the interface is complete.
QQuickItem *currentPage(QQuickWindow *window) {
    auto *stack = window ? window->findChild<QQuickItem *>(QStringLiteral("mainWindowStackView")) : nullptr;
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

// Asks the application for its window in every round instead of once, because the window may
// appear only while this waits.
QQuickItem *waitForPage(App &app, const QString &name) {
    QQuickItem *page = nullptr;
    const bool shown = TestWait::until(
        [&] {
            page = currentPage(app.getMainWindow());
            return page && page->objectName() == name;
        },
        30000);
    // After a timeout `page` may still point to some other page that was current in the last
    // round, so null is returned instead of it.
    return shown ? page : nullptr;
}

// Writes the property directly, without focus or key events. A field that is not found is skipped
// silently and shows up only in a later wait that fails.
void setText(QQuickItem *page, const char *field, const QString &text) {
    if (auto *item = page->findChild<QQuickItem *>(QLatin1String(field)))
        item->setProperty("text", text);
}

// Runs the page's submit and waits until the service has answered with an error.
bool submitUntilError(App &app, QQuickItem *page) {
    QObject *tolvar = service(app);
    QMetaObject::invokeMethod(page, "submit");
    // Not being busy is also the state before a request has begun, so an error text is required as
    // well. The wait does not compare the text: whatever refusal arrives ends it.
    const bool answered = TestWait::until(
        [tolvar] { return !tolvar->property("busy").toBool() && !tolvar->property("error").toString().isEmpty(); },
        30000);
    return answered || fail(QStringLiteral("The service gave no error"));
}

// Succeeds once the page itself has switched to its verification mode, which is the sign that the
// request was accepted. On a timeout the service's error text is added to the reason, so that a
// refusal can be told from a missing answer.
bool requestCode(App &app, QQuickItem *page, const QString &email) {
    QMetaObject::invokeMethod(page, "showMode", Q_ARG(QVariant, QStringLiteral("request")));
    setText(page, "tolvarEmail", email);
    QMetaObject::invokeMethod(page, "submit");
    return TestWait::until([page] { return page->property("loginMode").toString() == QLatin1String("verification"); },
                           30000) ||
           fail(QStringLiteral("No code was requested: ") + service(app)->property("error").toString());
}

// The sign-in page with an address and a password typed in; null when the page did not show.
QQuickItem *passwordTyped(App &app, const QString &email, const QString &password) {
    QQuickItem *page = waitForPage(app, QStringLiteral("tolvarLoginPage"));
    if (!page) {
        fail(QStringLiteral("The sign-in page did not show"));
        return nullptr;
    }
    // The form is filled in but not submitted: signInPassword() then waits for a refusal, while
    // signInDemo() marks the time first and waits for the main layout.
    setText(page, "tolvarEmail", email);
    setText(page, "tolvarPassword", password);
    return page;
}

// Decides which scenarios run against the fake servers. A prefix takes in a whole family, so
// "mainLayout" also covers "mainLayoutRegistered", while the names compared with == have to match
// exactly. A new scenario that signs in must be matched here, or it runs without a fake.
bool isBusinessScenario(const QString &scenario) {
    return scenario.startsWith(QLatin1String("signIn")) || scenario.startsWith(QLatin1String("mainLayout")) ||
           scenario == QLatin1String("mainPage") || scenario == QLatin1String("singleSignOn") ||
           scenario == QLatin1String("teamChat") || scenario.startsWith(QLatin1String("messaging")) ||
           scenario.startsWith(QLatin1String("social")) || scenario.startsWith(QLatin1String("liveChat")) ||
           scenario.startsWith(QLatin1String("assistant")) || scenario.startsWith(QLatin1String("callDetail")) ||
           scenario == QLatin1String("incoming-without-notifications") ||
           scenario == QLatin1String("contacts-long-names");
}

} // namespace

// Scenarios that need no fake succeed at once, with nothing started.
bool MainWindowScenarios::prepare(const QString &scenario, App &app) {
    if (!isBusinessScenario(scenario))
        return true;
    // MessagingScenarios finds this object again as a child of the application, so the application
    // has to stay its parent.
    BusinessFake *fake = BusinessFake::startForApplication(&app);
    // The main layout's scenarios set the fake's unread counts and the line's reachability through it.
    MainLayoutTestBackend::useFake(fake);
    return fake || fail(QStringLiteral("The fake servers did not start"));
}

// The password form after a refused password: the error, the address kept, the password emptied.
bool MainWindowScenarios::signInPassword(App &app, VorlanePeer &) {
    QQuickItem *page = passwordTyped(app, QStringLiteral("demo@zarnith.example"), QStringLiteral("not-the-password"));
    return page && submitUntilError(app, page);
}

// The code request refused for too many attempts: the error and the countdown in the main button.
bool MainWindowScenarios::signInRequest(App &app, VorlanePeer &) {
    QQuickItem *page = waitForPage(app, QStringLiteral("tolvarLoginPage"));
    if (!page)
        return fail(QStringLiteral("The sign-in page did not show"));
    // The request is sent from here and not through requestCode(), which waits for the
    // verification mode and would run into its timeout on a refusal.
    QMetaObject::invokeMethod(page, "showMode", Q_ARG(QVariant, QStringLiteral("request")));
    setText(page, "tolvarEmail", QStringLiteral("agent@limited.example"));
    return submitUntilError(app, page);
}

// The verification form after a wrong code, with the resend countdown.
bool MainWindowScenarios::signInVerification(App &app, VorlanePeer &) {
    QQuickItem *page = waitForPage(app, QStringLiteral("tolvarLoginPage"));
    // The address has spaces around it and mixed capitals, so getting past this step also shows
    // that such a spelling is accepted.
    if (!page || !requestCode(app, page, QStringLiteral("  Demo@Zarnith.EXAMPLE ")))
        return false;
    // The forms are modes of one page, so the pointer from the first wait still serves after the
    // change to verification.
    setText(page, "tolvarLoginCode", QStringLiteral("111111"));
    return submitUntilError(app, page);
}

// Stops as soon as the main layout is the stack's current page. The line's number and the
// messaging connection may still be on their way then; mainPage() waits for those.
bool MainWindowScenarios::signInDemo(App &app) {
    QQuickItem *page = passwordTyped(app, QString::fromLatin1(BusinessFake::kDemoUser),
                                     QString::fromLatin1(BusinessFake::kDemoPassword));
    if (!page)
        return false;
    Timeline::mark("sign-in page");
    QMetaObject::invokeMethod(page, "submit");
    return waitForPage(app, QStringLiteral("mainPage")) ||
           fail(QStringLiteral("The main layout did not show: ") + service(app)->property("error").toString());
}

// The main layout after a password sign-in.
bool MainWindowScenarios::mainPage(App &app, VorlanePeer &) {
    if (!signInDemo(app))
        return false;
    Timeline::mark("signed in");
    // The number and the connection are awaited one after the other, each with a time limit and a
    // reason of its own, so that a failure tells which of them was late.
    QObject *tolvar = service(app);
    if (!TestWait::until([tolvar] { return !tolvar->property("activeNumber").toString().isEmpty(); }, 30000))
        return fail(QStringLiteral("The line's number did not arrive"));
    // The header reads "Messages: Reconnecting" until the messaging socket's first connection is up.
    return TestWait::until([tolvar] { return tolvar->property("connected").toBool(); }, 30000) ||
           fail(QStringLiteral("The messaging socket did not connect"));
}

bool MainWindowScenarios::mainPageRegistered(App &app, VorlanePeer &peer) {
    // Set before the sign-in, so that the registrar already answers when the signed-in line tries
    // to register.
    MainLayoutTestBackend::create(nullptr, nullptr)->setLineReachable(true, 30000);
    if (!mainPage(app, peer))
        return false;
    QObject *tolvar = service(app);
    return TestWait::until(
               [tolvar] { return tolvar->property("callStatus").toString() == QLatin1String("Registered"); }, 30000) ||
           fail(QStringLiteral("The line did not register"));
}

// A restarted core waits for its provisioning while a single sign-on has 12:34 left.
bool MainWindowScenarios::singleSignOn(App &app, VorlanePeer &) {
    if (!waitForPage(app, QStringLiteral("tolvarLoginPage")))
        return fail(QStringLiteral("The sign-in page did not show"));
    // The steps build on each other: the sign-in page shows that the application is up, the
    // restart then holds the provisioning request, and the remaining time is set last, once the
    // core is known to be waiting.
    MainWindowTestBackend *backend = MainWindowTestBackend::create(nullptr, nullptr);
    if (!backend->restartWithHeldProvisioning())
        return fail(QStringLiteral("The provisioning could not be held"));
    if (!TestWait::until([&app] { return app.getCoreGlobalState() == 4; }, 30000))
        return fail(QStringLiteral("The core did not wait for its provisioning"));
    // The core is in that state before its request reaches the server; only a held request can be released.
    if (!TestWait::until([backend] { return backend->getHeldRequests() > 0; }, 30000))
        return fail(QStringLiteral("The provisioning request did not arrive"));
    // In milliseconds: 12 minutes and 34 seconds are 754 seconds, hence 754000.
    app.setProperty("remainingTimeBeforeOidcTimeout", 754000);
    // The named object is there before its content, and its `item` stays null until the page
    // inside has been made, so finding the object alone is not enough.
    auto *waitPage = app.getMainWindow()->findChild<QObject *>(QStringLiteral("singleSignOnPage"));
    return (waitPage && TestWait::until([waitPage] { return waitPage->property("item").value<QObject *>(); }, 10000)) ||
           fail(QStringLiteral("The wait page did not show"));
}

// Relies on singleSignOn() having waited for a held request, since that request is what gets
// released here. The sign-in page then has to become the stack's current page again.
bool MainWindowScenarios::singleSignOnFollowUp(QQuickWindow *window, const QString &) {
    MainWindowTestBackend::create(nullptr, nullptr)->releaseProvisioning();
    return TestWait::until(
               [window] {
                   QQuickItem *page = currentPage(window);
                   return page && page->objectName() == QLatin1String("tolvarLoginPage");
               },
               30000) ||
           fail(QStringLiteral("The sign-in page did not return"));
}

// The window's own way in: the assistant's first page pushed over the start page.
bool MainWindowScenarios::accountAssistant(App &app, VorlanePeer &) {
    if (!waitForPage(app, QStringLiteral("tolvarLoginPage")))
        return fail(QStringLiteral("The sign-in page did not show"));
    QMetaObject::invokeMethod(app.getMainWindow(), "openAccountAssistant");
    QQuickItem *page = waitForPage(app, QStringLiteral("loginPage"));
    if (!page)
        return fail(QStringLiteral("The login page did not show"));
    // The pushed page is the current item from the start of the transition. The stack's `busy`
    // turns false only when the transition has ended, and a picture taken earlier could show both
    // pages.
    auto *stack = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("mainWindowStackView"));
    return TestWait::until([stack] { return !stack->property("busy").toBool(); }, 10000) ||
           fail(QStringLiteral("The page stack did not settle"));
}

// Takes three more pictures in one pass, with "-dialog", "-sip-warning" and "-sip-form" added to
// the screenshot's name. The first step that fails ends it, so later pictures are then missing.
bool MainWindowScenarios::accountAssistantFollowUp(QQuickWindow *window, const QString &screenshot) {
    QQuickItem *page = currentPage(window);
    auto *dialog = page ? page->property("provisioningDialog").value<QObject *>() : nullptr;
    if (!dialog)
        return fail(QStringLiteral("The login page has no provisioning dialog"));
    QMetaObject::invokeMethod(dialog, "open");
    if (!TestWait::until([dialog] { return dialog->property("opened").toBool(); }, 5000))
        return fail(QStringLiteral("The provisioning dialog did not open"));
    SceneWait::still(window);
    if (!VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-dialog"))))
        return false;
    // Closed before the next page is asked for, or the dialog would lie over the SIP page's
    // picture.
    QMetaObject::invokeMethod(dialog, "close");

    // The SIP login page as the login page's button asks for it: its warning, then its form refusing a login.
    QMetaObject::invokeMethod(page, "useSIPButtonClicked");
    QQuickItem *sipPage = nullptr;
    auto *stack = window->findChild<QQuickItem *>(QStringLiteral("mainWindowStackView"));
    // Writes the current page into `sipPage` in every round, so after a success that variable
    // points to the settled page and the steps below can use it.
    const auto settledOn = [&](const char *name) {
        return TestWait::until(
            [&] {
                sipPage = currentPage(window);
                return sipPage && sipPage->objectName() == QLatin1String(name) && !stack->property("busy").toBool();
            },
            10000);
    };
    if (!settledOn("sipLoginPage"))
        return fail(QStringLiteral("The SIP login page did not show"));
    SceneWait::still(window);
    if (!VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-sip-warning"))))
        return false;
    QMetaObject::invokeMethod(sipPage, "showForm");
    // The SIP page has a page stack of its own for its steps. The form is that stack's current
    // item after the warning, and the same rule holds as for the window's stack: not before its
    // transition is over.
    auto *steps = sipPage->property("rootStackView").value<QQuickItem *>();
    QQuickItem *form = nullptr;
    if (!TestWait::until(
            [&] {
                form = steps ? steps->property("currentItem").value<QQuickItem *>() : nullptr;
                return form && form->objectName() == QLatin1String("formFlickable") &&
                       !steps->property("busy").toBool();
            },
            10000))
        return fail(QStringLiteral("The SIP login form did not show"));
    // Nothing has been typed into the form, so this login is one with empty fields.
    QMetaObject::invokeMethod(form, "trigger");
    SceneWait::still(window);
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-sip-form")));
}

// Starts from the assistant's login page, which accountAssistant() leaves current and settled, so
// that the page asked to go on to the registration is the right one.
bool MainWindowScenarios::accountRegister(App &app, VorlanePeer &peer) {
    if (!accountAssistant(app, peer))
        return false;
    QMetaObject::invokeMethod(currentPage(app.getMainWindow()), "goToRegister");
    QQuickItem *page = waitForPage(app, QStringLiteral("registerPage"));
    if (!page)
        return fail(QStringLiteral("The registration page did not show"));
    auto *box = page->findChild<QObject *>(QStringLiteral("termsBox"));
    if (box)
        box->setProperty("checked", true);
    // The password and its confirmation differ, which gives the page something to refuse when
    // `create` runs. No error text is read back here; the refusal is left for the picture to show.
    setText(page, "usernameEdit", QStringLiteral("konstantin.schwarzenberger"));
    setText(page, "passwordEdit", QStringLiteral("secret-one"));
    setText(page, "confirmEdit", QStringLiteral("secret-two"));
    QMetaObject::invokeMethod(page, "create");
    SceneWait::still(app.getMainWindow());
    return true;
}

// The code check page as a created account brings it, with a refused code under its cells.
bool MainWindowScenarios::accountRegisterFollowUp(QQuickWindow *window, const QString &screenshot) {
    // The signal is emitted by hand, so the page flow goes on as after a created account although
    // none was made.
    emit RegisterPage::getInstance()->newAccountCreationSucceed(true, QStringLiteral("konstantin@beispiel.test"),
                                                                QStringLiteral("sip:konstantin@tolvar.test"));
    QQuickItem *page = nullptr;
    auto *stack = window->findChild<QQuickItem *>(QStringLiteral("mainWindowStackView"));
    if (!TestWait::until(
            [&] {
                page = currentPage(window);
                return page && page->objectName() == QLatin1String("registerCheckingPage") &&
                       !stack->property("busy").toBool();
            },
            10000))
        return fail(QStringLiteral("The code check page did not show"));
    // Sent only when the code check page is current and settled, because a page that does not
    // exist yet could not receive the signal.
    emit RegisterPage::getInstance()->linkingNewAccountWithCodeFailed(QString());
    SceneWait::still(window);
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-code")));
}
