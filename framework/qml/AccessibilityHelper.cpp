/*
 * Speaks a message by writing it into a hidden QML item of the window concerned and raising
 * accessibility events for it. announceMessage() first moves to the application's thread and
 * settles the context, then asks announcerOf() for the window's item, which is built from inline
 * QML on first use and found by its object name afterwards. The item's role follows its
 * `assertive` property, so that is set before the text.
 */
#include "framework/qml/AccessibilityHelper.hpp"

#include <QAccessible>
#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>

#include "framework/utils/Utils.hpp"

AccessibilityHelper *AccessibilityHelper::create(QQmlEngine *engine, QJSEngine *) {
    return new AccessibilityHelper(engine);
}

void AccessibilityHelper::announceMessage(const QString &message, QObject *context, bool assertive) {
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    if (QThread::currentThread() != application->thread()) {
        // hadContext tells an item deleted while the call was queued from a call made without one:
        // the pointer is null in both cases, and without the flag the message would go to the main
        // window.
        QMetaObject::invokeMethod(application,
                                  [message, item = QPointer<QObject>(context), hadContext = bool(context), assertive] {
                                      // An item gone in the meantime takes its announcement with it.
                                      if (!hadContext || item)
                                          announceMessage(message, item, assertive);
                                  });
        return;
    }
    if (!context)
        context = Utils::getMainWindow();
    if (!context)
        return;
    qInfo().noquote() << staticLogFormat().arg(
        QStringLiteral("announce (%1): %2")
            .arg(assertive ? QStringLiteral("assertive") : QStringLiteral("polite"), message));
    QQuickItem *announcer = announcerOf(context);
    if (!announcer)
        return;
    announcer->setProperty("assertive", assertive);
    // The name changes for every announcement, a repeated one too: the bridge forwards a change of name from
    // an alert (assertive) or a status bar (polite), which screen readers speak as a live region.
    announcer->setProperty("text", QString());
    announcer->setProperty("text", message);
    // This explicit alert event goes out for polite messages too.
    QAccessibleEvent alert(announcer, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QQuickItem *AccessibilityHelper::announcerOf(QObject *context) {
    auto *window = qobject_cast<QQuickWindow *>(context);
    if (!window)
        if (auto *item = qobject_cast<QQuickItem *>(context))
            window = item->window();
    if (!window || !window->contentItem())
        return nullptr;
    QQuickItem *content = window->contentItem();
    // Direct children suffice, as the item is parented to the content item below; the name must
    // match the objectName in the QML text.
    if (auto *existing =
            content->findChild<QQuickItem *>(QStringLiteral("accessibilityAnnouncer"), Qt::FindDirectChildrenOnly))
        return existing;
    // Objects made in C++ may have no QML engine of their own, so the window and its content item
    // are tried next.
    QQmlEngine *engine = qmlEngine(context);
    if (!engine)
        engine = qmlEngine(window);
    if (!engine)
        engine = qmlEngine(content);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine);
    component.setData(
        QByteArrayLiteral("import QtQuick\n"
                          "Item {\n"
                          "    property string text\n"
                          "    property bool assertive\n"
                          "    objectName: \"accessibilityAnnouncer\"\n"
                          "    width: 1\n"
                          "    height: 1\n"
                          "    Accessible.role: assertive ? Accessible.AlertMessage : Accessible.StatusBar\n"
                          "    Accessible.name: text\n"
                          "}\n"),
        QUrl(QStringLiteral("qrc:/accessibility/Announcer.qml")));
    auto *announcer = qobject_cast<QQuickItem *>(component.create());
    if (!announcer) {
        qWarning().noquote() << staticLogFormat().arg(QStringLiteral("no announcer: ") + component.errorString());
        return nullptr;
    }
    // The QObject parent owns the item and lets findChild() find it again; the parent item puts it
    // into the window's scene. Both are needed.
    announcer->setParent(content);
    announcer->setParentItem(content);
    return announcer;
}
