/*
 * Turns call and message notifications into toast XML and shows them as desktop toasts. While the
 * session is locked they are queued, and flushPending sends them again after the unlock, except
 * calls that are over. Once a notification is sent, the handle objects in its data are deleted, so
 * the click, failure and posted handlers hold the call or chat core by shared or weak pointer
 * instead. A call whose toast cannot be shown falls back to the application's own window; a
 * message has no such fallback. Clicks are posted to the application's thread before they act on a
 * call or chat.
 */
#include "app/notification/NotificationBackend.hpp"

#include "app/notification/Notifier.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QRandomGenerator>
#include <QSize>
#include <QUrl>
#include <QXmlStreamWriter>

#include "app/App.hpp"
#include "app/notification/DesktopNotificationHistoryCompat.hpp"
#include "app/notification/DesktopNotificationManagerCompat.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/utils/LibraryUtils.hpp"
#include "desktop/Toast.hpp"
#include "desktop/ToastDocument.hpp"
#include "desktop/ToastNotifier.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"

namespace {
const QString kCallGroup = QStringLiteral("vorlane");
constexpr char kTagAlphabet[] = "0123456789abcdef";
constexpr int kTagLength = 64;
const QSize kIconSize(64, 64);

// The cast to 32 bits drops the sign extension of a 64-bit long: -2147024809 prints as 80070057.
QString hex(long code) {
    return QString::number(quint32(code), 16);
}

// The file URL of a named interface icon rendered as PNG; empty when it cannot be made.
QString iconFile(const char *name) {
    const QString path = Utils::getIconAsPng(Utils::getAppIcon(QLatin1String(name)).toString(), kIconSize);
    return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
}

QString makeTag() {
    QString tag;
    tag.reserve(kTagLength);
    // generate() gives 32 random bits and the shift by 28 keeps the top four, so the index is 0 to
    // 15 and fits the 16 letters: 0xA3000000 gives 10, the letter a.
    for (int i = 0; i < kTagLength; ++i)
        tag += QLatin1Char(kTagAlphabet[QRandomGenerator::system()->generate() >> 28]);
    return tag;
}

// True once a call has ended, failed or has its streams running. Released is not included, so
// callers to whom it matters test it as well.
bool removesCallToast(VorlaneEnums::CallState state) {
    return state == VorlaneEnums::CallState::End || state == VorlaneEnums::CallState::Error ||
           state == VorlaneEnums::CallState::StreamsRunning;
}

void writeText(QXmlStreamWriter &xml, const QString &text, const QString &hintStyle = QString()) {
    xml.writeStartElement(QStringLiteral("text"));
    if (!hintStyle.isEmpty())
        xml.writeAttribute(QStringLiteral("hint-style"), hintStyle);
    // writeCharacters escapes markup, so a display name such as A<B stays text and leaves the XML
    // well formed.
    xml.writeCharacters(text);
    xml.writeEndElement();
}

// Leaves visual and binding open: the caller adds its texts and then closes both with two
// writeEndElement calls.
void writeVisualStart(QXmlStreamWriter &xml, const QString &logoPath) {
    xml.writeStartElement(QStringLiteral("visual"));
    xml.writeStartElement(QStringLiteral("binding"));
    xml.writeAttribute(QStringLiteral("template"), QStringLiteral("ToastGeneric"));
    xml.writeEmptyElement(QStringLiteral("image"));
    xml.writeAttribute(QStringLiteral("src"), logoPath);
    xml.writeAttribute(QStringLiteral("placement"), QStringLiteral("appLogoOverride"));
}

void writeSilentAudio(QXmlStreamWriter &xml) {
    xml.writeEmptyElement(QStringLiteral("audio"));
    xml.writeAttribute(QStringLiteral("silent"), QStringLiteral("true"));
}

// The notifier, document and toast of one XML text; false (with the failure logged and, for a toast that could
// not be made, the user told) when one of them could not be had.
bool makeToast(const QString &xml, std::shared_ptr<desktop::ToastNotifier> &notifier,
               std::shared_ptr<desktop::Toast> &toast) {
    // Comes first because this step checks the registration: an unregistered program stops here,
    // before any XML is parsed.
    long result = DesktopNotificationManagerCompat::CreateToastNotifier(notifier);
    if (result != 0 || !notifier) {
        qWarning().noquote() << "CreateToastNotifier failed:" << hex(result);
        return false;
    }
    std::shared_ptr<desktop::ToastDocument> document;
    result = DesktopNotificationManagerCompat::CreateXmlDocumentFromString(xml, document);
    if (result != 0) {
        qWarning().noquote() << "CreateXmlDocumentFromString failed:" << hex(result);
        return false;
    }
    result = DesktopNotificationManagerCompat::CreateToastNotification(document, toast);
    if (result != 0) {
        qWarning().noquote() << "CreateToastNotification failed:" << hex(result);
        Utils::showInformationPopup(NotificationBackend::tr("info_popup_error_title"),
                                    NotificationBackend::tr("info_popup_error_creating_notification"), false);
        return false;
    }
    return true;
}

// Whether the desktop took the toast.
bool showToast(const std::shared_ptr<desktop::ToastNotifier> &notifier, const std::shared_ptr<desktop::Toast> &toast) {
    if (const long result = notifier->show(toast); result != 0) {
        qWarning().noquote() << "Notification not shown: no session bus to reach the desktop's notification service";
        return false;
    }
    return true;
}
} // namespace

NotificationBackend::NotificationBackend(QObject *parent)
    : AbstractNotificationBackend(parent) {
    // The signal may report a lock as well as an unlock, so flushPending checks the state itself.
    if (App *app = App::getInstance())
        connect(app, &App::sessionLockedChanged, this, &NotificationBackend::flushPending);
}

NotificationBackend::~NotificationBackend() {
    // Notifications still queued will not be sent any more, so their handles are released here or
    // they would leak.
    for (const Pending &pending : std::as_const(m_pending))
        releaseHandles(pending.data);
}

// Deletes the handles a notification carries. deleteLater keeps them valid until their event loop
// runs again, so callers further up the stack can finish with them; an absent key yields null and
// is skipped.
void NotificationBackend::releaseHandles(const QVariantMap &data) {
    for (const char *key : {"call", "chat"})
        if (QObject *handle = data.value(QLatin1String(key)).value<QObject *>())
            handle->deleteLater();
}

void NotificationBackend::sendNotification(NotificationType type, const QVariantMap &data) {
    App *app = App::getInstance();
    if (app && app->getSessionLocked()) {
        // The queued copy keeps its handles alive. They are released when the notification is sent
        // or dropped, or with the backend.
        m_pending.append({type, data});
        return;
    }
    switch (type) {
    case ReceivedMessage:
        sendMessageNotification(data);
        break;
    case ReceivedCall:
        sendCallNotification(data);
        break;
    }
    // By now the send function has taken the shared core out of the handle, so what it left behind
    // does not need the handle.
    releaseHandles(data);
}

void NotificationBackend::flushPending() {
    App *app = App::getInstance();
    if (!app || app->getSessionLocked())
        return;
    qDebug() << "Session unlocked, flush pending notifications";
    // The queue is emptied before the loop because sendNotification appends to m_pending again if
    // the session is locked once more; the loop must not walk a list that grows under it.
    const QList<Pending> pending = std::exchange(m_pending, {});
    for (const Pending &notification : pending) {
        // A call answered, ended or failed while the session was locked rings no more: its toast is dropped.
        if (notification.type == ReceivedCall) {
            auto *call = notification.data.value(QStringLiteral("call")).value<CallGui *>();
            // A missing handle or core counts as a call that is over.
            if (!call || !call->getCore() || removesCallToast(call->getCore()->getState()) ||
                call->getCore()->getState() == VorlaneEnums::CallState::Released) {
                qDebug() << "Call is over, its pending notification is dropped";
                // This entry does not reach sendNotification, which would otherwise release its
                // handles.
                releaseHandles(notification.data);
                continue;
            }
        }
        sendNotification(notification.type, notification.data);
    }
}

QString NotificationBackend::callToastXml(const QString &displayName, const QString &remoteAddress,
                                          const QString &logoPath, const QString &acceptPath,
                                          const QString &declinePath) {
    QString text;
    QXmlStreamWriter xml(&text);
    xml.writeStartElement(QStringLiteral("toast"));
    xml.writeAttribute(QStringLiteral("scenario"), QStringLiteral("reminder"));
    writeVisualStart(xml, logoPath);
    writeText(xml, displayName, QStringLiteral("header"));
    writeText(xml, remoteAddress, QStringLiteral("base"));
    writeText(xml, tr("incoming_call"), QStringLiteral("body"));
    xml.writeEndElement(); // binding
    xml.writeEndElement(); // visual
    // The arguments come back to the click handler in sendCallNotification, which compares them
    // with the same words; a change here needs the same change there.
    const struct {
        QString label, arguments, image;
    } actions[] = {{tr("accept_button"), QStringLiteral("accept"), acceptPath},
                   {tr("decline_button"), QStringLiteral("decline"), declinePath}};
    xml.writeStartElement(QStringLiteral("actions"));
    for (const auto &action : actions) {
        qDebug().noquote() << "toast icon action" << action.image;
        xml.writeEmptyElement(QStringLiteral("action"));
        xml.writeAttribute(QStringLiteral("content"), action.label);
        xml.writeAttribute(QStringLiteral("arguments"), action.arguments);
        xml.writeAttribute(QStringLiteral("imageUri"), action.image);
    }
    xml.writeEndElement(); // actions
    writeSilentAudio(xml);
    xml.writeEndElement(); // toast
    return text;
}

// For a chat that is not a group the caller passes an empty senderLine; its text element is still
// written, only without content.
QString NotificationBackend::messageToastXml(const QString &chatRoomName, const QString &senderLine,
                                             const QString &message, const QString &logoPath) {
    QString text;
    QXmlStreamWriter xml(&text);
    xml.writeStartElement(QStringLiteral("toast"));
    writeVisualStart(xml, logoPath);
    writeText(xml, chatRoomName);
    writeText(xml, senderLine);
    xml.writeStartElement(QStringLiteral("group"));
    xml.writeStartElement(QStringLiteral("subgroup"));
    writeText(xml, message, QStringLiteral("body"));
    xml.writeEndElement(); // subgroup
    xml.writeEndElement(); // group
    xml.writeEndElement(); // binding
    xml.writeEndElement(); // visual
    writeSilentAudio(xml);
    xml.writeEndElement(); // toast
    return text;
}

void NotificationBackend::showCallWindow(const QSharedPointer<CallCore> &call, const QVariantMap &data) {
    App *app = App::getInstance();
    Notifier *notifier = app ? app->getNotifier() : nullptr;
    // The state is checked again because this runs from a post: the call may have been answered or
    // have ended since the toast failed.
    if (!call || !notifier || removesCallToast(call->getState()) ||
        call->getState() == VorlaneEnums::CallState::Released)
        return;
    qInfo() << "No desktop notification for the incoming call: the application's own window shows it";
    QVariantMap windowData = data;
    // A new handle around the same core, since the one that came with the notification is deleted
    // by sendNotification.
    windowData.insert(QStringLiteral("call"), QVariant::fromValue(new CallGui(call)));
    // When no window took the data, the new handle is still this method's own and is deleted here.
    if (!notifier->showWindow(ReceivedCall, windowData))
        delete windowData.value(QStringLiteral("call")).value<QObject *>();
}

// Posted: the notifier is still inside its own call here, and a toast fails on any thread. The post holds the call:
// the notification's own handle of it is released before the post runs.
void NotificationBackend::showCallWindowLater(const QSharedPointer<CallCore> &call, const QVariantMap &data) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = QPointer<NotificationBackend>(this), call, data] {
            // The QPointer is null if the backend was destroyed before the post ran; nothing is
            // shown then.
            if (self)
                self->showCallWindow(call, data);
        },
        Qt::QueuedConnection);
}

void NotificationBackend::sendCallNotification(const QVariantMap &data) {
    checkMainThread(logFormat().arg(QStringLiteral("sendCallNotification")));
    auto *callGui = data.value(QStringLiteral("call")).value<CallGui *>();
    const QSharedPointer<CallCore> call = callGui ? callGui->getSharedCore() : QSharedPointer<CallCore>();
    const QString xml = callToastXml(data.value(QStringLiteral("displayName")).toString(),
                                     data.value(QStringLiteral("remoteAddress")).toString(), iconFile("logo"),
                                     iconFile("phone"), iconFile("endCall"));
    // Without the desktop's notification the call is still seen: the application's own window shows it.
    QVariantMap shown = data;
    // The handle is taken out of the copy because it is deleted after this method returns, while
    // the copy lives on in the handlers; showCallWindow inserts a new one.
    shown.remove(QStringLiteral("call"));
    std::shared_ptr<desktop::ToastNotifier> notifier;
    std::shared_ptr<desktop::Toast> toast;
    if (!makeToast(xml, notifier, toast)) {
        showCallWindowLater(call, shown);
        return;
    }

    // The tag tells this toast from the others in the call group when it is removed, so it must
    // not repeat: 64 random hex digits carry 256 bits.
    const QString tag = makeTag();
    qDebug().noquote() << "put tag to toast" << tag;
    if (toast->setTag(tag) != 0)
        qWarning() << "puting tag on toast failed";
    toast->setGroup(kCallGroup);

    // The toast keeps its call object until the call no longer rings; the call's signal holds only a weak link.
    const auto held = std::make_shared<QSharedPointer<CallCore>>(call);
    if (call) {
        // Runs on each state change and returns while the call still rings. Otherwise it empties
        // the shared holder, so a later click finds no call, and removes the toast by its tag. A
        // call that goes from StreamsRunning to End passes here twice: the second time the holder
        // is already empty and the same tag is removed again. A strong pointer captured here would
        // let the call keep itself alive through its own signal.
        const auto removeToast = [weakCall = call.toWeakRef(), weakHeld = std::weak_ptr(held), tag] {
            const QSharedPointer<CallCore> current = weakCall.toStrongRef();
            if (current && !removesCallToast(current->getState()))
                return;
            qDebug() << "Call ended, answered or error, remove toast";
            if (const auto holder = weakHeld.lock())
                holder->reset();
            std::unique_ptr<DesktopNotificationHistoryCompat> history;
            if (DesktopNotificationManagerCompat::get_History(history) != 0 || !history)
                return;
            if (history->RemoveGroupedTag(tag, kCallGroup) != 0)
                qWarning() << "removing toast failed";
        };
        // With this as the context object, the connection ends when the backend is destroyed.
        connect(call.get(), &CallCore::stateChanged, this, removeToast);
    }
    // The weak pointer does not prolong the call's life. If the call is gone by the time the toast
    // fails, it yields null and showCallWindow does nothing.
    toast->setFailedHandler([self = QPointer<NotificationBackend>(this), weakCall = call.toWeakRef(), shown] {
        if (self)
            self->showCallWindowLater(weakCall.toStrongRef(), shown);
    });

    toast->setActivatedHandler([held](const QString &arguments) {
        qInfo() << "Toast clicked!";
        qInfo().noquote() << "Toast activated with args:" << arguments;
        // *held is copied when the click arrives, so the call stays alive until the posted
        // function has run, even if the holder is emptied in between. If it was emptied before the
        // click, the copy is null and the click has no effect.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [call = *held, arguments] {
                if (!call)
                    return;
                if (arguments == QLatin1String("accept")) {
                    qDebug() << "Accept call";
                    CallGui::openCallsWindow(call);
                    emit call->lAccept(false);
                } else if (arguments == QLatin1String("decline")) {
                    qDebug() << "Decline call";
                    emit call->lDecline();
                } else if (arguments.isEmpty()) {
                    // A click without arguments opens the window but neither accepts nor declines.
                    // Arguments other than these are ignored.
                    CallGui::openCallsWindow(call);
                }
            },
            Qt::QueuedConnection);
    });
    // All handlers are set before this point, since the toast can be clicked or fail as soon as it
    // is shown. A refusal here and a later failure both lead to the same window.
    if (!showToast(notifier, toast))
        showCallWindowLater(call, shown);
}

void NotificationBackend::sendMessageNotification(const QVariantMap &data) {
    checkMainThread(logFormat().arg(QStringLiteral("sendMessageNotification")));
    auto *chatGui = data.value(QStringLiteral("chat")).value<ChatGui *>();
    // Taken while the handle still exists; the click handler outlives the handle and needs the
    // core.
    const QSharedPointer<ChatCore> chat = chatGui ? chatGui->getSharedCore() : QSharedPointer<ChatCore>();
    const bool isGroupChat = data.value(QStringLiteral("isGroupChat")).toBool();
    const QString senderLine = isGroupChat ? data.value(QStringLiteral("remoteAddress")).toString() : QString();
    const QString xml = messageToastXml(data.value(QStringLiteral("chatRoomName")).toString(), senderLine,
                                        data.value(QStringLiteral("message")).toString(), iconFile("logo"));
    std::shared_ptr<desktop::ToastNotifier> notifier;
    std::shared_ptr<desktop::Toast> toast;
    // makeToast has already logged the reason, and the message is not shown in any other way.
    if (!makeToast(xml, notifier, toast))
        return;
    // The handler's strong reference keeps the chat core alive for as long as the toast can be
    // clicked. Without a chat, openChat is given null.
    toast->setActivatedHandler([chat](const QString &) {
        qInfo() << "Message toast clicked!";
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [chat] {
                // A handle of its own: the main window keeps what it is given.
                LibraryUtils::openChat(chat ? new ChatGui(chat) : nullptr);
            },
            Qt::QueuedConnection);
    });
    // The result is left unused because showToast logs a failure itself and a message has no
    // window to fall back on.
    showToast(notifier, toast);
}
