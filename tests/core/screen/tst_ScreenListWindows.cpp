// The offered windows on an X11 display (run under Xvfb): only the visible ones with a title.
#include "support/MapListModelTester.hpp"
#include <QGuiApplication>
#include <QRasterWindow>
#include <QTest>
#include <memory>

#include "core/screen/ScreenList.hpp"
#include "core/screen/ScreenProxy.hpp"
#include "support/BareX11Window.hpp"
#include "support/PluggedScreen.hpp"
#include "support/TestRunner.hpp"

namespace {

std::unique_ptr<QRasterWindow> window(const QString &title, int x) {
    auto made = std::make_unique<QRasterWindow>();
    made->setTitle(title);
    made->setGeometry(x, 40, 160, 120);
    return made;
}

// name → window id, for the entries of the model.
QMap<QString, quint64> entries(const QAbstractItemModel &model) {
    QMap<QString, quint64> found;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QVariantMap entry = model.data(model.index(row, 0), 0).toMap();
        const QVariant id = entry.value(QStringLiteral("windowId"));
        found.insert(entry.value(QStringLiteral("name")).toString(),
                     id.userType() == QMetaType::ULongLong ? id.toULongLong() : 0);
    }
    return found;
}

} // namespace

class TestScreenListWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listsTheVisibleTitledWindows();
    void screenPluggedInRebuildsTheScreens();
};

void TestScreenListWindows::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X11 display");
}

void TestScreenListWindows::listsTheVisibleTitledWindows() {
    ScreenProxy proxy;
    const auto tester = mapListModelTester(&proxy);
    auto first = window(QStringLiteral("Quarterly report"), 20);
    auto second = window(QStringLiteral("Meeting notes – Überblick"), 200);
    // Qt would name an untitled window after the application.
    BareX11Window untitled;
    QVERIFY(untitled.id() != 0);
    auto hidden = window(QStringLiteral("Never shown"), 560);
    hidden->create();
    for (QWindow *shown : {static_cast<QWindow *>(first.get()), static_cast<QWindow *>(second.get())}) {
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
    }
    QTRY_VERIFY(untitled.isViewable());
    QCOMPARE(proxy.rowCount(), 0);

    proxy.update();
    const QMap<QString, quint64> expected{{first->title(), first->winId()}, {second->title(), second->winId()}};
    QCOMPARE(entries(proxy), expected);

    // A snapshot: a window closed afterwards stays until the next update.
    second.reset();
    QGuiApplication::sync();
    QCOMPARE(proxy.rowCount(), 2);
    proxy.update();
    QCOMPARE(entries(proxy), (QMap<QString, quint64>{{first->title(), first->winId()}}));
}

// Xvfb cannot plug in a monitor at run time: the new screen comes as the platform reports one.
void TestScreenListWindows::screenPluggedInRebuildsTheScreens() {
    ScreenProxy proxy;
    const auto tester = mapListModelTester(&proxy);
    proxy.setMode(ScreenList::SCREENS);
    const int before = proxy.rowCount();
    QCOMPARE(before, QGuiApplication::screens().size());
    auto plugged = std::make_unique<PluggedScreen>(QStringLiteral("Projector"), QRect(1280, 0, 800, 600));
    QCOMPARE(proxy.rowCount(), before + 1);
    QCOMPARE(proxy.data(proxy.index(before, 0), 0).toMap().value(QStringLiteral("name")).toString(),
             QStringLiteral("Projector"));
    plugged.reset();
    QCOMPARE(proxy.rowCount(), before);
}

TOLVAR_TEST_MAIN(TestScreenListWindows)
#include "tst_ScreenListWindows.moc"
