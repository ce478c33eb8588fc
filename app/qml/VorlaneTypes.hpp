#pragma once

#include <QtQml/qqml.h>

#include "core/account/AccountCore.hpp"
#include "core/account/AccountGui.hpp"
#include "core/account/AccountList.hpp"
#include "core/account/AccountProxy.hpp"
#include "core/call/CallGui.hpp"
#include "core/carddav/CarddavCore.hpp"
#include "core/carddav/CarddavGui.hpp"
#include "core/carddav/CarddavProxy.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "core/friend/FriendCore.hpp"
#include "core/friend/FriendGui.hpp"
#include "core/history/CallHistoryCore.hpp"
#include "core/history/CallHistoryGui.hpp"
#include "core/history/CallHistoryList.hpp"
#include "core/history/CallHistoryProxy.hpp"
#include "core/search/MagicSearchList.hpp"
#include "core/search/MagicSearchProxy.hpp"
#include "framework/qml/DashRectangle.hpp"
#include "framework/qml/RequestDialog.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/thread/VariantList.hpp"
#include "framework/thread/VariantObject.hpp"

// The types of the lower layers in module "Vorlane" (the application's own declare themselves).

struct DashRectangleType {
    Q_GADGET
    QML_FOREIGN(DashRectangle)
    QML_NAMED_ELEMENT(DashRectangle)
};

struct VariantListType {
    Q_GADGET
    QML_FOREIGN(VariantList)
    QML_NAMED_ELEMENT(VariantList)
};

struct RequestDialogType {
    Q_GADGET
    QML_FOREIGN(RequestDialog)
    QML_NAMED_ELEMENT(RequestDialog)
    QML_UNCREATABLE("Uncreatable")
};

// Known by type only: values that QML receives and passes back (also what lets QML calls of Utils, which only
// declares these handles, resolve their pointer types).
struct VariantObjectType {
    Q_GADGET
    QML_FOREIGN(VariantObject)
    QML_ANONYMOUS
};

struct CallGuiType {
    Q_GADGET
    QML_FOREIGN(CallGui)
    QML_ANONYMOUS
};

struct ConferenceInfoGuiType {
    Q_GADGET
    QML_FOREIGN(ConferenceInfoGui)
    QML_ANONYMOUS
};

struct FriendGuiType {
    Q_GADGET
    QML_FOREIGN(FriendGui)
    QML_NAMED_ELEMENT(FriendGui)
};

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

struct AccountCoreType {
    Q_GADGET
    QML_FOREIGN(AccountCore)
    QML_NAMED_ELEMENT(AccountCore)
    QML_UNCREATABLE("Uncreatable")
};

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

namespace VorlaneEnumsType {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(VorlaneEnums)
QML_NAMED_ELEMENT(VorlaneEnums)
} // namespace VorlaneEnumsType
