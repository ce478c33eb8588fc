/*
 * Makes C++ classes of the lower layers usable in QML without adding QML macros to those classes:
 * each small struct names one of them with QML_FOREIGN and states the terms on which QML sees it.
 * The structs hold no data; moc and Qt's type registration read them at build time, so renaming an
 * entry changes what the QML files resolve against. The terms are creatable by name, named but
 * uncreatable, anonymous, value type, or singleton. The singletons add a create() that forwards to
 * the class, and the last entry exposes a namespace of enums.
 */
#pragma once

#include <QtQml/qqml.h>

#include "core/account/AccountCore.hpp"
#include "core/account/AccountDeviceCore.hpp"
#include "core/account/AccountDeviceGui.hpp"
#include "core/account/AccountDeviceProxy.hpp"
#include "core/account/AccountGui.hpp"
#include "core/account/AccountList.hpp"
#include "core/account/AccountProxy.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/call/CallList.hpp"
#include "core/call/CallProxy.hpp"
#include "core/camera/CameraGui.hpp"
#include "core/carddav/CarddavCore.hpp"
#include "core/carddav/CarddavGui.hpp"
#include "core/carddav/CarddavProxy.hpp"
#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatList.hpp"
#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/ChatMessageFileProxy.hpp"
#include "core/chat/ChatMessageGui.hpp"
#include "core/chat/ChatProxy.hpp"
#include "core/chat/EmojiProxy.hpp"
#include "core/chat/EventLogCore.hpp"
#include "core/chat/EventLogGui.hpp"
#include "core/chat/EventLogList.hpp"
#include "core/chat/EventLogProxy.hpp"
#include "core/chat/ImdnStatusProxy.hpp"
#include "core/chat/content/ChatMessageContentProxy.hpp"
#include "core/conference/ConferenceCore.hpp"
#include "core/conference/ConferenceGui.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "core/conference/ConferenceInfoList.hpp"
#include "core/conference/ConferenceInfoProxy.hpp"
#include "core/emoji/EmojiModel.hpp"
#include "core/friend/FriendCore.hpp"
#include "core/friend/FriendGui.hpp"
#include "core/history/CallHistoryCore.hpp"
#include "core/history/CallHistoryGui.hpp"
#include "core/history/CallHistoryList.hpp"
#include "core/history/CallHistoryProxy.hpp"
#include "core/ldap/LdapCore.hpp"
#include "core/ldap/LdapGui.hpp"
#include "core/ldap/LdapProxy.hpp"
#include "core/login/LoginPage.hpp"
#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantDeviceCore.hpp"
#include "core/participant/ParticipantDeviceGui.hpp"
#include "core/participant/ParticipantDeviceProxy.hpp"
#include "core/participant/ParticipantGui.hpp"
#include "core/participant/ParticipantInfoProxy.hpp"
#include "core/participant/ParticipantProxy.hpp"
#include "core/payloadtype/PayloadTypeCore.hpp"
#include "core/payloadtype/PayloadTypeGui.hpp"
#include "core/payloadtype/PayloadTypeProxy.hpp"
#include "core/phonenumber/PhoneNumber.hpp"
#include "core/phonenumber/PhoneNumberProxy.hpp"
#include "core/player/SoundPlayerCore.hpp"
#include "core/player/SoundPlayerGui.hpp"
#include "core/recorder/RecorderCore.hpp"
#include "core/recorder/RecorderGui.hpp"
#include "core/recording/RecordingCore.hpp"
#include "core/recording/RecordingGui.hpp"
#include "core/recording/RecordingProxy.hpp"
#include "core/register/RegisterPage.hpp"
#include "core/screen/ScreenList.hpp"
#include "core/screen/ScreenProxy.hpp"
#include "core/search/MagicSearchList.hpp"
#include "core/search/MagicSearchProxy.hpp"
#include "core/timezone/TimeZoneModel.hpp"
#include "core/timezone/TimeZoneProxy.hpp"
#include "core/videoSource/VideoSourceDescriptorCore.hpp"
#include "core/videoSource/VideoSourceDescriptorGui.hpp"
#include "framework/navigation/Navigation.hpp"
#include "framework/qml/BubbleWidth.hpp"
#include "framework/qml/ChannelLayout.hpp"
#include "framework/qml/DashRectangle.hpp"
#include "framework/qml/EmojiGrid.hpp"
#include "framework/qml/MenuPlacement.hpp"
#include "framework/qml/MosaicGrid.hpp"
#include "framework/qml/RequestDialog.hpp"
#include "framework/qml/SupervisorPageRules.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/qml/WindowKeyWatcher.hpp"
#include "framework/thread/VariantList.hpp"
#include "framework/thread/VariantObject.hpp"

// The types of the lower layers in module "Vorlane" (the application's own declare themselves).

struct DashRectangleType {
    // Q_GADGET makes moc read the struct; without it the macros below would register nothing. The
    // same holds for each struct that follows.
    Q_GADGET
    QML_FOREIGN(DashRectangle)
    QML_NAMED_ELEMENT(DashRectangle)
};

// Named and without QML_UNCREATABLE, so a QML file may write the type as an element, and each such
// element is an instance of its own.
struct VariantListType {
    Q_GADGET
    QML_FOREIGN(VariantList)
    QML_NAMED_ELEMENT(VariantList)
};

// QML can use the name, for instance as a property type, but cannot write RequestDialog as an
// element; instances come from C++. The string is the reason Qt reports when a file tries.
struct RequestDialogType {
    Q_GADGET
    QML_FOREIGN(RequestDialog)
    QML_NAMED_ELEMENT(RequestDialog)
    QML_UNCREATABLE("Uncreatable")
};

// Known by type only: values that QML receives and passes back (also what lets QML calls of Utils, which only
// declares these handles, resolve their pointer types).
struct VariantObjectType {
    // Anonymous means that QML knows the properties and methods of the type but has no name for
    // it: a file can hold and use such a value, not create it or declare a property of exactly
    // this type.
    Q_GADGET
    QML_FOREIGN(VariantObject)
    QML_ANONYMOUS
};

// Instances are made in C++, as the notifier does for an incoming call, and reach QML as ready
// values, for example inside the map of a notification.
struct CallGuiType {
    Q_GADGET
    QML_FOREIGN(CallGui)
    QML_NAMED_ELEMENT(CallGui)
    QML_UNCREATABLE("Uncreatable")
};

// Unlike CallGui, this handle has no QML_UNCREATABLE, so QML may also make one itself.
struct ConferenceInfoGuiType {
    Q_GADGET
    QML_FOREIGN(ConferenceInfoGui)
    QML_NAMED_ELEMENT(ConferenceInfoGui)
};

// The class has no include under its own name above; it arrives through one of the other
// conference headers, so trimming those includes can break this entry.
struct ConferenceInfoCoreType {
    Q_GADGET
    QML_FOREIGN(ConferenceInfoCore)
    QML_ANONYMOUS
};

// Without a name the list cannot be declared in QML; ConferenceInfoProxy below is the type of this
// family that a file can write as an element.
struct ConferenceInfoListType {
    Q_GADGET
    QML_FOREIGN(ConferenceInfoList)
    QML_ANONYMOUS
};

// Each type here whose name ends in Proxy is registered this way, named and creatable, so that
// every view can declare its own instance.
struct ConferenceInfoProxyType {
    Q_GADGET
    QML_FOREIGN(ConferenceInfoProxy)
    QML_NAMED_ELEMENT(ConferenceInfoProxy)
};

// Same split as for the conference list: the model has no QML name, the proxy after it has one.
struct TimeZoneModelType {
    Q_GADGET
    QML_FOREIGN(TimeZoneModel)
    QML_ANONYMOUS
};

struct TimeZoneProxyType {
    Q_GADGET
    QML_FOREIGN(TimeZoneProxy)
    QML_NAMED_ELEMENT(TimeZoneProxy)
};

struct FriendGuiType {
    Q_GADGET
    QML_FOREIGN(FriendGui)
    QML_NAMED_ELEMENT(FriendGui)
};

// The Core half can be named but not created, while FriendGui above can be created. QML may thus
// declare a property typed FriendCore, but gets its value from C++.
struct FriendCoreType {
    Q_GADGET
    QML_FOREIGN(FriendCore)
    QML_NAMED_ELEMENT(FriendCore)
    QML_UNCREATABLE("Uncreatable")
};

struct MagicSearchProxyType {
    Q_GADGET
    QML_FOREIGN(MagicSearchProxy)
    QML_NAMED_ELEMENT(MagicSearchProxy)
};

// Named and creatable, in contrast to AccountList or CallList, which are anonymous here; making it
// anonymous would break any QML file that names it.
struct MagicSearchListType {
    Q_GADGET
    QML_FOREIGN(MagicSearchList)
    QML_NAMED_ELEMENT(MagicSearchList)
};

struct CarddavCoreType {
    Q_GADGET
    QML_FOREIGN(CarddavCore)
    QML_NAMED_ELEMENT(CarddavCore)
    QML_UNCREATABLE("Uncreatable")
};

// Creatable, so a page can start from a new handle of its own; the CarddavCore before it stays
// uncreatable.
struct CarddavGuiType {
    Q_GADGET
    QML_FOREIGN(CarddavGui)
    QML_NAMED_ELEMENT(CarddavGui)
};

struct CarddavProxyType {
    Q_GADGET
    QML_FOREIGN(CarddavProxy)
    QML_NAMED_ELEMENT(CarddavProxy)
};

struct LdapCoreType {
    Q_GADGET
    QML_FOREIGN(LdapCore)
    QML_NAMED_ELEMENT(LdapCore)
    QML_UNCREATABLE("Uncreatable")
};

struct LdapGuiType {
    Q_GADGET
    QML_FOREIGN(LdapGui)
    QML_NAMED_ELEMENT(LdapGui)
};

struct LdapProxyType {
    Q_GADGET
    QML_FOREIGN(LdapProxy)
    QML_NAMED_ELEMENT(LdapProxy)
};

struct AccountCoreType {
    Q_GADGET
    QML_FOREIGN(AccountCore)
    QML_NAMED_ELEMENT(AccountCore)
    QML_UNCREATABLE("Uncreatable")
};

// Neither half of an account can be created from QML: both AccountCore and AccountGui only arrive
// from C++.
struct AccountGuiType {
    Q_GADGET
    QML_FOREIGN(AccountGui)
    QML_NAMED_ELEMENT(AccountGui)
    QML_UNCREATABLE("Uncreatable")
};

struct AccountListType {
    Q_GADGET
    QML_FOREIGN(AccountList)
    QML_ANONYMOUS
};

struct AccountProxyType {
    Q_GADGET
    QML_FOREIGN(AccountProxy)
    QML_NAMED_ELEMENT(AccountProxy)
};

struct CallCoreType {
    Q_GADGET
    QML_FOREIGN(CallCore)
    QML_NAMED_ELEMENT(CallCore)
    QML_UNCREATABLE("Uncreatable")
};

struct CallListType {
    Q_GADGET
    QML_FOREIGN(CallList)
    QML_ANONYMOUS
};

struct CallProxyType {
    Q_GADGET
    QML_FOREIGN(CallProxy)
    QML_NAMED_ELEMENT(CallProxy)
};

// A value type: QML holds it by value, like a point or a colour, and not as a shared object. Such
// names must begin with a lower-case letter, hence audioStats for AudioStats.
struct AudioStatsType {
    Q_GADGET
    QML_FOREIGN(AudioStats)
    QML_VALUE_TYPE(audioStats)
};

struct VideoStatsType {
    Q_GADGET
    QML_FOREIGN(VideoStats)
    QML_VALUE_TYPE(videoStats)
};

// Like the two statistics types before it, it has no include of its own above and comes in through
// another header.
struct ZrtpStatsType {
    Q_GADGET
    QML_FOREIGN(ZrtpStats)
    QML_VALUE_TYPE(zrtpStats)
};

struct ConferenceCoreType {
    Q_GADGET
    QML_FOREIGN(ConferenceCore)
    QML_NAMED_ELEMENT(ConferenceCore)
    QML_UNCREATABLE("Uncreatable")
};

// The handle is creatable although ConferenceCore is not, the same terms as for friends and
// participants.
struct ConferenceGuiType {
    Q_GADGET
    QML_FOREIGN(ConferenceGui)
    QML_NAMED_ELEMENT(ConferenceGui)
};

struct ParticipantCoreType {
    Q_GADGET
    QML_FOREIGN(ParticipantCore)
    QML_NAMED_ELEMENT(ParticipantCore)
    QML_UNCREATABLE("Uncreatable")
};

struct ParticipantGuiType {
    Q_GADGET
    QML_FOREIGN(ParticipantGui)
    QML_NAMED_ELEMENT(ParticipantGui)
};

// Both halves of this pair are uncreatable, as for accounts, so a descriptor always starts in C++.
struct VideoSourceDescriptorCoreType {
    Q_GADGET
    QML_FOREIGN(VideoSourceDescriptorCore)
    QML_NAMED_ELEMENT(VideoSourceDescriptorCore)
    QML_UNCREATABLE("Uncreatable")
};

struct VideoSourceDescriptorGuiType {
    Q_GADGET
    QML_FOREIGN(VideoSourceDescriptorGui)
    QML_NAMED_ELEMENT(VideoSourceDescriptorGui)
    QML_UNCREATABLE("Uncreatable")
};

// A list that QML may name but not create, a third variant beside the anonymous lists and the
// creatable MagicSearchList.
struct ScreenListType {
    Q_GADGET
    QML_FOREIGN(ScreenList)
    QML_NAMED_ELEMENT(ScreenList)
    QML_UNCREATABLE("Uncreatable")
};

struct ScreenProxyType {
    Q_GADGET
    QML_FOREIGN(ScreenProxy)
    QML_NAMED_ELEMENT(ScreenProxy)
};

// No QML_UNCREATABLE here, unlike CallCore or AccountCore: whether QML can create one rests on the
// class having a usable default constructor.
struct PayloadTypeCoreType {
    Q_GADGET
    QML_FOREIGN(PayloadTypeCore)
    QML_NAMED_ELEMENT(PayloadTypeCore)
};

struct PayloadTypeGuiType {
    Q_GADGET
    QML_FOREIGN(PayloadTypeGui)
    QML_NAMED_ELEMENT(PayloadTypeGui)
    QML_UNCREATABLE("")
};

struct PayloadTypeProxyType {
    Q_GADGET
    QML_FOREIGN(PayloadTypeProxy)
    QML_NAMED_ELEMENT(PayloadTypeProxy)
};

struct AccountDeviceCoreType {
    Q_GADGET
    QML_FOREIGN(AccountDeviceCore)
    QML_NAMED_ELEMENT(AccountDeviceCore)
    QML_UNCREATABLE("Uncreatable")
};

struct AccountDeviceGuiType {
    Q_GADGET
    QML_FOREIGN(AccountDeviceGui)
    QML_NAMED_ELEMENT(AccountDeviceGui)
    QML_UNCREATABLE("Uncreatable")
};

struct AccountDeviceProxyType {
    Q_GADGET
    QML_FOREIGN(AccountDeviceProxy)
    QML_NAMED_ELEMENT(AccountDeviceProxy)
};

// A single number is only received by QML; PhoneNumberProxy is the creatable type that goes with
// it.
struct PhoneNumberType {
    Q_GADGET
    QML_FOREIGN(PhoneNumber)
    QML_NAMED_ELEMENT(PhoneNumber)
    QML_UNCREATABLE("Uncreatable")
};

struct PhoneNumberProxyType {
    Q_GADGET
    QML_FOREIGN(PhoneNumberProxy)
    QML_NAMED_ELEMENT(PhoneNumberProxy)
};

// One program-owned instance each, whatever engine asks.
struct NavigationType {
    // For a singleton with a create() function, Qt calls that function instead of a default
    // constructor, the first time an engine needs the instance.
    Q_GADGET
    QML_FOREIGN(Navigation)
    QML_NAMED_ELEMENT(Navigation)
    QML_SINGLETON
public:
    // Must stay static and public and keep these two parameters, or Qt does not recognise it as
    // the factory. An engine takes over what create() returns unless the object is marked as owned
    // by C++, which matters for an instance that several engines may share.
    static Navigation *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine) {
        return Navigation::create(qmlEngine, jsEngine);
    }
};

// The QML name differs from the class name: files reach this singleton as LoginPageCpp, not as
// LoginPage.
struct LoginPageCppType {
    Q_GADGET
    QML_FOREIGN(LoginPage)
    QML_NAMED_ELEMENT(LoginPageCpp)
    QML_SINGLETON
public:
    static LoginPage *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine) {
        return LoginPage::create(qmlEngine, jsEngine);
    }
};

// Follows the same naming as LoginPageCpp: the suffix belongs to the QML name only, while
// QML_FOREIGN and create() use the plain class name.
struct RegisterPageCppType {
    Q_GADGET
    QML_FOREIGN(RegisterPage)
    QML_NAMED_ELEMENT(RegisterPageCpp)
    QML_SINGLETON
public:
    static RegisterPage *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine) {
        return RegisterPage::create(qmlEngine, jsEngine);
    }
};

// Anonymous, whereas CallHistoryGui after it has a name: QML can declare a property of the
// handle's type but not of the core's.
struct CallHistoryCoreType {
    Q_GADGET
    QML_FOREIGN(CallHistoryCore)
    QML_ANONYMOUS
};

struct CallHistoryGuiType {
    Q_GADGET
    QML_FOREIGN(CallHistoryGui)
    QML_NAMED_ELEMENT(CallHistoryGui)
    QML_UNCREATABLE("Uncreatable")
};

struct CallHistoryListType {
    Q_GADGET
    QML_FOREIGN(CallHistoryList)
    QML_ANONYMOUS
};

struct CallHistoryProxyType {
    Q_GADGET
    QML_FOREIGN(CallHistoryProxy)
    QML_NAMED_ELEMENT(CallHistoryProxy)
};

// Creatable, so each camera view in QML can be an element with an instance of its own.
struct CameraGuiType {
    Q_GADGET
    QML_FOREIGN(CameraGui)
    QML_NAMED_ELEMENT(CameraGui)
};

struct ParticipantDeviceCoreType {
    Q_GADGET
    QML_FOREIGN(ParticipantDeviceCore)
    QML_NAMED_ELEMENT(ParticipantDeviceCore)
    QML_UNCREATABLE("Uncreatable")
};

struct ParticipantDeviceGuiType {
    Q_GADGET
    QML_FOREIGN(ParticipantDeviceGui)
    QML_NAMED_ELEMENT(ParticipantDeviceGui)
    QML_UNCREATABLE("Uncreatable")
};

struct ParticipantDeviceProxyType {
    Q_GADGET
    QML_FOREIGN(ParticipantDeviceProxy)
    QML_NAMED_ELEMENT(ParticipantDeviceProxy)
};

struct ParticipantProxyType {
    Q_GADGET
    QML_FOREIGN(ParticipantProxy)
    QML_NAMED_ELEMENT(ParticipantProxy)
};

struct ParticipantInfoProxyType {
    Q_GADGET
    QML_FOREIGN(ParticipantInfoProxy)
    QML_NAMED_ELEMENT(ParticipantInfoProxy)
};

struct SoundPlayerCoreType {
    Q_GADGET
    QML_FOREIGN(SoundPlayerCore)
    QML_NAMED_ELEMENT(SoundPlayerCore)
    QML_UNCREATABLE("Uncreatable")
};

struct SoundPlayerGuiType {
    Q_GADGET
    QML_FOREIGN(SoundPlayerGui)
    QML_NAMED_ELEMENT(SoundPlayerGui)
};

// Easily mixed up with RecordingCore below, whose terms differ: RecorderCore has no QML name and
// its handle is creatable, while RecordingCore is named and both it and its handle are
// uncreatable.
struct RecorderCoreType {
    Q_GADGET
    QML_FOREIGN(RecorderCore)
    QML_ANONYMOUS
};

struct RecorderGuiType {
    Q_GADGET
    QML_FOREIGN(RecorderGui)
    QML_NAMED_ELEMENT(RecorderGui)
};

struct RecordingCoreType {
    Q_GADGET
    QML_FOREIGN(RecordingCore)
    QML_NAMED_ELEMENT(RecordingCore)
    QML_UNCREATABLE("Uncreatable")
};

struct RecordingGuiType {
    Q_GADGET
    QML_FOREIGN(RecordingGui)
    QML_NAMED_ELEMENT(RecordingGui)
    QML_UNCREATABLE("")
};

struct RecordingProxyType {
    Q_GADGET
    QML_FOREIGN(RecordingProxy)
    QML_NAMED_ELEMENT(RecordingProxy)
};

// For messages, message contents and events the core is anonymous and the handle is named but
// uncreatable, so QML files refer to them through the Gui types.
struct ChatMessageCoreType {
    Q_GADGET
    QML_FOREIGN(ChatMessageCore)
    QML_ANONYMOUS
};

struct ChatMessageGuiType {
    Q_GADGET
    QML_FOREIGN(ChatMessageGui)
    QML_NAMED_ELEMENT(ChatMessageGui)
    QML_UNCREATABLE("Uncreatable")
};

struct ChatMessageContentCoreType {
    Q_GADGET
    QML_FOREIGN(ChatMessageContentCore)
    QML_ANONYMOUS
};

struct ChatMessageContentGuiType {
    Q_GADGET
    QML_FOREIGN(ChatMessageContentGui)
    QML_NAMED_ELEMENT(ChatMessageContentGui)
    QML_UNCREATABLE("Uncreatable")
};

struct EventLogCoreType {
    Q_GADGET
    QML_FOREIGN(EventLogCore)
    QML_ANONYMOUS
};

struct EventLogGuiType {
    Q_GADGET
    QML_FOREIGN(EventLogGui)
    QML_NAMED_ELEMENT(EventLogGui)
    QML_UNCREATABLE("Uncreatable")
};

// A chat departs from the message types above: its core has a name, so QML can declare typed
// properties for it.
struct ChatCoreType {
    Q_GADGET
    QML_FOREIGN(ChatCore)
    QML_NAMED_ELEMENT(ChatCore)
    QML_UNCREATABLE("Uncreatable")
};

// Made in C++ around a ChatCore, for instance by the notifier for a received message, and handed
// to QML as a finished object.
struct ChatGuiType {
    Q_GADGET
    QML_FOREIGN(ChatGui)
    QML_NAMED_ELEMENT(ChatGui)
    QML_UNCREATABLE("Uncreatable")
};

struct ChatListType {
    Q_GADGET
    QML_FOREIGN(ChatList)
    QML_ANONYMOUS
};

struct ChatProxyType {
    Q_GADGET
    QML_FOREIGN(ChatProxy)
    QML_NAMED_ELEMENT(ChatProxy)
};

// Creatable by name, while ChatList above is anonymous; the two lists are not interchangeable in
// how QML gets hold of them.
struct EventLogListType {
    Q_GADGET
    QML_FOREIGN(EventLogList)
    QML_NAMED_ELEMENT(EventLogList)
};

struct EventLogProxyType {
    Q_GADGET
    QML_FOREIGN(EventLogProxy)
    QML_NAMED_ELEMENT(EventLogProxy)
};

struct ChatMessageFileProxyType {
    Q_GADGET
    QML_FOREIGN(ChatMessageFileProxy)
    QML_NAMED_ELEMENT(ChatMessageFileProxy)
};

// A single status is copied by value; the creatable ImdnStatusProxy further down is a separate
// object type, and only the case of the first letter tells the QML names imdnStatus and ImdnStatus
// apart.
struct ImdnStatusType {
    Q_GADGET
    QML_FOREIGN(ImdnStatus)
    QML_VALUE_TYPE(imdnStatus)
};

// Value type as well, so changing a copy in QML does not by itself change the C++ object it was
// read from.
struct ReactionType {
    Q_GADGET
    QML_FOREIGN(Reaction)
    QML_VALUE_TYPE(reaction)
};

struct ImdnStatusProxyType {
    Q_GADGET
    QML_FOREIGN(ImdnStatusProxy)
    QML_NAMED_ELEMENT(ImdnStatusProxy)
};

struct EmojiProxyType {
    Q_GADGET
    QML_FOREIGN(EmojiProxy)
    QML_NAMED_ELEMENT(EmojiProxy)
};

struct ChatMessageContentProxyType {
    Q_GADGET
    QML_FOREIGN(ChatMessageContentProxy)
    QML_NAMED_ELEMENT(ChatMessageContentProxy)
};

// Not a singleton: each place that declares an EmojiModel gets its own instance, and with it
// whatever the model holds per instance.
struct EmojiModelType {
    Q_GADGET
    QML_FOREIGN(EmojiModel)
    QML_NAMED_ELEMENT(EmojiModel)
};

struct EmojiGridType {
    Q_GADGET
    QML_FOREIGN(EmojiGrid)
    QML_NAMED_ELEMENT(EmojiGrid)
};

// Like the other layout helpers around it, registered as an ordinary element: one instance belongs
// to the item that declares it, so views do not share its state through the registration.
struct MenuPlacementType {
    Q_GADGET
    QML_FOREIGN(MenuPlacement)
    QML_NAMED_ELEMENT(MenuPlacement)
};

struct BubbleWidthType {
    Q_GADGET
    QML_FOREIGN(BubbleWidth)
    QML_NAMED_ELEMENT(BubbleWidth)
};

struct ChannelLayoutType {
    Q_GADGET
    QML_FOREIGN(ChannelLayout)
    QML_NAMED_ELEMENT(ChannelLayout)
};

struct SupervisorPageRulesType {
    Q_GADGET
    QML_FOREIGN(SupervisorPageRules)
    QML_NAMED_ELEMENT(SupervisorPageRules)
};

struct MosaicGridType {
    Q_GADGET
    QML_FOREIGN(MosaicGrid)
    QML_NAMED_ELEMENT(MosaicGrid)
};

struct WindowKeyWatcherType {
    Q_GADGET
    QML_FOREIGN(WindowKeyWatcher)
    QML_NAMED_ELEMENT(WindowKeyWatcher)
};

namespace VorlaneEnumsType {
// A namespace cannot carry Q_GADGET, so Q_NAMESPACE takes its place for moc, and
// QML_FOREIGN_NAMESPACE that of QML_FOREIGN. QML then reads the enum values through the name
// VorlaneEnums, as long as the namespace declares them to the meta-object system.
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(VorlaneEnums)
QML_NAMED_ELEMENT(VorlaneEnums)
} // namespace VorlaneEnumsType
