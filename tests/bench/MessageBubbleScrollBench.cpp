// Scrolling a conversation of 2 000 message bubbles, every fifth with a photo of its own that is fetched and
// decoded at 560 × 360 off the scene thread; run by hand, not by ctest:
//   QT_QPA_PLATFORM=offscreen build/tests/bench_message_bubble_scroll
// Reports the time from each scroll step to its frame on screen.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

#include "BenchReport.hpp"
#include "ScrollFrames.hpp"
#include "app/qml/QmlModules.hpp"
#include "framework/provider/ImageProvider.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "support/TestRunner.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/TeamChatSeed.hpp"

namespace {
// Must match the literal 2000 in the QML below, which cannot see this constant; scroll() compares
// the two.
constexpr int kMessages = 2000;
constexpr int kSteps = 400;
// Pixels per step: 400 steps of 240 ask for 96 000 in all.
constexpr qreal kStep = 240;

// Rows vary by index to mix bubble heights and contents. Row 35 has a photo (35 % 5 is 0),
// reactions (35 % 7 is 0), sender 21 and the text "Thanks!". The "?n=" suffix gives each photo its
// own URL, so one cached picture cannot serve them all. With reuseItems off, delegates are created
// as rows come into view instead of being recycled.
constexpr const char *kConversation = R"(
import QtQuick
import QtQuick.Window
import Vorlane

Window {
    property string picture
    property alias list: list
    width: 900
    height: 1000
    visible: true

    ListView {
        id: list
        anchors.fill: parent
        spacing: 6
        reuseItems: false
        model: {
            const rows = []
            const texts = ["On my way 👍", "The quote covers the whole floor, the meeting rooms and the kitchen. "
                           + "Delivery is planned for the second week 🔑", "<b>ok</b> 🎉", "Thanks!"]
            for (let i = 0; i < 2000; ++i)
                rows.push({id: "m" + i, from: i % 3 === 0 ? 17 : 21, msg: texts[i % 4], status: i % 4,
                           files: i % 5 === 0 ? [picture + "?n=" + i] : [],
                           reactions: i % 7 === 0 ? {"👍": [17, 21], "🎉": [22]} : {}})
            return rows
        }
        delegate: TolvarMessageBubble {
            required property var modelData
            required property int index
            width: ListView.view.width
            message: modelData
            dateLabel: "9:" + (10 + index % 50) + " AM"
            dayLabel: index % 40 === 0 ? "12/01/2026" : ""
        }
    }
}
)";

} // namespace

// Measures how long frames take while a long conversation scrolls in a real QML window.
// initTestCase starts a fake server for the photos, builds an engine with the application's
// modules and image provider, and loads the window from the string above. scroll() then drives its
// list through ScrollFrames and reports the slowest frame, with no budget to meet. The window
// needs both the engine and the fake until it is destroyed.
class MessageBubbleScrollBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void scroll();

private:
    std::unique_ptr<BusinessFake> m_fake;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_window;
};

void MessageBubbleScrollBench::initTestCase() {
    // The graphics API has to be chosen before the first window sets up its scene graph.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    m_fake = std::make_unique<BusinessFake>();
    QVERIFY(m_fake->start());
    const QString picture = TeamChatSeed::servePicture(*m_fake);
    QmlModules::link();
    VorlaneEnums::registerMetaTypes();
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of the provider, so it is not deleted here.
    m_engine->addImageProvider(QLatin1String(ImageProvider::ProviderId), new ImageProvider());
    QQmlComponent component(m_engine.get());
    component.setData(kConversation, QUrl(QStringLiteral("qrc:/bench/Conversation.qml")));
    // The picture is passed as an initial property because the model's binding reads it: set after
    // creation, it would make the list build its 2 000 rows twice. A failed creation returns null,
    // and the next check prints the component's errors.
    m_window.reset(component.createWithInitialProperties({{QStringLiteral("picture"), picture}}));
    QVERIFY2(m_window, qPrintable(component.errorString()));
    // Frames are only drawn for an exposed window, so scrolling must not start earlier.
    QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QWindow *>(m_window.get())));
}

void MessageBubbleScrollBench::cleanupTestCase() {
    // The window goes before the engine that runs its bindings, and the fake last, as pictures may
    // still be loading from it.
    m_window.reset();
    m_engine.reset();
    m_fake.reset();
}

void MessageBubbleScrollBench::scroll() {
    auto *window = qobject_cast<QQuickWindow *>(m_window.get());
    auto *list = m_window->property("list").value<QQuickItem *>();
    QVERIFY(list);
    // Guards the measurement against a model shorter or longer than the report assumes.
    QCOMPARE(list->property("count").toInt(), kMessages);
    ScrollFrames frames;
    QVERIFY(frames.run(window, list, kSteps, kStep));
    qInfo("%s", qPrintable(frames.summary()));
    benchNote("message_bubble_scroll", "frame while scrolling, slowest", double(frames.worst()), "ms");
}

TOLVAR_TEST_MAIN(MessageBubbleScrollBench)
#include "MessageBubbleScrollBench.moc"
