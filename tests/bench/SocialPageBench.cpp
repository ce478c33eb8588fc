// The social page over a conversation of 2 000 messages, every fifth with a photo the fake's storage serves; run
// by hand, not by ctest:
//   QT_QPA_PLATFORM=offscreen build/tests/bench_social_page
// Reports how a republished state with one changed message reaches the message rows (the row changes, no reset;
// processor time of the UI thread) and the time from each scroll step of the page's message list to its frame.
#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>
#include <numeric>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "ScrollFrames.hpp"
#include "app/qml/QmlModules.hpp"
#include "framework/provider/ImageProvider.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "service/TolvarService.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "support/TestRunner.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/seams/SocialServiceTestHook.hpp"

namespace {
constexpr int kMessages = 2000;
// Together with kStep this moves contentY by 400 × 240 = 96 000 px, each step about a quarter of
// the window's height of 1000.
constexpr int kSteps = 400;
constexpr qreal kStep = 240;
const QString kThread = QStringLiteral("bench");

// The alias makes the page a property of the root object, which is how scroll() gets hold of it
// from C++.
constexpr const char *kWindow = R"(
import QtQuick
import QtQuick.Window
import Vorlane

Window {
    property alias page: page
    width: 1400
    height: 1000
    visible: true

    TolvarSocialPage {
        id: page
        anchors.fill: parent
    }
}
)";

// The id has to be kThread, because scroll() serves the photos under paths that begin with it. The
// last activity is timeOf(2000), one place after the last message at timeOf(1999).
QJsonObject benchThread() {
    return {{"id", kThread},    {"platform", "facebook"}, {"name", "Bench Customer"},       {"connectionCurrent", true},
            {"canReply", true}, {"deleted", false},       {"activityAt", timeOf(kMessages)}};
}

// Oldest first; `changed` gets another text.
QJsonArray messages(int changed = -1) {
    // The texts rotate by i % 4 and mix a long paragraph, emoji and markup characters with short
    // replies, so neighbouring rows differ in content and length.
    static const QString texts[] = {QStringLiteral("On my way 👍"),
                                    QStringLiteral("The quote covers the whole floor, the meeting rooms and the "
                                                   "kitchen. Delivery is planned for the second week 🔑"),
                                    QStringLiteral("<b>ok</b> 🎉"), QStringLiteral("Thanks!")};
    QJsonArray rows;
    for (int i = 0; i < kMessages; ++i) {
        QJsonArray attachments;
        // Holds for i = 0, 5, 10 and so on, 400 messages in all. scroll() serves its photos with
        // the same stride, and the index 0 here is the last part of their path.
        if (i % 5 == 0)
            attachments.append(QJsonObject{{"index", 0}, {"type", "image/jpeg"}, {"name", "photo.jpg"}});
        // Ids count from 1, so row 97 has the id "98". A changed message keeps its id and differs
        // in its text alone; the default of -1 matches no row.
        rows.append(QJsonObject{{"id", QString::number(i + 1)},
                                {"direction", i % 3 == 0 ? "outbound" : "inbound"},
                                {"senderName", "Bench Customer"},
                                {"text", i == changed ? QStringLiteral("Changed") : texts[i % 4]},
                                {"createdAt", timeOf(i)},
                                {"deliveryStatus", i % 3 == 0 ? "delivered" : ""},
                                {"attachments", attachments}});
    }
    return rows;
}

} // namespace

class SocialPageBench : public QObject {
    Q_OBJECT
private slots:
    void oneChangedMessage();
    void scroll();
};

// Publishes the unchanged list once, then in each run changes one message, times the service's
// rebuild and the model's update separately, checks the signals the rows sent and puts the list
// back.
void SocialPageBench::oneChangedMessage() {
    TolvarSocialService service;
    service.setContext(QStringLiteral("b").repeated(64), QString(), [](auto &&...) {});
    SocialServiceTestHook::load(service, QJsonArray{benchThread()}, benchThread(), messages());
    service.updateState();
    QAbstractItemModel *rows = service.getMessageModel();
    QCOMPARE(rows->rowCount(), kMessages);

    Spread rebuild;
    Spread apply;
    for (int run = 0; run < 20; ++run) {
        // The spies are made anew in each run, so the counts start at zero and the restoring
        // update at the end of the run before is not among them.
        QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
        QSignalSpy changes(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy moves(rows, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserts(rows, &QAbstractItemModel::rowsInserted);
        // Spreads the change over the list: run 0 takes row 0, run 1 row 97, run 19 row 1843. No
        // row comes up twice.
        const int changed = (run * 97) % kMessages;
        SocialServiceTestHook::load(service, QJsonArray{benchThread()}, benchThread(), messages(changed));
        // The service's own rebuild, without the model that follows its signal.
        {
            // Lasts to the end of this block only. Without it the model would take the new list
            // inside updateState(), and the replace() below would be timed on rows it already has.
            const QSignalBlocker quiet(&service);
            const qint64 start = threadNanoseconds();
            service.updateState();
            rebuild.add(threadNanoseconds() - start);
        }
        // Read before the clock starts, so fetching and converting the list is not counted as
        // applying it.
        const QVariantList published = service.getState().value(QStringLiteral("messages")).toList();
        const qint64 start = threadNanoseconds();
        service.getMessageModel()->replace(published);
        apply.add(threadNanoseconds() - start);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(moves.count(), 0);
        QCOMPARE(inserts.count(), 0);
        // Checked before first() below, which needs at least one recorded signal; a failed
        // QCOMPARE leaves the function here.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), changed);
        // Back to the unchanged list for the next run.
        SocialServiceTestHook::load(service, QJsonArray{benchThread()}, benchThread(), messages());
        // Signals are on again, so the model follows this update. Otherwise run 1 would find two
        // differing rows, row 0 going back and row 97 changing, and the count of one would fail.
        service.updateState();
    }
    qInfo("state rebuild: best %.2f ms, worst %.2f ms; rows applied: best %.2f ms, worst %.2f ms", rebuild.bestMs(),
          rebuild.worstMs(), apply.bestMs(), apply.worstMs());
    benchFigure("social_page", "one changed message applied to the rows, best", apply.bestMs(), "ms", "<=", 5);
    // In nanoseconds, the same limit as the 5 ms given to benchFigure above; the two have to
    // change together.
    QVERIFY2(apply.best <= 5'000'000, qPrintable(QStringLiteral("%1 ms").arg(apply.bestMs())));
}

// Signs in against the fake service, loads the conversation into the service the page uses and
// scrolls from the oldest message down. The times are only reported: the test fails on a broken
// setup or a frame that does not come, not on a slow one.
void SocialPageBench::scroll() {
    // Has to come before the first window is created, as Qt Quick picks its renderer then.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    ServiceBench bench;
    QVERIFY(bench.isReady());
    // Paths are thread, message id and attachment index: "bench/1/0", "bench/6/0" and so on. With
    // NOPHOTOS set the bound is 0 and nothing is served, though the messages still name their
    // attachments.
    for (int i = 0; i < (qEnvironmentVariableIsSet("NOPHOTOS") ? 0 : kMessages); i += 5)
        bench.fake().social().storage().serve(QStringLiteral("%1/%2/0").arg(kThread).arg(i + 1),
                                              BusinessFakeSocialStorage::Download::sample(QStringLiteral("photo.jpg")));
    // Set before the window is created, since loading the page may already construct the
    // singleton.
    TolvarService::setQmlConfig(bench.fake().config());
    QmlModules::link();
    VorlaneEnums::registerMetaTypes();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of the provider, so it is not deleted here.
    engine.addImageProvider(QLatin1String(ImageProvider::ProviderId), new ImageProvider());
    QQmlComponent component(&engine);
    // The URL only serves as the base for relative paths and as the name in error messages; the
    // source is kWindow.
    component.setData(kWindow, QUrl(QStringLiteral("qrc:/bench/SocialPage.qml")));
    // Declared after the engine, so that an early return from a failed check also destroys the
    // window first.
    std::unique_ptr<QObject> window(component.create());
    QVERIFY2(window, qPrintable(component.errorString()));
    // Gives the instance that the QML of this engine uses, so what is loaded into it below shows
    // on the page.
    auto *service = engine.singletonInstance<TolvarService *>(qmlTypeId("Vorlane", 1, 0, "Tolvar"));
    QVERIFY(service);
    QVERIFY(ServiceBench::signInDemo(*service));
    auto *social = service->property("social").value<TolvarSocialService *>();
    QVERIFY(social);
    QTRY_VERIFY_WITH_TIMEOUT(social->getState().value(QStringLiteral("signedIn")).toBool(), 30000);
    SocialServiceTestHook::load(*social, QJsonArray{benchThread()}, benchThread(), messages());
    social->updateState();

    auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
    // A window that is not exposed renders no frames, and the scroll below would run into its
    // time-out.
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    auto *page = window->property("page").value<QQuickItem *>();
    auto *list = page->findChild<QQuickItem *>(QStringLiteral("socialMessages"));
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), kMessages);
    page->setProperty("followLatest", false);
    // The steps are relative to the current contentY and go downwards, so they start at the oldest
    // message.
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");

    ScrollFrames frames;
    QVERIFY(frames.run(quickWindow, list, kSteps, kStep));
    qInfo("%s; photos stored: %lld", qPrintable(frames.summary()),
          qint64(social->getState().value(QStringLiteral("media")).toMap().size()));
    benchNote("social_page", "frame while scrolling as photos arrive, slowest", double(frames.worst()), "ms");
    // One republished state with the page shown halfway down the conversation: the service's rebuild, the two
    // row models and the page's own handlers, all on this thread.
    Spread change;
    for (int run = 0; run < 10; ++run) {
        const qint64 start = threadNanoseconds();
        // Signals are not blocked here, unlike in oneChangedMessage(), so whatever is connected
        // directly runs within the timed call.
        social->updateState();
        change.add(threadNanoseconds() - start);
    }
    qInfo("one republished state with the page shown: best %.2f ms, worst %.2f ms", change.bestMs(), change.worstMs());
    benchNote("social_page", "one republished state with the page shown, best", change.bestMs(), "ms");
    // From here on quickWindow, page and list point to deleted objects.
    window.reset();
}

TOLVAR_TEST_MAIN(SocialPageBench)
#include "SocialPageBench.moc"
