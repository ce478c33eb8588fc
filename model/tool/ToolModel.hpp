#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <list>
#include <memory>
#include <string>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

#include <vorlane/AudioDevice.hpp>
#include <vorlane/Enums.hpp>

namespace vorlane {
class Account;
class ParticipantDevice;
class Address;
class Call;
class ChatMessage;
class ChatRoom;
class Content;
class Conference;
class ConferenceParams;
class Config;
class Core;
class Friend;
class FriendList;
class PresenceModel;
} // namespace vorlane
class CallModel;

// Static helpers that run on the library thread. The object itself only names the translation context.
class ToolModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ToolModel)
public:
    [[nodiscard]] static QString computeUserAgent(const std::shared_ptr<vorlane::Config> &config);
    static void updateCodecs();
    static void loadDownloadedCodecs();

    // A codec offered for download by an outside vendor.
    struct DownloadableCodec {
        int family = 0; // 0 audio, 1 video, 2 text
        QString mimeType;
        QString encoderDescription;
        QString downloadUrl;
        QString installName;
        // SHA-256 of the archive at the address, lower-case hexadecimal. Without it nothing is downloaded.
        QString checksum;
    };
    [[nodiscard]] static QList<DownloadableCodec> getDownloadableCodecTable();
    // Install names of the downloadable codecs: the only codec libraries that are put in place or loaded.
    [[nodiscard]] static QStringList getDownloadableCodecNames();

    // Accounts and presence.
    // The first account of the core whose identity weakly equals the address, or null.
    [[nodiscard]] static std::shared_ptr<vorlane::Account>
    findAccount(const std::shared_ptr<const vorlane::Address> &address);
    [[nodiscard]] static std::shared_ptr<vorlane::Account> findAccount(const QString &address);
    // "proxy_<index in the core's account list>", or "account" for an account not in the list.
    [[nodiscard]] static std::string getAccountConfigSection(const std::shared_ptr<vorlane::Account> &account);
    // The library presence published for an application presence; null for Undefined.
    [[nodiscard]] static std::shared_ptr<vorlane::PresenceModel> createPresenceModel(VorlaneEnums::Presence presence,
                                                                                     const QString &note);
    [[nodiscard]] static VorlaneEnums::Presence
    toAppPresence(const std::shared_ptr<const vorlane::PresenceModel> &model);
    // {"id", "display_name"} of an audio device; the empty id and "unknown_audio_device_name" without one.
    [[nodiscard]] static QVariantMap audioDeviceToVariant(const std::shared_ptr<vorlane::AudioDevice> &device);
    // The core's first audio device with the capability whose id equals `id`, byte for byte; null when none.
    [[nodiscard]] static std::shared_ptr<vorlane::AudioDevice>
    findAudioDevice(const QString &id, vorlane::AudioDevice::Capabilities capability);

    // Addresses and friend lists (ToolModelFriends.cpp).
    // The address the core makes of a text (a bare user name on the default account's domain); null when
    // the text cannot be interpreted.
    [[nodiscard]] static std::shared_ptr<vorlane::Address> interpretUrl(const QString &address);
    // The core's list of that name, created and added when missing ("ldap_friends" with type 2).
    [[nodiscard]] static std::shared_ptr<vorlane::FriendList> getFriendList(const std::string &listName);
    [[nodiscard]] static std::shared_ptr<vorlane::FriendList> getAppFriendList();
    [[nodiscard]] static std::shared_ptr<vorlane::FriendList> getLdapFriendList();
    // True when this very friend object is a member of the list.
    [[nodiscard]] static bool friendIsInFriendList(const std::shared_ptr<vorlane::FriendList> &friendList,
                                                   const std::shared_ptr<vorlane::Friend> &f);

    // Contacts, display names and own addresses (ToolModelLookups.cpp).
    // The contact of the address: from the lookup cache, else the core's; an address without one is
    // remembered and searched once in the remote directories.
    [[nodiscard]] static std::shared_ptr<vorlane::Friend>
    findFriendByAddress(const std::shared_ptr<const vorlane::Address> &address);
    [[nodiscard]] static std::shared_ptr<vorlane::Friend> findFriendByAddress(const QString &address);
    // Contact name, address display name, account display name, user name, then the address itself.
    [[nodiscard]] static QString getDisplayName(const std::shared_ptr<const vorlane::Address> &address);
    // The same for a text; the text itself when that gives nothing.
    [[nodiscard]] static QString getDisplayName(const QString &address);
    [[nodiscard]] static bool isMe(const std::shared_ptr<const vorlane::Address> &address);
    [[nodiscard]] static bool isMe(const QString &address);
    [[nodiscard]] static bool isLocal(const QString &address);
    // The device is this side's own in the conference: its address is the contact address of the account
    // whose identity is the conference's local participant.
    [[nodiscard]] static bool isLocal(const std::shared_ptr<const vorlane::Conference> &conference,
                                      const std::shared_ptr<const vorlane::ParticipantDevice> &device);
    [[nodiscard]] static std::shared_ptr<vorlane::Call> getCallByRemoteAddress(const QString &remoteAddress);

    // Calls and conferences (ToolModelCalls.cpp).
    // Places a call from the default account. While that account is missing or not registered the
    // request waits (false, `waiting` set): one request at most, a newer one replaces it; it is placed at
    // the default account's first successful registration and dropped when that account fails or changes.
    // `errorMessage` is rich text for a notice: outside values in it are escaped.
    static bool createCall(const QString &sipAddress, const QVariantMap &options = {},
                           const QString &prepareTransfertAddress = {}, const QHash<QString, QString> &headers = {},
                           vorlane::MediaEncryption mediaEncryption = vorlane::MediaEncryption::None,
                           QString *errorMessage = nullptr, bool *waiting = nullptr);
    // True while a call request waits for the default account.
    [[nodiscard]] static bool hasDeferredCall();
    [[nodiscard]] static std::shared_ptr<vorlane::Conference> createConference(const QString &subject,
                                                                               QString *errorMessage);
    // A conference inviting the participants; false when it could not be made or invitations failed,
    // with the reason in `errorMessage`.
    static bool createGroupCall(const QString &subject, const QStringList &participantAddresses, QString *errorMessage);

    // Chat rooms (ToolModelChats.cpp).
    // Parameters of a one-to-one chat for the call and/or the address (the call's remote address is
    // handed back when none was given); null when the account's encryption rules forbid it.
    [[nodiscard]] static std::shared_ptr<vorlane::ConferenceParams>
    getChatRoomParams(const std::shared_ptr<vorlane::Call> &call, std::shared_ptr<vorlane::Address> &remoteAddress);
    static std::shared_ptr<vorlane::ChatRoom> createChat(const std::shared_ptr<vorlane::Address> &remoteAddress);
    static std::shared_ptr<vorlane::ChatRoom> createChatForCall(const std::shared_ptr<CallModel> &callModel);
    static std::shared_ptr<vorlane::ChatRoom>
    createGroupChatRoom(const QString &subject, const std::list<std::shared_ptr<vorlane::Address>> &participants);
    [[nodiscard]] static std::shared_ptr<vorlane::ChatRoom>
    lookupChatForAddress(const std::shared_ptr<vorlane::Address> &remoteAddress);
    [[nodiscard]] static std::shared_ptr<vorlane::ChatRoom> lookupCallChat(const std::shared_ptr<CallModel> &callModel);
    [[nodiscard]] static bool isEndToEndEncryptedChatAvailable();

    // Message texts (ToolModelText.cpp).
    // The one-line text standing for contents: the first non-empty text, a voice recording, a meeting
    // invitation, modification or cancellation, else the names of the files joined with ", ".
    [[nodiscard]] static QString getMessageFromContent(const std::list<std::shared_ptr<vorlane::Content>> &contents);
    [[nodiscard]] static QString getMessageFromContent(const std::shared_ptr<vorlane::Content> &content);
    [[nodiscard]] static QString getMessageFromMessage(const std::shared_ptr<vorlane::ChatMessage> &message);
    // The rich text QML shows for a message text: always escaped, line feeds as "<br>", clickable links
    // (unless the option "noLink" is set) and, with a chat room, mentions of its participants. A
    // non-empty `textPartToBold` is bolded in the text between tags, in the text's own letter case.
    [[nodiscard]] static QString encodeTextToQmlRichFormat(const QString &text, const QString &textPartToBold = {},
                                                           const QVariantMap &options = {},
                                                           const std::shared_ptr<vorlane::ChatRoom> &chatRoom = {});

private:
    [[nodiscard]] static std::shared_ptr<vorlane::Core> libraryCore();
    [[nodiscard]] static QString lookUpDisplayName(const std::shared_ptr<const vorlane::Address> &address);
};
