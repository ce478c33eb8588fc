#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QtQuickTest>
#include <QUrl>
#include <functional>

#include "BenchClock.hpp"
#include "app/App.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/quick/AppQuickTestRun.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>

// The frame of the benchmarks of one view under the application object.
namespace QuickViewBench {

// Runs `body` (the benchmark's QTest::qExec) under a started application object, offscreen unless a platform is
// set, in private folders, with the debug lines of the models left out; its result.
inline int run(char *program, const std::function<int(App *)> &body) {
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = AppQuickTestRun::startApp(program);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    const int result = body(app.get());
    app->shutdownApplication();
    return result;
}

// The item made from `qml` by the application's engine, owned and shown by `window`; null with `error` set.
inline QQuickItem *show(App *app, QQuickWindow *window, const QByteArray &qml, QString *error) {
    QQmlComponent component(app->getEngine());
    component.setData(qml, QUrl());
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item) {
        *error = component.errorString();
        return nullptr;
    }
    item->setParent(window);
    item->setParentItem(window->contentItem());
    return item;
}

// Starts a reload with `trigger` and waits until `done` holds and `window` is polished; the UI thread's processor time
// in all (`whole`) and from the model's reset of `rows` on (`layout`: the rows and their layout). False on a time-out
// or without a reset.
inline bool measureReload(QQuickWindow *window, QAbstractItemModel *rows, const std::function<void()> &trigger,
                          const std::function<bool()> &done, qint64 *whole, qint64 *layout) {
    qint64 reset = 0;
    const auto connection =
        QObject::connect(rows, &QAbstractItemModel::modelReset, rows, [&reset] { reset = threadNanoseconds(); });
    const qint64 start = threadNanoseconds();
    trigger();
    // Waiting in the event loop costs this thread next to nothing while the library works.
    const bool loaded = QTest::qWaitFor([&] { return reset && done(); }, 60000);
    QObject::disconnect(connection);
    if (!loaded || !QQuickTest::qWaitForPolish(window))
        return false;
    const qint64 end = threadNanoseconds();
    *whole = end - start;
    *layout = end - reset;
    return true;
}

// Library thread: the account "sip:me@<domain>", not registering, that owns a benchmark's stored history; the
// default account unless `makeDefault` is false.
inline std::shared_ptr<vorlane::Account> addLocalAccount(const std::shared_ptr<vorlane::Core> &core,
                                                         const std::string &domain, bool makeDefault = true) {
    auto params = core->createAccountParams();
    params->setIdentityAddress(vorlane::Address::parse("sip:me@" + domain));
    params->enableRegister(false);
    auto account = core->createAccount(params);
    core->addAccount(account);
    if (makeDefault)
        core->setDefaultAccount(account);
    return account;
}

} // namespace QuickViewBench
