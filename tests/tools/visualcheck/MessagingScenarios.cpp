/*
 * Signs in to the seeded fake, opens the messaging page on its team chat (tab 1) or its SMS (tab
 * 2) and brings it into the state to be pictured. Every scenario gets its page from
 * messagingPage(), and those that need an open conversation go on through openWithDraft(), which
 * returns once the message list rests at its end. Input goes in through the page's properties,
 * methods and signals, and the outcome is polled from the page, the service or the fake.
 * messagingPage() also stores the fake in a shared pointer that selectFollowUp() needs, so a
 * follow-up only works after its scenario in the same run.
 */
#include "MessagingScenarios.hpp"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <cstdio>

#include "MainWindowScenarios.hpp"
#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestWait.hpp"
#include "support/WavFile.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/BusinessFakeGroups.hpp"
#include "support/business/MessagingPageSeed.hpp"
#include "support/quick/SwappedFrames.hpp"

namespace {

// Returns false so that a condition can end in `|| fail(...)`, which builds and prints the reason
// only when the condition did not hold.
bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

// Set by messagingPage() and read later by members() and selectFollowUp(). The application owns
// the fake, and a QPointer turns null by itself when that object is destroyed.
QPointer<BusinessFake> runningFake;

// The visible tile picture of a photo from the object store below `item`, searched in the item tree (a list's
// delegates are not among the object children of the list); null when none is shown.
QQuickItem *storedPhotoTile(QQuickItem *item) {
    // The host tells a stored photo from a local one: a file URL made from a local path has an
    // empty host, so a draft's thumbnail never matches.
    if (item->objectName() == QLatin1String("tolvarAttachmentThumbnail") && item->isVisible() &&
        item->property("source").toUrl().host().startsWith(QLatin1String("bucket.")))
        return item;
    // Goes depth first in the order of the child items, so with several stored photos in sight the
    // first in the tree is returned, which need not be the newest.
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = storedPhotoTile(child))
            return found;
    return nullptr;
}

// The messaging page shown on `tab` after a sign-in to the seeded fake; null on failure.
QQuickItem *messagingPage(App &app, VorlanePeer &peer, int tab) {
    // Found as a child of the application, the parent that MainWindowScenarios::prepare() gave it.
    // It is missing when prepare() did not count the scenario among those that need the fake.
    runningFake = app.findChild<BusinessFake *>();
    if (!runningFake) {
        fail(QStringLiteral("The business fake is missing"));
        return nullptr;
    }
    // Seeded before the sign-in, so that the first lists the client loads already hold the
    // conversations.
    MessagingPageSeed::seed(*runningFake);
    if (!MainWindowScenarios::mainPage(app, peer))
        return nullptr;
    QObject *tolvar = MainWindowScenarios::service(app);
    auto *layout = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("mainPage"));
    if (layout)
        layout->setProperty("currentTab", tab); // the page is made when its tab is first shown
    // Looked up right after the tab was set and without a wait, since setting the property has
    // made the page by the time it returns.
    auto *page = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("messagingPage"));
    if (!layout || !page) {
        fail(QStringLiteral("The messaging page is missing"));
        return nullptr;
    }
    // The numbers are those of the seeded data: 5 rooms, 4 SMS parties and 2 sender numbers. They
    // are compared exactly, so a conversation added to the seed has to be counted here too, or
    // every messaging scenario times out.
    const bool loaded = TestWait::until(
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

// Where the message list stands, for a failure's reason.
QString listState(QQuickItem *list) {
    // Reads for example "40 rows, at 1200 of 1800 from 0 in 600 px, following, its end in sight";
    // the last two places take "not " or nothing.
    return QStringLiteral("%1 rows, at %2 of %3 from %4 in %5 px, %6following, its end %7in sight")
        .arg(list->property("count").toInt())
        .arg(list->property("contentY").toReal())
        .arg(list->property("contentHeight").toReal())
        .arg(list->property("originY").toReal())
        .arg(list->height())
        .arg(list->property("followEnd").toBool() ? "" : "not ")
        .arg(list->property("endInSight").toBool() ? "" : "not ");
}

// The list at its end with its newest row made, as it follows the end.
bool listAtEnd(QQuickItem *list) {
    // itemAtIndex() gives null for a row whose delegate has not been made, and also for index -1
    // when the list is empty. The check is needed beside atYEnd because a ListView estimates its
    // content height from the rows it has made, so it can seem to be at the end too early.
    QQuickItem *last = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, last),
                              Q_ARG(int, list->property("count").toInt() - 1));
    return list->property("atYEnd").toBool() && !list->property("moving").toBool() && last != nullptr;
}

// Opens the conversation through the page and types a draft, replying to `quote` when one is given.
bool openWithDraft(QQuickItem *page, const QString &target, const QString &draft, const QString &quote = {}) {
    // The page knows from its tab whether it shows SMS, and that decides whether `target` is taken
    // as a phone number or as a room id.
    const bool sms = page->property("sms").toBool();
    if (sms)
        QMetaObject::invokeMethod(page, "selectSms", Q_ARG(QVariant, target));
    else
        QMetaObject::invokeMethod(page, "selectRoom", Q_ARG(QVariant, target), Q_ARG(QVariant, QString()));
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("tolvarMessages"));
    // The list object exists before any conversation is open, so being visible and having rows is
    // what counts as opened. A conversation without messages would therefore fail here.
    if (!list || !TestWait::until([list] { return list->isVisible() && list->property("count").toInt() > 0; }, 30000))
        return fail(QStringLiteral("The conversation did not open"));
    auto *composer = page->findChild<QQuickItem *>(QStringLiteral("tolvarComposer"));
    if (!composer)
        return fail(QStringLiteral("The composer is missing"));
    composer->setProperty("text", draft);
    // Set even when empty, in which case the wait below does not look for a banner.
    page->setProperty("replyQuote", quote);
    auto *banner = page->findChild<QQuickItem *>(QStringLiteral("tolvarDraftBanner"));
    // The list has followed its end once the column was laid out with the banner.
    return TestWait::until(
               [list, banner, &quote] {
                   // The banner takes its height from the column above the composer. A list found
                   // at its end before that would be moved again by the layout, so with a quote
                   // the banner's height has to be there first.
                   if (!quote.isEmpty() && (!banner || banner->height() <= 0))
                       return false;
                   return listAtEnd(list);
               },
               10000) ||
           fail(QStringLiteral("The list did not reach its end: ") + listState(list));
}

// Room 301 open and the dialog of a message action on its last message shown.
bool messageDialog(App &app, VorlanePeer &peer, const QString &action, const QString &dialogName) {
    QQuickItem *page = messagingPage(app, peer, 1);
    if (!page || !openWithDraft(page, QLatin1String(MessagingPageSeed::kLongRoom), QString()))
        return false;
    // Read after the room has opened, so the last entry is that room's newest message. The whole
    // entry is handed to the page, not just its id.
    const QVariantList messages = MainWindowScenarios::service(app)->property("messages").toList();
    auto *dialog = page->findChild<QObject *>(dialogName);
    if (!dialog || messages.isEmpty())
        return fail(QStringLiteral("The dialog is missing: ") + dialogName);
    QMetaObject::invokeMethod(page, "messageAction", Q_ARG(QVariant, messages.constLast()), Q_ARG(QVariant, action));
    if (!TestWait::until([dialog] { return dialog->property("opened").toBool(); }, 10000))
        return fail(QStringLiteral("The dialog did not open: ") + dialogName);
    // Rows laid out while the dialog opened move the list: it is pictured once it is back at its end.
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("tolvarMessages"));
    return TestWait::until([list] { return listAtEnd(list); }, 10000) ||
           fail(QStringLiteral("The list left its end under the dialog: ") + listState(list));
}

// Waits until the popup of that name under the page is fully open.
bool opened(QQuickItem *page, const QString &name) {
    // The popup exists as an object even while closed, so a missing one fails at once instead of
    // after a wait. `opened` turns true only when the opening transition is over, which keeps a
    // half-faded dialog out of the picture.
    auto *popup = page->findChild<QObject *>(name);
    return (popup && TestWait::until([popup] { return popup->property("opened").toBool(); }, 10000)) ||
           fail(QStringLiteral("The dialog did not open: ") + name);
}

// The page on `tab` with the dialog that its button `buttonName` opens; null on failure.
QObject *buttonDialog(App &app, VorlanePeer &peer, int tab, const QString &buttonName, const QString &dialogName) {
    QQuickItem *page = messagingPage(app, peer, tab);
    auto *button = page ? page->findChild<QQuickItem *>(buttonName) : nullptr;
    // A null page ends here as well; messagingPage() has then printed its own reason first.
    if (!button) {
        fail(QStringLiteral("The button is missing: ") + buttonName);
        return nullptr;
    }
    // Emits the button's signal directly, so neither a pointer position nor the button being in
    // sight matters.
    QMetaObject::invokeMethod(button, "clicked");
    return opened(page, dialogName) ? page->findChild<QObject *>(dialogName) : nullptr;
}

// The item named `name` among the visual descendants of `item`.
QQuickItem *itemNamed(QQuickItem *item, const QString &name) {
    // Walks the visual children because findChild() follows QObject ownership and would miss a
    // list's delegates. `item` itself is not compared, and a child's whole subtree is searched
    // before its next sibling.
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

// Room 303 open with the viewer over a picture, a voice clip and a video, at `index`.
bool viewerAt(App &app, VorlanePeer &peer, int index) {
    QQuickItem *page = messagingPage(app, peer, 1);
    if (!page || !openWithDraft(page, QLatin1String(MessagingPageSeed::kGroupRoom), QString()))
        return false;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString clip = QDir(folder).filePath(QStringLiteral("Harbour briefing, Monday crew and keys.wav"));
    // A clip of 75000 milliseconds is 75 seconds long, the "1:15" that the wait at the end looks
    // for. The two have to be changed together.
    if (!WavFile::writeSine(clip, 48000, 1, 75000, 0.3))
        return fail(QStringLiteral("The voice clip could not be written"));
    const QString media = QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/media/");
    QObject *tolvar = MainWindowScenarios::service(app);
    QVariantList items;
    // The order here is what `index` refers to: 0 is the picture, 1 the voice clip and 2 the
    // video.
    for (const QString &file : {media + QStringLiteral("picture.png"), clip, media + QStringLiteral("clip.mp4")}) {
        QVariantMap info;
        // The service describes the files itself, so the viewer gets the same kind of entry as it
        // does for an attachment picked in the page.
        QMetaObject::invokeMethod(tolvar, "attachmentInfo", Q_RETURN_ARG(QVariantMap, info),
                                  Q_ARG(QUrl, QUrl::fromLocalFile(file)));
        items.append(info);
    }
    QMetaObject::invokeMethod(page, "previewAttachments", Q_ARG(QVariant, items), Q_ARG(QVariant, index));
    if (!opened(page, QStringLiteral("tolvarAttachmentViewer")))
        return false;
    auto *viewer = page->findChild<QObject *>(QStringLiteral("tolvarAttachmentViewer"));
    auto *image = viewer->findChild<QQuickItem *>(QStringLiteral("tolvarFullImagePreview"));
    auto *time = viewer->findChild<QQuickItem *>(QStringLiteral("tolvarAttachmentTime"));
    // The picture decoded, or the clip's length known.
    return TestWait::until(
               [image, time, index] {
                   // Index 0 waits for the image's status 1, which is Image.Ready. Other indexes
                   // are judged by the time text, of which only the end is compared, as the total
                   // length stands there. The callers pass 0 and 1.
                   return index == 0 ? image && image->property("status").toInt() == 1
                                     : time && time->property("text").toString().endsWith(QLatin1String("1:15"));
               },
               30000) ||
           fail(QStringLiteral("The attachment did not load: %1 %2 %3")
                    .arg(image ? image->property("status").toInt() : -1)
                    .arg(time ? time->property("text").toString() : QStringLiteral("none"))
                    .arg(viewer->property("title").toString()));
}

} // namespace

// The quote brings up the reply banner, so openWithDraft() waits for the banner's layout as well
// as for the list.
bool MessagingScenarios::team(App &app, VorlanePeer &peer) {
    QQuickItem *page = messagingPage(app, peer, 1);
    return page && openWithDraft(page, QLatin1String(MessagingPageSeed::kLongRoom),
                                 QStringLiteral("Thanks Bob, I will bring the keys to the harbour office \U0001F642\U0001F44D"),
                                 QStringLiteral("See you at ten, and bring the keys"));
}

bool MessagingScenarios::teamAtMinimumSize(App &app, VorlanePeer &peer) {
    if (!team(app, peer))
        return false;
    QQuickWindow *window = app.getMainWindow();
    // The window system may apply a new size later than this call, and the content item follows
    // the window in turn. Both sizes are therefore polled before anything is drawn.
    window->resize(window->minimumSize());
    const auto resized = [window] {
        return window->size() == window->minimumSize() &&
               window->contentItem()->size() == QSizeF(window->minimumSize());
    };
    if (!TestWait::until(resized, 5000))
        return fail(QStringLiteral("The main window kept its size"));
    // Laid out again and drawn at that size before the picture is taken.
    SwappedFrames swapped(window);
    // Asked for after the frame counter exists, so that the frame this brings can be counted.
    window->update();
    return TestWait::until(
               [&swapped, window, resized] {
                   // One frame may already have been under way with the old layout, so a second is
                   // needed. A scene at rest draws nothing by itself, which is why update() is
                   // repeated until both have come.
                   if (swapped.count() < 2)
                       window->update();
                   return swapped.count() >= 2 && resized();
               },
               5000) ||
           fail(QStringLiteral("The main window was not drawn at its new size"));
}

bool MessagingScenarios::sms(App &app, VorlanePeer &peer) {
    QQuickItem *page = messagingPage(app, peer, 2);
    if (!page || !openWithDraft(page, QLatin1String(MessagingPageSeed::kSmsParty),
                                QStringLiteral("Yes, the unit is free from Monday. When can you come by?")))
        return false;
    // The sender is chosen on the page after the conversation has opened, as the last step before
    // the picture.
    page->setProperty("selectedSenderId", QStringLiteral("15550103000"));
    return true;
}

// Narrows the open room to the messages that match a text and shows the first of them, so the
// picture starts at the top of the results.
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
    // 1 message for number 10 and 10 for the numbers 100 to 109 make 11. The count is read
    // straight after the text was set, so the filter has to work within that property change.
    if (list->property("count").toInt() != 11)
        return fail(QStringLiteral("The search kept %1 messages").arg(list->property("count").toInt()));
    // openWithDraft() has left the list at its end. The wait that follows needs row 0 to exist as
    // well as the list to be at its beginning, since a row out of sight may not have been made
    // yet.
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    return TestWait::until(
               [list] {
                   QQuickItem *first = nullptr;
                   QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
                   return first != nullptr && list->property("atYBeginning").toBool();
               },
               10000) ||
           fail(QStringLiteral("The list did not show its first row"));
}

// No conversation is opened: the selection works on the list of conversations alone.
// selectFollowUp() counts on exactly two being selected when this is done.
bool MessagingScenarios::select(App &app, VorlanePeer &peer) {
    QQuickItem *page = messagingPage(app, peer, 1);
    auto *selection = page ? page->findChild<QQuickItem *>(QStringLiteral("tolvarConversationSelection")) : nullptr;
    if (!selection)
        return fail(QStringLiteral("The selection bar is missing"));
    QMetaObject::invokeMethod(selection, "toggle", Q_ARG(QVariant, QStringLiteral("303")));
    QMetaObject::invokeMethod(selection, "toggle", Q_ARG(QVariant, QStringLiteral("304")));
    return selection->property("selected").toList().size() == 2 || fail(QStringLiteral("Nothing was selected"));
}

bool MessagingScenarios::menu(App &app, VorlanePeer &peer) {
    QQuickItem *page = messagingPage(app, peer, 1);
    if (!page || !openWithDraft(page, QLatin1String(MessagingPageSeed::kGroupRoom), QString()))
        return false;
    auto *menu = page->findChild<QObject *>(QStringLiteral("tolvarConversationActions"));
    auto *button = page->findChild<QQuickItem *>(QStringLiteral("tolvarConversationMenu"));
    if (!menu || !button)
        return fail(QStringLiteral("The conversation menu is missing"));
    // "Mute" is offered once the chat server told the room's mute state, an answer that follows the opening.
    QObject *tolvar = MainWindowScenarios::service(app);
    // The setting has to be known and no message action may still be running; otherwise the menu
    // could open without its "Mute" entry.
    if (!TestWait::until(
            [tolvar] {
                return tolvar->property("notificationSettingAvailable").toBool() &&
                       !tolvar->property("messageActionBusy").toBool();
            },
            10000))
        return fail(QStringLiteral("The room's mute state did not arrive"));
    // The button is handed over as the item the menu is shown for, wrapped in a QVariant because a
    // QML method takes its untyped parameters that way.
    QMetaObject::invokeMethod(menu, "showFor", Q_ARG(QVariant, QVariant::fromValue(button)));
    return TestWait::until([menu] { return menu->property("opened").toBool(); }, 10000) ||
           fail(QStringLiteral("The conversation menu did not open"));
}

bool MessagingScenarios::deleteMessages(App &app, VorlanePeer &peer) {
    return messageDialog(app, peer, QStringLiteral("delete"), QStringLiteral("tolvarDeleteMessages"));
}

bool MessagingScenarios::forward(App &app, VorlanePeer &peer) {
    return messageDialog(app, peer, QStringLiteral("forward"), QStringLiteral("tolvarForwardDialog"));
}

// Uses the dialog that forward() opened but replaces what is to be forwarded, so the refusal comes
// from the payload and not from the room chosen.
bool MessagingScenarios::forwardRefused(App &app, VorlanePeer &peer) {
    if (!forward(app, peer))
        return false;
    auto *page = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("messagingPage"));
    auto *dialog = page->findChild<QObject *>(QStringLiteral("tolvarForwardDialog"));
    const auto files = [](int first) {
        QStringList links;
        // arg() fills only the lowest-numbered marker, here both places of %1, and leaves the %20
        // of the encoded space alone: 1 gives "x1" and "Site%20plan1.pdf". A second arg() in the
        // chain would take %20 for its marker.
        for (int n = first; n < first + 3; ++n)
            links.append(QStringLiteral("https://files.zarnith.example/f/x%1?ffName=Site%20plan%1.pdf").arg(n));
        return links;
    };
    // Two messages with three files each, six in all: files(1) makes numbers 1 to 3 and files(4)
    // numbers 4 to 6, so no link occurs twice.
    page->setProperty("forwardPayload",
                      QVariantList{QVariantMap{{"msg", "Plans for the harbour office"}, {"files", files(1)}},
                                   QVariantMap{{"msg", "And the crew rota"}, {"files", files(4)}}});
    // The first argument tells the kind of target: false for a room with its id, true for an SMS
    // party with its number, as forwardSms() passes it.
    QMetaObject::invokeMethod(dialog, "chosen", Q_ARG(bool, false), Q_ARG(QString, QStringLiteral("303")),
                              Q_ARG(QString, QStringLiteral("Harbour office")));
    // The notice is read without a wait, so the dialog has to set it while the signal is being
    // handled.
    return !dialog->property("notice").toString().isEmpty() || fail(QStringLiteral("The forward was not refused"));
}

// Forwards from a team room to an SMS party, which takes the page from tab 1 to tab 2. The same
// page and composer serve both tabs, so the pointers taken before the change stay in use.
bool MessagingScenarios::forwardSms(App &app, VorlanePeer &peer) {
    if (!forward(app, peer))
        return false;
    auto *layout = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("mainPage"));
    auto *page = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("messagingPage"));
    auto *dialog = page->findChild<QObject *>(QStringLiteral("tolvarForwardDialog"));
    auto *composer = page->findChild<QQuickItem *>(QStringLiteral("tolvarComposer"));
    QMetaObject::invokeMethod(dialog, "chosen", Q_ARG(bool, true),
                              Q_ARG(QString, QLatin1String(MessagingPageSeed::kSmsParty)),
                              Q_ARG(QString, QStringLiteral("(555) 123-4567")));
    QObject *tolvar = MainWindowScenarios::service(app);
    // All four have to hold in the same round: the SMS tab is current, the dialog has gone, the
    // draft begins with the forwarding line and the party's history is loaded. Each alone could be
    // true while the page is still changing over.
    return TestWait::until(
               [layout, dialog, composer, tolvar] {
                   return layout->property("currentTab").toInt() == 2 && !dialog->property("visible").toBool() &&
                          composer->property("text").toString().startsWith(QLatin1String("Forwarded message:")) &&
                          tolvar->property("historyReady").toBool();
               },
               30000) ||
           fail(QStringLiteral("The forward did not reach the SMS draft"));
}

bool MessagingScenarios::viewer(App &app, VorlanePeer &peer) {
    return viewerAt(app, peer, 0);
}

bool MessagingScenarios::viewerAudio(App &app, VorlanePeer &peer) {
    return viewerAt(app, peer, 1);
}

bool MessagingScenarios::draftFiles(App &app, VorlanePeer &peer) {
    QQuickItem *page = messagingPage(app, peer, 1);
    if (!page || !openWithDraft(page, QLatin1String(MessagingPageSeed::kLongRoom),
                                QStringLiteral("The quay this morning, and the walk through the office")))
        return false;
    const QString media = QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/media/");
    // The files are given as URL strings and not as plain paths.
    page->setProperty("attachedFiles",
                      QVariantList{QUrl::fromLocalFile(media + QStringLiteral("picture.png")).toString(),
                                   QUrl::fromLocalFile(media + QStringLiteral("clip.mp4")).toString()});
    // The picture's card decoded beside the video's; the cards are the list's delegates, items without an owner.
    return TestWait::until(
               [page] {
                   // Searched again in every round, because the cards are made only after the
                   // files were set, and a pointer kept from an earlier round could be to a card
                   // that has since been replaced.
                   auto *cards = page->findChild<QQuickItem *>(QStringLiteral("tolvarPendingAttachments"));
                   QQuickItem *picture =
                       cards ? itemNamed(cards, QStringLiteral("tolvarPendingAttachment-0")) : nullptr;
                   QQuickItem *image =
                       picture ? itemNamed(picture, QStringLiteral("tolvarAttachmentThumbnail")) : nullptr;
                   // The second card only has to exist. Its thumbnail is not waited for, so the
                   // video's card may be pictured without one.
                   return cards && cards->isVisible() &&
                          itemNamed(cards, QStringLiteral("tolvarPendingAttachment-1")) && image &&
                          image->property("status").toInt() == 1;
               },
               30000) ||
           fail(QStringLiteral("The draft's attachment cards did not show"));
}

bool MessagingScenarios::group(App &app, VorlanePeer &peer) {
    QObject *dialog = buttonDialog(app, peer, 1, QStringLiteral("tolvarNewGroup"), QStringLiteral("tolvarGroupDialog"));
    if (!dialog)
        return false;
    // Members are toggled by user id, given as text. Both start out unselected in the freshly
    // opened dialog, so two toggles leave two chosen.
    QMetaObject::invokeMethod(dialog, "toggle", Q_ARG(QVariant, QStringLiteral("22")));
    QMetaObject::invokeMethod(dialog, "toggle", Q_ARG(QVariant, QStringLiteral("24")));
    return dialog->property("selected").toList().size() == 2 || fail(QStringLiteral("Nothing was chosen"));
}

bool MessagingScenarios::members(App &app, VorlanePeer &peer) {
    QQuickItem *page = messagingPage(app, peer, 1);
    if (!page)
        return false;
    // Added after the conversations have loaded and before the room is opened, so the fake can
    // answer when the group's details are asked for. The pointer is set at this point, since
    // messagingPage() returned a page.
    runningFake->messaging().groups().addGroup(
        QJsonObject{{"id", 304}, {"name", "Launch team"}, {"roomType", 1}, {"users", QJsonArray{17, 22, 25}}});
    if (!openWithDraft(page, QStringLiteral("304"), QString()))
        return false;
    auto *menu = page->findChild<QObject *>(QStringLiteral("tolvarConversationActions"));
    if (!menu)
        return fail(QStringLiteral("The conversation menu is missing"));
    // The menu's signal is emitted without opening the menu, as if its "members" entry had been
    // picked.
    QMetaObject::invokeMethod(menu, "chosen", Q_ARG(QString, QStringLiteral("members")));
    if (!opened(page, QStringLiteral("tolvarMembersDialog")))
        return false;
    QObject *tolvar = MainWindowScenarios::service(app);
    // The dialog opens before its data has arrived. Comparing the id makes sure that the details
    // are those of this group; a numeric id also passes, because the value is turned into text
    // first.
    return TestWait::until(
               [tolvar] { return tolvar->property("groupDetails").toMap().value("id").toString() == "304"; }, 30000) ||
           fail(QStringLiteral("The group details did not load"));
}

bool MessagingScenarios::newText(App &app, VorlanePeer &peer) {
    QObject *dialog = buttonDialog(app, peer, 2, QStringLiteral("tolvarNewSms"), QStringLiteral("tolvarNewTextDialog"));
    // A dialog that did not open leaves `number` null too and ends in the same failure, after the
    // reason already printed for it.
    auto *number = dialog ? dialog->findChild<QQuickItem *>(QStringLiteral("tolvarNewTextNumber")) : nullptr;
    if (!number)
        return fail(QStringLiteral("The number field is missing"));
    number->setProperty("text", QStringLiteral("+1 (555) 987-6543"));
    return true;
}

bool MessagingScenarios::photo(App &app, VorlanePeer &peer) {
    QQuickItem *page = messagingPage(app, peer, 1);
    if (!page || !openWithDraft(page, QLatin1String(MessagingPageSeed::kLongRoom), QString()))
        return false;
    // Sky over a quay, sent as a photo: it goes up to the object store and comes back through its link.
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(156, 199, 236));
    QPainter painter(&picture);
    painter.fillRect(0, 250, 640, 150, QColor(47, 95, 138));
    painter.fillRect(60, 200, 220, 60, QColor(232, 225, 210));
    // The painter has to let go of the image before it is saved.
    painter.end();
    const QString file =
        QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(QStringLiteral("Quay.jpg"));
    if (!picture.save(file, "JPEG", 85))
        return fail(QStringLiteral("The photo could not be written"));
    QObject *tolvar = MainWindowScenarios::service(app);
    // The argument types have to match the method's parameters exactly for invokeMethod() to find
    // it. The text is left empty, so the message consists of the photo alone.
    QMetaObject::invokeMethod(tolvar, "sendMessage", Q_ARG(QString, QString()), Q_ARG(QString, QString()),
                              Q_ARG(QVariantList, QVariantList{QUrl::fromLocalFile(file)}),
                              Q_ARG(QVariantList, QVariantList()));
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("tolvarMessages"));
    // The bubble's tile decoded the photo from its link.
    const auto status = [list] {
        // -1 stands for a tile that is not there, which keeps it apart from the statuses of an
        // image that is.
        QQuickItem *image = storedPhotoTile(list);
        return image ? image->property("status").toInt() : -1;
    };
    if (!TestWait::until(
            [&] {
                // The new message's row may lie below the visible part, where the list need not
                // make it. The list is therefore moved to its end for as long as no tile is found,
                // and left alone once there is one.
                if (status() < 0)
                    QMetaObject::invokeMethod(list, "positionViewAtEnd");
                // Status 3 is Image.Error. It ends the wait as well, so a photo that cannot be
                // loaded fails at once with its own reason and does not use up the whole time
                // limit.
                return status() == 1 || status() == 3;
            },
            30000))
        return fail(QStringLiteral("The sent photo did not show: status %1").arg(status()));
    return status() == 1 || fail(QStringLiteral("The sent photo failed to load"));
}

bool MessagingScenarios::photoFollowUp(QQuickWindow *window, const QString &screenshot) {
    QQuickItem *thumbnail = storedPhotoTile(window->contentItem());
    // The picture sits in the tile's content column.
    QQuickItem *tile = thumbnail && thumbnail->parentItem() ? thumbnail->parentItem()->parentItem() : nullptr;
    if (!tile)
        return fail(QStringLiteral("The photo's tile is missing"));
    QMetaObject::invokeMethod(tile, "clicked");
    auto *viewer = window->findChild<QObject *>(QStringLiteral("tolvarAttachmentViewer"));
    auto *image = viewer ? viewer->findChild<QQuickItem *>(QStringLiteral("tolvarFullImagePreview")) : nullptr;
    if (!image ||
        !TestWait::until(
            [viewer, image] { return viewer->property("opened").toBool() && image->property("status").toInt() == 1; },
            30000))
        return fail(QStringLiteral("The viewer did not show the photo: %1")
                        .arg(image ? image->property("status").toInt() : -1));
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-viewer")));
}

// Goes on from select(), which left two conversations selected, and marks them as read with the
// selection bar's button.
bool MessagingScenarios::selectFollowUp(QQuickWindow *window, const QString &) {
    auto *selection = window->findChild<QQuickItem *>(QStringLiteral("tolvarConversationSelection"));
    auto *markRead = selection ? selection->findChild<QQuickItem *>(QStringLiteral("conversationMarkRead")) : nullptr;
    if (!markRead || !runningFake)
        return fail(QStringLiteral("The mark-read button is missing"));
    const auto marks = [] { return runningFake->messaging().calls().count(QStringLiteral("markChatMessagesReadV2")); };
    // Calls made before the click count too, so the number so far is the base: with 1 call before,
    // the wait ends at 3.
    const qsizetype before = marks();
    QMetaObject::invokeMethod(markRead, "clicked");
    // One mark is expected for each of the two selected conversations. The selection bar must also
    // have left its selecting mode, so the page is at rest when this returns.
    return TestWait::until([&] { return marks() >= before + 2 && !selection->property("selecting").toBool(); },
                           30000) ||
           fail(QStringLiteral("The server did not see the marks"));
}
