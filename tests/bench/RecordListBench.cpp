// The recordings list over a folder of 1 000 call recordings and voice messages, in an offscreen window under the
// application object: a reload laid out as its first page. The budget is the UI thread's processor time from the
// model's reset to the laid-out page (50 ms); the folder is scanned and probed on the library thread, which does
// not count.
// Run: build/tests/bench_record_list [QtTest options]; not part of ctest.
//
// Measured (8 cores, RelWithDebInfo, view 800 high, 38 rows): from the reset, best 9.5 ms, worst 13.4 ms; the whole
// reload on the UI thread best 52 ms, worst 82 ms, of which about 40 ms go to taking over the 1 000 new recordings
// and sorting them before the reset.
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest>

#include "BenchClock.hpp"
#include "BenchData.hpp"
#include "BenchReport.hpp"
#include "QuickViewBench.hpp"
#include "framework/list/LimitProxy.hpp"
#include "support/model/LibraryThreadCalls.hpp"

#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>

namespace {
constexpr int kRecordings = 1000;
constexpr qint64 kFirstPageBudget = 50'000'000;
constexpr int kRuns = 8;
} // namespace

class RecordListBench : public QObject {
    Q_OBJECT
public:
    explicit RecordListBench(App *app)
        : m_app(app) {}

private slots:
    void initTestCase();
    void firstPageAfterReload();
    void cleanupTestCase();

private:
    // Reloads the folder and waits until the first page is laid out; the UI thread's processor time it took in all,
    // and from the model's reset on (the rows and their layout).
    bool reload(qint64 *whole, qint64 *layout);
    LimitProxy *proxy() const { return qobject_cast<LimitProxy *>(m_view->property("model").value<QObject *>()); }

    App *m_app;
    QTemporaryDir m_dir;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_view = nullptr;
};

void RecordListBench::initTestCase() {
    const QString path = BenchData::recordingFolder(m_dir, kRecordings);
    QVERIFY(!path.isEmpty());
    LibraryThreadCalls::withCore([path](const std::shared_ptr<vorlane::Core> &core) {
        core->getConfig()->setString("ui", "saved_calls_folder", path.toStdString());
    });

    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(480, 900);
    m_window->show();
    QString error;
    m_view = QuickViewBench::show(m_app, m_window.get(),
                                  "import QtQuick\nimport Vorlane\nRecordListView { width: 420; height: 800 }", &error);
    QVERIFY2(m_view, qPrintable(error));
    QVERIFY(proxy());
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->property("loading").toBool() && proxy()->rowCount() > 0, 60000);
    QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
}

bool RecordListBench::reload(qint64 *whole, qint64 *layout) {
    QSignalSpy loading(m_view, SIGNAL(loadingChanged()));
    return QuickViewBench::measureReload(
        m_window.get(), proxy(), [this] { QMetaObject::invokeMethod(m_view, "reload"); },
        [&] { return loading.size() >= 2 && !m_view->property("loading").toBool(); }, whole, layout);
}

void RecordListBench::firstPageAfterReload() {
    Spread whole, layout;
    for (int run = 0; run < kRuns; ++run) {
        qint64 spentWhole = 0, spentLayout = 0;
        QVERIFY(reload(&spentWhole, &spentLayout));
        whole.add(spentWhole);
        layout.add(spentLayout);
    }
    QCOMPARE(proxy()->rowCount(), proxy()->getInitialDisplayItems());
    qInfo("reload of %d recordings, UI thread: best %.2f ms, worst %.2f ms of %d", kRecordings, whole.bestMs(),
          whole.worstMs(), kRuns);
    benchNote("record_list", "reload, best", whole.bestMs(), "ms");
    qInfo("first page of %d rows from the model's reset, UI thread: best %.2f ms, worst %.2f ms", proxy()->rowCount(),
          layout.bestMs(), layout.worstMs());
    benchFigure("record_list", "first page from the reset, best", layout.bestMs(), "ms",
                "<=", double(kFirstPageBudget) / 1e6);
    QVERIFY2(layout.best <= kFirstPageBudget, qPrintable(QStringLiteral("%1 ms").arg(layout.bestMs())));
}

void RecordListBench::cleanupTestCase() {
    delete m_view;
    m_view = nullptr;
    m_window.reset();
}

int main(int argc, char *argv[]) {
    return QuickViewBench::run(argv[0], [argc, argv](App *app) {
        RecordListBench bench(app);
        return QTest::qExec(&bench, argc, argv);
    });
}

#include "RecordListBench.moc"
