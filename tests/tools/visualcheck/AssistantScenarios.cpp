#include "AssistantScenarios.hpp"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

#include "MainWindowScenarios.hpp"
#include "SceneWait.hpp"
#include "app/App.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"

namespace {

// The conversation without a title.
constexpr auto kOpen = "7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a73";

QObject *supervisor(App &app) {
    QObject *tolvar = MainWindowScenarios::service(app);
    return tolvar ? tolvar->property("supervisor").value<QObject *>() : nullptr;
}

// Five conversations more than the fixtures hold, from today back to last week, the newest two unread.
void addConversations(BusinessFakeAssistant &assistant) {
    struct Added {
        const char *id;
        const char *title;
        const char *channel;
        qint64 minutesAgo;
    };
    const Added added[] = {
        {"7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a71", "Week 51 renewals: who still needs a quote", "text", 35},
        {"7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a72", "Voice note about the Berglund delivery", "voice", 60 * 26},
        {"7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a73", "", "text", 60 * 24 * 3},
        {"7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a74", "Draft a friendly reminder for unpaid invoices older than thirty days",
         "text", 60 * 24 * 4},
        {"7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a75", "Pipeline forecast for January", "text", 60 * 24 * 9},
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Added conversations are listed first: add the oldest first.
    for (auto it = std::rbegin(added); it != std::rend(added); ++it) {
        assistant.addConversation({{"id", it->id},
                                   {"title", it->title},
                                   {"channel", it->channel},
                                   {"updatedAt", now.addSecs(-60 * it->minutesAgo).toString(Qt::ISODateWithMs)}});
    }
    assistant.setUnread({{QString::fromLatin1(added[0].id), 2}, {QString::fromLatin1(added[1].id), 1}});
}

// The AI Assistant tab after an owner's sign-in, its history listed and the conversation without a title open;
// null on failure.
QQuickItem *assistantPage(App &app, VorlanePeer &peer) {
    auto *fake = app.findChild<BusinessFake *>();
    if (!fake) {
        SceneWait::fail(QStringLiteral("The business fake is missing"));
        return nullptr;
    }
    fake->answerSignIn(BusinessFake::ownerLoginAnswer());
    addConversations(fake->assistant());
    if (!MainWindowScenarios::mainPage(app, peer))
        return nullptr;
    auto *layout = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("mainPage"));
    QObject *assistant = supervisor(app);
    if (!layout || !assistant ||
        !TestWait::until([assistant] { return assistant->property("available").toBool(); }, 30000)) {
        SceneWait::fail(QStringLiteral("The assistant is not offered"));
        return nullptr;
    }
    layout->setProperty("currentTab", 7);
    auto *page = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("supervisorPage"));
    if (!page) {
        SceneWait::fail(QStringLiteral("The assistant page is missing"));
        return nullptr;
    }
    const auto idle = [assistant] {
        return assistant->property("loaded").toBool() && assistant->property("conversationReady").toBool() &&
               !assistant->property("busy").toBool();
    };
    if (TestWait::until(idle, 30000))
        QMetaObject::invokeMethod(assistant, "openConversation", Q_ARG(QString, QString::fromLatin1(kOpen)));
    const bool listed = TestWait::until(
        [assistant] {
            return assistant->property("loaded").toBool() && assistant->property("conversationReady").toBool() &&
                   !assistant->property("busy").toBool() && !assistant->property("historyBusy").toBool() &&
                   assistant->property("conversations").toList().size() >= 8 &&
                   assistant->property("conversationId").toString() == QLatin1String(kOpen) &&
                   !assistant->property("unreadConversations").toMap().isEmpty();
        },
        30000);
    if (!listed) {
        SceneWait::fail(QStringLiteral("The conversations did not load: loaded %1, ready %2, busy %3, %4 rows, "
                                       "error \"%5\", open %6, unread %7")
                            .arg(assistant->property("loaded").toBool())
                            .arg(assistant->property("conversationReady").toBool())
                            .arg(assistant->property("busy").toBool())
                            .arg(assistant->property("conversations").toList().size())
                            .arg(assistant->property("error").toString())
                            .arg(assistant->property("conversationId").toString())
                            .arg(assistant->property("unreadConversations").toMap().size()));
        return nullptr;
    }
    return page;
}

} // namespace

bool AssistantScenarios::conversation(App &app, VorlanePeer &peer) {
    QQuickItem *page = assistantPage(app, peer);
    return page && SceneWait::settled(page->window());
}

bool AssistantScenarios::narrow(App &app, VorlanePeer &peer) {
    QQuickItem *page = assistantPage(app, peer);
    if (!page)
        return false;
    QQuickWindow *window = page->window();
    window->setMinimumWidth(0);
    window->setWidth(int(window->width() - page->width() + 899));
    return (TestWait::until([page] { return qFuzzyCompare(page->width(), 899.0); }, 5000) ||
            SceneWait::fail(QStringLiteral("The page is %1 px wide, not 899").arg(page->width()))) &&
           SceneWait::settled(window);
}

bool AssistantScenarios::menu(App &app, VorlanePeer &peer) {
    QQuickItem *page = assistantPage(app, peer);
    if (!page)
        return false;
    auto *fake = app.findChild<BusinessFake *>();
    QObject *assistant = supervisor(app);
    // A message the assistant refuses while busy waits in a paused outbox.
    fake->assistant().script(QStringLiteral("chat"), 409, {{"error", "support_pilot_busy"}});
    QMetaObject::invokeMethod(assistant, "allowAI", Q_ARG(bool, true));
    if (!TestWait::until([assistant] { return assistant->property("consent").toBool(); }, 10000))
        return SceneWait::fail(QStringLiteral("AI sharing was not allowed"));
    // The consent is usable once saved: until then a send is refused and the draft stays.
    const bool paused = TestWait::until(
        [assistant] {
            if (assistant->property("queuedMessages").toInt() > 0 || assistant->property("acceptingMessage").toBool())
                return assistant->property("outboxPaused").toBool() && !assistant->property("busy").toBool();
            QMetaObject::invokeMethod(assistant, "setDraft",
                                      Q_ARG(QString, QStringLiteral("Summarise this week's calls")));
            QMetaObject::invokeMethod(assistant, "send");
            return false;
        },
        30000);
    if (!paused)
        return SceneWait::fail(QStringLiteral("The outbox did not pause: %1 queued, error \"%2\", draft \"%3\"")
                                   .arg(assistant->property("queuedMessages").toInt())
                                   .arg(assistant->property("error").toString(),
                                        assistant->property("draft").toString()));
    auto *button = page->findChild<QQuickItem *>(QStringLiteral("supervisorActions"));
    auto *actions = page->findChild<QObject *>(QStringLiteral("supervisorConversationActions"));
    if (!button || !actions)
        return SceneWait::fail(QStringLiteral("The conversation actions are missing"));
    QMetaObject::invokeMethod(actions, "showFor", Q_ARG(QVariant, QVariant::fromValue(button)));
    return (TestWait::until([actions] { return actions->property("opened").toBool(); }, 10000) ||
            SceneWait::fail(QStringLiteral("The menu did not open"))) &&
           SceneWait::settled(page->window());
}

bool AssistantScenarios::selection(App &app, VorlanePeer &peer) {
    QQuickItem *page = assistantPage(app, peer);
    auto *bar = page ? page->findChild<QQuickItem *>(QStringLiteral("supervisorSelection")) : nullptr;
    if (!bar)
        return SceneWait::fail(QStringLiteral("The selection bar is missing"));
    QMetaObject::invokeMethod(bar, "toggle", Q_ARG(QVariant, QStringLiteral("7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a71")));
    QMetaObject::invokeMethod(bar, "toggle", Q_ARG(QVariant, QString::fromLatin1(kOpen)));
    return (TestWait::until([bar] { return bar->property("selected").toList().size() == 2; }, 5000) ||
            SceneWait::fail(QStringLiteral("The conversations were not selected"))) &&
           SceneWait::settled(page->window());
}
