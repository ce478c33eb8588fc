#include "support/quick/WindowTestBackend.hpp"

#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include "app/App.hpp"
#include "framework/qml/RequestDialog.hpp"
#include "support/quick/QuickTestDomain.hpp"
#include <vorlane/Switchboard.hpp>

namespace {
constexpr const char *kNumberPeer = "4930123";
} // namespace

WindowTestBackend *WindowTestBackend::create(QQmlEngine *, QJSEngine *) {
    auto *backend = new WindowTestBackend();
    // The QML engine deletes the singleton, and with it the requests parented to it.
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::JavaScriptOwnership);
    return backend;
}

WindowTestBackend::WindowTestBackend() {
    vorlane::Switchboard::instance().addUser(QuickTestDomain::kName, kNumberPeer, "secret");
}

QString WindowTestBackend::numberPeer() {
    return QString::fromLatin1(kNumberPeer);
}

void WindowTestBackend::askRemoteProvisioning(const QString &address) {
    App::getInstance()->onFetchConfigRequested(address, true);
}

QObject *WindowTestBackend::request(const QString &message, const QString &details) {
    auto *request = new RequestDialog(message, details, this);
    // With C++ ownership the engine's garbage collector leaves the request to its parent, even
    // when no script refers to it any more.
    QQmlEngine::setObjectOwnership(request, QQmlEngine::CppOwnership);
    return request;
}

void WindowTestBackend::watchAnswers(QObject *request) {
    // Cleared before the cast, so an object that is no RequestDialog leaves an empty list rather
    // than the answers of an earlier one.
    m_answers.clear();
    if (auto *dialog = qobject_cast<RequestDialog *>(request))
        connect(dialog, &RequestDialog::result, this, [this](int answer) { m_answers << answer; });
}

QVariantList WindowTestBackend::children(QObject *root, const QString &objectName) {
    QVariantList found;
    if (!root)
        return found;
    for (QObject *child : root->findChildren<QObject *>(objectName))
        found << QVariant::fromValue(child);
    return found;
}

QStringList WindowTestBackend::runningTimers(QObject *root) {
    QStringList running;
    if (!root)
        return running;
    for (QObject *child : root->findChildren<QObject *>()) {
        const QMetaObject *meta = child->metaObject();
        // The QML timer and animation classes are matched by name, base classes included, as they
        // belong to Qt's private headers.
        const bool timed = meta->inherits(&QTimer::staticMetaObject) || child->inherits("QQmlTimer") ||
                           child->inherits("QQuickAbstractAnimation");
        if (!timed)
            continue;
        // A QTimer tells its state through "active", the QML types through "running". A running
        // QML timer without object name is listed as "QQmlTimer ", with the trailing space.
        const QVariant active = child->property(child->inherits("QTimer") ? "active" : "running");
        if (active.toBool())
            running << QString::fromLatin1(meta->className()) + QLatin1Char(' ') + child->objectName();
    }
    return running;
}

QColor WindowTestBackend::windowPixel(QQuickWindow *window, int x, int y) {
    if (!window)
        return {};
    const QImage frame = window->grabWindow();
    return frame.valid(x, y) ? frame.pixelColor(x, y) : QColor();
}
