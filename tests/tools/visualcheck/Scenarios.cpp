#include "Scenarios.hpp"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSharedPointer>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "AssistantScenarios.hpp"
#include "BuilderScenarios.hpp"
#include "CallControlBarScenarios.hpp"
#include "CallDetailScenarios.hpp"
#include "CallHeaderScenarios.hpp"
#include "CallWindowScenarios.hpp"
#include "ConferenceScenarios.hpp"
#include "ContactNameScenarios.hpp"
#include "DemoScenario.hpp"
#include "DeviceMoveScenario.hpp"
#include "InCallScenarios.hpp"
#include "LiveChatScenarios.hpp"
#include "MainLayoutScenarios.hpp"
#include "MainWindowScenarios.hpp"
#include "MessagingScenarios.hpp"
#include "NotificationScenarios.hpp"
#include "OpenedView.hpp"
#include "SceneWait.hpp"
#include "SettingsScenarios.hpp"
#include "SocialScenarios.hpp"
#include "TeamChatScenario.hpp"
#include "Timeline.hpp"
#include "VideoPeerScenario.hpp"
#include "VisualCheck.hpp"
#include "WindowScenarios.hpp"
#include "app/App.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/call/CallList.hpp"
#include "core/camera/CameraGui.hpp"
#include "core/utils/LibraryUtils.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/StandInSeed.hpp"

#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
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
    return TestWait::until(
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

// Two video items in a window of their own: a running video call's remote video and the camera preview. Each
// item sits in a loader that rebuilds it when it asks for a new renderer, as the call views do.
constexpr const char *kVideoWindow = R"(
import QtQuick
import QtQuick.Window
import Vorlane

Window {
    id: root
    objectName: "video"
    property CallGui call
    width: 900
    height: 380
    color: "#142B50"
    visible: true

    Row {
        anchors.centerIn: parent
        spacing: 20

        Loader {
            id: remoteTile
            width: 420
            height: 315
            sourceComponent: CameraGui {
                objectName: "remote"
                qmlName: "remote"
                call: root.call
                onRequestNewRenderer: Qt.callLater(() => { remoteTile.active = false; remoteTile.active = true })
            }
        }
        Loader {
            id: previewTile
            width: 420
            height: 315
            sourceComponent: CameraGui {
                objectName: "preview"
                qmlName: "preview"
                isPreview: true
                onRequestNewRenderer: Qt.callLater(() => { previewTile.active = false; previewTile.active = true })
            }
        }
    }
}
)";

QPointer<QQuickWindow> videoWindow;

// The video items below `item` in the visual tree (a loader's item is no QObject child of the window).
QList<CameraGui *> cameraItems(QQuickItem *item) {
    QList<CameraGui *> found;
    for (QQuickItem *child : item->childItems()) {
        if (auto *camera = qobject_cast<CameraGui *>(child))
            found << camera;
        found << cameraItems(child);
    }
    return found;
}

// The item of that name below `item` in the visual tree.
QQuickItem *visualItem(QQuickItem *item, const QString &name) {
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = visualItem(child, name))
            return found;
    }
    return nullptr;
}

CameraGui *cameraItem(QQuickWindow *window, const QString &name) {
    for (CameraGui *item : cameraItems(window->contentItem()))
        if (item->objectName() == name)
            return item;
    return nullptr;
}

// The application's log does not reach the console: the reason is printed.
bool fail(const char *reason) {
    std::fprintf(stderr, "%s\n", reason);
    return false;
}

QImage itemPicture(const QImage &window, QQuickWindow *quickWindow, const QString &name);

// Bob calls alice with video, the application answers with video, and the video window shows the call and the
// preview once both items have a renderer.
bool videoScenario(App &app, VorlanePeer &peer) {
    if (!startScenario(app, peer))
        return false;
    onLibraryThread([] {
        auto core = CoreModel::getInstance()->getCore();
        core->enableVideoCapture(true);
        core->enableVideoDisplay(true);
    });
    peer.core()->enableVideoCapture(true);
    peer.core()->enableVideoDisplay(true);
    auto params = peer.core()->createCallParams(nullptr);
    params->enableVideo(true);
    const auto outgoing =
        peer.core()->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:alice@") + kDomain), params);
    const auto call = outgoing ? Scenarios::incomingCall(app) : nullptr;
    if (!call)
        return false;
    emit call->lAccept(true);
    if (!TestWait::until([&] { return call->getState() == VorlaneEnums::CallState::StreamsRunning; }, 10000))
        return fail("The call did not start");

    QQmlComponent component(app.getEngine());
    component.setData(kVideoWindow, QUrl(QStringLiteral("qrc:/visualcheck/VideoWindow.qml")));
    auto *handle = new CallGui(call);
    videoWindow = qobject_cast<QQuickWindow *>(
        component.createWithInitialProperties({{QStringLiteral("call"), QVariant::fromValue(handle)}}));
    if (!videoWindow)
        return fail(qPrintable(QStringLiteral("The video window could not be made: ") + component.errorString()));
    handle->setParent(videoWindow);
    if (!TestWait::until(
            [&] {
                const auto items = cameraItems(videoWindow->contentItem());
                return items.size() == 2 && std::all_of(items.begin(), items.end(),
                                                        [](const CameraGui *item) { return item->getIsReady(); });
            },
            15000))
        return fail("The video items got no renderer");
    // The first frames follow the renderers.
    if (!TestWait::until(
            [&] {
                const QImage picture = VisualCheck::grab(videoWindow);
                return VisualCheck::hasContent(itemPicture(picture, videoWindow, QStringLiteral("remote"))) &&
                       VisualCheck::hasContent(itemPicture(picture, videoWindow, QStringLiteral("preview")));
            },
            10000))
        return fail("The video items show no picture");
    return true;
}

QImage itemPicture(const QImage &window, QQuickWindow *quickWindow, const QString &name) {
    auto *item = cameraItem(quickWindow, name);
    if (!item)
        return {};
    const qreal ratio = window.devicePixelRatio();
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return window.copy(QRect(qRound(area.x() * ratio), qRound(area.y() * ratio), qRound(area.width() * ratio),
                             qRound(area.height() * ratio)));
}

// A second picture a second later: both items drawn in each, and the call's picture changed (its bar moved).
bool videoFollowUp(QQuickWindow *window, const QString &screenshot) {
    const QImage first = VisualCheck::grab(window);
    QTest::qWait(1000);
    const QString later = QFileInfo(screenshot).path() + QDir::separator() + QFileInfo(screenshot).completeBaseName() +
                          QStringLiteral("-later.png");
    if (!VisualCheck::grabTo(window, later))
        return false;
    const QImage second(later);
    for (const QString &name : {QStringLiteral("remote"), QStringLiteral("preview")})
        for (const QImage &picture : {itemPicture(first, window, name), itemPicture(second, window, name)})
            if (!VisualCheck::hasContent(picture))
                return fail(qPrintable(QStringLiteral("The item \"%1\" shows no picture").arg(name)));
    if (itemPicture(first, window, QStringLiteral("remote")) == itemPicture(second, window, QStringLiteral("remote")))
        return fail("The call's picture did not move in a second");
    return true;
}

// The long call history in the smallest window: scrolled page by page to its oldest call (-end), then back to its
// newest ones (-back), the rows there made anew.
bool longHistoryFollowUp(QQuickWindow *window, const QString &screenshot) {
    auto *page = window->findChild<QQuickItem *>(QStringLiteral("callPage"));
    auto *pane = page ? page->property("historyPane").value<QQuickItem *>() : nullptr;
    auto *list = pane ? pane->property("listView").value<QQuickItem *>() : nullptr;
    if (!list)
        return fail("The call history is missing");
    if (!SceneWait::atMinimumSize(window))
        return false;
    constexpr int kSeededCalls = 90;
    const bool atEnd = TestWait::until(
        [list] {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            return list->property("count").toInt() == kSeededCalls && list->property("atYEnd").toBool();
        },
        30000);
    if (!atEnd)
        return fail(qPrintable(QStringLiteral("The history showed %1 of %2 calls at its end")
                                   .arg(list->property("count").toInt())
                                   .arg(kSeededCalls)));
    SceneWait::still(window);
    if (!VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-end"))))
        return false;
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    if (!TestWait::until([list] { return list->property("atYBeginning").toBool(); }, 10000))
        return fail("The history did not come back to its newest calls");
    SceneWait::still(window);
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-back")));
}

// The contact's details scrolled to their end (devices, other actions), then the editor on that contact.
bool contactEditionFollowUp(QQuickWindow *window, const QString &screenshot) {
    auto *page = window->findChild<QQuickItem *>(QStringLiteral("contactPage"));
    auto *stack = page ? page->property("rightPanelStackView").value<QQuickItem *>() : nullptr;
    auto *details = stack ? stack->findChild<QQuickItem *>(QStringLiteral("detailFlickable")) : nullptr;
    if (!details)
        return fail("The contact's details are missing");
    details->setProperty("contentY", std::max(0.0, details->property("contentHeight").toReal() - details->height()));
    SceneWait::still(window);
    if (!VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-actions"))))
        return false;
    SceneWait::immediateTransitions(stack);
    QMetaObject::invokeMethod(page, "editContact", Q_ARG(QVariant, page->property("selectedContact")));
    const bool shown = TestWait::until(
        [stack] {
            const auto *editor = stack->property("currentItem").value<QQuickItem *>();
            return editor && editor->objectName() == QLatin1String("contactEdition") &&
                   !stack->property("busy").toBool();
        },
        10000);
    if (!shown)
        return fail("The contact editor did not open");
    SceneWait::still(window);
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-edition")));
}

// The meeting page's creation view, then its cancel-and-delete dialog on the selected meeting.
bool meetingPageFollowUp(QQuickWindow *window, const QString &screenshot) {
    auto *page = window->findChild<QQuickItem *>(QStringLiteral("meetingPage"));
    if (!page)
        return fail("The meeting page is missing");
    const QVariant selected = page->property("selectedConference");
    QMetaObject::invokeMethod(page, "editConference", Q_ARG(QVariant, QVariant()));
    auto *stack = page->property("leftPanelStackView").value<QQuickItem *>();
    const bool created = TestWait::until(
        [stack] {
            const auto *view = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
            return view && view->objectName() == QLatin1String("createConf") && !stack->property("busy").toBool();
        },
        10000);
    if (!created)
        return fail("The creation view did not open");
    SceneWait::still(window);
    if (!VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-create"))))
        return false;
    auto *dialog = page->property("cancelAndDeleteConfDialog").value<QObject *>();
    if (!dialog)
        return fail("The meeting page has no dialog");
    dialog->setProperty("confInfoToDelete", selected);
    dialog->setProperty("cancel", true);
    QMetaObject::invokeMethod(dialog, "open");
    if (!TestWait::until([dialog] { return dialog->property("opened").toBool(); }, 5000))
        return fail("The dialog did not open");
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-dialog")));
}

// The default account's presence popup, opened from its card's status pill.
bool accountPopupFollowUp(QQuickWindow *window, const QString &screenshot) {
    auto *page = window->findChild<QQuickItem *>(QStringLiteral("accountListPage"));
    if (!page)
        return fail("The account list page is missing");
    QVariant opened;
    QMetaObject::invokeMethod(page, "openPresencePopup", Q_RETURN_ARG(QVariant, opened));
    if (!opened.toBool())
        return fail("The default account's presence popup did not open");
    SceneWait::still(window);
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-popup")));
}

// The account's devices at the end of its general page, then its second family, the pending parameters.
bool accountParametersFollowUp(QQuickWindow *window, const QString &screenshot) {
    auto *page = window->findChild<QQuickItem *>(QStringLiteral("accountSettingsPage"));
    if (!page)
        return fail("The account settings page is missing");
    // The general page scrolled down to the devices.
    auto *stack = page->property("rightPanelStackView").value<QQuickItem *>();
    auto *general = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    auto *scroll = general ? general->property("scrollView").value<QQuickItem *>() : nullptr;
    auto *flickable = scroll ? scroll->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!flickable)
        return fail("The general page does not scroll");
    flickable->setProperty("contentY",
                           std::max(0.0, flickable->property("contentHeight").toReal() - flickable->height()));
    SceneWait::still(window);
    if (!VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-devices"))))
        return false;
    auto *families = page->property("familiesList").value<QObject *>();
    if (!families)
        return fail("The account settings page has no menu");
    families->setProperty("selectedIndex", 1);
    QMetaObject::invokeMethod(page, "open", Q_ARG(QVariant, 1), Q_ARG(QVariant, true));
    const bool opened = TestWait::until(
        [stack] {
            const auto *layout = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
            return layout && layout->objectName() == QLatin1String("accountParametersLayout") &&
                   !stack->property("busy").toBool();
        },
        10000);
    if (!opened)
        return fail("The parameters did not open");
    SceneWait::still(window);
    if (!VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-parameters"))))
        return false;
    // What the STUN server does, in its field's information popup.
    auto *stun = visualItem(window->contentItem(), QStringLiteral("stunServerField"));
    auto *info = stun ? visualItem(stun, QStringLiteral("infoButton")) : nullptr;
    auto *popup = info ? info->property("popup").value<QObject *>() : nullptr;
    if (!popup)
        return fail(!stun   ? "The parameters have no STUN server field"
                    : !info ? "The STUN server field has no information button"
                            : "The STUN server's information has no popup");
    QMetaObject::invokeMethod(info, "open");
    if (!TestWait::until([popup] { return popup->property("opened").toBool(); }, 10000))
        return fail("The STUN server's information did not open");
    SceneWait::still(window);
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-stun")));
}

// The welcome page's second and third slides, then its frame's About dialog.
bool welcomeFollowUp(QQuickWindow *window, const QString &screenshot) {
    auto *carousel = window->findChild<QQuickItem *>(QStringLiteral("welcomeCarousel"));
    auto *about = window->findChild<QQuickItem *>(QStringLiteral("aboutButton"));
    if (!carousel || !about)
        return fail("The welcome page is missing");
    for (int slide : {1, 2}) {
        QMetaObject::invokeMethod(carousel, "goToSlide", Q_ARG(QVariant, slide));
        if (!TestWait::until([carousel, slide] { return carousel->property("currentIndex").toInt() == slide; }, 5000))
            return fail("The carousel did not move");
        SceneWait::still(window);
        if (!VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-%1").arg(slide + 1))))
            return false;
    }
    QMetaObject::invokeMethod(about, "clicked");
    auto *popup = window->findChild<QObject *>(QStringLiteral("aboutPopup"));
    if (!popup || !TestWait::until([popup] { return popup->property("opened").toBool(); }, 5000))
        return fail("The About dialog did not open");
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-about")));
}

// Whether a popup of that name opens in the main window (the window creates one for each use).
bool openedPopup(App &app, const QString &name) {
    return TestWait::until(
        [&] {
            const auto *popup = app.getMainWindow()->findChild<QObject *>(name);
            return popup && popup->property("opened").toBool();
        },
        10000);
}

// The start, then a link asks to load a configuration from a long address: the main window's confirmation
// popup with the question and the address as plain text.
bool confirmationScenario(App &app, VorlanePeer &peer) {
    if (!startScenario(app, peer))
        return false;
    emit app.receivedMessage(
        0, QByteArrayLiteral("tolvar-config://konfigurationsverteilung.kundenbetreuungsabteilung-nordrhein-westfalen."
                             "beispiel.test/Einstellungsvorlagen/Standardkonfiguration_fuer_Aussendienst.xml"));
    return openedPopup(app, QStringLiteral("confirmationPopup"));
}

// The start, then alice's account stops registering and a call to bob is asked: the main window tells that the
// call waits for the account.
bool callWaitingScenario(App &app, VorlanePeer &peer) {
    if (!startScenario(app, peer))
        return false;
    std::shared_ptr<vorlane::Account> account;
    onLibraryThread([&account] {
        account = CoreModel::getInstance()->getCore()->getDefaultAccount();
        auto params = account->getParams()->clone();
        params->enableRegister(false);
        account->setParams(params);
    });
    if (!TestWait::until(
            [&] {
                bool unregistered = false;
                onLibraryThread([&] { unregistered = account->getState() != vorlane::RegistrationState::Ok; });
                return unregistered;
            },
            10000))
        return fail("The account stayed registered");
    LibraryUtils::createCall(QStringLiteral("sip:bob@") + QLatin1String(kDomain));
    return openedPopup(app, QStringLiteral("informationPopup"));
}

// A scenario that only shows what its seed and its opened view make of the stand-in.
bool seededScenario(App &, VorlanePeer &) {
    return true;
}

// With TOLVAR_VISUALCHECK_HOLD set, the state a scenario reached stays until a line comes on the standard input:
// a reader of the accessibility tree walks it meanwhile. "held" on the standard output says it is reached.
void holdWhileAsked() {
    if (qEnvironmentVariableIsEmpty("TOLVAR_VISUALCHECK_HOLD"))
        return;
    std::printf("held\n");
    std::fflush(stdout);
    QEventLoop loop;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    loop.exec();
}

using Scenario = std::function<bool(App &, VorlanePeer &)>;
// A scenario whose peers are programs of their own: the check makes no peer core of its own for it, which the idle
// probe would count as the application's memory.
using PeerlessScenario = std::function<bool(App &)>;
// Checks after the first picture was written (its path given).
using FollowUp = std::function<bool(QQuickWindow *, const QString &)>;

const std::map<QString, Scenario> &scenarios() {
    static const std::map<QString, Scenario> table{
        {QStringLiteral("start"), startScenario},
        {QStringLiteral("video"), videoScenario},
        {QStringLiteral("video-h264"), VideoPeerScenario::run},
        {QStringLiteral("call-device-unplugged"), DeviceMoveScenario::run},
        {QStringLiteral("confirmation"), confirmationScenario},
        {QStringLiteral("callWaiting"), callWaitingScenario},
        {QStringLiteral("notices"), WindowScenarios::notices},
        {QStringLiteral("damagedStore"), WindowScenarios::damagedStoreNotice},
        {QStringLiteral("sipPortTaken"), WindowScenarios::sipPortTakenNotice},
        {QStringLiteral("historyFullDisk"), WindowScenarios::historyFullDiskNotice},
        {QStringLiteral("lambdaConfirmation"), WindowScenarios::lambdaConfirmation},
        {QStringLiteral("addressChooser"), WindowScenarios::addressChooser},
        {QStringLiteral("builder"), startScenario},
        {QStringLiteral("seeded"), seededScenario},
        {QStringLiteral("contact-rows"), seededScenario},
        {QStringLiteral("contacts-arabic-hebrew"), seededScenario},
        {QStringLiteral("contacts-long-names"), ContactNameScenarios::longNames},
        {QStringLiteral("contact-list"), seededScenario},
        {QStringLiteral("pickers"), seededScenario},
        {QStringLiteral("navigation-rail"), seededScenario},
        {QStringLiteral("items-test"), seededScenario},
        {QStringLiteral("teamChat"), TeamChatScenario::run},
        {QStringLiteral("incall-call"), InCallScenarios::oneToOne},
        {QStringLiteral("incall-grid"), InCallScenarios::grid},
        {QStringLiteral("incall-grid-ringing"), InCallScenarios::gridRinging},
        {QStringLiteral("callheader-call"), CallHeaderScenarios::recordedCall},
        {QStringLiteral("callheader-no-media"), CallHeaderScenarios::oneWayMedia},
        {QStringLiteral("callheader-waiting"), CallHeaderScenarios::waitingRoom},
        {QStringLiteral("callwindow-zrtp"), CallWindowScenarios::zrtp},
        {QStringLiteral("callwindow-chat"), CallWindowScenarios::chat},
        {QStringLiteral("callwindow-transfer-panel"), CallWindowScenarios::transferPanel},
        {QStringLiteral("callwindow-newcall-panel"), CallWindowScenarios::newCallPanel},
        {QStringLiteral("conference-merge-history"), ConferenceScenarios::mergeHistory},
        {QStringLiteral("conference-encryption-off"), ConferenceScenarios::encryptionOff},
        {QStringLiteral("conference-merge-three"), ConferenceScenarios::mergeThree},
        {QStringLiteral("camera-stays-off"), ConferenceScenarios::cameraStaysOff},
        {QStringLiteral("controlbar-menu"), CallControlBarScenarios::menu},
        {QStringLiteral("controlbar-participants"), CallControlBarScenarios::participants},
        {QStringLiteral("signInPassword"), MainWindowScenarios::signInPassword},
        {QStringLiteral("signInRequest"), MainWindowScenarios::signInRequest},
        {QStringLiteral("signInVerification"), MainWindowScenarios::signInVerification},
        {QStringLiteral("mainPage"), MainWindowScenarios::mainPage},
        {QStringLiteral("mainLayout"), MainLayoutScenarios::registering},
        {QStringLiteral("mainLayoutRegistered"), MainLayoutScenarios::registered},
        {QStringLiteral("mainLayoutFailed"), MainLayoutScenarios::failed},
        {QStringLiteral("mainLayoutRinging"), MainLayoutScenarios::ringing},
        {QStringLiteral("mainLayoutAiSettings"), SettingsScenarios::aiAtMinimumSize},
        {QStringLiteral("mainLayoutSettingsLeft"), SettingsScenarios::leftBySettingsRail},
        {QStringLiteral("mainLayoutFrameCounter"), SettingsScenarios::frameCounterShown},
        {QStringLiteral("incoming-without-notifications"), MainLayoutScenarios::incomingWithoutNotifications},
        {QStringLiteral("callDetailContact"), CallDetailScenarios::contact},
        {QStringLiteral("callDetailMeeting"), CallDetailScenarios::meeting},
        {QStringLiteral("messagingTeam"), MessagingScenarios::team},
        {QStringLiteral("social"), SocialScenarios::conversation},
        {QStringLiteral("liveChat"), LiveChatScenarios::conversation},
        {QStringLiteral("liveChatCompact"), LiveChatScenarios::compact},
        {QStringLiteral("liveChatDetails"), LiveChatScenarios::details},
        {QStringLiteral("liveChatComposer"), LiveChatScenarios::composer},
        {QStringLiteral("liveChatReply"), LiveChatScenarios::reply},
        {QStringLiteral("assistant"), AssistantScenarios::conversation},
        {QStringLiteral("assistantNarrow"), AssistantScenarios::narrow},
        {QStringLiteral("assistantMenu"), AssistantScenarios::menu},
        {QStringLiteral("assistantSelection"), AssistantScenarios::selection},
        {QStringLiteral("assistantMedia"), AssistantScenarios::media},
        {QStringLiteral("assistantMediaEnd"), AssistantScenarios::mediaEnd},
        {QStringLiteral("assistantAction"), AssistantScenarios::action},
        {QStringLiteral("assistantPreview"), AssistantScenarios::preview},
        {QStringLiteral("assistantComposer"), AssistantScenarios::composer},
        {QStringLiteral("assistantVoice"), AssistantScenarios::voice},
        {QStringLiteral("assistantSharing"), AssistantScenarios::sharing},
        {QStringLiteral("assistantReport"), AssistantScenarios::report},
        {QStringLiteral("socialCompact"), SocialScenarios::compact},
        {QStringLiteral("socialFilters"), SocialScenarios::filters},
        {QStringLiteral("socialComposer"), SocialScenarios::composer},
        {QStringLiteral("socialReply"), SocialScenarios::reply},
        {QStringLiteral("socialMessageMenu"), SocialScenarios::messageMenu},
        {QStringLiteral("socialConversationMenu"), SocialScenarios::conversationMenu},
        {QStringLiteral("socialTemplates"), SocialScenarios::templates},
        {QStringLiteral("socialForward"), SocialScenarios::forward},
        {QStringLiteral("socialPreview"), SocialScenarios::preview},
        {QStringLiteral("messagingTeamMinimum"), MessagingScenarios::teamAtMinimumSize},
        {QStringLiteral("messagingSms"), MessagingScenarios::sms},
        {QStringLiteral("messagingSelect"), MessagingScenarios::select},
        {QStringLiteral("messagingSearch"), MessagingScenarios::search},
        {QStringLiteral("messagingMenu"), MessagingScenarios::menu},
        {QStringLiteral("messagingDelete"), MessagingScenarios::deleteMessages},
        {QStringLiteral("messagingForward"), MessagingScenarios::forward},
        {QStringLiteral("messagingForwardRefused"), MessagingScenarios::forwardRefused},
        {QStringLiteral("messagingForwardSms"), MessagingScenarios::forwardSms},
        {QStringLiteral("messagingViewer"), MessagingScenarios::viewer},
        {QStringLiteral("messagingViewerAudio"), MessagingScenarios::viewerAudio},
        {QStringLiteral("messagingPhoto"), MessagingScenarios::photo},
        {QStringLiteral("messagingDraftFiles"), MessagingScenarios::draftFiles},
        {QStringLiteral("messagingGroup"), MessagingScenarios::group},
        {QStringLiteral("messagingMembers"), MessagingScenarios::members},
        {QStringLiteral("messagingNewText"), MessagingScenarios::newText},
        {QStringLiteral("singleSignOn"), MainWindowScenarios::singleSignOn},
        {QStringLiteral("account-assistant"), MainWindowScenarios::accountAssistant},
        {QStringLiteral("account-register"), MainWindowScenarios::accountRegister},
        {QStringLiteral("security-mode"), seededScenario},
        {QStringLiteral("notification-call"), NotificationScenarios::incomingCall},
        {QStringLiteral("notification-message"), NotificationScenarios::directMessage},
        {QStringLiteral("notification-group"), NotificationScenarios::groupMessage},
        {QStringLiteral("account-list"), seededScenario},
        {QStringLiteral("chat-text"), seededScenario},
        {QStringLiteral("chat-plain-text"), seededScenario},
        {QStringLiteral("file-views"), seededScenario},
        {QStringLiteral("chat-bubbles"), seededScenario},
        {QStringLiteral("chat-list"), seededScenario},
        {QStringLiteral("chat-messages"), seededScenario},
        {QStringLiteral("chat-messages-top"), seededScenario},
        {QStringLiteral("chat-scroll"), seededScenario},
        {QStringLiteral("chat-narrow"), seededScenario},
        {QStringLiteral("chat-message-menu"), seededScenario},
        {QStringLiteral("chat-reception-info"), seededScenario},
        {QStringLiteral("composer"), seededScenario},
        {QStringLiteral("message-details"), seededScenario},
        {QStringLiteral("conversation-infos"), seededScenario},
        {QStringLiteral("group-settings"), seededScenario},
        {QStringLiteral("conversation-view"), seededScenario},
        {QStringLiteral("conversation-view-minimum"), seededScenario},
        {QStringLiteral("conversation-opens-at-unread"), seededScenario},
        {QStringLiteral("conversation-reply"), seededScenario},
        {QStringLiteral("chat-page"), seededScenario},
        {QStringLiteral("chat-page-resort"), seededScenario},
        {QStringLiteral("contact-header"), seededScenario},
        {QStringLiteral("settings-calls"), seededScenario},
        {QStringLiteral("settings-calls-no-sound"), seededScenario},
        {QStringLiteral("settings-families"), seededScenario},
        {QStringLiteral("settings-advanced"), seededScenario},
        {QStringLiteral("settings-contacts"), seededScenario},
        {QStringLiteral("settings-ai"), seededScenario},
        {QStringLiteral("help-page"), seededScenario},
        {QStringLiteral("welcome"), seededScenario},
        {QStringLiteral("contact-edition"), seededScenario},
        {QStringLiteral("chat-page-group"), seededScenario},
        {QStringLiteral("chat-page-group-created"), seededScenario},
        {QStringLiteral("calls-history"), seededScenario},
        {QStringLiteral("calls-history-long"), seededScenario},
        {QStringLiteral("calls-group"), seededScenario},
        {QStringLiteral("contact-page"), seededScenario},
        {QStringLiteral("recordings"), seededScenario},
        {QStringLiteral("meetings"), seededScenario},
        {QStringLiteral("meeting-page"), seededScenario},
        {QStringLiteral("account-settings"), seededScenario}};
    return table;
}

const std::map<QString, PeerlessScenario> &peerlessScenarios() {
    static const std::map<QString, PeerlessScenario> table{
        {QStringLiteral("demo"), DemoScenario::run},
        {QStringLiteral("demo-merge"), DemoScenario::merge},
    };
    return table;
}

// The seed and the opened view of the scenarios that show one view; the command line's options replace them.
struct ViewPreset {
    QString seed;
    QString open;
};

const std::map<QString, ViewPreset> &viewPresets() {
    static const std::map<QString, ViewPreset> table{
        {QStringLiteral("contact-rows"),
         {QStringLiteral(":/visualcheck/seeds/contact-rows.json"), QStringLiteral("ContactRowsPage")}},
        // Arabic and Hebrew names beside Latin ones, each shaped as one run.
        {QStringLiteral("contacts-arabic-hebrew"),
         {QStringLiteral(":/visualcheck/seeds/contacts-arabic-hebrew.json"), QStringLiteral("ContactRowsPage")}},
        // Long names in the main layout's Contacts and Calls tabs, after a sign-in: the contacts on the line's domain.
        {QStringLiteral("contacts-long-names"),
         {QStringLiteral(":/visualcheck/seeds/contacts-long-names.json"), QString()}},
        {QStringLiteral("contact-list"),
         {QStringLiteral(":/visualcheck/seeds/contact-list.json"), QStringLiteral("ContactListPage")}},
        {QStringLiteral("pickers"),
         {QStringLiteral(":/visualcheck/seeds/contact-list.json"), QStringLiteral("PickersPage")}},
        {QStringLiteral("navigation-rail"),
         {QStringLiteral(":/visualcheck/seeds/navigation-rail.json"), QStringLiteral("NavigationRailPage")}},
        // The controls test window, a window of its own.
        {QStringLiteral("items-test"), {QString(), QStringLiteral("ItemsTest")}},
        {QStringLiteral("teamChat"), {QString(), QStringLiteral("TeamChatPage")}},
        // The notification windows, windows of their own, and the account list.
        {QStringLiteral("notification-call"), {QString(), QStringLiteral("NotificationCallPage")}},
        {QStringLiteral("notification-message"), {QString(), QStringLiteral("NotificationMessagePage")}},
        {QStringLiteral("notification-group"), {QString(), QStringLiteral("NotificationMessagePage")}},
        {QStringLiteral("account-list"),
         {QStringLiteral(":/visualcheck/seeds/account-list.json"), QStringLiteral("AccountListPage")}},
        // A chat text with links, an updated meeting invitation and the emoji picker searching.
        {QStringLiteral("chat-text"),
         {QStringLiteral(":/visualcheck/seeds/chat-text.json"), QStringLiteral("ChatTextPage")}},
        // File tiles and the single picture, animation and video views over files a peer sent.
        {QStringLiteral("file-views"),
         {QStringLiteral(":/visualcheck/seeds/file-views.json"), QStringLiteral("FileViewsPage")}},
        // The bubbles of a group conversation: runs of senders, reactions, an edit, a reply, voice, a forward, files.
        {QStringLiteral("chat-bubbles"),
         {QStringLiteral(":/visualcheck/seeds/chat-bubbles.json"), QStringLiteral("ChatBubblesPage")}},
        // The conversation list: badges, a muted and an ephemeral conversation, a draft, a typing peer, a search.
        {QStringLiteral("chat-list"),
         {QStringLiteral(":/visualcheck/seeds/chat-list.json"), QStringLiteral("ChatListPage")}},
        // The message list of a group conversation: events, an ephemeral pill, the typing line.
        {QStringLiteral("chat-messages"),
         {QStringLiteral(":/visualcheck/seeds/chat-bubbles.json"), QStringLiteral("ChatMessagesPage")}},
        {QStringLiteral("chat-messages-top"),
         {QStringLiteral(":/visualcheck/seeds/chat-bubbles.json"), QStringLiteral("ChatMessagesTopPage")}},
        // A group of 80 messages of every kind scrolled by wheel steps, to its oldest message and back; then narrowed
        // to 380 px; then with the menu of its newest message open.
        {QStringLiteral("chat-scroll"),
         {QStringLiteral(":/visualcheck/seeds/chat-long-group.json"), QStringLiteral("ChatScrollPage")}},
        {QStringLiteral("chat-narrow"),
         {QStringLiteral(":/visualcheck/seeds/chat-long-group.json"), QStringLiteral("ChatNarrowPage")}},
        {QStringLiteral("chat-message-menu"),
         {QStringLiteral(":/visualcheck/seeds/chat-long-group.json"), QStringLiteral("ChatMessageMenuPage")}},
        // The long group paged to its oldest message and back, a message sent and its reception info open.
        {QStringLiteral("chat-reception-info"),
         {QStringLiteral(":/visualcheck/seeds/chat-long-group.json"), QStringLiteral("ChatReceptionInfoPage")}},
        {QStringLiteral("composer"),
         {QStringLiteral(":/visualcheck/seeds/chat-bubbles.json"), QStringLiteral("ComposerPage")}},
        {QStringLiteral("message-details"),
         {QStringLiteral(":/visualcheck/seeds/chat-bubbles.json"), QStringLiteral("MessageDetailsPage")}},
        {QStringLiteral("conversation-infos"),
         {QStringLiteral(":/visualcheck/seeds/conversation-infos.json"), QStringLiteral("ConversationInfosPage")}},
        {QStringLiteral("group-settings"),
         {QStringLiteral(":/visualcheck/seeds/conversation-infos.json"), QStringLiteral("GroupSettingsPage")}},
        {QStringLiteral("conversation-view"),
         {QStringLiteral(":/visualcheck/seeds/conversation-infos.json"), QStringLiteral("ConversationViewPage")}},
        // The same at the width the smallest window leaves it.
        {QStringLiteral("conversation-view-minimum"),
         {QStringLiteral(":/visualcheck/seeds/conversation-infos.json"),
          QStringLiteral("ConversationViewMinimumPage")}},
        // A conversation of 120 unread messages opened on the oldest loaded one.
        {QStringLiteral("conversation-opens-at-unread"),
         {QStringLiteral(":/visualcheck/seeds/conversation-opens-at-unread.json"),
          QStringLiteral("ConversationUnreadPage")}},
        // A reply under way in that group with two files attached.
        {QStringLiteral("conversation-reply"),
         {QStringLiteral(":/visualcheck/seeds/conversation-infos.json"), QStringLiteral("ConversationReplyPage")}},
        // The conversations page with one conversation open, and its group form with two participants picked.
        {QStringLiteral("chat-page"),
         {QStringLiteral(":/visualcheck/seeds/chat-page.json"), QStringLiteral("ChatOverviewPage")}},
        // Plain text from a phone, as any conversation.
        {QStringLiteral("chat-plain-text"),
         {QStringLiteral(":/visualcheck/seeds/chat-plain-text.json"), QStringLiteral("ChatOverviewPage")}},
        {QStringLiteral("chat-page-group"),
         {QStringLiteral(":/visualcheck/seeds/chat-page.json"), QStringLiteral("ChatGroupFormPage")}},
        // That form sent: the group is made by the domain's conference factory and opens.
        {QStringLiteral("chat-page-group-created"),
         {QStringLiteral(":/visualcheck/seeds/chat-page.json"), QStringLiteral("ChatGroupCreatedPage")}},
        // The open conversation stays while another one moves to the top of the list.
        {QStringLiteral("chat-page-resort"),
         {QStringLiteral(":/visualcheck/seeds/chat-page.json"), QStringLiteral("ChatResortPage")}},
        // The Calls tab over real and stored calls: a selected entry, and the group-call pane.
        {QStringLiteral("calls-history"),
         {QStringLiteral(":/visualcheck/seeds/calls-tab.json"), QStringLiteral("CallsTabPage")}},
        {QStringLiteral("calls-history-long"),
         {QStringLiteral(":/visualcheck/seeds/calls-history-long.json"), QStringLiteral("CallsTabPage")}},
        {QStringLiteral("calls-group"),
         {QStringLiteral(":/visualcheck/seeds/calls-tab.json"), QStringLiteral("CallsGroupCallPage")}},
        // The Calls settings layout with headings beside and above its sections.
        {QStringLiteral("settings-calls"), {QString(), QStringLiteral("SettingsCallsPage")}},
        {QStringLiteral("settings-calls-no-sound"), {QString(), QStringLiteral("SettingsCallsNoSoundPage")}},
        // The Call forward, Conversations, Meetings and Network layouts, and the file-encryption layout.
        {QStringLiteral("settings-families"), {QString(), QStringLiteral("SettingsFamiliesPage")}},
        // The advanced settings at their top and at their codecs, beside the About page.
        {QStringLiteral("settings-advanced"), {QString(), QStringLiteral("SettingsAdvancedPage")}},
        // The contacts settings with a saved LDAP server, beside the LDAP and CardDAV editors filled in.
        {QStringLiteral("settings-contacts"), {QString(), QStringLiteral("ContactsSettingsPage")}},
        // "AI Integration" from the Settings tab's menu, and the same page switched on with both cards' details open.
        {QStringLiteral("settings-ai"), {QString(), QStringLiteral("SettingsAiPage")}},
        // The help page with troubleshooting; the welcome page on its first slide (then the others and About).
        {QStringLiteral("help-page"), {QString(), QStringLiteral("HelpTroubleshootingPage")}},
        {QStringLiteral("welcome"), {QString(), QStringLiteral("WelcomeSlidesPage")}},
        // A contact's header at both arrangements, and the editor on that contact.
        {QStringLiteral("contact-header"),
         {QStringLiteral(":/visualcheck/seeds/contact-edit.json"), QStringLiteral("ContactHeaderPage")}},
        {QStringLiteral("contact-edition"),
         {QStringLiteral(":/visualcheck/seeds/contact-edit.json"), QStringLiteral("ContactEditionPage")}},
        // The contacts tab with a contact's details, then with the editor on that contact.
        {QStringLiteral("contact-page"),
         {QStringLiteral(":/visualcheck/seeds/contact-page.json"), QStringLiteral("ContactOverviewPage")}},
        // The recordings by month, the video recording's player one second in.
        {QStringLiteral("recordings"),
         {QStringLiteral(":/visualcheck/seeds/recordings.json"), QStringLiteral("RecordingsPage")}},
        // The meeting list by month and week beside the meeting form creating and editing.
        {QStringLiteral("meetings"),
         {QStringLiteral(":/visualcheck/seeds/meetings.json"), QStringLiteral("MeetingViewsPage")}},
        // The meeting page with a meeting's details, then its creation view and its cancel-and-delete dialog.
        {QStringLiteral("meeting-page"),
         {QStringLiteral(":/visualcheck/seeds/meetings.json"), QStringLiteral("MeetingPageView")}},
        // The security mode choice of the account assistant, which no path of the window opens.
        {QStringLiteral("security-mode"), {QString(), QStringLiteral("SecurityModePage")}},
        // The default account's settings: its "General" page with three devices, then its parameters.
        {QStringLiteral("account-settings"),
         {QStringLiteral(":/visualcheck/seeds/account-list.json"), QStringLiteral("AccountSettingsView")}}};
    return table;
}

const std::map<QString, FollowUp> &followUps() {
    static const std::map<QString, FollowUp> table{
        {QStringLiteral("video"), videoFollowUp},
        {QStringLiteral("video-h264"), VideoPeerScenario::followUp},
        {QStringLiteral("notices"), WindowScenarios::noticesFollowUp},
        {QStringLiteral("addressChooser"), WindowScenarios::addressChooserFollowUp},
        {QStringLiteral("incall-call"), InCallScenarios::oneToOneFollowUp},
        {QStringLiteral("callwindow-zrtp"), CallWindowScenarios::zrtpFollowUp},
        {QStringLiteral("callwindow-chat"), CallWindowScenarios::chatFollowUp},
        {QStringLiteral("conference-merge-history"), ConferenceScenarios::mergeHistoryFollowUp},
        {QStringLiteral("incoming-without-notifications"), MainLayoutScenarios::incomingWithoutNotificationsFollowUp},
        {QStringLiteral("builder"), BuilderScenarios::builder},
        {QStringLiteral("messagingSelect"), MessagingScenarios::selectFollowUp},
        {QStringLiteral("messagingPhoto"), MessagingScenarios::photoFollowUp},
        {QStringLiteral("mainLayoutAiSettings"), SettingsScenarios::aiCardsFitFollowUp},
        {QStringLiteral("mainLayoutSettingsLeft"), SettingsScenarios::leftBySettingsRailFollowUp},
        {QStringLiteral("mainLayoutFrameCounter"), SettingsScenarios::frameCounterHiddenFollowUp},
        {QStringLiteral("settings-calls-no-sound"), SettingsScenarios::callsWithoutSoundFollowUp},
        {QStringLiteral("callDetailContact"), CallDetailScenarios::menuFollowUp},
        {QStringLiteral("callDetailMeeting"), CallDetailScenarios::conversationFollowUp},
        {QStringLiteral("demo"), DemoScenario::answeringPeerFollowUp},
        {QStringLiteral("singleSignOn"), MainWindowScenarios::singleSignOnFollowUp},
        {QStringLiteral("account-assistant"), MainWindowScenarios::accountAssistantFollowUp},
        {QStringLiteral("account-register"), MainWindowScenarios::accountRegisterFollowUp},
        {QStringLiteral("calls-history-long"), longHistoryFollowUp},
        {QStringLiteral("contact-page"), contactEditionFollowUp},
        {QStringLiteral("contacts-long-names"), ContactNameScenarios::longNamesFollowUp},
        {QStringLiteral("welcome"), welcomeFollowUp},
        {QStringLiteral("meeting-page"), meetingPageFollowUp},
        {QStringLiteral("account-settings"), accountParametersFollowUp},
        {QStringLiteral("account-list"), accountPopupFollowUp}};
    return table;
}

QQuickWindow *namedWindow(App &app, const QString &name) {
    if (name == QLatin1String("main"))
        return app.getMainWindow();
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window->objectName() == name)
            return qobject_cast<QQuickWindow *>(window);
    return nullptr;
}

// The peer of the running scenario, for the follow-ups.
VorlanePeer *runningPeer = nullptr;

} // namespace

bool Scenarios::fail(const char *reason) {
    std::fprintf(stderr, "%s\n", reason);
    return false;
}

QSharedPointer<CallCore> Scenarios::incomingCall(App &app) {
    QSharedPointer<CallCore> call;
    const bool arrived = TestWait::until(
        [&] {
            const auto list = app.getCallList();
            call = list ? list->getFirstIncomingCall() : nullptr;
            return call != nullptr;
        },
        30000);
    if (!arrived)
        fail("The application got no call");
    return call;
}

QSharedPointer<CallCore> Scenarios::answeredAudioCall(App &app, VorlanePeer &peer) {
    auto audio = peer.core()->createCallParams(nullptr);
    audio->enableVideo(false);
    if (!peer.core()->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:alice@") + kDomain), audio)) {
        fail("The peer placed no call");
        return nullptr;
    }
    const auto call = incomingCall(app);
    if (!call)
        return nullptr;
    emit call->lAccept(false);
    if (!TestWait::until([&] { return call->getState() == VorlaneEnums::CallState::StreamsRunning; }, 30000)) {
        fail("The call did not start");
        return nullptr;
    }
    return call;
}

void Scenarios::runOnLibraryThread(const std::function<void()> &work) {
    onLibraryThread(work);
}

bool Scenarios::startWithPeer(App &app, VorlanePeer &peer) {
    return startScenario(app, peer);
}

std::shared_ptr<vorlane::Core> Scenarios::peerCore() {
    return runningPeer ? runningPeer->core() : nullptr;
}

QStringList Scenarios::names() {
    QStringList out;
    for (const auto &[name, scenario] : scenarios())
        out << name;
    for (const auto &[name, scenario] : peerlessScenarios())
        out << name;
    out.sort();
    return out;
}

int Scenarios::run(int argc, char *argv[], const Options &options) {
    const auto found = scenarios().find(options.scenario);
    const auto peerless = peerlessScenarios().find(options.scenario);
    if (found == scenarios().end() && peerless == peerlessScenarios().end()) {
        qCritical("No scenario named \"%s\"", qPrintable(options.scenario));
        return 2;
    }
    Timeline::start(options.scenario);
    TestEnvironment env;
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    vorlane::Switchboard::instance().reset();
    vorlane::Switchboard::instance().addUser(kDomain, "alice", "secret");
    vorlane::Switchboard::instance().addUser(kDomain, "bob", "secret");
    vorlane::Switchboard::instance().addUser(kDomain, WindowScenarios::kNumberUser, "secret");

    // The application reads its own command line: it gets the program name alone.
    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    Q_UNUSED(argc)
    if (!options.language.isEmpty()) {
        // The application takes the system's language (TOLVAR_LOCALE) unless its settings name one.
        const QByteArray locale = options.language.toUtf8() + ".UTF-8";
        qputenv("LC_ALL", locale);
        qputenv("LANG", locale);
        qputenv("LANGUAGE", options.language.toUtf8());
        qputenv("TOLVAR_LOCALE", options.language.toUtf8());
    }
    auto app = QSharedPointer<App>::create(appArgc, appArgv);
    TestHome::shareEffectShaders();
    Timeline::mark("application made");
    if (!MainWindowScenarios::prepare(options.scenario, *app))
        return 1;
    if (options.scenario == QLatin1String("demo") || options.scenario == QLatin1String("demo-merge"))
        if (const int prepared = DemoScenario::prepare(*app))
            return prepared;
    if (options.scenario == QLatin1String("video-h264"))
        if (const int prepared = VideoPeerScenario::prepare(*app))
            return prepared;
    if (options.scenario == QLatin1String("call-device-unplugged"))
        if (const int prepared = DeviceMoveScenario::prepare(*app))
            return prepared;
    if (options.mirrored)
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    if (options.scenario == QLatin1String("damagedStore"))
        WindowScenarios::damageMessageStore();
    if (options.scenario == QLatin1String("sipPortTaken") && !WindowScenarios::holdSipPort())
        return 1;
    if (options.scenario == QLatin1String("historyFullDisk") && !WindowScenarios::mountDataFolder())
        return 1;
    app->initCore();
    app->prepareConnections(app);
    Timeline::mark("core started");

    // The core has started and the window is not made yet: the seed lands before any view reads it.
    const auto preset = viewPresets().find(options.scenario);
    const QString seedFile = !options.seed.isEmpty()         ? options.seed
                             : preset != viewPresets().end() ? preset->second.seed
                                                             : QString();
    const QString openName = !options.open.isEmpty()         ? options.open
                             : preset != viewPresets().end() ? preset->second.open
                                                             : QString();
    StandInSeed seed;
    const bool seeded = seedFile.isEmpty() || seed.applyFile(seedFile);
    if (!seeded)
        std::fprintf(stderr, "%s\n", qPrintable(seed.errorString()));
    Timeline::mark("seeded");

    int result = 0;
    std::optional<VorlanePeer> peer;
    if (found != scenarios().end())
        peer.emplace();
    runningPeer = peer ? &*peer : nullptr;
    // The driver's own timers, found by name by a probe that measures the application alone.
    QTimer peerTimer(app.data());
    peerTimer.setObjectName(QStringLiteral("visualCheckDriver"));
    QObject::connect(&peerTimer, &QTimer::timeout, [&peer] {
        if (peer && peer->core())
            peer->iterate();
    });
    peerTimer.start(20);
    QTimer seedTimer(app.data());
    seedTimer.setObjectName(QStringLiteral("visualCheckDriver"));
    QObject::connect(&seedTimer, &QTimer::timeout, [&seed] { seed.iterate(); });
    seedTimer.start(20);
    VisualCheck::watchQmlWarnings();
    QQuickWindow *openedWindow = nullptr;
    if (!TestWait::until([&] { return app->getMainWindow() != nullptr; }, 20000)) {
        qCritical("The main window did not appear");
        result = 1;
    } else if (!seeded) {
        result = 1;
    } else if (Timeline::mark("main window"), !(peer ? found->second(*app, *peer) : peerless->second(*app))) {
        qCritical("The scenario \"%s\" did not reach its state", qPrintable(options.scenario));
        result = 1;
    } else {
        Timeline::mark("scenario reached");
        QQuickWindow *window = namedWindow(*app, options.window);
        const auto followUp = followUps().find(options.scenario);
        QString openError;
        QObject *opened = nullptr;
        if (window && !openName.isEmpty()) {
            opened = OpenedView::open(app->getMainWindow(), openName, options.openProperties, &openError);
            if (!opened)
                std::fprintf(stderr, "%s\n", qPrintable(openError));
        }
        // A view that is a window of its own is the picture.
        openedWindow = qobject_cast<QQuickWindow *>(opened);
        if (openedWindow)
            window = openedWindow;
        if (!window) {
            qCritical("No window named \"%s\"", qPrintable(options.window));
            result = 1;
        } else if (!openName.isEmpty() && (!opened || !OpenedView::waitUntilReady(opened))) {
            std::fprintf(stderr, "The view \"%s\" did not open or get ready\n", qPrintable(openName));
            result = 1;
        } else {
            // A window of its own enters over a transition.
            if (openedWindow)
                SceneWait::still(openedWindow);
            if (!VisualCheck::grabTo(window, options.screenshot)) {
                result = 1;
            } else {
                Timeline::mark("first picture");
                if (followUp != followUps().end() && !followUp->second(window, options.screenshot))
                    result = 1;
                else
                    holdWhileAsked();
            }
        }
        Timeline::mark("pictures done");
    }
    peerTimer.stop();
    seedTimer.stop();
    runningPeer = nullptr;
    InCallScenarios::stopPeers();
    ConferenceScenarios::stopPeers();
    delete videoWindow;
    delete openedWindow;
    // The pictures are written and the engine goes first: nothing is left that the last run of the event loop
    // would show.
    app->setShutdownGraceMs(0);
    app->shutdownApplication();
    WindowScenarios::releaseDataFolder();
    Timeline::mark("shut down");
    return result;
}
