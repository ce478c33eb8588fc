/*
 * Turns calls from views and C++ into signals that carry the window they are meant for. Page
 * requests go through requestOfMainWindow, or directly through post when they carry an object, and
 * look the window up only when they run. Notices and confirmations also go through post, while
 * requests carrying a script callback or tied to a page's contact or call are emitted directly on
 * the caller's thread. When windowOf finds no window, the request is dropped without a report.
 */
#include "framework/navigation/Navigation.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>

#include "framework/qml/UiContext.hpp"

Navigation::Navigation(QObject *parent)
    : QObject(parent) {}

Navigation *Navigation::instance() {
    // The pointer turns null when the application object deletes its child, so a later call makes
    // a new object instead of returning a dangling one.
    static QPointer<Navigation> navigation;
    if (!navigation) {
        navigation = new Navigation(QCoreApplication::instance());
        if (QCoreApplication::instance())
            navigation->moveToThread(QCoreApplication::instance()->thread());
    }
    return navigation;
}

Navigation *Navigation::create(QQmlEngine *, QJSEngine *) {
    Navigation *navigation = instance();
    // C++ callers share this object through instance(), so the QML engine must not delete it.
    QQmlEngine::setObjectOwnership(navigation, QQmlEngine::CppOwnership);
    return navigation;
}

QQuickWindow *Navigation::windowOf(QObject *origin) {
    if (auto *window = qobject_cast<QQuickWindow *>(origin))
        return window;
    // An item that is not in a scene has no window and falls through to the main window.
    if (auto *item = qobject_cast<QQuickItem *>(origin); item && item->window())
        return item->window();
    UiContext *context = UiContext::get();
    return context ? context->getMainWindow() : nullptr;
}

// A queued request runs after the caller has returned, so it must own what it captures. Qt
// discards it if this object is destroyed first.
template <typename Request> void Navigation::post(Request request) {
    if (QThread::currentThread() == thread())
        request();
    else
        QMetaObject::invokeMethod(this, std::move(request), Qt::QueuedConnection);
}

// Two parameter packs let a signal taking `const QString &` accept a QString held by value. The
// arguments are copied into the closure, so a queued request never refers to the caller's strings.
template <typename... Params, typename... Args>
void Navigation::requestOfMainWindow(void (Navigation::*request)(QQuickWindow *, Params...), Args... args) {
    post([this, request, args...] {
        if (QQuickWindow *window = windowOf(nullptr))
            emit(this->*request)(window, args...);
    });
}

void Navigation::openMainPage(bool connectionSucceed) {
    requestOfMainWindow(&Navigation::mainPageRequested, connectionSucceed);
}

void Navigation::displayContactPage(const QString &address) {
    requestOfMainWindow(&Navigation::contactPageRequested, address);
}

void Navigation::displayCreateContactPage(const QString &name, const QString &address) {
    requestOfMainWindow(&Navigation::createContactPageRequested, name, address);
}

void Navigation::displayChatPage(const QString &address) {
    requestOfMainWindow(&Navigation::chatPageRequested, address);
}

void Navigation::scheduleMeeting(const QString &subject, const QStringList &addresses) {
    requestOfMainWindow(&Navigation::meetingSchedulingRequested, subject, addresses);
}

void Navigation::openChat(QObject *chat) {
    // A chat deleted while the request is queued reads as null here, and the request is dropped.
    post([this, chat = QPointer<QObject>(chat)] {
        QQuickWindow *window = windowOf(nullptr);
        if (chat && window)
            emit chatRequested(window, chat);
    });
}

void Navigation::announceCallCreated() {
    requestOfMainWindow(&Navigation::callCreated);
}

void Navigation::announceTransferSucceeded() {
    requestOfMainWindow(&Navigation::transferSucceeded);
}

void Navigation::reauthenticate(const QString &identity, const QString &domain, QObject *callback) {
    // Without a living callback nobody could receive the password, so the request is dropped.
    post([this, identity, domain, callback = QPointer<QObject>(callback)] {
        QQuickWindow *window = windowOf(nullptr);
        if (callback && window)
            emit reauthenticationRequested(window, identity, domain, callback);
    });
}

void Navigation::showInformation(const QString &title, const QString &description, bool isSuccess, QObject *origin) {
    // `given` tells a missing origin from one deleted while the request was queued: the first
    // means the main window, the second drops the notice, since the view it belonged to is gone.
    post([this, title, description, isSuccess, origin = QPointer<QObject>(origin), given = origin != nullptr] {
        if (given && !origin)
            return;
        if (QQuickWindow *window = windowOf(origin))
            emit informationRequested(window, title, description, isSuccess);
    });
}

void Navigation::showLastingInformation(const QString &title, const QString &description, bool isSuccess,
                                        QObject *origin) {
    post([this, title, description, isSuccess, origin = QPointer<QObject>(origin), given = origin != nullptr] {
        if (given && !origin)
            return;
        if (QQuickWindow *window = windowOf(origin))
            emit lastingInformationRequested(window, title, description, isSuccess);
    });
}

// Not passed through post: a QJSValue belongs to the thread of its engine, so this must be called
// on the UI thread.
void Navigation::showLoading(const QString &text, bool cancellable, const QJSValue &callback, QObject *origin) {
    if (QQuickWindow *window = windowOf(origin))
        emit loadingRequested(window, text, cancellable, callback);
}

void Navigation::closeLoading(QObject *origin) {
    if (QQuickWindow *window = windowOf(origin))
        emit loadingCloseRequested(window);
}

void Navigation::showConfirmation(QObject *requestDialog, QObject *origin) {
    // Unlike for the notices, an origin deleted in the meantime does not drop the question, which
    // then goes to the main window. Only the request object has to be alive still.
    post([this, requestDialog = QPointer<QObject>(requestDialog), origin = QPointer<QObject>(origin)] {
        if (!requestDialog)
            return;
        if (QQuickWindow *window = windowOf(origin))
            emit confirmationRequested(window, requestDialog);
    });
}

void Navigation::confirm(const QString &title, const QString &text, const QString &details, const QJSValue &callback,
                         QObject *origin, const QVariant &firstButtonText, const QVariant &secondButtonText) {
    if (QQuickWindow *window = windowOf(origin))
        emit questionRequested(window, title, text, details, callback, firstButtonText, secondButtonText);
}

// The origin is passed on with the signal, besides choosing the window.
void Navigation::startCallWithContact(QObject *contact, bool video, QObject *origin) {
    if (QQuickWindow *window = windowOf(origin))
        emit callWithContactRequested(window, contact, video, origin);
}

void Navigation::sendMessageToContact(QObject *contact, QObject *origin) {
    if (QQuickWindow *window = windowOf(origin))
        emit messageToContactRequested(window, contact, origin);
}

// Here the origin only chooses the window; the signal carries just the call.
void Navigation::endCall(QObject *call, QObject *origin) {
    if (QQuickWindow *window = windowOf(origin))
        emit endCallRequested(window, call);
}
