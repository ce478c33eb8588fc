// Conversations: finding or creating them, opening them, and sending replies, edits, forwards and voice messages.
#include "core/utils/LibraryUtils.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>

#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatList.hpp"
#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/ChatMessageGui.hpp"
#include "core/chat/EventLogCore.hpp"
#include "core/history/CallHistoryCore.hpp"
#include "core/history/CallHistoryGui.hpp"
#include "core/recorder/RecorderCore.hpp"
#include "core/recorder/RecorderGui.hpp"
#include "core/utils/VariantProducer.hpp"
#include "framework/navigation/Navigation.hpp"
#include "framework/thread/Thread.hpp"
#include "model/call/CallModel.hpp"
#include "model/chat/ChatMessageContentModel.hpp"
#include "model/chat/ChatMessageModel.hpp"
#include "model/chat/ChatModel.hpp"
#include "model/history/CallHistoryModel.hpp"
#include "model/recorder/RecorderModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/EventLog.hpp>

namespace {

// A missing address gives an empty text, so callers can log the result without a test of their
// own.
QString chatUriOnly(const std::shared_ptr<const vorlane::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

// The conversation of a room as a new handle: the one the application-wide list holds, else a new one (not added
// to the list). `list` was taken on the UI thread.
QVariant wrapChatRoom(const std::shared_ptr<vorlane::ChatRoom> &room, const QWeakPointer<ChatList> &list,
                      const QString &notFoundLine, bool warn) {
    // An invalid variant tells the caller that there is no conversation.
    if (!room)
        return {};
    // The list may have been destroyed since the request; that counts as not found, and a new core
    // is created below.
    QSharedPointer<ChatCore> chat;
    if (const auto strongList = list.toStrongRef())
        chat = strongList->findChatByIdentifier(Utils::fromCoreString(room->getIdentifier()));
    if (!chat) {
        if (warn)
            qWarning().noquote() << notFoundLine;
        else
            qInfo().noquote() << notFoundLine;
        chat = ChatCore::create(room);
        if (!chat)
            return {};
    }
    return QVariant::fromValue(new ChatGui(chat));
}

// Null for a missing handle as well as for one without a core, so callers have a single pointer to
// test.
std::shared_ptr<ChatModel> chatModelOf(ChatGui *chatGui) {
    return chatGui && chatGui->getCore() ? chatGui->getCore()->getModel() : nullptr;
}

void showSendFailure(const QString &text) {
    Utils::showInformationPopup(LibraryUtils::translated("info_popup_error_title"), text, false);
}

// Raised from the UI thread.
void showSendFailureFromUi(const QString &text) {
    // The text is copied into the task, which runs later in the application object's thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [text] { showSendFailure(text); });
}

// The texts of one sending operation.
struct SendTexts {
    // Names the operation in the library thread check.
    const char *signature;
    // Text id of the reason given when the message or the recorder is missing.
    const char *ownError;
    // Text id of the notice around that reason, which fills its placeholder.
    const char *notice;
    // Text id of the notice shown when the library returns no message.
    const char *libraryFailure;
};

constexpr SendTexts kReply{"void Utils::sendReplyMessage(ChatMessageGui*, ChatGui*, QString, QVariantList)",
                           "chat_message_reply_error", "info_popup_reply_message_error",
                           "info_popup_send_reply_message_error_message"};
constexpr SendTexts kReplace{"void Utils::sendReplaceMessage(ChatMessageGui*, ChatGui*, QString, QVariantList)",
                             "chat_message_edit_error", "info_popup_edited_message_error",
                             "info_popup_send_edited_message_error_message"};
constexpr SendTexts kForward{"void Utils::forwardMessageTo(ChatMessageGui*, ChatGui*)", "chat_message_forward_error",
                             "info_popup_forward_message_error", "info_popup_send_forward_message_error_message"};
constexpr SendTexts kVoice{"void Utils::sendVoiceRecordingMessage(RecorderGui*, ChatGui*)", "recorder_error",
                           "info_popup_send_voice_message_error_message",
                           "info_popup_send_voice_message_sending_error_message"};

// False, with the notice raised, when the conversation or the second model is missing.
bool checkSendModels(const SendTexts &texts, const std::shared_ptr<ChatModel> &chatModel, bool haveOther) {
    // Tested before anything is posted, so the library task can use both models without testing
    // them again.
    if (chatModel && haveOther)
        return true;
    // "chat_error" is chosen when the conversation alone is missing; if both are missing, the
    // operation's own error is reported.
    const QString error =
        !chatModel && haveOther ? LibraryUtils::translated("chat_error") : LibraryUtils::translated(texts.ownError);
    showSendFailure(LibraryUtils::translated(texts.notice).arg(error));
    return false;
}

// Selects the notice texts, the library call that creates the message, and the steps that follow
// it.
enum class ChatSendKind { Reply, Replace, Forward };

// Common path of replies, edits and forwards: the models are taken from the handles here, then the
// message is created, filled and sent on the library thread. A reply finally returns to the UI
// thread to appear in its conversation.
void sendChatMessage(ChatSendKind kind, ChatMessageGui *message, ChatGui *chatGui, const QString &text,
                     const QVariantList &files) {
    const SendTexts &texts = kind == ChatSendKind::Reply ? kReply : kind == ChatSendKind::Replace ? kReplace : kForward;
    // The shared models travel to the library thread instead of the handles, which may be deleted
    // before the task runs.
    const auto chatModel = chatModelOf(chatGui);
    const auto messageModel = message && message->getCore() ? message->getCore()->getModel() : nullptr;
    if (!checkSendModels(texts, chatModel, messageModel != nullptr))
        return;
    QList<std::shared_ptr<ChatMessageContentModel>> contents;
    // Entries that hold no content handle, or one without core or model, are skipped: three files
    // with one such entry leave two attachments, and no notice is raised.
    for (const QVariant &file : files)
        if (auto *content = file.value<ChatMessageContentGui *>(); content && content->getCore())
            if (auto contentModel = content->getCore()->getContentModel())
                contents << contentModel;
    // The check above has already shown that chatGui and its core exist. The weak pointer keeps a
    // waiting task from prolonging the core's life.
    QWeakPointer<ChatCore> chat = chatGui->getSharedCore();
    // Capturing the reference copies the structure; its pointers refer to string literals and stay
    // valid.
    QMetaObject::invokeMethod(CoreModel::getInstance().get(), [kind, texts, chatModel, messageModel, text, contents,
                                                               chat] {
        checkLibraryThread(LibraryUtils::staticLogFormat().arg(QLatin1String(texts.signature)));
        const auto original = messageModel->getLibraryObject();
        std::shared_ptr<vorlane::ChatMessage> created;
        switch (kind) {
        case ChatSendKind::Reply:
            created = chatModel->createReplyMessage(original);
            break;
        case ChatSendKind::Replace:
            created = chatModel->createReplacesMessage(original);
            break;
        case ChatSendKind::Forward:
            created = chatModel->createForwardMessage(original);
            break;
        }
        // Creation is the step whose failure is reported to the user; the notice has to go back to
        // the UI thread.
        if (!created) {
            showSendFailureFromUi(LibraryUtils::translated(texts.libraryFailure));
            return;
        }
        // A forward gets no text or files of its own. A reply with "ok" and two files gets one
        // text content followed by two file contents.
        if (kind != ChatSendKind::Forward) {
            created->addUtf8TextContent(Utils::toCoreString(text));
            for (const auto &content : contents)
                if (content->getContent())
                    created->addFileContent(content->getContent());
        }
        // The contents must be complete by now, as the message leaves with what has been added so
        // far.
        created->send();
        // Edits and forwards are finished here; the event below is announced for replies alone.
        if (kind != ChatSendKind::Reply)
            return;
        const auto eventLog = created->getEventLog();
        // The reply has already been sent at this point; what is dropped is its announcement to
        // the conversation.
        if (!eventLog) {
            qWarning().noquote() << Utils::fromCoreString(created->getUtf8Text()) << "has no associated event log !";
            return;
        }
        // Built here, on the library thread, because it reads library objects; the UI thread
        // receives the finished event.
        const auto event = EventLogCore::create(eventLog, chatModel->getLibraryObject());
        // The signal belongs to the UI side. If the conversation's core is gone by then, the event
        // is dropped.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [chat, event] {
            if (const auto strong = chat.toStrongRef())
                emit strong->eventsInserted({event});
        });
    });
}

// Follows the same rule as chatModelOf: null for a missing handle or core.
std::shared_ptr<RecorderModel> recorderModelOf(RecorderGui *recorderGui) {
    return recorderGui && recorderGui->getCore() ? recorderGui->getCore()->getModel() : nullptr;
}

} // namespace

// Looks for an existing conversation first and creates one only if the lookup fails. The returned
// object is filled when the task has finished.
VariantObject *LibraryUtils::getChatForAddress(const QString &address) {
    // Taken before the task is posted; the weak pointer does not keep the list alive while the
    // query waits.
    const QWeakPointer<ChatList> list = ChatList::getApplicationList();
    return VariantProducer::produce(
        QStringLiteral("getChatForAddress"), QVariant(), [address, list](const VariantProducer::RunOnUi &runOnUi) {
            const QString notFound =
                QStringLiteral("Utils::getChatForAddress : chat was not found in chat list, create one");
            // An address that cannot be interpreted ends with an empty result and no notice.
            auto remote = ToolModel::interpretUrl(address);
            if (!remote)
                return QVariant();
            // Done before the lookup, so that search and creation use the same form of the
            // address.
            remote->clean();
            // A room the library knows but the list does not hold is logged as information here,
            // whereas the other callers log a warning.
            if (auto room = ToolModel::lookupChatForAddress(remote))
                return wrapChatRoom(room, list, notFound, false);
            qInfo().noquote() << "[Utils] Did not find existing chat room, create one";
            if (auto room = ToolModel::createChat(remote)) {
                qInfo().noquote() << "[Utils] Chatroom created with" << chatUriOnly(remote);
                return wrapChatRoom(room, list, notFound, true);
            }
            // Turned into text on this thread, so that the UI task carries a string and not the
            // library's address object.
            const QString shown = chatUriOnly(remote);
            qWarning().noquote() << "[Utils] Failed to create 1-1 conversation with" << shown << "!";
            runOnUi([shown] {
                // The window is obtained inside the UI task, since windows may be touched on that
                // thread only.
                QQuickWindow *callsWindow = getOrCreateCallsWindow(nullptr);
                showInformationPopup(
                    LibraryUtils::translated("information_popup_error_title"),
                    LibraryUtils::translated("information_popup_chatroom_creation_error_message").arg(shown), false,
                    callsWindow);
            });
            return QVariant();
        });
}

// Without a call log there is no result object at all: the caller gets null, not an empty
// VariantObject.
VariantObject *LibraryUtils::getChatForCallLog(CallHistoryGui *callLog) {
    if (!callLog || !callLog->getCore())
        return nullptr;
    // The strong reference keeps the entry alive until the task has read its model, even if the
    // handle is deleted first.
    const QSharedPointer<CallHistoryCore> entry = callLog->getSharedCore();
    const QWeakPointer<ChatList> list = ChatList::getApplicationList();
    return VariantProducer::produce(QStringLiteral("getChatForCallLog"), QVariant(), [entry, list](const auto &) {
        // A missing model and a missing room both end as an empty result in wrapChatRoom; no room
        // is created in the library for a call log.
        const auto model = entry->getModel();
        const auto room = model ? model->getChatRoom() : nullptr;
        return wrapChatRoom(
            room, list, QStringLiteral("Utils::getChatForCallLog : chat was not found in chat list, create one"), true);
    });
}

// Returns null without a call. Otherwise it tries the chat the call already has, then creates one
// unless the call belongs to a conference.
VariantObject *LibraryUtils::getCurrentCallChat(CallGui *call) {
    if (!call || !call->getCore())
        return nullptr;
    // Read here and kept by the task, so the handle is not needed later. A null model is handled
    // inside the task and gives an empty result.
    const auto callModel = call->getCore()->getModel();
    const QWeakPointer<ChatList> list = ChatList::getApplicationList();
    return VariantProducer::produce(QStringLiteral("getCurrentCallChat"), QVariant(), [callModel, list](const auto &) {
        const QString notFound =
            QStringLiteral("Utils::getCurrentCallChat : chat was not found in chat list, create one");
        if (!callModel)
            return QVariant();
        if (auto room = ToolModel::lookupCallChat(callModel))
            return wrapChatRoom(room, list, notFound, true);
        // Used for the log lines below; the creation itself starts from the call model.
        const QString remote = chatUriOnly(callModel->getRemoteAddress());
        // The chat of a conference call is never created here.
        if (!callModel->getConference()) {
            qInfo().noquote() << "[Utils] Did not find existing chat room, create one";
            if (auto room = ToolModel::createChatForCall(callModel)) {
                qInfo().noquote() << "[Utils] Chatroom created with" << remote;
                return wrapChatRoom(room, list, notFound, true);
            }
        }
        // Reached after a failed creation, and also by a conference call for which no chat was
        // found.
        qWarning().noquote() << "[Utils] Failed to create 1-1 conversation with" << remote << "!";
        return QVariant();
    });
}

VariantObject *LibraryUtils::createGroupChat(const QString &subject, const QStringList &participantAddresses) {
    const QWeakPointer<ChatList> list = ChatList::getApplicationList();
    return VariantProducer::produce(
        QStringLiteral("createGroupChat"), QVariant(), [subject, participantAddresses, list](const auto &) {
            std::list<std::shared_ptr<vorlane::Address>> participants;
            // An unreadable address is left out with a warning and does not stop the creation:
            // three addresses with one unreadable give a list of two participants.
            for (const QString &text : participantAddresses) {
                if (auto address = ToolModel::interpretUrl(text))
                    participants.push_back(address);
                else
                    qWarning().noquote() << "Could not interpret address" << text;
            }
            // A null room needs no test here, as wrapChatRoom turns it into an empty result.
            const auto room = ToolModel::createGroupChatRoom(subject, participants);
            return wrapChatRoom(room, list,
                                QStringLiteral("Utils::createGroupChat : chat was not found in chat list, create one"),
                                true);
        });
}

// Shows the window at once, then goes to the library thread to make the chat's account the default
// one, and returns to the UI thread to navigate.
void LibraryUtils::openChat(ChatGui *chat) {
    QQuickWindow *mainWindow = getMainWindow();
    if (!mainWindow)
        return;
    // Comes before the test of the chat, so a call without one still brings the main window up.
    smartShowWindow(mainWindow);
    if (!chat || !chat->getCore())
        return;
    emit chat->getCore()->messageOpen();
    // Copied as text now, because the chat's core is not to be read from the library thread.
    const QString localAddress = chat->getCore()->getLocalAddress();
    // Without a library context the window has been shown and the signal emitted, but the
    // navigation does not take place.
    QObject *context = Thread::getLibraryContext();
    if (!context)
        return;
    // Read only on the UI thread: a handle deleted in the meantime is skipped.
    const QPointer<ChatGui> guardedChat(chat);
    const QPointer<QQuickWindow> window(mainWindow);
    // Called on the library thread, it merely posts; both guards are tested in the UI task,
    // directly before they are used.
    const auto open = [guardedChat, window] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guardedChat, window] {
            if (guardedChat && window)
                Navigation::instance()->openChat(guardedChat.data());
        });
    };
    QMetaObject::invokeMethod(context, [localAddress, open] {
        // The account is looked up again from its address. If it is unknown, or the core does not
        // exist, the conversation is not opened.
        const auto account = ToolModel::findAccount(localAddress);
        const auto core = LibraryUtils::libraryCore();
        if (!account || !core)
            return;
        const auto defaultAccount = core->getDefaultAccount();
        // With account A as default and a chat of account B, the switch comes first and the
        // opening waits for it. If B is already the default, or there is no default, the chat
        // opens directly.
        if (defaultAccount && defaultAccount != account) {
            // Opened once, when the core reports the switch.
            auto coreModel = CoreModel::getInstance();
            // The slot has to disconnect itself, but the connection exists only after connect()
            // returns; the shared holder lets the slot read it later.
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = QObject::connect(coreModel.get(), &CoreModel::defaultAccountChanged, coreModel.get(),
                                           [connection, open] {
                                               // Without this, each later change of the default
                                               // account would open this conversation again.
                                               QObject::disconnect(*connection);
                                               open();
                                           });
            // Must follow the connection above, or a change reported during this call would be
            // missed.
            core->setDefaultAccount(account);
        } else {
            open();
        }
    });
}

// Creates the message without sending it and hands it back as a handle.
VariantObject *LibraryUtils::createVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui) {
    const auto recorderModel = recorderModelOf(recorderGui);
    const auto chatModel = chatModelOf(chatGui);
    return VariantProducer::produce(
        QStringLiteral("createVoiceRecordingMessage"), QVariant(), [recorderModel, chatModel](const auto &) {
            // Tested inside the task, so missing handles give an empty result and raise no notice,
            // unlike sendVoiceRecordingMessage.
            if (!recorderModel || !chatModel)
                return QVariant();
            const auto message = chatModel->createVoiceRecordingMessage(recorderModel->getRecorder());
            if (!message)
                return QVariant();
            // The core is created on this thread, from the library message; the variant carries a
            // new handle around it.
            return QVariant::fromValue(new ChatMessageGui(ChatMessageCore::create(message)));
        });
}

// Creates a message of its own from the recorder and sends it, independently of
// createVoiceRecordingMessage.
void LibraryUtils::sendVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui) {
    const auto recorderModel = recorderModelOf(recorderGui);
    const auto chatModel = chatModelOf(chatGui);
    // Here a missing recorder or conversation is reported to the user, and nothing is posted.
    if (!checkSendModels(kVoice, chatModel, recorderModel != nullptr))
        return;
    // The task shares ownership of both models, so the recorder's model outlives its handle until
    // the message is created.
    QMetaObject::invokeMethod(CoreModel::getInstance().get(), [recorderModel, chatModel] {
        checkLibraryThread(staticLogFormat().arg(QLatin1String(kVoice.signature)));
        const auto message = chatModel->createVoiceRecordingMessage(recorderModel->getRecorder());
        if (!message) {
            showSendFailure(LibraryUtils::translated(kVoice.libraryFailure));
            return;
        }
        message->send();
    });
}

void LibraryUtils::sendReplyMessage(ChatMessageGui *message, ChatGui *chatGui, const QString &text,
                                    const QVariantList &files) {
    sendChatMessage(ChatSendKind::Reply, message, chatGui, text, files);
}

// The message passed in is the one to be replaced; the text and files make up the new version.
void LibraryUtils::sendReplaceMessage(ChatMessageGui *message, ChatGui *chatGui, const QString &text,
                                      const QVariantList &files) {
    sendChatMessage(ChatSendKind::Replace, message, chatGui, text, files);
}

// The empty text and file list are placeholders for the common signature; a forward adds neither
// to its message.
void LibraryUtils::forwardMessageTo(ChatMessageGui *message, ChatGui *chatGui) {
    sendChatMessage(ChatSendKind::Forward, message, chatGui, QString(), {});
}
