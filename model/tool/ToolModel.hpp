#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <string>

#include "framework/qml/VorlaneEnums.hpp"

#include <vorlane/AudioDevice.hpp>

namespace vorlane {
class Account;
class Address;
class Config;
class Friend;
class FriendList;
class PresenceModel;
} // namespace vorlane

// Static helpers that run on the library thread.
class ToolModel {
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
};
