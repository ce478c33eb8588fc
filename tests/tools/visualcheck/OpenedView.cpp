/*
 * Builds a QML object by name in the context of an existing window and either lays it over that
 * window's content or shows it as a window of its own. Creation is split into beginCreate and
 * completeCreate, with the properties set in between, so that they are in place when
 * Component.onCompleted runs. Callers open a view first and then pass it to waitUntilReady.
 */
#include "OpenedView.hpp"

#include "support/TestWait.hpp"
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

namespace {

QString pageUrl(const QString &name) {
    return QStringLiteral("qrc:/visualcheck/pages/%1.qml").arg(name);
}

} // namespace

QObject *OpenedView::open(QQuickWindow *window, const QString &name, const QVariantMap &properties, QString *error) {
    QQmlContext *context = window ? qmlContext(window) : nullptr;
    if (!context) {
        *error = QStringLiteral("The window has no QML context");
        return nullptr;
    }
    // The name becomes part of a URL or of QML source below, so only a plain type name may pass:
    // "ChatPage" matches, "chatPage" and "a/b" do not.
    static const QRegularExpression typeName(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
    if (!typeName.match(name).hasMatch()) {
        *error = QStringLiteral("\"%1\" is no page or component name").arg(name);
        return nullptr;
    }
    QQmlComponent component(context->engine());
    // QFile wants ":/..." where QML wants "qrc:/...", so mid(4) drops "qrc:" and a colon is put in
    // front. A page of the tool wins over a module type of the same name.
    if (QFile::exists(QLatin1Char(':') + pageUrl(name).mid(4)))
        component.loadUrl(QUrl(pageUrl(name)));
    else
        component.setData(QStringLiteral("import Vorlane\n%1 {}\n").arg(name).toUtf8(),
                          QUrl(QStringLiteral("qrc:/visualcheck/opened/%1.qml").arg(name)));
    QObject *object = component.isReady() ? component.beginCreate(context) : nullptr;
    if (auto *ownWindow = qobject_cast<QQuickWindow *>(object)) {
        for (auto it = properties.begin(); it != properties.end(); ++it)
            ownWindow->setProperty(it.key().toUtf8().constData(), it.value());
        ownWindow->setObjectName(name);
        component.completeCreate();
        ownWindow->show();
        return ownWindow;
    }
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        // Reached with null when the component failed to load, which delete accepts, or with an
        // object that is neither item nor window.
        delete object;
        *error = QStringLiteral("\"%1\" could not be opened: %2").arg(name, component.errorString());
        return nullptr;
    }
    for (auto it = properties.begin(); it != properties.end(); ++it)
        item->setProperty(it.key().toUtf8().constData(), it.value());
    // The first call makes the item visible in the window, the second ties its lifetime to the
    // content item.
    item->setParentItem(window->contentItem());
    item->setParent(window->contentItem());
    // Over everything the window shows.
    item->setZ(1000);
    item->setSize(window->contentItem()->size());
    // With the item as context object, the connection ends when the item is destroyed.
    QObject::connect(window->contentItem(), &QQuickItem::widthChanged, item,
                     [item, window] { item->setWidth(window->contentItem()->width()); });
    QObject::connect(window->contentItem(), &QQuickItem::heightChanged, item,
                     [item, window] { item->setHeight(window->contentItem()->height()); });
    component.completeCreate();
    return item;
}

bool OpenedView::waitUntilReady(QObject *view, int timeoutMs) {
    return TestWait::until(
        [view] {
            // A view without the property yields an invalid variant and counts as ready at once.
            const QVariant ready = view->property("ready");
            return !ready.isValid() || ready.toBool();
        },
        timeoutMs);
}
