/*
 * Brings the running app, with a fake business service behind it, into one chosen state of the AI
 * Assistant page per scenario and returns whether the window settled there. Each scenario starts
 * from assistantPage, directly or through mediaConversation, which fills the fake, signs in, opens
 * the tab and loads a conversation; the scenario then adds its own step and ends in
 * SceneWait::settled. The app is driven by object, property and method names given as strings, so
 * a rename there shows up as a missing item or a timed-out wait, not as a compile error. A null
 * page means that the helper has already given up, and the steps after it must not touch it.
 */
#include "AssistantScenarios.hpp"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>

#include "MainWindowScenarios.hpp"
#include "SceneWait.hpp"
#include "Timeline.hpp"
#include "app/App.hpp"
#include "support/TestWait.hpp"
#include "support/business/AssistantMediaSeed.hpp"
#include "support/business/BusinessFake.hpp"

namespace {

// The conversation without a title.
constexpr auto kOpen = "7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a73";

// Null when the service is missing or its property holds no QObject, so callers have to test the
// result before reading from it.
QObject *supervisor(App &app) {
    QObject *tolvar = MainWindowScenarios::service(app);
    return tolvar ? tolvar->property("supervisor").value<QObject *>() : nullptr;
}

// Five conversations more than the fixtures hold, from today back to last week, the newest two unread.
void addConversations(BusinessFakeAssistant &assistant) {
    // One row of the history. An empty title stands for an untitled conversation, and the age is
    // kept in minutes so that the list keeps its spread whatever day the test runs.
    struct Added {
        const char *id;
        const char *title;
        const char *channel;
        qint64 minutesAgo;
    };
    // Ordered newest first. The unread counts below pick rows by index, so a row put in front
    // moves them to other conversations.
    const Added added[] = {
        {"7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a71", "Week 51 renewals: who still needs a quote", "text", 35},
        {"7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a72", "Voice note about the Berglund delivery", "voice", 60 * 26},
        {"7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a73", "", "text", 60 * 24 * 3},
        {"7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a74", "Draft a friendly reminder for unpaid invoices older than thirty days",
         "text", 60 * 24 * 4},
        {"7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a75", "Pipeline forecast for January", "text", 60 * 24 * 9},
    };
    // Read once, so that the distances between the rows are exact.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Added conversations are listed first: add the oldest first.
    for (auto it = std::rbegin(added); it != std::rend(added); ++it) {
        // The age becomes seconds before now: 35 minutes gives addSecs(-2100), and 60 * 26 minutes
        // gives 26 hours ago, which falls on an earlier day.
        assistant.addConversation({{"id", it->id},
                                   {"title", it->title},
                                   {"channel", it->channel},
                                   {"updatedAt", now.addSecs(-60 * it->minutesAgo).toString(Qt::ISODateWithMs)}});
    }
    // Two messages unread in the first row and one in the second. assistantPage waits for this map
    // to reach the app, so it must not be left empty.
    assistant.setUnread({{QString::fromLatin1(added[0].id), 2}, {QString::fromLatin1(added[1].id), 1}});
}

// The AI Assistant tab after an owner's sign-in, its history listed and the conversation without a title open;
// null on failure.
QQuickItem *assistantPage(App &app, VorlanePeer &peer, const QString &open = QString::fromLatin1(kOpen)) {
    auto *fake = app.findChild<BusinessFake *>();
    if (!fake) {
        SceneWait::fail(QStringLiteral("The business fake is missing"));
        return nullptr;
    }
    // The sign-in answer, the conversations and the media are in place before mainPage runs, so
    // that what the app loads afterwards comes from the complete set.
    fake->answerSignIn(BusinessFake::ownerLoginAnswer());
    addConversations(fake->assistant());
    AssistantMediaSeed::add(*fake);
    if (!MainWindowScenarios::mainPage(app, peer))
        return nullptr;
    Timeline::mark("line number");
    auto *layout = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("mainPage"));
    QObject *assistant = supervisor(app);
    // The null tests come first because the wait's lambda reads from the assistant without testing
    // it.
    if (!layout || !assistant ||
        !TestWait::until([assistant] { return assistant->property("available").toBool(); }, 30000)) {
        SceneWait::fail(QStringLiteral("The assistant is not offered"));
        return nullptr;
    }
    Timeline::mark("assistant offered");
    // The page is looked up right after the switch, without a wait, so it has to exist as soon as
    // the tab is set.
    layout->setProperty("currentTab", 7);
    auto *page = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("supervisorPage"));
    if (!page) {
        SceneWait::fail(QStringLiteral("The assistant page is missing"));
        return nullptr;
    }
    // Opening a conversation has to wait for the first load to finish: history loaded, a
    // conversation ready and no request running.
    const auto idle = [assistant] {
        return assistant->property("loaded").toBool() && assistant->property("conversationReady").toBool() &&
               !assistant->property("busy").toBool();
    };
    // When the app never becomes idle, nothing is opened and there is no return here: the wait
    // below then fails as well, and its message tells which of the conditions was missing.
    if (TestWait::until(idle, 30000))
        QMetaObject::invokeMethod(assistant, "openConversation", Q_ARG(QString, open));
    Timeline::mark("assistant idle");
    const bool listed = TestWait::until(
        [assistant, open] {
            // The idle flags alone could still describe the conversation shown before, so the open
            // id is compared too. The row count and the unread map make sure that the list beside
            // it is filled before a scenario goes on.
            return assistant->property("loaded").toBool() && assistant->property("conversationReady").toBool() &&
                   !assistant->property("busy").toBool() && !assistant->property("historyBusy").toBool() &&
                   assistant->property("conversations").toList().size() >= 9 &&
                   assistant->property("conversationId").toString() == open &&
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

// Shows the page at a width of exactly 899 pixels.
bool AssistantScenarios::narrow(App &app, VorlanePeer &peer) {
    QQuickItem *page = assistantPage(app, peer);
    if (!page)
        return false;
    QQuickWindow *window = page->window();
    // A minimum width left in place could keep the window from shrinking far enough.
    window->setMinimumWidth(0);
    // What lies beside the page keeps its width: with a window of 1280 and a page of 1000, the
    // other 280 stay and the window becomes 1179. The wait below confirms the page's real width,
    // since the layout may follow later.
    window->setWidth(int(window->width() - page->width() + 899));
    return (TestWait::until([page] { return qFuzzyCompare(page->width(), 899.0); }, 5000) ||
            SceneWait::fail(QStringLiteral("The page is %1 px wide, not 899").arg(page->width()))) &&
           SceneWait::settled(window);
}

// Opens the conversation menu while a message is held back in the outbox, so the refusal has to be
// scripted before anything is sent.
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
            // This check also does the sending. While nothing is queued or being accepted, it sets
            // the draft, sends and returns false; once a message is taken, it only waits for the
            // pause, so no second one is queued. For example, the first send is refused, the
            // second is taken, and later checks see one queued message until the 409 has paused
            // the outbox and busy is false again.
            if (assistant->property("queuedMessages").toInt() > 0 || assistant->property("acceptingMessage").toBool())
                return assistant->property("outboxPaused").toBool() && !assistant->property("busy").toBool();
            QMetaObject::invokeMethod(assistant, "setDraft",
                                      Q_ARG(QString, QStringLiteral("Summarise this week's calls")));
            QMetaObject::invokeMethod(assistant, "send");
            return false;
        },
        30000);
    // The error and the draft go into one arg call, which fills its markers in a single pass, so a
    // percent sign with a digit in the error text is not mistaken for the draft's place.
    if (!paused)
        return SceneWait::fail(
            QStringLiteral("The outbox did not pause: %1 queued, error \"%2\", draft \"%3\"")
                .arg(assistant->property("queuedMessages").toInt())
                .arg(assistant->property("error").toString(), assistant->property("draft").toString()));
    auto *button = page->findChild<QQuickItem *>(QStringLiteral("supervisorActions"));
    auto *actions = page->findChild<QObject *>(QStringLiteral("supervisorConversationActions"));
    if (!button || !actions)
        return SceneWait::fail(QStringLiteral("The conversation actions are missing"));
    // An untyped parameter of a QML function is a QVariant, so the button has to be wrapped in one
    // for the call to find its method.
    QMetaObject::invokeMethod(actions, "showFor", Q_ARG(QVariant, QVariant::fromValue(button)));
    return (TestWait::until([actions] { return actions->property("opened").toBool(); }, 10000) ||
            SceneWait::fail(QStringLiteral("The menu did not open"))) &&
           SceneWait::settled(page->window());
}

// Selects two conversations, one of them the open one. A null page leaves the bar null as well and
// ends at the same test.
bool AssistantScenarios::selection(App &app, VorlanePeer &peer) {
    QQuickItem *page = assistantPage(app, peer);
    auto *bar = page ? page->findChild<QQuickItem *>(QStringLiteral("supervisorSelection")) : nullptr;
    if (!bar)
        return SceneWait::fail(QStringLiteral("The selection bar is missing"));
    QMetaObject::invokeMethod(bar, "toggle", Q_ARG(QVariant, QStringLiteral("7e1a2b3c-4d5e-4f60-8a1b-2c3d4e5f6a71")));
    QMetaObject::invokeMethod(bar, "toggle", Q_ARG(QVariant, QString::fromLatin1(kOpen)));
    // Exactly two: a toggle that did nothing, or a selection that was there before, fails the
    // scenario.
    return (TestWait::until([bar] { return bar->property("selected").toList().size() == 2; }, 5000) ||
            SceneWait::fail(QStringLiteral("The conversations were not selected"))) &&
           SceneWait::settled(page->window());
}

namespace {

// Passes a missing assistant on as null, so it may be called before the page has been tested.
QObject *transferOf(App &app) {
    QObject *assistant = supervisor(app);
    return assistant ? assistant->property("transfer").value<QObject *>() : nullptr;
}

// The media conversation open, its transcript at the top or the end, every preview on screen fetched.
QQuickItem *mediaConversation(App &app, VorlanePeer &peer, bool atEnd) {
    QQuickItem *page = assistantPage(app, peer, QString::fromLatin1(AssistantMediaSeed::kConversation));
    auto *transcript = page ? page->findChild<QQuickItem *>(QStringLiteral("supervisorTranscript")) : nullptr;
    QObject *transfer = transferOf(app);
    if (!transcript || !transfer) {
        SceneWait::fail(QStringLiteral("The transcript is missing"));
        return nullptr;
    }
    // The exact number ties this to the seeded media conversation: a message added there or taken
    // away needs the same change here.
    if (!TestWait::until([transcript] { return transcript->property("count").toInt() == 5; }, 30000)) {
        SceneWait::fail(QStringLiteral("The messages did not arrive"));
        return nullptr;
    }
    // Set to agree with the end that the check below scrolls to, before the first scroll.
    page->setProperty("followLatest", atEnd);
    // Every media card on screen holds its preview and no fetch runs.
    const auto fetched = [page, transcript, transfer, atEnd] {
        // Repeated in every check, so that a transcript whose content shifted in between is back
        // in its place before the cards are looked at.
        QMetaObject::invokeMethod(transcript, atEnd ? "positionViewAtEnd" : "positionViewAtBeginning");
        if (!transfer->property("downloading").toString().isEmpty())
            return false;
        // Walks the tree with a list as its stack. It follows childItems because a view's
        // delegates are visual children of its content item, where a search by QObject parent may
        // not reach them.
        QList<QQuickItem *> items{page};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeLast();
            items.append(item->childItems());
            // Only a card that both previews by itself and holds media is waited for; one with
            // either flag false is passed over, even with an empty source.
            if (item->objectName().startsWith(QLatin1String("assistantMedia-")) &&
                item->property("autoPreview").toBool() && item->property("isMedia").toBool() &&
                item->property("localSource").toString().isEmpty())
                return false;
        }
        // Also reached when the walk met no card that needs a preview.
        return true;
    };
    // A fetch that a card scrolled away started runs on: the state holds over three checks in a row.
    int quiet = 0;
    // One failed check starts the count again: true, true, false, true, true, true counts 1, 2, 0,
    // 1, 2, 3 and ends the wait at the sixth check.
    if (!TestWait::until([&fetched, &quiet] { return (quiet = fetched() ? quiet + 1 : 0) >= 3; }, 30000)) {
        SceneWait::fail(QStringLiteral("The previews were not fetched: %1, error \"%2\"")
                            .arg(QStringList(transfer->property("previews").toMap().keys()).join(QLatin1Char(' ')),
                                 transfer->property("mediaError").toString()));
        return nullptr;
    }
    return page;
}

} // namespace

bool AssistantScenarios::media(App &app, VorlanePeer &peer) {
    QQuickItem *page = mediaConversation(app, peer, false);
    return page && SceneWait::settled(page->window());
}

bool AssistantScenarios::mediaEnd(App &app, VorlanePeer &peer) {
    QQuickItem *page = mediaConversation(app, peer, true);
    return page && SceneWait::settled(page->window());
}

// Opens the seeded action from the top of the media conversation. The supervisor is not tested
// again, because a dialog found on the page means that mediaConversation already had it.
bool AssistantScenarios::action(App &app, VorlanePeer &peer) {
    QQuickItem *page = mediaConversation(app, peer, false);
    auto *dialog = page ? page->findChild<QObject *>(QStringLiteral("supervisorActionDialog")) : nullptr;
    if (!dialog)
        return SceneWait::fail(QStringLiteral("The action dialog is missing"));
    QMetaObject::invokeMethod(supervisor(app), "action",
                              Q_ARG(QString, QString::fromLatin1(AssistantMediaSeed::kAction)));
    return (TestWait::until([dialog] { return dialog->property("opened").toBool(); }, 30000) ||
            SceneWait::fail(QStringLiteral("The action card did not open"))) &&
           SceneWait::settled(page->window());
}

// Shows the first inline picture in full size. The dialog needs the file of the card around the
// picture, so the code climbs from the image to that card.
bool AssistantScenarios::preview(App &app, VorlanePeer &peer) {
    QQuickItem *page = mediaConversation(app, peer, false);
    const auto images =
        page ? SceneWait::itemsNamed(page, QStringLiteral("assistantInlineImage")) : QList<QQuickItem *>();
    auto *dialog = page ? page->findChild<QObject *>(QStringLiteral("assistantMediaPreview")) : nullptr;
    if (images.isEmpty() || !dialog)
        return SceneWait::fail(QStringLiteral("The picture or the preview is missing"));
    QQuickItem *card = images.first();
    // Ends at the card or, past the topmost item, at null.
    while (card && !card->objectName().startsWith(QLatin1String("assistantMedia-")))
        card = card->parentItem();
    if (!card)
        return SceneWait::fail(QStringLiteral("The media card is missing"));
    QMetaObject::invokeMethod(dialog, "showFile", Q_ARG(QVariant, card->property("file")));
    return (TestWait::until(
                [dialog] {
                    // Looked up anew in each check, as the picture may be created only once the
                    // dialog opens. Status 1 is Image.Ready; a picture that fails to load never
                    // reaches it and uses up the whole wait.
                    auto *image = dialog->findChild<QQuickItem *>(QStringLiteral("assistantFullImage"));
                    return dialog->property("opened").toBool() && image && image->property("status").toInt() == 1;
                },
                30000) ||
            SceneWait::fail(QStringLiteral("The preview did not show its picture"))) &&
           SceneWait::settled(page->window());
}

namespace {

// Files the composer's scenario selects; they outlive the scenario.
QTemporaryDir *chosenFiles() {
    // Made on the first call and removed with its files when the program ends, so the app can
    // still read a chosen file after the scenario has returned.
    static QTemporaryDir folder;
    return &folder;
}

// Returns an empty URL when the file cannot be opened or is written only in part. On return the
// QFile closes and flushes, so the caller gets the URL of a complete file.
QUrl writtenFile(const QString &name, const QByteArray &bytes) {
    QFile file(chosenFiles()->filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return QUrl::fromLocalFile(file.fileName());
}

// To be called after the dialog was asked to open: it is looked up once, and a missing dialog
// counts as one that did not open.
bool dialogOpened(QQuickItem *page, const QString &name) {
    auto *dialog = page->findChild<QObject *>(name);
    return (dialog && TestWait::until([dialog] { return dialog->property("opened").toBool(); }, 10000)) ||
           SceneWait::fail(QStringLiteral("The dialog did not open: ") + name);
}

} // namespace

// Leaves two chosen files and a typed message in the composer, without sending them.
bool AssistantScenarios::composer(App &app, VorlanePeer &peer) {
    QQuickItem *page = assistantPage(app, peer);
    QObject *transfer = transferOf(app);
    auto *composer = page ? page->findChild<QQuickItem *>(QStringLiteral("supervisorComposer")) : nullptr;
    if (!transfer || !composer)
        return SceneWait::fail(QStringLiteral("The composer is missing"));
    // An empty URL from a failed write is not tested here; the wait for two selections below is
    // what has to notice it.
    const QList<QUrl> files{writtenFile(QStringLiteral("site-plan.jpg"), AssistantMediaSeed::photo(1200, 800)),
                            writtenFile(QStringLiteral("quote.pdf"), AssistantMediaSeed::document())};
    // Files are handed over only once the transfer accepts them, since selectFiles is called a
    // single time and not repeated.
    if (!TestWait::until(
            [transfer] { return transfer->property("enabled").toBool() && transfer->property("canAdd").toBool(); },
            30000))
        return SceneWait::fail(QStringLiteral("Attachments are not offered"));
    QMetaObject::invokeMethod(transfer, "selectFiles", Q_ARG(QList<QUrl>, files));
    composer->setProperty("text", QStringLiteral("Please compare the plan with the signed quote."));
    const bool selected = TestWait::until(
        [transfer] {
            // The count alone is not enough: the state and the busy flag show that the transfer
            // has finished taking the files in.
            return transfer->property("selections").toList().size() == 2 &&
                   transfer->property("state").toString() == QLatin1String("selected") &&
                   !transfer->property("busy").toBool();
        },
        30000);
    return (selected || SceneWait::fail(QStringLiteral("The files were not selected: %1 files, state %2, error \"%3\"")
                                            .arg(transfer->property("selections").toList().size())
                                            .arg(transfer->property("state").toString(),
                                                 transfer->property("error").toString()))) &&
           SceneWait::settled(page->window());
}

bool AssistantScenarios::voice(App &app, VorlanePeer &peer) {
    QQuickItem *page = assistantPage(app, peer);
    if (!page)
        return false;
    page->setProperty("voiceMode", true);
    // Looked up after voiceMode is set, in case the panel is created by it. isVisible also takes
    // hidden parents into account, so the panel has to be truly shown.
    auto *panel = page->findChild<QQuickItem *>(QStringLiteral("supervisorVoicePanel"));
    return ((panel && TestWait::until([panel] { return panel->isVisible(); }, 5000)) ||
            SceneWait::fail(QStringLiteral("The voice panel did not show"))) &&
           SceneWait::settled(page->window());
}

bool AssistantScenarios::sharing(App &app, VorlanePeer &peer) {
    QQuickItem *page = assistantPage(app, peer);
    if (!page)
        return false;
    QMetaObject::invokeMethod(page, "openSharing");
    return dialogOpened(page, QStringLiteral("supervisorSharingDialog")) && SceneWait::settled(page->window());
}

// Uses the media conversation and waits until it offers a reply that can be reported, before the
// report dialog is asked for with an empty reportId.
bool AssistantScenarios::report(App &app, VorlanePeer &peer) {
    QQuickItem *page = mediaConversation(app, peer, false);
    if (!page)
        return false;
    QObject *assistant = supervisor(app);
    if (!TestWait::until([assistant] { return !assistant->property("reportableMessages").toList().isEmpty(); }, 10000))
        return SceneWait::fail(QStringLiteral("No reply can be reported"));
    page->setProperty("reportId", QString());
    QMetaObject::invokeMethod(page, "openReport");
    return dialogOpened(page, QStringLiteral("supervisorReport")) && SceneWait::settled(page->window());
}
