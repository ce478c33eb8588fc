// The assistant page's history of 500 conversations, a third of them unread; run by hand under a display (Xvfb),
// not by ctest:
//   xvfb-run -a build/tests/bench_supervisor_history
// Reports the time from each scroll step of the history list to its frame; no frame may take more than 32 ms.
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "ScrollFrames.hpp"
#include "app/qml/QmlModules.hpp"
#include "framework/provider/ImageProvider.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "service/TolvarService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "support/TestRunner.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/business/SupervisorBench.hpp"

namespace {
// Index 0 is the newest conversation and 499 the oldest. The id, title, channel, time and unread
// mark of a conversation all come from its index.
constexpr int kConversations = 500;
constexpr int kSteps = 300;
constexpr qreal kStep = 160;

// The alias lets the C++ side reach the page with property("page"). The fixed size gives each run
// the same viewport, and visible: true shows the window as soon as it is created.
constexpr const char *kWindow = R"(
import QtQuick
import QtQuick.Window
import Vorlane

Window {
    property alias page: page
    width: 1400
    height: 1000
    visible: true

    ZarnithSupervisorPage {
        id: page
        anchors.fill: parent
    }
}
)";

// Pads the index with zeros to twelve decimal digits, so 7 ends in 000000000007 and the id keeps
// its UUID shape. The list and the unread map both build their keys here, which makes them match.
QString conversationId(int index) {
    return QStringLiteral("9d000000-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0'));
}
} // namespace

class SupervisorHistoryBench : public QObject {
    Q_OBJECT
private slots:
    void scroll();
};

void SupervisorHistoryBench::scroll() {
    ServiceBench bench;
    QVERIFY(bench.isReady());
    BusinessFakeAssistant &assistant = bench.fake().assistant();
    QJsonObject unread;
    // Added conversations are listed first: the newest last.
    for (int index = kConversations - 1; index >= 0; --index) {
        // Indexes 0, 7 and so on to 497 get no title, so 72 untitled rows are mixed with the long
        // titles.
        const QString title = index % 7 == 0 ? QString()
                                             : QStringLiteral("Conversation %1 about the renewals of the northern "
                                                              "region and their quotes")
                                                   .arg(index);
        // The argument falls by 60 per index, from 40000 for index 0 to 10060 for index 499. The
        // times therefore agree with the order of insertion.
        assistant.addConversation({{"id", conversationId(index)},
                                   {"title", title},
                                   {"channel", index % 4 == 0 ? "voice" : "text"},
                                   {"updatedAt", timeOf(40000 - index * 60)}});
        if (index % 3 == 0)
            unread.insert(conversationId(index), 1);
    }
    assistant.setUnread(unread);
    // A page of 510 is larger than the whole history, so the page size does not split the 500.
    assistant.setListPageSize(kConversations + 10);
    SupervisorBench::answerSignIn(bench);
    TolvarService::setQmlConfig(bench.fake().config());
    QmlModules::link();
    VorlaneEnums::registerMetaTypes();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of the provider, hence the bare new without a delete.
    engine.addImageProvider(QLatin1String(ImageProvider::ProviderId), new ImageProvider());
    QQmlComponent component(&engine);
    component.setData(kWindow, QUrl(QStringLiteral("qrc:/bench/SupervisorPage.qml")));
    std::unique_ptr<QObject> window(component.create());
    QVERIFY2(window, qPrintable(component.errorString()));
    auto *service = engine.singletonInstance<TolvarService *>(qmlTypeId("Vorlane", 1, 0, "Tolvar"));
    QVERIFY(service);
    // Signing in comes after the fake's data and its sign-in answers are in place, and after the
    // page exists.
    QVERIFY(ServiceBench::signInDemo(*service));
    auto *supervisor = service->property("supervisor").value<ZarnithSupervisor *>();
    QVERIFY(supervisor);

    auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    auto *page = window->property("page").value<QQuickItem *>();
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("supervisorHistory"));
    QVERIFY(list);
    // Waits for the rows and for the unread map. Scrolling earlier would time the loading as well.
    QTRY_VERIFY_WITH_TIMEOUT(list->property("count").toInt() >= kConversations &&
                                 !supervisor->property("unreadConversations").toMap().isEmpty(),
                             30000);
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");

    ScrollFrames frames;
    QVERIFY(frames.run(quickWindow, list, kSteps, kStep));
    qInfo("%d conversations, %s", int(list->property("count").toInt()), qPrintable(frames.summary(32)));
    // Recorded before the check below, because a failed QVERIFY2 leaves the function at once.
    benchFigure("supervisor_history", "slowest frame while scrolling", double(frames.worst()), "ms", "<=", 32);
    QVERIFY2(frames.worst() <= 32, qPrintable(QStringLiteral("slowest frame %1 ms").arg(frames.worst())));
    // Destroys the window while the engine is still alive. On an early return the declaration
    // order has the same effect.
    window.reset();
}

TOLVAR_TEST_MAIN(SupervisorHistoryBench)
#include "SupervisorHistoryBench.moc"
