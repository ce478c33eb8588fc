#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "framework/qml/VorlaneEnums.hpp"
#include "framework/utils/Utils.hpp"

namespace vorlane {
class Core;
} // namespace vorlane
class VariantObject;
Q_MOC_INCLUDE("framework/thread/VariantObject.hpp")
class CallGui;
Q_MOC_INCLUDE("core/call/CallGui.hpp")
class CallHistoryGui;
Q_MOC_INCLUDE("core/history/CallHistoryGui.hpp")
class ChatGui;
Q_MOC_INCLUDE("core/chat/ChatGui.hpp")
class ChatMessageGui;
Q_MOC_INCLUDE("core/chat/ChatMessageGui.hpp")
class RecorderGui;
Q_MOC_INCLUDE("core/recorder/RecorderGui.hpp")

// The QML helper singleton "UtilsCpp" with its library-side half: questions only the VoIP library can answer
// and actions on it. A question returns at once a VariantObject holding a usable default (null while the core
// has not started) and fills it from the library thread; an action is posted and reports failures as notices.
// UI thread, unless said otherwise.
class LibraryUtils : public Utils {
    Q_OBJECT
public:
    explicit LibraryUtils(QObject *parent = nullptr)
        : Utils(parent) {}

    // Whether the application's core has started; the application installs its reader at start-up.
    static void setCoreStartedReader(std::function<bool()> reader);
    [[nodiscard]] static bool isCoreStarted();
    // Library thread: the library core, empty before it exists.
    [[nodiscard]] static std::shared_ptr<vorlane::Core> libraryCore();
    // A text of the translation context "Utils".
    [[nodiscard]] static QString translated(const char *id);

    // --- Queries (LibraryUtilsQueries.cpp) ---------------------------------------------------
    Q_INVOKABLE static VariantObject *getDisplayName(const QString &address);
    Q_INVOKABLE static VariantObject *findAvatarByAddress(const QString &address);
    Q_INVOKABLE static VariantObject *findFriendByAddress(const QString &address);
    Q_INVOKABLE static VariantObject *findLocalAccountByAddress(const QString &address);
    Q_INVOKABLE static VariantObject *getFriendAddressSecurityLevel(const QString &address);
    Q_INVOKABLE static VariantObject *getFriendSecurityLevel(const QString &address);
    Q_INVOKABLE static VariantObject *isMe(const QString &address);
    Q_INVOKABLE static VariantObject *isLocal(const QString &address);
    Q_INVOKABLE static VariantObject *interpretUrl(const QString &uri);
    Q_INVOKABLE static VariantObject *haveAccount();
    Q_INVOKABLE static VariantObject *encodeTextToQmlRichFormat(const QString &text,
                                                                const QString &textPartToBold = QString(),
                                                                const QVariantMap &options = QVariantMap(),
                                                                ChatGui *chat = nullptr);
    // Shows the contact of the address, or the creation form for it, in the main window.
    Q_INVOKABLE static void openContactAtAddress(const QString &address);

    // --- Conversations and messages (LibraryUtilsChats.cpp) ----------------------------------
    Q_INVOKABLE static VariantObject *getChatForAddress(const QString &address);
    Q_INVOKABLE static VariantObject *getChatForCallLog(CallHistoryGui *callLog);
    Q_INVOKABLE static VariantObject *getCurrentCallChat(CallGui *call);
    Q_INVOKABLE static VariantObject *createGroupChat(const QString &subject, const QStringList &participantAddresses);
    Q_INVOKABLE static void openChat(ChatGui *chat);
    Q_INVOKABLE static VariantObject *createVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui);
    Q_INVOKABLE static void sendVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui);
    Q_INVOKABLE static void sendReplyMessage(ChatMessageGui *message, ChatGui *chatGui, const QString &text,
                                             const QVariantList &files);
    Q_INVOKABLE static void sendReplaceMessage(ChatMessageGui *message, ChatGui *chatGui, const QString &text,
                                               const QVariantList &files);
    Q_INVOKABLE static void forwardMessageTo(ChatMessageGui *message, ChatGui *chatGui);

    // --- Calls (LibraryUtilsCalls.cpp) -------------------------------------------------------
    // None stands for the encryption chosen in the settings.
    Q_INVOKABLE static void
    createCall(const QString &sipAddress, const QVariantMap &options = QVariantMap(),
               VorlaneEnums::MediaEncryption mediaEncryption = VorlaneEnums::MediaEncryption::None,
               const QString &prepareTransfertAddress = QString(),
               const QHash<QString, QString> &headers = QHash<QString, QString>());
    // A link of a rich text was activated: sip and sips call, http, https, mailto and tel open in the desktop's
    // handler, anything else is only logged.
    Q_INVOKABLE static void activateLink(const QString &link);
    Q_INVOKABLE static void createGroupCall(const QString &subject, const QStringList &participantAddresses);
    // Plays the first character's tone on the library thread and waits for it, handling this thread's events.
    Q_INVOKABLE static void playDtmf(const QString &dtmf);
};
