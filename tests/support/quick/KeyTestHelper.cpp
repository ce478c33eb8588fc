/*
 * Lets QML tests send key clicks to a window and find the application's main window.
 */
#include "support/quick/KeyTestHelper.hpp"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include "app/App.hpp"

KeyTestHelper *KeyTestHelper::create(QQmlEngine *, QJSEngine *) {
    auto *helper = new KeyTestHelper();
    // Each engine gets a helper of its own and may delete it.
    QQmlEngine::setObjectOwnership(helper, QQmlEngine::JavaScriptOwnership);
    return helper;
}

bool KeyTestHelper::click(QObject *window, int key, int modifiers) {
    // Null and objects that are not windows both end in false, with no key sent.
    auto *target = qobject_cast<QWindow *>(window);
    if (!target)
        return false;
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    return true;
}

QObject *KeyTestHelper::mainWindow() const {
    App *app = App::getInstance();
    return app ? app->getMainWindow() : nullptr;
}
