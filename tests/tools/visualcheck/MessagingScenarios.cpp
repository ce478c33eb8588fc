#include "MessagingScenarios.hpp"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

#include "MainWindowScenarios.hpp"
#include "app/App.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/MessagingPageSeed.hpp"

namespace {

bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

QPointer<BusinessFake> runningFake;

// The messaging page shown on `tab` after a sign-in to the seeded fake; null on failure.
QQuickItem *messagingPage(App &app, VorlanePeer &peer, int tab) {
    runningFake = app.findChild<BusinessFake *>();
    if (!runningFake) {
        fail(QStringLiteral("The business fake is missing"));
        return nullptr;
    }
    MessagingPageSeed::seed(*runningFake);
    if (!MainWindowScenarios::mainPage(app, peer))
        return nullptr;
    QObject *tolvar = MainWindowScenarios::service(app);
    auto *layout = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("mainPage"));
    auto *page = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("messagingPage"));
    if (!layout || !page) {
        fail(QStringLiteral("The messaging page is missing"));
        return nullptr;
    }
    layout->setProperty("currentTab", tab);
    const bool loaded = QTest::qWaitFor(
        [tolvar] {
            return tolvar->property("connected").toBool() && tolvar->property("rooms").toList().size() == 5 &&
                   tolvar->property("smsParties").toList().size() == 4 &&
                   tolvar->property("senders").toList().size() == 2;
        },
        30000);
    if (!loaded) {
        fail(QStringLiteral("The conversations did not load"));
        return nullptr;
    }
    return page;
}

// Opens the conversation through the page and types a draft, replying to `quote` when one is given.
bool openWithDraft(QQuickItem *page, const QString &target, const QString &draft, const QString &quote = {}) {
    const bool sms = page->property("sms").toBool();
    if (sms)
        QMetaObject::invokeMethod(page, "selectSms", Q_ARG(QVariant, target));
    else
        QMetaObject::invokeMethod(page, "selectRoom", Q_ARG(QVariant, target), Q_ARG(QVariant, QString()));
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("tolvarMessages"));
    if (!list || !QTest::qWaitFor([list] { return list->isVisible() && list->property("count").toInt() > 0; }, 30000))
        return fail(QStringLiteral("The conversation did not open"));
    auto *composer = page->findChild<QQuickItem *>(QStringLiteral("tolvarComposer"));
    if (!composer)
        return fail(QStringLiteral("The composer is missing"));
    composer->setProperty("text", draft);
    page->setProperty("replyQuote", quote);
    auto *banner = page->findChild<QQuickItem *>(QStringLiteral("tolvarDraftBanner"));
    // The list has followed its end once the column was laid out with the banner.
    return QTest::qWaitFor(
               [list, banner, &quote] {
                   if (!quote.isEmpty() && (!banner || banner->height() <= 0))
                       return false;
                   QQuickItem *last = nullptr;
                   QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, last),
                                             Q_ARG(int, list->property("count").toInt() - 1));
                   return list->property("atYEnd").toBool() && last != nullptr;
               },
               10000) ||
           fail(QStringLiteral("The list did not reach its end"));
}

} // namespace

bool MessagingScenarios::team(App &app, VorlanePeer &peer) {
    QQuickItem *page = messagingPage(app, peer, 1);
    return page && openWithDraft(page, QLatin1String(MessagingPageSeed::kLongRoom),
                                 QStringLiteral("Thanks Bob, I will bring the keys to the harbour office"),
                                 QStringLiteral("See you at ten, and bring the keys"));
}

bool MessagingScenarios::sms(App &app, VorlanePeer &peer) {
    QQuickItem *page = messagingPage(app, peer, 2);
    if (!page || !openWithDraft(page, QLatin1String(MessagingPageSeed::kSmsParty),
                                QStringLiteral("Yes, the unit is free from Monday. When can you come by?")))
        return false;
    page->setProperty("selectedSenderId", QStringLiteral("15550103000"));
    return true;
}

bool MessagingScenarios::search(App &app, VorlanePeer &peer) {
    QQuickItem *page = messagingPage(app, peer, 1);
    if (!page || !openWithDraft(page, QLatin1String(MessagingPageSeed::kLongRoom), QString()))
        return false;
    page->setProperty("showMessageSearch", true);
    auto *search = page->findChild<QQuickItem *>(QStringLiteral("tolvarMessageSearch"));
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("tolvarMessages"));
    if (!search || !list)
        return fail(QStringLiteral("The message search is missing"));
    // Messages 10 and 100 to 109: rows of two days.
    search->setProperty("text", QStringLiteral("UPDATE 10"));
    if (list->property("count").toInt() != 11)
        return fail(QStringLiteral("The search kept %1 messages").arg(list->property("count").toInt()));
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    return QTest::qWaitFor(
               [list] {
                   QQuickItem *first = nullptr;
                   QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
                   return first != nullptr && list->property("atYBeginning").toBool();
               },
               10000) ||
           fail(QStringLiteral("The list did not show its first row"));
}

bool MessagingScenarios::select(App &app, VorlanePeer &peer) {
    QQuickItem *page = messagingPage(app, peer, 1);
    auto *selection = page ? page->findChild<QQuickItem *>(QStringLiteral("tolvarConversationSelection")) : nullptr;
    if (!selection)
        return fail(QStringLiteral("The selection bar is missing"));
    QMetaObject::invokeMethod(selection, "toggle", Q_ARG(QVariant, QStringLiteral("303")));
    QMetaObject::invokeMethod(selection, "toggle", Q_ARG(QVariant, QStringLiteral("304")));
    return selection->property("selected").toList().size() == 2 || fail(QStringLiteral("Nothing was selected"));
}

bool MessagingScenarios::selectFollowUp(QQuickWindow *window, const QString &) {
    auto *selection = window->findChild<QQuickItem *>(QStringLiteral("tolvarConversationSelection"));
    auto *markRead = selection ? selection->findChild<QQuickItem *>(QStringLiteral("conversationMarkRead")) : nullptr;
    if (!markRead || !runningFake)
        return fail(QStringLiteral("The mark-read button is missing"));
    const auto marks = [] { return runningFake->messaging().calls().count(QStringLiteral("markChatMessagesReadV2")); };
    const qsizetype before = marks();
    QMetaObject::invokeMethod(markRead, "clicked");
    return QTest::qWaitFor([&] { return marks() >= before + 2 && !selection->property("selecting").toBool(); },
                           30000) ||
           fail(QStringLiteral("The server did not see the marks"));
}
