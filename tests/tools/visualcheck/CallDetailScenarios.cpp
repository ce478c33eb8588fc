/*
 * Fills the call history with known entries, selects one and waits until its detail pane is shown,
 * for a contact or for a meeting. The two follow-ups then start from the pane left on the stack
 * and save a further picture each, of the options menu or of the meeting's conversation. Seeding
 * therefore comes before selecting, and selecting before a follow-up. The seed object and the
 * expected number of rows are kept in function statics that these steps share.
 */
#include "CallDetailScenarios.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "MainWindowScenarios.hpp"
#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "core/setting/SettingsCore.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/model/StandInSeed.hpp"

#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>

namespace {

bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

// The seed's presence peer answers while the scenario runs; it outlives the scenario's function.
StandInSeed &seed() {
    // Built on first use and kept until the program ends, so the timer's callback can still reach
    // it after the scenario has returned.
    static StandInSeed instance;
    return instance;
}

// Written by seedHistory and read by selectEntry: here six call logs and one meeting, so 7. It is
// 0 until something has been seeded.
int &seededRows() {
    static int rows = 0;
    return rows;
}

// Calls of the registered line with peers of its domain.
bool seedHistory(App &app, VorlanePeer &peer) {
    // Needs the registered line first, because every seeded address takes its domain from that
    // line's identity.
    if (!MainWindowScenarios::mainPageRegistered(app, peer))
        return false;
    QObject *tolvar = MainWindowScenarios::service(app);
    // The line's meetings with a chat room need the domain's conference factory.
    const QString identity = tolvar->property("lineIdentity").toString();
    const std::string factory =
        "sip:conference-factory@" + identity.mid(identity.lastIndexOf(QLatin1Char('@')) + 1).toStdString();
    LibraryThreadCalls::withCore([&factory](const std::shared_ptr<vorlane::Core> &library) {
        auto account = library->getDefaultAccount();
        if (!account)
            return;
        // An account's parameters are read-only, so a copy is changed and then set on the account
        // as a whole.
        auto params = account->getParams()->clone();
        params->setConferenceFactoryAddress(vorlane::Address::parse(factory));
        account->setParams(params);
    });
    const QString domain = identity.mid(identity.lastIndexOf(QLatin1Char('@')) + 1);
    // Builds full addresses on the line's own domain: "carla" becomes "sip:carla@" followed by the
    // domain. selectEntry later compares with this exact form.
    const auto at = [&domain](const char *user) {
        return QStringLiteral("sip:%1@%2").arg(QLatin1String(user), domain);
    };
    // Carla is both a contact and the peer of four calls, so her entries can show contact details.
    // The number "+15551234567" and "anna.lind" have no contact here. The first two logs carry a
    // fixed day and time, the others only a kind.
    const QJsonObject description{
        {QStringLiteral("friends"),
         QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Carla Montgomery-Wetherspoon")},
                                {QStringLiteral("givenName"), QStringLiteral("Carla")},
                                {QStringLiteral("familyName"), QStringLiteral("Montgomery-Wetherspoon")},
                                {QStringLiteral("addresses"), QJsonArray{at("carla")}},
                                {QStringLiteral("presence"), QStringLiteral("Busy")}}}},
        {QStringLiteral("callLogs"),
         QJsonArray{
             // Stored older calls first: an answered one of 65 s and a declined one.
             QJsonObject{{QStringLiteral("peer"), at("carla")},
                         {QStringLiteral("outgoing"), false},
                         {QStringLiteral("status"), QStringLiteral("Success")},
                         {QStringLiteral("daysAgo"), 1},
                         {QStringLiteral("time"), QStringLiteral("14:05")},
                         {QStringLiteral("duration"), 65}},
             QJsonObject{{QStringLiteral("peer"), at("carla")},
                         {QStringLiteral("outgoing"), true},
                         {QStringLiteral("status"), QStringLiteral("Declined")},
                         {QStringLiteral("daysAgo"), 3},
                         {QStringLiteral("time"), QStringLiteral("09:30")}},
             QJsonObject{{QStringLiteral("peer"), at("carla")}, {QStringLiteral("kind"), QStringLiteral("outgoing")}},
             QJsonObject{{QStringLiteral("peer"), at("+15551234567")},
                         {QStringLiteral("kind"), QStringLiteral("missed")}},
             QJsonObject{{QStringLiteral("peer"), at("anna.lind")},
                         {QStringLiteral("kind"), QStringLiteral("outgoing")}},
             QJsonObject{{QStringLiteral("peer"), at("carla")}, {QStringLiteral("kind"), QStringLiteral("missed")}}}},
        {QStringLiteral("meetings"),
         QJsonArray{QJsonObject{{QStringLiteral("subject"), QStringLiteral("Weekly planning")},
                                {QStringLiteral("peer"), at("anna.lind")},
                                {QStringLiteral("chat"), true}}}}};
    // Has to succeed before the rows are counted, otherwise selectEntry would wait for entries
    // that were not created.
    if (!seed().apply(description))
        return fail(seed().errorString());
    // Rows the history is to show: each call log and the meeting. Their calls end one after the other.
    seededRows() = int(description.value(QStringLiteral("callLogs")).toArray().size() +
                       description.value(QStringLiteral("meetings")).toArray().size());
    // The settings turn meetings off for a line without a conference server when they read the account.
    SettingsCore::getInstance()->setDisableMeetingsFeature(false);
    // The app owns the timer, which goes on driving the seed every 20 ms after this function
    // returns. The presence peer gets its turns this way while later steps wait in the event loop.
    auto *timer = new QTimer(&app);
    QObject::connect(timer, &QTimer::timeout, [] { seed().iterate(); });
    timer->start(20);
    return true;
}

// The Calls tab's history with the row of `key` (a remote address or a meeting's subject) selected after another
// one, and its detail pane built for it; null on failure.
QQuickItem *selectEntry(App &app, const QString &key) {
    // Works in three stages: wait until the history is complete, move the selection to the wanted
    // row, then wait for the pane that belongs to it. Each failure is printed here, so callers
    // only test for null.
    QQuickItem *page = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("callPage"));
    // Each lookup tolerates a missing predecessor, so a single test of the list covers the page,
    // the pane and the list.
    QQuickItem *pane = page ? page->property("historyPane").value<QQuickItem *>() : nullptr;
    auto *list = pane ? pane->property("listView").value<QQuickItem *>() : nullptr;
    if (!list) {
        fail(QStringLiteral("The call history is missing"));
        return nullptr;
    }
    auto *model = list->property("model").value<QObject *>();
    // Gives the first row that matches the key, or -1. Several rows can match, as Carla has four
    // calls; the one nearest the top of the list is taken.
    const auto rowOf = [list, model, &key] {
        const int count = list->property("count").toInt();
        for (int row = 0; row < count; ++row) {
            QVariant gui;
            // The model hands out a wrapper object, and the address and name are properties of its
            // "core". A row without either object is skipped.
            QMetaObject::invokeMethod(model, "getAt", Q_RETURN_ARG(QVariant, gui), Q_ARG(int, row));
            auto *core = gui.value<QObject *>() ? gui.value<QObject *>()->property("core").value<QObject *>() : nullptr;
            if (core &&
                (core->property("remoteAddress").toString() == key || core->property("displayName").toString() == key))
                return row;
        }
        return -1;
    };
    // Every seeded row first: a row that comes in later becomes the current one and builds the pane anew.
    if (!TestWait::until(
            [&] {
                // Finding the row is not enough: the list must also have finished loading, hold
                // all seeded rows and have no newest row pending. The count is a lower bound, so
                // additional rows do no harm.
                return !list->property("loading").toBool() && list->property("count").toInt() >= seededRows() &&
                       !list->property("newestRowPending").toBool() && rowOf() >= 0;
            },
            30000)) {
        fail(QStringLiteral("The history has no entry ") + key);
        return nullptr;
    }
    // Another row first: the pane is built anew for the selected one.
    const int row = rowOf();
    // Setting an index to the value it already has signals no change. Row 0 is therefore reached
    // by way of row 1, and any other row by way of row 0: for row 4 the index goes to 0 and then
    // to 4. This needs a second row, which the seeded entries provide.
    list->setProperty("currentIndex", row == 0 ? 1 : 0);
    list->setProperty("currentIndex", row);
    auto *stack = page->property("rightPanelStackView").value<QQuickItem *>();
    QQuickItem *detail = nullptr;
    const bool shown = TestWait::until(
        [&] {
            // Read again on each try, because the stack may still show the pane of the row
            // selected just before. The pane counts only when its entry matches the key and the
            // stack's transition is over, so a picture does not catch it halfway.
            detail = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
            auto *entry = detail ? detail->property("callHistoryGui").value<QObject *>() : nullptr;
            auto *core = entry ? entry->property("core").value<QObject *>() : nullptr;
            return core &&
                   (core->property("remoteAddress").toString() == key ||
                    core->property("displayName").toString() == key) &&
                   !stack->property("busy").toBool();
        },
        30000);
    if (!shown) {
        fail(QStringLiteral("The detail of %1 did not show").arg(key));
        return nullptr;
    }
    return detail;
}

// Must give the same form as the addresses used for seeding, since the history is searched by
// exact comparison.
QString lineAddress(App &app, const char *user) {
    const QString identity = MainWindowScenarios::service(app)->property("lineIdentity").toString();
    return QStringLiteral("sip:%1@%2")
        .arg(QLatin1String(user), identity.mid(identity.lastIndexOf(QLatin1Char('@')) + 1));
}

} // namespace

// Shows the first history entry with Carla. The contact is looked up after the pane is built, so
// its arrival is awaited separately.
bool CallDetailScenarios::contact(App &app, VorlanePeer &peer) {
    if (!seedHistory(app, peer))
        return false;
    QQuickItem *detail = selectEntry(app, lineAddress(app, "carla"));
    if (!detail)
        return false;
    auto *layout = detail->property("layout").value<QObject *>();
    // The contact found for the address: its presence line and "Show contact".
    if (!TestWait::until([layout] { return layout->property("isLocalFriend").toBool(); }, 30000))
        return fail(QStringLiteral("The contact of the entry was not found"));
    // Presence is optional: without the text item there is no wait, and a text still empty after
    // ten seconds is only reported, while the scenario succeeds.
    auto *presence = detail->findChild<QQuickItem *>(QStringLiteral("presenceText"));
    if (presence && !TestWait::until([presence] { return !presence->property("text").toString().isEmpty(); }, 10000))
        std::fprintf(stderr, "The contact's presence did not arrive\n");
    return true;
}

// A meeting is found by its subject, which selectEntry compares with the display name. The
// returned pane counts as true, null as false.
bool CallDetailScenarios::meeting(App &app, VorlanePeer &peer) {
    return seedHistory(app, peer) && selectEntry(app, QStringLiteral("Weekly planning"));
}

namespace {

// The detail pane on top of the Calls tab's right stack, or null.
QQuickItem *shownPane(QQuickWindow *window, QQuickItem **stack) {
    // The stack is handed out beside the pane because a caller may have to watch what replaces the
    // pane. It is set to null when the page is missing, and the result is then null too.
    auto *page = window->findChild<QQuickItem *>(QStringLiteral("callPage"));
    *stack = page ? page->property("rightPanelStackView").value<QQuickItem *>() : nullptr;
    return *stack ? (*stack)->property("currentItem").value<QQuickItem *>() : nullptr;
}

} // namespace

// Expects the Calls tab with a detail pane already on top, as contact and meeting leave it.
bool CallDetailScenarios::menuFollowUp(QQuickWindow *window, const QString &screenshot) {
    QQuickItem *stack = nullptr;
    QQuickItem *detail = shownPane(window, &stack);
    auto *options = detail ? detail->property("optionsButton").value<QQuickItem *>() : nullptr;
    if (!options)
        return fail(QStringLiteral("The options button is missing"));
    QMetaObject::invokeMethod(options, "open");
    // The popup object is taken once, and its "opened" property is polled, so the picture shows
    // the menu after its opening has completed.
    auto *popup = options->property("popup").value<QObject *>();
    if (!TestWait::until([popup] { return popup->property("opened").toBool(); }, 10000))
        return fail(QStringLiteral("The options menu did not open"));
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-menu")));
}

// Continues from the pane of a meeting seeded with a chat. A pane that was found also means that
// the stack is not null, so the wait below can use it directly.
bool CallDetailScenarios::conversationFollowUp(QQuickWindow *window, const QString &screenshot) {
    QQuickItem *stack = nullptr;
    QQuickItem *detail = shownPane(window, &stack);
    if (!detail)
        return fail(QStringLiteral("The meeting's detail is missing"));
    // Called by name on the pane, which puts the request without searching for a button and
    // clicking it.
    QMetaObject::invokeMethod(detail, "conferenceChatDisplayRequested");
    QQuickItem *conversation = nullptr;
    const bool shown = TestWait::until(
        [&] {
            // The detail pane can stay current for a while, so the object name tells the two
            // apart. The conversation must also have its chat object and the stack must be at
            // rest, otherwise the picture could show an empty or moving page.
            conversation = stack->property("currentItem").value<QQuickItem *>();
            return conversation && conversation->objectName() == QLatin1String("callHistoryConversation") &&
                   conversation->property("chat").value<QObject *>() && !stack->property("busy").toBool();
        },
        30000);
    if (!shown)
        return fail(QStringLiteral("The meeting's conversation did not show"));
    // Saved beside the main picture: "meeting.png" would give a sibling with "-conversation" in
    // its name, so the first picture is kept.
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-conversation")));
}
