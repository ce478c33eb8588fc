#include "SettingsScenarios.hpp"

#include <QDeadlineTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstdio>

#include "MainWindowScenarios.hpp"
#include "SceneWait.hpp"
#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "core/setting/SettingsCore.hpp"
#include "support/TestWait.hpp"
#include "support/quick/AiToolsTestBackend.hpp"
#include "support/quick/SwappedFrames.hpp"

namespace {

// Answers false so that a check can end in `condition || fail(...)`.
bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

// Searched in the item tree: a repeater's items are not among the object children of the items that show them.
QQuickItem *namedBelow(QQuickItem *item, const QString &name) {
    // `item` itself may match, and the first match in depth-first order wins. Hidden items are
    // found too, so callers that need a shown one test its visibility.
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = namedBelow(child, name))
            return found;
    return nullptr;
}

QQuickItem *named(QQuickWindow *window, const QString &name) {
    return namedBelow(window->contentItem(), name);
}

// The item's scene rectangle.
QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Works in two steps: first the window and its content item reach the minimum size, then two
// frames are drawn at it. The size is tested again with the frames, so a window that grows back in
// between does not pass.
bool minimumWindowOf(QQuickWindow *window) {
    window->resize(window->minimumSize());
    const auto resized = [window] {
        return window->size() == window->minimumSize() &&
               window->contentItem()->size() == QSizeF(window->minimumSize());
    };
    if (!TestWait::until(resized, 5000))
        return fail(QStringLiteral("The main window kept its size"));
    SwappedFrames swapped(window);
    window->update();
    return TestWait::until(
               [&swapped, window, resized] {
                   // An idle window draws nothing by itself, so frames are requested until two
                   // have been counted.
                   if (swapped.count() < 2)
                       window->update();
                   return swapped.count() >= 2 && resized();
               },
               5000) ||
           fail(QStringLiteral("The main window was not drawn at its new size"));
}

// Takes null so that a lookup can be passed straight in, and then answers false without a reason.
// True only says that the click was sent to the item's centre, so callers wait for its effect.
bool click(QQuickWindow *window, QQuickItem *item) {
    if (!item)
        return false;
    QTest::mouseClick(window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    return true;
}

// The switch of the automatic answer on the Calls settings, shown.
QQuickItem *autoAnswerSwitch(QQuickWindow *window) {
    // The button is searched inside its own setting, not in the whole window, so a `switchButton`
    // elsewhere cannot be taken for it. A button on a hidden page gives null, which lets callers
    // poll until the page shows.
    QQuickItem *setting = named(window, QStringLiteral("autoAnswerSwitch"));
    QQuickItem *button = setting ? namedBelow(setting, QStringLiteral("switchButton")) : nullptr;
    return button && button->isVisible() ? button : nullptr;
}

} // namespace

bool SettingsScenarios::leftBySettingsRail(App &app, VorlanePeer &peer) {
    if (!MainWindowScenarios::mainPage(app, peer))
        return false;
    QQuickWindow *window = app.getMainWindow();
    if (!click(window, named(window, QStringLiteral("tolvarSettings"))))
        return fail(QStringLiteral("The Settings link is missing"));
    QQuickItem *toggle = nullptr;
    if (!TestWait::until([&] { return (toggle = autoAnswerSwitch(window)) != nullptr; }, 10000))
        return fail(QStringLiteral("The Calls settings did not show"));
    SettingsCore *settings = SettingsCore::getInstance().get();
    // The click below toggles: starting from on, it would turn the switch off and the wait for
    // `checked` would run out.
    if (toggle->property("checked").toBool())
        return fail(QStringLiteral("The automatic answer is on before the scenario"));
    // The click goes to the place the switch has at that moment, so the page must have stopped
    // moving first.
    SceneWait::still(window);
    click(window, toggle);
    // Seeing the change unsaved here is what gives the later check its meaning: `getIsSaved`
    // turning true then comes from leaving the tab, not from a change that was never pending.
    if (!TestWait::until([&] { return toggle->property("checked").toBool() && !settings->getIsSaved(); }, 5000))
        return fail(QStringLiteral("The switch did not turn on unsaved"));
    if (!click(window, named(window, QStringLiteral("railEntry0"))))
        return fail(QStringLiteral("The rail's Calls entry is missing"));
    // Saved without a question: the notice of the save over the Calls tab.
    const bool saved = TestWait::until(
        [&] {
            // Both must hold in the same poll: tab 0 is current and nothing is left unsaved. The
            // layout is looked up anew each time instead of keeping a pointer across the page
            // change.
            QQuickItem *layout = named(window, QStringLiteral("mainPage"));
            return layout && layout->property("currentTab").toInt() == 0 && settings->getIsSaved();
        },
        30000);
    return saved || fail(QStringLiteral("Leaving the Settings tab did not save the change"));
}

// Expects the state `leftBySettingsRail` ends in: another tab current, the automatic answer on and
// saved.
bool SettingsScenarios::leftBySettingsRailFollowUp(QQuickWindow *window, const QString &screenshot) {
    if (!minimumWindowOf(window) || !click(window, named(window, QStringLiteral("tolvarSettings"))))
        return fail(QStringLiteral("The Settings link is missing"));
    QQuickItem *toggle = nullptr;
    if (!TestWait::until([&] { return (toggle = autoAnswerSwitch(window)) != nullptr; }, 10000))
        return fail(QStringLiteral("The Calls settings did not show again"));
    // Compares the page with the core: the switch must show the saved value, and opening the page
    // again must not itself mark the settings as changed.
    if (!toggle->property("checked").toBool() || !SettingsCore::getInstance()->getIsSaved())
        return fail(QStringLiteral("The Settings tab shows another state than the saved one"));
    SceneWait::still(window);
    // The second picture gets a name derived from the first with "-back", so both are kept.
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-back")));
}

namespace {
// The text item of the window's frame counter.
QQuickItem *frameCounterText(QQuickWindow *window) {
    QQuickItem *counter = named(window, QStringLiteral("fpsCounter"));
    const auto children = counter ? counter->childItems() : QList<QQuickItem *>();
    return children.isEmpty() ? nullptr : children.first();
}
} // namespace

bool SettingsScenarios::frameCounterShown(App &app, VorlanePeer &peer) {
    if (!MainWindowScenarios::mainPage(app, peer))
        return false;
    QQuickWindow *window = app.getMainWindow();
    QQuickItem *text = frameCounterText(window);
    if (!text || text->isVisible() || !text->property("text").toString().isEmpty())
        return fail(QStringLiteral("The hidden frame counter is missing or shows a text"));
    SettingsCore::getInstance()->setProperty("hideFps", false);
    const QRegularExpression count(QStringLiteral("^[1-9][0-9]* "));
    if (!TestWait::until([&] { return text->isVisible() && count.match(text->property("text").toString()).hasMatch(); },
                         10000))
        return fail(QStringLiteral("The frame counter shows no count"));
    SceneWait::still(window);
    return true;
}

bool SettingsScenarios::frameCounterHiddenFollowUp(QQuickWindow *window, const QString &screenshot) {
    if (!minimumWindowOf(window))
        return fail(QStringLiteral("The window did not take its minimum size"));
    SettingsCore::getInstance()->setProperty("hideFps", true);
    QQuickItem *text = frameCounterText(window);
    if (!text ||
        !TestWait::until([&] { return !text->isVisible() && text->property("text").toString().isEmpty(); }, 5000))
        return fail(QStringLiteral("The frame counter stayed, or kept its text"));
    SceneWait::still(window);
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-hidden")));
}

bool SettingsScenarios::aiAtMinimumSize(App &app, VorlanePeer &peer) {
    if (!MainWindowScenarios::mainPage(app, peer))
        return false;
    // The tools where the runner looks for them: Claude Code signed in and connected, Codex not installed.
    auto *tools = new AiToolsTestBackend(&app);
    // The tools are put in place before the assistant is enabled below, so a check that enabling
    // leads to meets this prepared state.
    if (!tools->install(QStringLiteral("claude"), QStringLiteral("connected")) ||
        !tools->install(QStringLiteral("codex"), QStringLiteral("missing")))
        return fail(QStringLiteral("The AI tools could not be installed"));
    QObject *assistant = MainWindowScenarios::service(app)->property("assistant").value<QObject *>();
    if (!assistant)
        return fail(QStringLiteral("The AI runner is missing"));
    assistant->setProperty("enabled", true);
    // Resized before the Settings tab opens, so the page is laid out at the minimum size from the
    // start.
    if (!minimumWindowOf(app.getMainWindow()))
        return false;
    QQuickWindow *window = app.getMainWindow();
    QQuickItem *layout = named(window, QStringLiteral("mainPage"));
    if (!layout)
        return fail(QStringLiteral("The main layout is missing"));
    layout->setProperty("currentTab", 5);
    QQuickItem *settings = nullptr;
    if (!TestWait::until([&] { return (settings = named(window, QStringLiteral("settingsPage"))) != nullptr; }, 10000))
        return fail(QStringLiteral("The Settings tab did not open"));
    const QVariantList families = settings->property("families").toList();
    int index = -1;
    // The family is found by the name of its layout rather than a fixed position, so reordering
    // the families does not break this. The index stays -1 when none matches.
    for (int i = 0; i < families.size(); ++i)
        if (families.at(i).toMap().value(QStringLiteral("layout")).toString() ==
            QLatin1String("TolvarAssistantSettingsLayout"))
            index = i;
    QQuickItem *list = named(window, QStringLiteral("familiesList"));
    if (index < 0 || !list)
        return fail(QStringLiteral("The AI Integration family is missing"));
    list->setProperty("selectedIndex", index);
    // Called by name with QVariant arguments, as QML functions with untyped parameters expect. The
    // result of the call is not looked at; if the page does not open, the wait below runs out.
    QMetaObject::invokeMethod(settings, "open", Q_ARG(QVariant, index), Q_ARG(QVariant, true));
    // The cards show the ended check.
    const bool found = TestWait::until(
                           [&] {
                               // The assistant's flags tell that its check ended, and the label's
                               // text that the card has caught up with it. Waiting for the flags
                               // alone could end while the card still shows "Looking…".
                               QQuickItem *status = named(window, QStringLiteral("tolvarAiStatus_codex"));
                               return status && assistant->property("checked").toBool() &&
                                      !assistant->property("checking").toBool() &&
                                      status->property("text").toString() != QStringLiteral("Looking…");
                           },
                           30000) ||
                       fail(QStringLiteral("The AI tools were not found"));
    if (!found)
        return false;
    // Scrolled to the two cards.
    QQuickItem *card = named(window, QStringLiteral("tolvarAiCard_claude"));
    QQuickItem *flickable = card ? card->parentItem() : nullptr;
    // Climbs to the nearest scrolling ancestor. Testing the class by name avoids Qt's private
    // headers and also accepts types derived from it, such as a list view.
    while (flickable && !flickable->inherits("QQuickFlickable"))
        flickable = flickable->parentItem();
    if (!flickable)
        return fail(QStringLiteral("The page does not scroll"));
    QQuickItem *content = flickable->property("contentItem").value<QQuickItem *>();
    const auto wanted = [card, content, flickable] {
        // Leaves 16 px above the card but never scrolls past the end: with content 1200 high in a
        // view of 400, a card at 500 gives 484, while one at 900 gives 800 instead of 884. Content
        // shorter than the view gives 0.
        const qreal top = card->mapToItem(content, QPointF(0, 0)).y() - 16;
        const qreal end = content->height() - flickable->height();
        return std::max<qreal>(0, std::min(top, end));
    };
    // The rows above the cards follow the assistant's state and are laid out again as it settles, moving the
    // cards: the page scrolls to them again until they stay where it put them.
    QDeadlineTimer deadline(10000);
    for (;;) {
        // The target is computed again after the quiet time, so a card that moved meanwhile makes
        // the two differ and starts another round. The result of `quiet` is not needed: a window
        // that keeps drawing just costs the full 3 seconds before the comparison.
        flickable->setProperty("contentY", wanted());
        SceneWait::quiet(window, 300, 3000);
        // qFuzzyCompare is relative and does not work against 0, which is a valid scroll position,
        // hence the 1 added to both sides.
        if (qFuzzyCompare(1 + flickable->property("contentY").toReal(), 1 + wanted()))
            return true;
        if (deadline.hasExpired())
            return fail(QStringLiteral("The cards kept moving"));
    }
}

bool SettingsScenarios::aiCardsFitFollowUp(QQuickWindow *window, const QString &) {
    for (const QString &kind : {QStringLiteral("claude"), QStringLiteral("codex")}) {
        QQuickItem *card = named(window, QStringLiteral("tolvarAiCard_") + kind);
        QQuickItem *status = named(window, QStringLiteral("tolvarAiStatus_") + kind);
        if (!card || !status)
            return fail(QStringLiteral("The card of %1 is missing").arg(kind));
        // Text can be cut in two ways: the label elides it, or the label is narrower than the text
        // wants, such as 120 px for an implicit width of 150.
        if (status->property("truncated").toBool() || status->width() < status->implicitWidth())
            return fail(QStringLiteral("The status of %1 is cut: \"%2\" in %3 of %4 px")
                            .arg(kind, status->property("text").toString())
                            .arg(status->width())
                            .arg(status->implicitWidth()));
        const QRectF inside = sceneRect(card);
        for (const QString &part : {QStringLiteral("tolvarAiDetails_"), QStringLiteral("tolvarAiButton_"),
                                    QStringLiteral("tolvarAiFindAgain_"), QStringLiteral("tolvarAiInstallHint_")}) {
            // Which of these parts a card shows depends on its tool's state, so a missing or
            // hidden one is passed over and only visible ones are measured.
            QQuickItem *item = named(window, part + kind);
            if (!item || !item->isVisible())
                continue;
            const QRectF rect = sceneRect(item);
            // Only the sides are compared, in scene coordinates so that nesting does not matter. A
            // part that ends exactly on the card's edge fits.
            if (rect.left() < inside.left() || rect.right() > inside.right())
                return fail(QStringLiteral("%1%2 reaches past its card: %3..%4 in %5..%6")
                                .arg(part, kind)
                                .arg(rect.left())
                                .arg(rect.right())
                                .arg(inside.left())
                                .arg(inside.right()));
        }
    }
    return true;
}

bool SettingsScenarios::callsWithoutSoundFollowUp(QQuickWindow *window, const QString &) {
    QQuickItem *speakers = named(window, QStringLiteral("outputAudioDeviceCBox"));
    QQuickItem *microphone = named(window, QStringLiteral("inputAudioDeviceCBox"));
    QQuickItem *note = named(window, QStringLiteral("ringtoneNote"));
    if (!speakers || !microphone || !note)
        return fail(QStringLiteral("The Calls settings are missing their devices or ringtone"));
    // The checks below are about the page without devices, so a machine that has one fails here
    // instead of passing without testing that case.
    if (speakers->property("count").toInt() > 0 || microphone->property("count").toInt() > 0)
        return fail(QStringLiteral("A sound device is present: this check needs a machine without one"));
    // With empty lists the boxes have nothing to select, yet each must still show some text in
    // place of a device.
    for (QQuickItem *box : {speakers, microphone}) {
        QQuickItem *shown = namedBelow(box, QStringLiteral("selectedItemText"));
        if (!shown || shown->property("text").toString().isEmpty())
            return fail(QStringLiteral("%1 shows no text").arg(box->objectName()));
    }
    // A slider must rest above 0 even though no device gives it a volume; a missing slider fails
    // with the same reason.
    for (const QString &name : {QStringLiteral("speakerVolume"), QStringLiteral("microVolume")}) {
        QQuickItem *slider = named(window, name);
        if (!slider || slider->property("value").toReal() <= 0)
            return fail(QStringLiteral("%1 rests at 0").arg(name));
    }
    // Nothing has been played at this point, so the preview error must not be there yet. Any other
    // text, or none, passes.
    const QString text = note->property("text").toString();
    if (text.startsWith(QLatin1String("Unable to preview")))
        return fail(QStringLiteral("The ringtone shows an error before anything was pressed: ") + text);
    return true;
}
