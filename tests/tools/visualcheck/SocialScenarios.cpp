/*
 * Drives the signed-in main window through the Social tab and leaves it in a chosen state,
 * resting, for a picture. Each scenario first goes through socialPage, which picks the fake's data
 * set, signs in and waits for the inbox. Most then call openConversation and act on the service or
 * the page by name. Progress is read by polling the service's "state" map and the items'
 * properties, each wait with its own time limit. A step that fails ends the scenario with false,
 * so later steps can count on the earlier ones.
 */
#include "SocialScenarios.hpp"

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

// The thread id that openConversation hands to the service's openThread.
constexpr auto kConversation = "dev-001";

// Goes from the business service to its "social" property; a missing service or an unset property
// both give null.
QObject *socialService(App &app) {
    QObject *tolvar = MainWindowScenarios::service(app);
    return tolvar ? tolvar->property("social").value<QObject *>() : nullptr;
}

// Reads the map anew at each call, so a wait has to call it inside its condition to see changes.
// Without the service the map is empty: its lists then read as empty and its flags as false.
QVariantMap socialState(App &app) {
    QObject *social = socialService(app);
    return social ? social->property("state").toMap() : QVariantMap();
}

// The Social tab shown after a sign-in to the fake with its developer inbox, its first page listed; null on failure.
QQuickItem *socialPage(App &app, VorlanePeer &peer) {
    auto *fake = app.findChild<BusinessFake *>();
    if (!fake) {
        SceneWait::fail(QStringLiteral("The business fake is missing"));
        return nullptr;
    }
    // The data set is chosen before mainPage brings up the main window, so the first listing
    // already comes from it.
    fake->social().useDataSet(QString::fromLatin1(BusinessFakeSocial::kDevelopmentSet));
    if (!MainWindowScenarios::mainPage(app, peer))
        return nullptr;
    auto *layout = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("mainPage"));
    if (layout)
        layout->setProperty("currentTab", 3); // the page is made when its tab is first shown
    // Looked up only after the tab was switched, because the page does not exist before that.
    auto *page = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("socialPage"));
    if (!layout || !page) {
        SceneWait::fail(QStringLiteral("The social page is missing"));
        return nullptr;
    }
    const bool listed = TestWait::until(
        [&app] {
            // The busy flag alone proves nothing, since it also reads false on an empty state. The
            // counts show that data has arrived: at least 20 threads, as more may be listed, and
            // exactly the 3 accounts of the set.
            const QVariantMap state = socialState(app);
            return state.value(QStringLiteral("threads")).toList().size() >= 20 &&
                   state.value(QStringLiteral("accounts")).toList().size() == 3 &&
                   !state.value(QStringLiteral("inboxBusy")).toBool();
        },
        30000);
    if (!listed) {
        SceneWait::fail(QStringLiteral("The conversations did not load"));
        return nullptr;
    }
    return page;
}

// Opens the developer conversation and shows its first messages, yesterday's photo among them, or, `atEnd`, its
// last ones once the photo was drawn.
bool openConversation(App &app, QQuickItem *page, bool atEnd = false) {
    QObject *social = socialService(app);
    // The result of the call is not looked at; a thread that does not open is noticed by the wait
    // below.
    QMetaObject::invokeMethod(social, "openThread", Q_ARG(QString, QString::fromLatin1(kConversation)));
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("socialMessages"));
    if (!list)
        return SceneWait::fail(QStringLiteral("The message list is missing"));
    // Both sides have to be ready: the service with its history and the view with at least 6 rows
    // made from it. The view is looked up before the wait and kept for all the later positioning.
    const bool loaded = TestWait::until(
        [&app, list] {
            const QVariantMap state = socialState(app);
            return state.value(QStringLiteral("historyReady")).toBool() && list->property("count").toInt() >= 6;
        },
        30000);
    if (!loaded)
        return SceneWait::fail(QStringLiteral("The conversation did not open"));
    // Off while the list is held at its beginning, and on again further down only when the caller
    // wants the end.
    page->setProperty("followLatest", false);
    const bool shown = TestWait::until(
        [list, page] {
            // Repeated at every check, because a list view makes delegates only near its visible
            // part and their heights shift as content loads. The pictures are collected again each
            // time for the same reason. Status 1 is Image.Ready in Qt Quick, so one loaded picture
            // is enough.
            QMetaObject::invokeMethod(list, "positionViewAtBeginning");
            const auto pictures = SceneWait::itemsNamed(page, QStringLiteral("socialInlinePicture"));
            return std::any_of(pictures.cbegin(), pictures.cend(),
                               [](QQuickItem *picture) { return picture->property("status").toInt() == 1; });
        },
        30000);
    if (!shown)
        return SceneWait::fail(QStringLiteral("The photo was not drawn"));
    // The photo is waited for in both cases, so even a caller that wants the end gets a
    // conversation whose picture has already loaded.
    if (!atEnd)
        return true;
    page->setProperty("followLatest", true);
    // One jump may fall short, since the view estimates the heights of rows it has not made yet.
    // Each check jumps again and then asks whether the end was really reached.
    return TestWait::until(
               [list] {
                   QMetaObject::invokeMethod(list, "positionViewAtEnd");
                   return list->property("atYEnd").toBool();
               },
               10000) ||
           SceneWait::fail(QStringLiteral("The list did not reach its end"));
}

// Waits for "opened", which a Qt Quick popup sets only once its enter transition is over, so a
// picture does not catch it half faded in. The popup must already exist under the page: a missing
// one fails at once, without the 10 seconds of waiting.
bool popupOpened(QQuickItem *page, const QString &name) {
    auto *popup = page->findChild<QObject *>(name);
    return (popup && TestWait::until([popup] { return popup->property("opened").toBool(); }, 10000)) ||
           SceneWait::fail(QStringLiteral("The popup did not open: ") + name);
}

} // namespace

// The steps are chained so that the first failure skips the rest; settling comes last, when
// nothing more will change the page.
bool SocialScenarios::conversation(App &app, VorlanePeer &peer) {
    QQuickItem *page = socialPage(app, peer);
    return page && openConversation(app, page) && SceneWait::settled(page->window());
}

bool SocialScenarios::compact(App &app, VorlanePeer &peer) {
    QQuickItem *page = socialPage(app, peer);
    // The window shrinks after the page exists but before the conversation opens, so the messages
    // are laid out and positioned at the final size.
    if (!page || !SceneWait::atMinimumSize(app.getMainWindow()) || !openConversation(app, page))
        return false;
    return (TestWait::until([page] { return page->property("compact").toBool(); }, 5000) ||
            SceneWait::fail(QStringLiteral("The page is not compact at the window's minimum size"))) &&
           SceneWait::settled(page->window());
}

// Filters the list by platform first, waits for the rows and their previews, and opens the account
// list last, so the popup lies over a finished list.
bool SocialScenarios::filters(App &app, VorlanePeer &peer) {
    QQuickItem *page = socialPage(app, peer);
    // A page that failed to load leaves both pointers null, so one check covers that case and a
    // missing filter.
    auto *platforms = page ? page->findChild<QQuickItem *>(QStringLiteral("socialPlatformFilter")) : nullptr;
    auto *accounts = page ? page->findChild<QQuickItem *>(QStringLiteral("socialAccountFilter")) : nullptr;
    if (!platforms || !accounts)
        return SceneWait::fail(QStringLiteral("The filters are missing"));
    // Setting the index from code does not emit "activated", which a Qt Quick combo box keeps for
    // a user's choice. The signal is therefore raised by hand with the same index, 3.
    platforms->setProperty("currentIndex", 3);
    QMetaObject::invokeMethod(platforms, "activated", Q_ARG(int, 3));
    const bool filtered = TestWait::until(
        [&app] {
            // all_of is true for an empty list, so the list must also hold something; a single row
            // of another platform keeps the wait going.
            const QVariantList threads = socialState(app).value(QStringLiteral("threads")).toList();
            return !threads.isEmpty() && std::all_of(threads.cbegin(), threads.cend(), [](const QVariant &row) {
                return row.toMap().value(QStringLiteral("platform")).toString() == QLatin1String("tiktok");
            });
        },
        30000);
    if (!filtered)
        return SceneWait::fail(QStringLiteral("The list was not filtered"));
    // A row's preview line is loaded once its delegate is made, a few at a time: the rows in the list's view.
    const QString unloaded = QStringLiteral("Open conversation");
    // Gives the ids of visible rows that still carry the placeholder text. An empty result means
    // that every visible row has its preview; rows out of view are left out, as theirs may never
    // be loaded.
    const auto unloadedShown = [&app, page, &unloaded] {
        QStringList shown;
        // A row carries its thread's id in its object name: "socialThread-dev-001" without the 13
        // characters of the prefix gives "dev-001", which is compared with the ids of the state
        // below.
        for (QQuickItem *row : SceneWait::itemsNamedLike(page, QStringLiteral("socialThread-")))
            if (row->isVisible())
                shown.append(row->objectName().mid(int(qstrlen("socialThread-"))));
        QStringList waiting;
        for (const QVariant &row : socialState(app).value(QStringLiteral("threads")).toList()) {
            const QVariantMap thread = row.toMap();
            const QString id = thread.value(QStringLiteral("id")).toString();
            if (shown.contains(id) && thread.value(QStringLiteral("preview")).toString() == unloaded)
                waiting.append(id);
        }
        return shown.isEmpty() ? QStringList{QStringLiteral("no row")} : waiting;
    };
    if (!TestWait::until([&] { return unloadedShown().isEmpty(); }, 30000))
        return SceneWait::fail(QStringLiteral("The previews of the rows shown did not load: ") +
                               unloadedShown().join(QStringLiteral(", ")));
    // The list belongs to the combo box and is reached through its "popup" property, not by an
    // object name.
    QObject *popup = accounts->property("popup").value<QObject *>();
    if (!popup)
        return SceneWait::fail(QStringLiteral("The account filter has no list"));
    QMetaObject::invokeMethod(popup, "open");
    return (TestWait::until([popup] { return popup->property("opened").toBool(); }, 10000) ||
            SceneWait::fail(QStringLiteral("The account list did not open"))) &&
           SceneWait::settled(page->window());
}

// Builds a draft from three parts, a quoted message, a text and two files, and sends nothing.
bool SocialScenarios::composer(App &app, VorlanePeer &peer) {
    QQuickItem *page = socialPage(app, peer);
    if (!page || !openConversation(app, page))
        return false;
    QObject *social = socialService(app);
    QMetaObject::invokeMethod(social, "replyTo", Q_ARG(QString, QStringLiteral("103")));
    QMetaObject::invokeMethod(social, "draft",
                              Q_ARG(QString, QStringLiteral("Of course! Saturday at ten suits us, and we bake it "
                                                            "without nuts.")));
    // The directory macro has to be a string literal, as it is joined with the path while
    // compiling.
    const QString media = QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/media/");
    // The extra parentheses around the list keep its inner comma from splitting the macro's
    // arguments.
    QMetaObject::invokeMethod(
        social, "chooseFiles",
        Q_ARG(QList<QUrl>, (QList<QUrl>{QUrl::fromLocalFile(media + QStringLiteral("photo.jpg")),
                                        QUrl::fromLocalFile(media + QStringLiteral("picture.png"))})));
    // Looked up once, after the files were chosen. A null result is caught inside the wait, which
    // then runs out and reports the failure.
    auto *thumbnail = page->findChild<QQuickItem *>(QStringLiteral("socialDraftThumbnail"));
    return (TestWait::until(
                [&app, thumbnail] {
                    // Service and view are checked together: both files queued, the quote filled
                    // in and the thumbnail that was found loaded (status 1).
                    const QVariantMap state = socialState(app);
                    return state.value(QStringLiteral("draftFiles")).toList().size() == 2 &&
                           !state.value(QStringLiteral("quote")).toString().isEmpty() && thumbnail &&
                           thumbnail->property("status").toInt() == 1;
                },
                10000) ||
            SceneWait::fail(QStringLiteral("The draft did not show"))) &&
           SceneWait::settled(page->window());
}

// Opens the conversation at its end, so the sent message appears in view below the older ones.
bool SocialScenarios::reply(App &app, VorlanePeer &peer) {
    QQuickItem *page = socialPage(app, peer);
    if (!page || !openConversation(app, page, true))
        return false;
    QObject *social = socialService(app);
    const QString text = QStringLiteral("Yes, Saturday works. See you at ten!");
    QMetaObject::invokeMethod(social, "draft", Q_ARG(QString, text));
    QMetaObject::invokeMethod(social, "send");
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("socialMessages"));
    const bool sent = TestWait::until(
        [&app, list, &text] {
            // Until the reply is listed, the last message is an older one and the texts differ.
            // The new row makes the list longer, so the view is moved to the end at each check,
            // and the "sending" flag must have dropped as well.
            const QVariantList messages = socialState(app).value(QStringLiteral("messages")).toList();
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            return !messages.isEmpty() && messages.last().toMap().value(QStringLiteral("text")).toString() == text &&
                   !socialState(app).value(QStringLiteral("sending")).toBool() && list->property("atYEnd").toBool();
        },
        30000);
    if (!sent) {
        // Read again for the report, which names each condition of the wait so that the one that
        // held it up can be told. The arguments go into one arg call, which fills all places in a
        // single pass: a "%2" inside a message's text stays as it is.
        const QVariantMap state = socialState(app);
        const QVariantList messages = state.value(QStringLiteral("messages")).toList();
        return SceneWait::fail(
            QStringLiteral("The reply did not show (last message \"%1\", sending %2, at the end %3, error \"%4\")")
                .arg(messages.isEmpty() ? QString() : messages.last().toMap().value(QStringLiteral("text")).toString(),
                     state.value(QStringLiteral("sending")).toString(), list->property("atYEnd").toString(),
                     state.value(QStringLiteral("error")).toString()));
    }
    return SceneWait::settled(page->window());
}

bool SocialScenarios::messageMenu(App &app, VorlanePeer &peer) {
    QQuickItem *page = socialPage(app, peer);
    if (!page || !openConversation(app, page, true))
        return false;
    const auto buttons = SceneWait::itemsNamed(page, QStringLiteral("socialMessageOptions"));
    QQuickItem *last = nullptr;
    // The lowest visible button on screen is taken, whatever order the search returns them in: of
    // two at heights 300 and 520 the one at 520 wins. With the list at its end, that is the button
    // nearest the newest message.
    for (QQuickItem *button : buttons)
        if (button->isVisible() && (!last || button->mapToScene({0, 0}).y() > last->mapToScene({0, 0}).y()))
            last = button;
    if (!last)
        return SceneWait::fail(QStringLiteral("No message options button is shown"));
    // Raises the button's signal directly, so neither pointer position nor hover matters.
    QMetaObject::invokeMethod(last, "clicked");
    return popupOpened(page, QStringLiteral("socialMessageActions")) && SceneWait::settled(page->window());
}

bool SocialScenarios::conversationMenu(App &app, VorlanePeer &peer) {
    QQuickItem *page = socialPage(app, peer);
    if (!page || !SceneWait::atMinimumSize(app.getMainWindow()) || !openConversation(app, page))
        return false;
    auto *button = page->findChild<QQuickItem *>(QStringLiteral("socialConversationMenu"));
    if (!button || !button->isVisible())
        return SceneWait::fail(QStringLiteral("The conversation actions button is not shown"));
    QMetaObject::invokeMethod(button, "clicked");
    if (!popupOpened(page, QStringLiteral("socialConversationActions")))
        return false;
    // Every tile's label shows whole.
    auto *grid = page->findChild<QObject *>(QStringLiteral("socialConversationActions"))
                     ->property("contentItem")
                     .value<QQuickItem *>();
    // The tiles are searched from the popup's own content item, since a popup's content is shown
    // in the window's overlay and not among the page's items.
    const auto labels = grid ? SceneWait::itemsNamed(grid, QStringLiteral("tileLabel")) : QList<QQuickItem *>();
    // Without this check a menu with no labels would pass the loop below untested.
    if (labels.isEmpty())
        return SceneWait::fail(QStringLiteral("The menu shows no tile"));
    // Settled before the labels are read, because whether a text is truncated depends on its final
    // width.
    if (!SceneWait::settled(page->window()))
        return false;
    for (QQuickItem *label : labels)
        if (label->isVisible() && label->property("truncated").toBool())
            return SceneWait::fail(QStringLiteral("A tile's label is cut: ") + label->property("text").toString());
    return true;
}

bool SocialScenarios::templates(App &app, VorlanePeer &peer) {
    auto *fake = app.findChild<BusinessFake *>();
    if (!fake)
        return SceneWait::fail(QStringLiteral("The business fake is missing"));
    // Both templates are added before socialPage signs in. The first is long enough to be
    // shortened in its row, the second is short and makes up the count of two awaited below.
    fake->templates().add(QStringLiteral("Delivery times"),
                          QStringLiteral("Thanks for your order. Your parcel leaves our warehouse tomorrow morning "
                                         "and arrives within two working days."));
    fake->templates().add(QStringLiteral("Opening hours"), QStringLiteral("We are open from 9 to 5."));
    QQuickItem *page = socialPage(app, peer);
    if (!page || !SceneWait::atMinimumSize(app.getMainWindow()) || !openConversation(app, page))
        return false;
    auto *dialog = page->findChild<QObject *>(QStringLiteral("tolvarTemplatesDialog"));
    if (!dialog)
        return SceneWait::fail(QStringLiteral("The templates dialog is missing"));
    QMetaObject::invokeMethod(dialog, "openLibrary");
    const bool listed = TestWait::until(
        [page] {
            // Searched from the window's content item, because a dialog's rows lie in the overlay,
            // outside the page. The search is repeated, as rows appear only once the list is
            // loaded.
            const auto previews =
                SceneWait::itemsNamed(page->window()->contentItem(), QStringLiteral("tolvarTemplateRowPreview"));
            return std::count_if(previews.cbegin(), previews.cend(),
                                 [](QQuickItem *preview) { return preview->isVisible(); }) >= 2;
        },
        30000);
    if (!listed)
        return SceneWait::fail(QStringLiteral("The templates were not listed"));
    // The long template's extract ends after a whole word, with an ellipsis.
    for (QQuickItem *preview :
         SceneWait::itemsNamed(page->window()->contentItem(), QStringLiteral("tolvarTemplateRowPreview"))) {
        const QString text = preview->property("text").toString();
        // Only the long template's row begins with "Thanks". Its extract has to end exactly after
        // "warehouse": "warehouse tom…" would fail, and so would a cut after a different whole
        // word.
        if (text.startsWith(QStringLiteral("Thanks")) && !text.endsWith(QStringLiteral("warehouse…")))
            return SceneWait::fail(QStringLiteral("The extract stops inside the text: ") + text);
    }
    return SceneWait::settled(page->window());
}

bool SocialScenarios::forward(App &app, VorlanePeer &peer) {
    QQuickItem *page = socialPage(app, peer);
    if (!page || !openConversation(app, page))
        return false;
    // A function written in QML takes its arguments as QVariant, so the list with the single
    // message id 95 is passed as one.
    QMetaObject::invokeMethod(page, "forward", Q_ARG(QVariant, QVariantList{QStringLiteral("95")}));
    if (!popupOpened(page, QStringLiteral("socialForwardDialog")))
        return false;
    auto *choice = page->findChild<QQuickItem *>(QStringLiteral("socialForwardChoice"));
    return (TestWait::until(
                [&app, choice] {
                    // A missing choice item is not reported on its own; it keeps the condition
                    // false until the time is up. Entries alone do not suffice either, as the
                    // service may still be loading more.
                    return choice && choice->property("count").toInt() > 0 &&
                           !socialState(app).value(QStringLiteral("forwardBusy")).toBool();
                },
                30000) ||
            SceneWait::fail(QStringLiteral("No destinations were listed"))) &&
           SceneWait::settled(page->window());
}

bool SocialScenarios::preview(App &app, VorlanePeer &peer) {
    QQuickItem *page = socialPage(app, peer);
    if (!page || !openConversation(app, page))
        return false;
    // Asks the service, not the page, for the attachment of message 97; the preview popup is then
    // expected to open in answer.
    QMetaObject::invokeMethod(socialService(app), "attachment", Q_ARG(QString, QStringLiteral("97")), Q_ARG(int, 0));
    if (!popupOpened(page, QStringLiteral("socialMediaPreview")))
        return false;
    auto *preview = page->findChild<QObject *>(QStringLiteral("socialMediaPreview"));
    // The popup can be open before its image has loaded, so the image's status gets a wait of its
    // own.
    auto *image = preview->findChild<QQuickItem *>(QStringLiteral("socialPreviewImage"));
    return (TestWait::until([image] { return image && image->property("status").toInt() == 1; }, 30000) ||
            SceneWait::fail(QStringLiteral("The photo was not shown"))) &&
           SceneWait::settled(page->window());
}
