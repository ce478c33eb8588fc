// Opening the chat emoji picker over the full generated catalogue: the time from creating the picker to its first
// frame on screen, twenty times; run by hand, not by ctest:
//   QT_QPA_PLATFORM=offscreen build/tests/bench_emoji_picker EmojiPickerBench
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <memory>

#include "BenchReport.hpp"
#include "app/qml/QmlModules.hpp"
#include "framework/provider/EmojiProvider.hpp"
#include "framework/provider/EmojiResource.hpp"
#include "framework/provider/ImageProvider.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "support/EmojiTestPaths.hpp"
#include "support/TestRunner.hpp"
#include "support/quick/SwappedFrames.hpp"

namespace {
// Sets up one engine and one window, then repeatedly creates a picker in that window and clocks
// each creation up to a swapped frame. The openings share the engine, the window and the picker's
// component, so the component's source is loaded outside the timed part. The median is both
// reported and held to a limit of 150 ms.
constexpr int kOpenings = 20;

// The alias exposes the inner item as a property of the window, which is how firstFrame() finds a
// parent for its pickers.
constexpr const char *kHost = R"(
import QtQuick
import QtQuick.Window
import Vorlane

Window {
    property alias host: host
    width: 420
    height: 320
    visible: true

    Item {
        id: host
        anchors.fill: parent
    }
}
)";

constexpr const char *kPicker = R"(
import QtQuick
import Vorlane

EmojiPicker {
    width: 393
    height: 291
}
)";
} // namespace

class EmojiPickerBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstFrame();

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_window;
};

void EmojiPickerBench::initTestCase() {
    // The graphics API has to be chosen before the first window starts its scene graph; a later
    // call would have no effect.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QVERIFY(EmojiResource::registerFile(QStringLiteral(TOLVAR_EMOJI_RESOURCE_FILE)));
    QmlModules::link();
    VorlaneEnums::registerMetaTypes();
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of both providers, so nothing here deletes them.
    m_engine->addImageProvider(QLatin1String(ImageProvider::ProviderId), new ImageProvider());
    m_engine->addImageProvider(QLatin1String(EmojiProvider::ProviderId), new EmojiProvider());
    QQmlComponent component(m_engine.get());
    component.setData(kHost, QUrl(QStringLiteral("qrc:/bench/PickerHost.qml")));
    m_window.reset(component.create());
    QVERIFY2(m_window, qPrintable(component.errorString()));
    QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QWindow *>(m_window.get())));
}

void EmojiPickerBench::cleanupTestCase() {
    // The window was created through the engine, so it has to go first.
    m_window.reset();
    m_engine.reset();
}

void EmojiPickerBench::firstFrame() {
    auto *window = qobject_cast<QQuickWindow *>(m_window.get());
    auto *host = m_window->property("host").value<QQuickItem *>();
    QVERIFY(host);
    QQmlComponent component(m_engine.get());
    component.setData(kPicker, QUrl(QStringLiteral("qrc:/bench/Picker.qml")));
    SwappedFrames frames(window);
    QList<double> times;
    QElapsedTimer clock;
    for (int i = 0; i < kOpenings; ++i) {
        frames.clear();
        clock.start();
        std::unique_ptr<QQuickItem> picker(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(picker, qPrintable(component.errorString()));
        // An item is drawn only once it has a visual parent in a window; without this call the
        // picker would not appear in the awaited frame.
        picker->setParentItem(host);
        QVERIFY(frames.wait(5000));
        times.append(double(clock.nsecsElapsed()) / 1e6);
        // Removing the picker and running the event loop for a moment keeps its teardown out of
        // the next opening's time.
        picker.reset();
        QTest::qWait(50);
    }
    // With 20 sorted times, index 20 / 2 = 10 is the eleventh smallest, the upper of the two
    // middle values.
    std::sort(times.begin(), times.end());
    qInfo("%d openings: fastest %.1f ms, median %.1f ms, max %.1f ms", kOpenings, times.first(),
          times.at(times.size() / 2), times.last());
    // Reported ahead of the check, so a run over the limit still leaves its figure.
    benchFigure("emoji_picker", "first frame of the picker, median", times.at(times.size() / 2), "ms", "<=", 150);
    QVERIFY2(times.at(times.size() / 2) <= 150, "the picker's first frame takes more than 150 ms");
}

TOLVAR_TEST_MAIN(EmojiPickerBench)
#include "EmojiPickerBench.moc"
