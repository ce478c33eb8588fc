/*
 * Turns two application-wide key sequences into signals on the first incoming call. create() makes
 * the single instance, whose constructor passes both sequences to addShortcut(), and each
 * activation then runs one of the two slots. A slot looks the call up afresh through
 * ringingCall(); no call is stored here, so a key press with nothing ringing does nothing.
 */
#include "app/window/KeyboardShortcuts.hpp"

#include <QDebug>
#include <QKeySequence>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QWindow>

#include "app/App.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/call/CallList.hpp"
#include "framework/thread/Thread.hpp"

namespace {
// Returned by reference so that create() can fill the static pointer; it stays null until then.
QSharedPointer<KeyboardShortcuts> &instance() {
    static QSharedPointer<KeyboardShortcuts> shortcuts;
    return shortcuts;
}

// Null when the application, its call list or an incoming call is absent, so the slots need only
// one test.
QSharedPointer<CallCore> ringingCall() {
    App *app = App::getInstance();
    const QSharedPointer<CallList> calls = app ? app->getCallList() : QSharedPointer<CallList>();
    return calls ? calls->getFirstIncomingCall() : QSharedPointer<CallCore>();
}
} // namespace

QSharedPointer<KeyboardShortcuts> KeyboardShortcuts::create(QWindow *window) {
    QSharedPointer<KeyboardShortcuts> &shortcuts = instance();
    if (!shortcuts)
        shortcuts = QSharedPointer<KeyboardShortcuts>(new KeyboardShortcuts(window));
    return shortcuts;
}

QSharedPointer<KeyboardShortcuts> KeyboardShortcuts::getInstance() {
    return instance();
}

KeyboardShortcuts::KeyboardShortcuts(QWindow *window)
    : m_window(window) {
    checkMainThread(QStringLiteral("KeyboardShortcuts"));
    if (!window)
        return;
    addShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), QStringLiteral("acceptCallShortcut"),
                SLOT(acceptRingingCall()));
    addShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), QStringLiteral("declineCallShortcut"),
                SLOT(declineRingingCall()));
}

void KeyboardShortcuts::addShortcut(const QKeySequence &sequence, const QString &name, const char *slot) {
    QQmlEngine *engine = qmlEngine(m_window);
    if (!engine) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("No QML engine for the window: no shortcut %1").arg(name));
        return;
    }
    QQmlComponent component(engine);
    component.setData("import QtQuick\nShortcut { context: Qt.ApplicationShortcut }", QUrl());
    // beginCreate() leaves the object incomplete, so the key sequence is in place before
    // completeCreate() finishes its initialisation.
    QObject *shortcut = component.beginCreate(engine->rootContext());
    if (!shortcut) {
        qWarning().noquote() << logFormat().arg(component.errorString());
        return;
    }
    // C++ ownership keeps the QML garbage collector away from the shortcut; the window deletes it
    // as its child.
    QQmlEngine::setObjectOwnership(shortcut, QQmlEngine::CppOwnership);
    shortcut->setParent(m_window);
    shortcut->setObjectName(name);
    shortcut->setProperty("sequence", sequence);
    component.completeCreate();
    // The string form of connect() is used because the Shortcut type is reached only through QML
    // here.
    connect(shortcut, SIGNAL(activated()), this, slot);
}

void KeyboardShortcuts::acceptRingingCall() {
    const QSharedPointer<CallCore> call = ringingCall();
    if (!call)
        return;
    qInfo().noquote() << logFormat().arg(QStringLiteral("Accept call with shortcut :")) << call.get();
    CallGui::openCallsWindow(call);
    emit call->lAccept(false);
}

void KeyboardShortcuts::declineRingingCall() {
    const QSharedPointer<CallCore> call = ringingCall();
    if (!call)
        return;
    qInfo().noquote() << logFormat().arg(QStringLiteral("Decline call with shortcut :")) << call.get();
    emit call->lDecline();
}
