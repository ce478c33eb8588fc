#include "TeamChatScenario.hpp"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

#include "app/App.hpp"
#include "service/TolvarService.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/business/TeamChatSeed.hpp"

namespace {

constexpr const char *kTeamChatWindow = R"(
import QtQuick
import QtQuick.Window
import Vorlane

Window {
    id: root
    objectName: "teamchat"
    width: 1040
    height: 1320
    color: "#F7F9FD"
    visible: true

    // One clock for every row, as the team chat page keeps it.
    readonly property double clock: Date.now()

    Row {
        // Right to left as the application's layout direction says, like its own windows.
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Column {
            width: 300
            spacing: 8

            Repeater {
                model: Tolvar.users
                delegate: TolvarTeamMember {
                    required property var modelData
                    width: 300
                    member: modelData
                    clockTime: root.clock
                }
            }

            Item {
                width: 1
                height: 12
            }

            TolvarTeamMember {
                width: 300
                selecting: true
                checked: true
                member: ({id: 41, name: "Greta Lindqvist-Årnes von Hohenberg", role: "super_agent",
                          canJoinGroups: true, presence: "offline", lastSeen: new Date(Date.now() - 7200000)
                          .toISOString()})
            }

            TolvarTeamMember {
                width: 300
                selecting: true
                member: ({id: 42, name: "Ivo Ruiz", role: "client", presence: "unknown"})
            }
        }

        ListView {
            objectName: "teamChatMessages"
            width: parent.width - 316
            height: parent.height
            spacing: 6
            model: Tolvar.messages
            delegate: TolvarMessageBubble {
                required property var modelData
                required property int index
                width: ListView.view.width
                message: modelData
                selecting: index >= 4
                selected: index === 4
                dateLabel: Tolvar.messageDate(String(modelData.time))
                dayLabel: index === 0 || Tolvar.messageDay(String(modelData.time))
                          !== Tolvar.messageDay(String(Tolvar.messages[index - 1].time))
                          ? Tolvar.messageDay(String(modelData.time)) : ""
            }
        }
    }
}
)";

bool fail(const char *reason) {
    std::fprintf(stderr, "%s\n", reason);
    return false;
}

TolvarService *singleton(QQmlEngine *engine) {
    const int type = qmlTypeId("Vorlane", 1, 0, "Tolvar");
    return type < 0 ? nullptr : engine->singletonInstance<TolvarService *>(type);
}

} // namespace

bool TeamChatScenario::run(App &app, VorlanePeer &) {
    // Deleted with the application, after the window.
    auto *fake = new BusinessFake(&app);
    if (!fake->start())
        return fail("The business fake did not start");
    TeamChatSeed::seed(*fake, TeamChatSeed::servePicture(*fake));
    TolvarService::setQmlConfig(fake->config());

    QQmlEngine *engine = app.getEngine();
    TolvarService *service = engine ? singleton(engine) : nullptr;
    if (!service)
        return fail("The business singleton could not be made");
    if (!ServiceBench::signInDemo(*service) || !ServiceBench::waitDirectory(*service))
        return fail("The business singleton did not sign in");
    service->setConversationVisible(true);
    if (!MessagingProbe::openLoaded(*service, QStringLiteral("301"), false) ||
        service->property("messages").toList().size() != TeamChatSeed::kMessages)
        return fail("The conversation did not load");

    QQmlComponent component(engine);
    component.setData(kTeamChatWindow, QUrl(QStringLiteral("qrc:/visualcheck/TeamChatWindow.qml")));
    auto *window = qobject_cast<QQuickWindow *>(component.create());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return fail("The team chat window could not be made");
    }
    // Goes with the engine, as the application's own windows do.
    window->QObject::setParent(engine);
    // Every picture is in: the thumbnail, the badges' emoji and the reaction icons.
    return QTest::qWaitFor(
        [window] {
            const auto images = window->contentItem()->findChildren<QQuickItem *>();
            return std::all_of(images.begin(), images.end(), [](const QQuickItem *item) {
                const QVariant status = item->property("status");
                return !item->inherits("QQuickImage") || status.toInt() != 2; // Image.Loading
            });
        },
        15000);
}
