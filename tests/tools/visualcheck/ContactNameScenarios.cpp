/*
 * Shows contacts with long names in the Contacts tab and in the call history, and pictures them at
 * the window's smallest size and at its first one. longNames signs in, seeds the calls and opens
 * one contact's details; longNamesFollowUp goes on from that state, so it relies on both the open
 * tab and the seeded calls. Pages are reached through object names and QML properties, and waits
 * poll them because the lists fill while events run. The seed object is shared by the two steps
 * and is iterated by a timer in between.
 */
#include "ContactNameScenarios.hpp"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <iterator>

#include "MainWindowScenarios.hpp"
#include "SceneWait.hpp"
#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "support/TestWait.hpp"
#include "support/model/StandInSeed.hpp"

namespace {

bool fail(const char *reason) {
    std::fprintf(stderr, "%s\n", reason);
    return false;
}

// Null unless the main page is the one on top of the window's stack, so that a tab is never set on
// another page.
QQuickItem *layoutIn(QQuickWindow *window) {
    auto *stack = window->findChild<QQuickItem *>(QStringLiteral("mainWindowStackView"));
    auto *page = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    return page && page->objectName() == QLatin1String("mainPage") ? page : nullptr;
}

// The contact's details shown beside the list, the list done searching.
bool detailsShown(QQuickItem *page) {
    // The details count as shown only when the list has finished loading, the stack's transition
    // is over and a contact is selected. Without a stack the current item is null too, which keeps
    // the later read of the stack from being reached.
    auto *list = page->property("contactList").value<QQuickItem *>();
    auto *stack = page->property("rightPanelStackView").value<QQuickItem *>();
    const auto *current = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    return list && !list->property("loading").toBool() && current &&
           current->objectName() == QLatin1String("contactDetail") && !stack->property("busy").toBool() &&
           page->property("selectedContact").value<QObject *>() != nullptr;
}

// The seed's presence peer answers while the scenario runs; it outlives the scenario's function.
StandInSeed &seed() {
    // Made on first use and kept until the program ends, which lets the timer's slot call it
    // without capturing anything.
    static StandInSeed instance;
    return instance;
}

// A stored call with each seeded contact, one a day back from today, on the signed-in line: the history lists the
// default account's calls.
bool seedCalls(App &app) {
    QFile file(QStringLiteral(":/visualcheck/seeds/contacts-long-names.json"));
    if (!file.open(QIODevice::ReadOnly))
        return fail("The long names' seed is missing");
    // Text that is not valid JSON gives an empty array here, hence no calls and no failure at this
    // point.
    const QJsonArray friends =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("friends")).toArray();
    const char *statuses[] = {"Success", "Missed", "Success", "Declined", "Success"};
    QJsonArray calls;
    // Day 0 gives an outgoing, successful call today at 09:30 with duration 60; day 1 an incoming,
    // missed one a day back at 10:30 with duration 120. The statuses repeat after five friends.
    // The hour is 9 plus the day, so it stays a valid time for up to 15 friends.
    for (int day = 0; day < friends.size(); ++day)
        calls.append(QJsonObject{
            {QStringLiteral("peer"), friends.at(day).toObject().value(QStringLiteral("addresses")).toArray().at(0)},
            {QStringLiteral("outgoing"), day % 2 == 0},
            {QStringLiteral("status"), QLatin1String(statuses[day % std::size(statuses)])},
            {QStringLiteral("daysAgo"), day},
            {QStringLiteral("time"), QStringLiteral("%1:30").arg(9 + day, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("duration"), 60 * (day + 1)}});
    if (!seed().apply(QJsonObject{{QStringLiteral("callLogs"), calls}}))
        return fail(qPrintable(seed().errorString()));
    // Owned by the application, so it goes on running after this function and through the
    // follow-up.
    auto *timer = new QTimer(&app);
    QObject::connect(timer, &QTimer::timeout, [] { seed().iterate(); });
    timer->start(20);
    return true;
}

bool grab(QQuickWindow *window, const QString &screenshot, const char *suffix) {
    SceneWait::still(window);
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QLatin1String(suffix)));
}

} // namespace

bool ContactNameScenarios::longNames(App &app, VorlanePeer &peer) {
    // Signing in comes first, because the calls are stored on the line that is then the default
    // one.
    if (!MainWindowScenarios::mainPageRegistered(app, peer) || !seedCalls(app))
        return false;
    QQuickWindow *window = app.getMainWindow();
    QQuickItem *layout = layoutIn(window);
    if (!layout)
        return fail("The main layout is missing");
    // The tab first, its list filled, then the contact: the tab selects an address its list does not hold yet
    // with a warning.
    layout->setProperty("currentTab", 4);
    QQuickItem *page = nullptr;
    // The tab's page may be created only after the tab is chosen, so it is looked up again at each
    // turn. It stays null on a timeout, which the lookups below allow for.
    const bool made = TestWait::until(
        [&] { return (page = window->findChild<QQuickItem *>(QStringLiteral("contactPage"))) != nullptr; }, 10000);
    auto *list = page ? page->property("contactList").value<QQuickItem *>() : nullptr;
    auto *contacts = list ? list->property("contactsList").value<QQuickItem *>() : nullptr;
    if (!made || !contacts)
        return fail("The Contacts tab is missing");
    // Has to match the number of friends in the seed file: the count is compared for equality, so
    // a missing contact and an extra one both fail.
    constexpr int kSeededContacts = 5;
    const bool listed = TestWait::until(
        [list, contacts] {
            return !list->property("loading").toBool() && contacts->property("count").toInt() == kSeededContacts;
        },
        30000);
    if (!listed)
        return fail("The contact list did not list the seeded contacts");
    QMetaObject::invokeMethod(layout, "displayContactPage",
                              Q_ARG(QVariant, QStringLiteral("sip:wendy@zarnith.example")));
    SceneWait::immediateTransitions(page->property("rightPanelStackView").value<QQuickItem *>());
    return TestWait::until([page] { return detailsShown(page); }, 30000) ||
           fail("The long name's details did not show");
}

bool ContactNameScenarios::longNamesFollowUp(QQuickWindow *window, const QString &screenshot) {
    // Kept before the window is shrunk, for the last picture.
    const QSize firstSize = window->size();
    auto *page = window->findChild<QQuickItem *>(QStringLiteral("contactPage"));
    auto *search = page ? page->property("searchBar").value<QQuickItem *>() : nullptr;
    auto *list = page ? page->property("contactList").value<QQuickItem *>() : nullptr;
    if (!search || !list)
        return fail("The Contacts tab is missing");
    if (!SceneWait::atMinimumSize(window) || !grab(window, screenshot, "-minimum"))
        return false;
    // A text of two of the names, typed: the list shows the matches alone.
    auto *field = search->findChild<QQuickItem *>(QStringLiteral("searchTextField"));
    if (!field)
        return fail("The contact search has no field");
    // Key events sent to the window go to the item with the active focus, so without this the text
    // would not reach the field.
    field->forceActiveFocus();
    for (const char key : {'w', 'o'})
        QTest::keyClick(window, key);
    // Both parts are needed: the text shows that the list has taken in the second key, the loading
    // flag that its search is over. Otherwise the picture could show the matches of "w" alone.
    const bool searched = TestWait::until(
        [list] {
            return list->property("searchText").toString() == QLatin1String("wo") &&
                   !list->property("loading").toBool();
        },
        10000);
    if (!searched || !grab(window, screenshot, "-search"))
        return searched || fail("The contact search did not answer");
    QQuickItem *layout = layoutIn(window);
    auto *calls = window->findChild<QQuickItem *>(QStringLiteral("callPage"));
    if (!layout || !calls)
        return fail("The Calls tab is missing");
    layout->setProperty("currentTab", 0);
    // Pane and list are fetched anew at each turn, as they may not exist right after the change of
    // tab. Five or more entries are enough here, one for each seeded contact.
    const auto listed = [calls] {
        auto *pane = calls->property("historyPane").value<QQuickItem *>();
        auto *history = pane ? pane->property("listView").value<QQuickItem *>() : nullptr;
        return history && !history->property("loading").toBool() && history->property("count").toInt() >= 5;
    };
    if (!TestWait::until(listed, 30000))
        return fail("The call history did not list the seeded calls");
    if (!grab(window, screenshot, "-calls-minimum"))
        return false;
    window->resize(firstSize);
    // A resize takes effect only after the window system's events are handled, so the size of the
    // content is awaited and not that of the request.
    if (!TestWait::until([window, firstSize] { return window->contentItem()->size() == QSizeF(firstSize); }, 5000))
        return fail("The main window kept its smallest size");
    return grab(window, screenshot, "-calls");
}
