/*
 * Turns incoming calls and received messages into notifications, in two halves on two threads.
 * notifyReceivedCall and notifyReceivedMessages run on the library thread, where they read
 * account, call, room and message state and choose the texts. They then post a lambda to the
 * application's thread, which announces the event, packs a map with a fresh call or chat handle
 * and, unless do-not-disturb is on, gives it to createNotification for the backend. showWindow
 * instead builds the application's own window from a component loaded in the constructor.
 * m_shownWindows tells such windows from those the user types in; m_mutex guards the window count.
 */
#include "app/notification/Notifier.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QMutex>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include "app/App.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatList.hpp"
#include "core/setting/SettingsCore.hpp"
#include "framework/qml/AccessibilityHelper.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

namespace {
const QString kComponentFolder = QStringLiteral("qrc:/qt/qml/Vorlane/view/Control/Popup/Notification/");

// Do-not-disturb as the interface's settings object has it; off without one.
bool uiDndEnabled() {
    const App *app = App::getInstance();
    const QSharedPointer<SettingsCore> settings = app ? app->getSettings() : nullptr;
    return settings && settings->dndEnabled();
}
} // namespace

// The keys have to run from 0 without a gap: the constructor loads a component for each number
// below the size of this hash and stores it at that index, where showWindow looks it up by type.
const QHash<int, QString> Notifier::Notifications = {
    {AbstractNotificationBackend::ReceivedMessage, QStringLiteral("NotificationReceivedMessage.qml")},
    {AbstractNotificationBackend::ReceivedCall, QStringLiteral("NotificationReceivedCall.qml")}};

Notifier::Notifier(QObject *parent)
    : QObject(parent) {
    checkMainThread(QStringLiteral("Notifier"));
    // Focus going to an ordinary window records it in m_typingWindow; focus going to a window in
    // m_shownWindows sends the activation back to the recorded one, if that still exists and is
    // visible. A null focus window, as when another application becomes active, leaves the record
    // as it is.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
        if (!focus)
            return;
        if (!m_shownWindows.contains(focus)) {
            m_typingWindow = focus;
            return;
        }
        if (m_typingWindow && m_typingWindow->isVisible())
            m_typingWindow->requestActivate();
    });
    const qsizetype count = Notifications.size();
    m_components.resize(count, nullptr);
    App *app = App::getInstance();
    QQmlEngine *engine = app ? app->getEngine() : nullptr;
    for (int type = 0; type < count; ++type) {
        // A qrc URL loads synchronously by default, so isError() is already settled on the next
        // line, and a broken notification file stops the application at start rather than at the
        // first call.
        auto *component = new QQmlComponent(engine, QUrl(kComponentFolder + Notifications.value(type)));
        // A fatal message is written before the process ends; a warning would wait for the logging thread, which
        // the ending process never lets run.
        if (component->isError())
            qFatal("Errors found in `Notification` component %d:\n%s", type, qPrintable(component->errorString()));
        m_components[type] = component;
    }
    m_mutex = new QMutex();
}

Notifier::~Notifier() {
    // Windows still open are not deleted here; deleteWindows does that and has to run while the
    // QML engine still exists.
    checkMainThread(QStringLiteral("~Notifier"));
    delete m_mutex;
    qDeleteAll(m_components);
    m_components.clear();
}

bool Notifier::createNotification(AbstractNotificationBackend::NotificationType type, const QVariantMap &data) {
    // The lock stays held during sendNotification. showWindow and deleteNotification take the same
    // non-recursive mutex, so a backend must not call either of them from inside sendNotification;
    // it has to do so later.
    QMutexLocker locker(m_mutex);
    checkMainThread(logFormat().arg(QStringLiteral("createNotification")));
    qInfo().noquote() << logFormat().arg(QStringLiteral("Create notification"));
    App *app = App::getInstance();
    AbstractNotificationBackend *backend = app ? app->getNotificationBackend() : nullptr;
    // False means that no backend took the map. True says only that the map was handed over, not
    // that a toast appeared.
    if (!backend) {
        qWarning() << "Unable to get notification backend, return.";
        return false;
    }
    backend->sendNotification(type, data);
    return true;
}

QObject *Notifier::showWindow(AbstractNotificationBackend::NotificationType type, const QVariantMap &data) {
    checkMainThread(logFormat().arg(QStringLiteral("showWindow")));
    // value() gives null for a type outside the list, so an unknown type ends in a null result
    // instead of an out-of-range access.
    QQmlComponent *component = m_components.value(type);
    if (!component || !component->isReady())
        return nullptr;
    // The data is set before the component completes, so its bindings and completion handlers
    // already find notificationData filled.
    QObject *object = component->createWithInitialProperties({{QStringLiteral("notificationData"), data}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    // The root object of the component must be a window. Anything else is deleted here, and a
    // failed creation (null) takes the same way out.
    if (!window) {
        delete object;
        return nullptr;
    }
    // Keeps the QML garbage collector away from the window; its end comes from hiding it, from
    // deleteNotification or from deleteWindows.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    // A chat's handle may go on to the main window (Open), which keeps what it is given: it lives as long as the
    // application. A call's handle goes with the window, unless a window took it as its call (Accept): it then
    // goes with that window. Every ring would otherwise keep its call's objects for good.
    if (QObject *handle = data.value(QStringLiteral("chat")).value<QObject *>())
        handle->setParent(QCoreApplication::instance());
    // Guarded, because the handle can be deleted before the window is; the lambda below then finds
    // null and has nothing to save.
    QPointer<QObject> callHandle = data.value(QStringLiteral("call")).value<QObject *>();
    if (callHandle)
        callHandle->setParent(window);
    connect(window, &QObject::destroyed, this, [callHandle] {
        // Children are deleted after this signal: a handle a window took is saved from it here.
        if (!callHandle)
            return;
        // A window without a `call` property yields null here, which cannot equal the live handle,
        // so only a window that really holds this call becomes its new parent.
        for (QWindow *other : QGuiApplication::topLevelWindows())
            if (other->property("call").value<QObject *>() == callHandle.data()) {
                callHandle->setParent(other);
                return;
            }
    });
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        constexpr int kMargin = 16;
        const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        // With a free area of 1920 x 1040 at 0,0, right() is 1919 and bottom() is 1039. A window
        // of 300 x 100 then goes to x = 1919 - 300 - 16 = 1603 and y = 1039 - 100 - 16 = 923; in a
        // right-to-left layout x is 0 + 16 = 16.
        window->setPosition(rightToLeft ? area.left() + kMargin : area.right() - window->width() - kMargin,
                            area.bottom() - window->height() - kMargin);
    }
    // The signal is declared in the QML file, so C++ has no member pointer for it and the
    // connection is matched by its text at run time. Renaming the signal or changing its parameter
    // breaks it without a compile error.
    connect(window, SIGNAL(deleteNotification(QVariant)), this, SLOT(deleteNotification(QVariant)));
    // Closing only hides the window: a hidden one is done with.
    connect(window, &QWindow::visibleChanged, window, [window](bool visible) {
        // Deferred, since this runs inside a signal of the very window that is to be deleted.
        if (!visible)
            window->deleteLater();
    });
    // Entries of destroyed windows have turned null and are dropped here. The new window must be
    // in the list before show(), or the focus handler would take it for a window the user types
    // in.
    m_shownWindows.removeAll(nullptr);
    m_shownWindows.append(window);
    {
        // The inner scope frees the mutex before the window is shown, so a deleteNotification
        // raised while showing can take it.
        QMutexLocker locker(m_mutex);
        ++m_windowCount;
    }
    qInfo().noquote() << logFormat().arg(QStringLiteral("Show notification window:")) << window;
    // A notice: it takes neither the keyboard nor the activation from the window the user types in (a platform
    // that activates it anyway gives the activation back, see the constructor).
    window->setFlag(Qt::WindowDoesNotAcceptFocus);
    window->show();
    window->raise();
    return window;
}

void Notifier::deleteWindows() {
    // The list is emptied before the first deletion, so handlers that run meanwhile do not see
    // windows about to go. Deletion is immediate, not deferred, because the engine may go right
    // after; entries already null are harmless.
    for (const QPointer<QObject> &window : std::exchange(m_shownWindows, {}))
        delete window.data();
}

void Notifier::deleteNotificationOnTimeout(QVariant notification) {
    deleteNotification(notification);
}

// Dismisses a window once. The dynamic property `__valid` marks one already dismissed: a second
// request, say a click after a timeout, finds it set and returns before the count drops again.
void Notifier::deleteNotification(QVariant notification) {
    QMutexLocker locker(m_mutex);
    auto *window = notification.value<QObject *>();
    if (!window || window->property("__valid").isValid())
        return;
    --m_windowCount;
    qInfo().noquote() << logFormat().arg(QStringLiteral("Delete notification:")) << window << m_windowCount;
    window->setProperty("__valid", true);
    // value() gives null when the window carries no such property, so only a window with a timer
    // has one stopped.
    if (auto *timer = window->property("__timer").value<QTimer *>())
        timer->stop();
    if (m_windowCount <= 0)
        m_windows.clear();
    locker.unlock();
    window->deleteLater();
}

// Runs on the library thread because it queries the call and its account. A call whose called
// address matches no local account skips the account checks and is still notified.
void Notifier::notifyReceivedCall(const std::shared_ptr<vorlane::Call> &call) {
    checkLibraryThread(logFormat().arg(QStringLiteral("notifyReceivedCall")));
    if (!call)
        return;
    if (auto account = ToolModel::findAccount(call->getToAddress())) {
        auto accountModel = Utils::makeQObject_ptr<AccountModel>(account);
        if (!accountModel->getNotificationsAllowed()) {
            qInfo().noquote() << logFormat().arg(QStringLiteral(
                "Notifications have been disabled for this account - not creating a notification for incoming call"));
            if (accountModel->getForwardToVoicemailInDndPresence()) {
                qInfo().noquote() << logFormat().arg(QStringLiteral("Transferring call to voicemail"));
                // An address that cannot be parsed gives null: the call is then not transferred,
                // and the return below still keeps it from raising a notification.
                const auto voicemail =
                    vorlane::Factory::get()->createAddress(Utils::toCoreString(accountModel->getVoicemailAddress()));
                if (voicemail)
                    call->transferTo(voicemail);
            }
            return;
        }
    }
    const QSharedPointer<CallCore> callCore = CallCore::create(call);
    const auto remote = call->getRemoteAddress();
    QString displayName;
    // A call that belongs to a conference is shown under the conference's subject, another one
    // under the display name of the remote party.
    if (const auto log = call->getCallLog(); log && log->getConferenceInfo())
        displayName = Utils::fromCoreString(log->getConferenceInfo()->getSubject());
    else
        displayName = ToolModel::getDisplayName(remote);
    QString remoteAddress = remote ? Utils::fromCoreString(remote->asStringUriOnly()) : QString();
    if (const auto settings = SettingsModel::getInstance(); settings && settings->getHideSipAddresses())
        remoteAddress = Utils::getUsername(remoteAddress);

    // The texts and the CallCore are captured by value, as this function has returned by the time
    // the lambda runs. The QPointer covers a notifier destroyed in between.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self = QPointer<Notifier>(this), callCore, displayName, remoteAddress] {
            if (!self)
                return;
            checkMainThread(self->logFormat().arg(QStringLiteral("notifyReceivedCall")));
            qInfo().noquote() << self->logFormat().arg(QStringLiteral("Display call notification"));
            AccessibilityHelper::announceMessage(tr("new_call_alert_accessible_name").arg(displayName));
            QVariantMap map;
            map.insert(QStringLiteral("displayName"), displayName);
            map.insert(QStringLiteral("remoteAddress"), remoteAddress);
            // A raw handle that travels in the map: the backend takes it over with the map, and
            // with do-not-disturb on it is deleted here. The announcement to screen readers has
            // been made in both cases.
            auto *handle = new CallGui(callCore);
            map.insert(QStringLiteral("call"), QVariant::fromValue(handle));
            if (!uiDndEnabled())
                self->createNotification(AbstractNotificationBackend::ReceivedCall, map);
            else
                delete handle;
        });
}

void Notifier::notifyReceivedMessages(const std::shared_ptr<vorlane::ChatRoom> &room,
                                      const std::list<std::shared_ptr<vorlane::ChatMessage>> &messages) {
    checkLibraryThread(logFormat().arg(QStringLiteral("notifyReceivedMessages")));
    if (!room || room->getMuted() || messages.empty())
        return;
    // The first message stands for the whole batch in the account checks below: its recipient
    // decides whether notifications are allowed, its sender whether the messages are the user's
    // own.
    const std::shared_ptr<vorlane::ChatMessage> &lead = messages.front();
    if (const auto account = ToolModel::findAccount(lead->getToAddress())) {
        const auto sender = ToolModel::findAccount(lead->getFromAddress());
        const auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
        const auto defaultAccount = core ? core->getDefaultAccount() : nullptr;
        const auto senderContact = sender ? sender->getContactAddress() : nullptr;
        const auto defaultContact = defaultAccount ? defaultAccount->getContactAddress() : nullptr;
        // Both contact addresses must be known for this test. It compares the sender with the
        // default account, not with the account that received the message.
        if (senderContact && defaultContact && senderContact->weakEqual(defaultContact)) {
            qDebug() << "sender is current account, return";
            return;
        }
        auto accountModel = Utils::makeQObject_ptr<AccountModel>(account);
        if (!accountModel->getNotificationsAllowed()) {
            qInfo().noquote() << logFormat().arg(
                QStringLiteral("Notifications have been disabled for this account - not creating a notification "
                               "for incoming message"));
            return;
        }
    }

    QString text;
    QString senderName;
    // Fills text and senderName from one unread message. A file gives a fixed phrase; otherwise
    // the text contents are joined in order, so "Hi " and "Anna" become "Hi Anna".
    const auto takeText = [&text, &senderName](const std::shared_ptr<vorlane::ChatMessage> &message) {
        if (message->isRead())
            return;
        senderName = ToolModel::getDisplayName(message->getFromAddress());
        if (const auto file = message->getFileTransferInformation()) {
            text = file->isVoiceRecording() ? tr("new_voice_message") : tr("new_file_message");
        } else {
            for (const auto &content : message->getContents())
                if (content && content->isText())
                    text += Utils::fromCoreString(content->getUtf8Text());
        }
        // An invitation without text of its own is described by its first calendar content.
        if (text.isEmpty() && message->hasConferenceInvitationContent()) {
            for (const auto &content : message->getContents()) {
                if (content && content->isIcalendar()) {
                    text = ToolModel::getMessageFromContent(content);
                    break;
                }
            }
        }
    };
    const auto settings = SettingsModel::getInstance();
    // The real content is shown only for a single message and with the setting on. Several
    // messages, or the setting off, lead to the neutral phrases of the other branch.
    if (messages.size() == 1 && settings && settings->getDisplayNotificationContent()) {
        if (lead->isRead())
            return;
        takeText(lead);
        if (text.isEmpty()) {
            qDebug() << "empty notif, return";
            return;
        }
    } else {
        int unread = 0;
        for (const auto &message : messages) {
            if (!message || message->isRead())
                continue;
            // Of three messages with the first already read, the second reaches takeText and
            // unread ends at 2, which picks the plural phrase. takeText matters here for
            // senderName only, as its text is replaced below.
            if (unread++ == 0)
                takeText(message);
        }
        if (unread == 0)
            return;
        text = unread == 1 ? tr("new_chat_room_message") : tr("new_chat_room_messages");
    }

    // The sound comes before the on-screen test, so a message in the chat being viewed is still
    // heard though it shows no notification.
    if (settings && !settings->dndEnabled()) {
        if (const auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr)
            core->playLocal(Utils::toCoreString(settings->getChatNotificationSoundPath()));
    }

    const QString identifier = Utils::fromCoreString(room->getIdentifier());
    App *app = App::getInstance();
    const App::NotificationView view = app ? app->getNotificationView() : App::NotificationView();
    // The identifier must not be empty, or a view without an open chat would match a room whose
    // identifier is empty too.
    if (view.mainWindowActive && !view.currentChatIdentifier.isEmpty() && view.currentChatIdentifier == identifier) {
        qInfo().noquote() << logFormat().arg(
            QStringLiteral("Chat is currently displayed in the view, do not show notification"));
        return;
    }
    // The listed ChatCore is preferred, so the notification works on the same object as the chat
    // list; a new one is made only for a room the list does not hold.
    QSharedPointer<ChatCore> chat = view.chatList ? view.chatList->findChatByIdentifier(identifier) : nullptr;
    if (!chat) {
        qWarning() << "chat was not found in chat list, create one";
        chat = ChatCore::create(room);
    }
    if (!chat)
        return;

    QMetaObject::invokeMethod(QCoreApplication::instance(), [self = QPointer<Notifier>(this), text, chat, senderName] {
        if (!self)
            return;
        checkMainThread(self->logFormat().arg(QStringLiteral("notifyReceivedMessages")));
        AccessibilityHelper::announceMessage(tr("new_message_alert_accessible_name").arg(chat->getTitle()));
        QVariantMap map;
        map.insert(QStringLiteral("message"), text);
        // Here the key `remoteAddress` carries the sender's display name, whereas the map of a
        // call puts the remote address under it.
        map.insert(QStringLiteral("remoteAddress"), senderName);
        map.insert(QStringLiteral("chatRoomName"), chat->getTitle());
        map.insert(QStringLiteral("chatRoomAddress"), chat->getChatRoomAddress());
        map.insert(QStringLiteral("avatarUri"), chat->getAvatarUri());
        map.insert(QStringLiteral("isGroupChat"), chat->isGroupChat());
        auto *handle = new ChatGui(chat);
        map.insert(QStringLiteral("chat"), QVariant::fromValue(handle));
        if (!uiDndEnabled())
            self->createNotification(AbstractNotificationBackend::ReceivedMessage, map);
        else
            delete handle;
    });
}
