/*
 * Signs in to a fake business service with a seeded live-chat conversation, opens that
 * conversation in its tab and brings it into the state to be pictured. Each scenario calls
 * liveChatPage before openConversation, because the first stores the id that the second opens.
 * Requests go to the live-chat service by method name, and their outcome is read back from its
 * state map or from the page's items. The scenarios finish by waiting until the page's window has
 * settled.
 */
#include "LiveChatScenarios.hpp"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QUrl>

#include <cstdio>

#include "MainWindowScenarios.hpp"
#include "SceneWait.hpp"
#include "app/App.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"

namespace {

// Null while either the outer service or its live-chat part is missing, which liveChatState turns
// into an empty map.
QObject *liveChatService(App &app) {
    QObject *tolvar = MainWindowScenarios::service(app);
    return tolvar ? tolvar->property("liveChat").value<QObject *>() : nullptr;
}

// The conversation the developer's seed filled.
QString seeded;

// Reads the state afresh at each call. In an empty map the lookups give false, zero or nothing,
// and each wait here asks for at least one thing that is present, so a missing service cannot end
// a wait early.
QVariantMap liveChatState(App &app) {
    QObject *service = liveChatService(app);
    return service ? service->property("state").toMap() : QVariantMap();
}

// The Live Chat tab after a sign-in to the fake with the developer's conversation; null on failure.
QQuickItem *liveChatPage(App &app, VorlanePeer &peer) {
    auto *fake = app.findChild<BusinessFake *>();
    if (!fake) {
        SceneWait::fail(QStringLiteral("The business fake is missing"));
        return nullptr;
    }
    // Seeded before the sign-in, so that the conversation is already there when the inbox is first
    // loaded.
    seeded = fake->liveChat().seedForDevelopment();
    if (!MainWindowScenarios::mainPage(app, peer))
        return nullptr;
    auto *layout = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("mainPage"));
    if (layout)
        layout->setProperty("currentTab", 6); // the page is made when its tab is first shown
    auto *page = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("liveChatPage"));
    // A missing layout is tolerated up to this point, so one message covers both cases.
    if (!layout || !page) {
        SceneWait::fail(QStringLiteral("The live chat page is missing"));
        return nullptr;
    }
    const bool listed = TestWait::until(
        [&app] {
            // Ten threads alone are not enough: with a load of the inbox still under way the list
            // could change under the picture.
            const QVariantMap state = liveChatState(app);
            return state.value(QStringLiteral("ready")).toBool() &&
                   state.value(QStringLiteral("threads")).toList().size() >= 10 &&
                   !state.value(QStringLiteral("inboxBusy")).toBool();
        },
        30000);
    if (!listed) {
        SceneWait::fail(QStringLiteral("The conversations did not load"));
        return nullptr;
    }
    return page;
}

// Opens the developer's conversation and waits for its picture, the list resting at its end.
bool openConversation(App &app, QQuickItem *page) {
    // This only asks for the conversation; success is judged by the rows and the state below.
    QMetaObject::invokeMethod(liveChatService(app), "openThread", Q_ARG(QString, seeded));
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("livechatMessages"));
    if (!list)
        return SceneWait::fail(QStringLiteral("The message list is missing"));
    const bool shown = TestWait::until(
        [&app, list] {
            // The rows and the media are separate parts of the state, so five rows do not show
            // that the picture has arrived. The history must also have stopped loading, or more
            // rows could move the list.
            const QVariantMap state = liveChatState(app);
            return list->property("count").toInt() >= 5 && !state.value(QStringLiteral("media")).toMap().isEmpty() &&
                   !state.value(QStringLiteral("historyBusy")).toBool();
        },
        30000);
    if (!shown) {
        // The map used by the wait belonged to a single poll, so the message takes a fresh one.
        const QVariantMap state = liveChatState(app);
        return SceneWait::fail(
            QStringLiteral("The conversation did not open with its picture: %1 rows, %2 media, error \"%3\", "
                           "thread %4")
                .arg(list->property("count").toInt())
                .arg(state.value(QStringLiteral("media")).toMap().size())
                .arg(state.value(QStringLiteral("error")).toString(),
                     state.value(QStringLiteral("thread")).toMap().value(QStringLiteral("id")).toString()));
    }
    if (!TestWait::until(
            [list] {
                // Repeated at each poll, because rows that get their height late move the end away
                // from where an earlier call left the list.
                QMetaObject::invokeMethod(list, "positionViewAtEnd");
                return list->property("atYEnd").toBool();
            },
            10000))
        return SceneWait::fail(QStringLiteral("The list did not reach its end"));
    // With the window active and the newest message in view, the page's read scan marks the conversation read, which
    // takes it out of the unread total (the rail's badge): the picture waits for the confirmed mark, not for the scan.
    app.getMainWindow()->requestActivate();
    const bool read = TestWait::until(
        [&app] {
            // A thread without an "unread" entry gives an invalid QVariant, which is not equal to
            // QVariant(false). It therefore does not pass as read, as it would with toBool().
            const QVariantMap state = liveChatState(app);
            return state.value(QStringLiteral("active")).toBool() &&
                   state.value(QStringLiteral("thread")).toMap().value(QStringLiteral("unread")) == QVariant(false);
        },
        30000);
    if (!read) {
        const QVariantMap state = liveChatState(app);
        return SceneWait::fail(
            QStringLiteral("The conversation was not marked read: active %1, unread %2")
                .arg(state.value(QStringLiteral("active")).toBool())
                .arg(state.value(QStringLiteral("thread")).toMap().value(QStringLiteral("unread")).toString()));
    }
    return true;
}

} // namespace

// The chain stops at the first step that fails, so nothing is opened on a missing page.
bool LiveChatScenarios::conversation(App &app, VorlanePeer &peer) {
    QQuickItem *page = liveChatPage(app, peer);
    return page && openConversation(app, page) && SceneWait::settled(page->window());
}

bool LiveChatScenarios::compact(App &app, VorlanePeer &peer) {
    QQuickItem *page = liveChatPage(app, peer);
    // The window shrinks before the conversation opens, so the messages are laid out and scrolled
    // to their end at the final size. The failure text is reached only when the wait for the
    // compact page has run out.
    return page && SceneWait::atMinimumSize(app.getMainWindow()) && openConversation(app, page) &&
           (TestWait::until([page] { return page->property("compact").toBool(); }, 5000) ||
            SceneWait::fail(QStringLiteral("The page is not compact at the window's minimum size"))) &&
           SceneWait::settled(page->window());
}

bool LiveChatScenarios::details(App &app, VorlanePeer &peer) {
    QQuickItem *page = liveChatPage(app, peer);
    if (!page || !openConversation(app, page))
        return false;
    // Several messages can offer a details button. The visible one lowest in the scene is taken,
    // whatever the order of this list: with buttons at y = 120, 480 and 300 it is the one at 480.
    const auto buttons = SceneWait::itemsNamed(page, QStringLiteral("livechatDetails"));
    QQuickItem *last = nullptr;
    for (QQuickItem *button : buttons)
        if (button->isVisible() && (!last || button->mapToScene({0, 0}).y() > last->mapToScene({0, 0}).y()))
            last = button;
    if (!last)
        return SceneWait::fail(QStringLiteral("No message offers its details"));
    QMetaObject::invokeMethod(last, "clicked");
    auto *dialog = page->findChild<QObject *>(QStringLiteral("livechatVisitorDetails"));
    return dialog &&
           (TestWait::until([dialog] { return dialog->property("opened").toBool(); }, 10000) ||
            SceneWait::fail(QStringLiteral("The visitor details did not open"))) &&
           SceneWait::settled(page->window());
}

bool LiveChatScenarios::composer(App &app, VorlanePeer &peer) {
    QQuickItem *page = liveChatPage(app, peer);
    if (!page || !openConversation(app, page))
        return false;
    QObject *service = liveChatService(app);
    QMetaObject::invokeMethod(service, "draft",
                              Q_ARG(QString, QStringLiteral("Yes, we ship it tomorrow morning. Here is the receipt.")));
    const QString media = QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/media/");
    // The inner parentheses keep the comma between the two URLs from splitting the macro's
    // argument. The files are queued beside the text drafted just before, and nothing is sent.
    QMetaObject::invokeMethod(
        service, "chooseFiles",
        Q_ARG(QList<QUrl>, (QList<QUrl>{QUrl::fromLocalFile(media + QStringLiteral("picture.png")),
                                        QUrl::fromLocalFile(media + QStringLiteral("photo.jpg"))})));
    return (TestWait::until(
                [&app] { return liveChatState(app).value(QStringLiteral("draftFiles")).toList().size() == 2; },
                10000) ||
            SceneWait::fail(QStringLiteral("The draft did not show"))) &&
           SceneWait::settled(page->window());
}

bool LiveChatScenarios::reply(App &app, VorlanePeer &peer) {
    QQuickItem *page = liveChatPage(app, peer);
    if (!page || !openConversation(app, page))
        return false;
    QObject *service = liveChatService(app);
    const QString text = QStringLiteral("It will arrive on Friday. Safe sailing!");
    QMetaObject::invokeMethod(service, "draft", Q_ARG(QString, text));
    // send takes no argument: the text has to be in the draft before it.
    QMetaObject::invokeMethod(service, "send");
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("livechatMessages"));
    const bool sent = TestWait::until(
        [&app, list, &text] {
            // The reply must be the newest message and no longer be on its way, since a message
            // can be listed while it is still being sent. The list is moved to its end at each
            // poll, as the new row makes it longer.
            const QVariantMap state = liveChatState(app);
            const QVariantList messages = state.value(QStringLiteral("messages")).toList();
            if (list)
                QMetaObject::invokeMethod(list, "positionViewAtEnd");
            return !messages.isEmpty() && messages.last().toMap().value(QStringLiteral("content")).toString() == text &&
                   !state.value(QStringLiteral("sending")).toBool() && list && list->property("atYEnd").toBool();
        },
        30000);
    return (sent || SceneWait::fail(QStringLiteral("The reply did not show"))) && SceneWait::settled(page->window());
}
