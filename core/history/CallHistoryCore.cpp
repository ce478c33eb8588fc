/*
 * Turns one call log into an object QML can read. create() runs on the library thread: the
 * constructor copies the log's values and looks up the contact, setSelf() connects the entry to
 * contact changes, and only then does the entry move to the application's thread. From there each
 * contact change takes two steps: a library-thread handler compares addresses and updates the
 * library-side fields, then posts the new model or name to the UI side, which updates what QML
 * reads and emits the signals. On a reload, showsLog() and takeNewPlainName() compare the entry
 * with the library's present state.
 */
#include "core/history/CallHistoryCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/call/CallModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/friend/FriendModel.hpp"
#include "model/history/CallHistoryModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Friend.hpp>

namespace {

// A call moved on (transferred, redirected) or hung up names no reason; any other reason is a failure or a refusal.
QString reasonTextOf(vorlane::Reason reason) {
    const bool usualEnd = reason == vorlane::Reason::None || reason == vorlane::Reason::Transferred ||
                          reason == vorlane::Reason::MovedPermanently;
    return usualEnd ? QString() : CallModel::reasonText(reason, true);
}

QString historyUriOnly(const std::shared_ptr<const vorlane::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

// A null address matches nothing, so an entry whose log gave no remote address takes no contact
// created or updated later.
bool historyHasAddress(const std::list<std::shared_ptr<vorlane::Address>> &addresses,
                       const std::shared_ptr<const vorlane::Address> &address) {
    if (!address)
        return false;
    for (const auto &candidate : addresses)
        if (candidate && candidate->weakEqual(address))
            return true;
    return false;
}

} // namespace

QSharedPointer<CallHistoryCore> CallHistoryCore::create(const std::shared_ptr<vorlane::CallLog> &callLog,
                                                        Lookups *lookups) {
    // The destructor expects the main thread, so the pointer carries its own deleter instead of a
    // plain delete on whichever thread drops the last reference.
    QSharedPointer<CallHistoryCore> entry(new CallHistoryCore(callLog, lookups), &deleteSharedLater);
    entry->setSelf(entry);
    // Moved last: the constructor checks for the library thread, and an object can only be pushed
    // away from the thread it currently lives in.
    if (QCoreApplication *app = QCoreApplication::instance())
        entry->moveToThread(app->thread());
    return entry;
}

CallHistoryCore::CallHistoryCore(const std::shared_ptr<vorlane::CallLog> &callLog, Lookups *lookups) {
    checkLibraryThread(QStringLiteral("CallHistoryCore"));
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    m_callHistoryModel = Utils::makeQObject_ptr<CallHistoryModel>(callLog);
    if (!callLog)
        return;
    const auto remote = callLog->getRemoteAddress();
    m_status = VorlaneEnums::CallStatus(int(callLog->getStatus()));
    m_startDate = qint64(callLog->getStartDate());
    // The log counts seconds and Qt milliseconds: a start of 1700000000 becomes 1700000000000. The
    // product needs the 64-bit type of m_startDate, as it would overflow an int.
    m_date = QDateTime::fromMSecsSinceEpoch(m_startDate * 1000);
    m_isOutgoing = callLog->getDir() == vorlane::CallDir::Outgoing;
    m_duration = callLog->getDuration();
    m_reason = int(callLog->getReason());
    // The reasons name what the called side answered: an incoming call the user let ring or refused needs none.
    m_reasonText = callLog->getDir() == vorlane::CallDir::Outgoing ? reasonTextOf(callLog->getReason()) : QString();
    m_isConference = callLog->wasConference();
    // Contacts are matched against this address later on. A conference with meeting information
    // replaces it below by the meeting's own address.
    m_remoteLibraryAddress = remote;
    if (m_isConference) {
        // A conference shows its meeting; one without meeting information shows its remote address.
        if (const auto info = callLog->getConferenceInfo()) {
            m_conferenceInfo = ConferenceInfoCore::create(info);
            m_remoteAddress = historyUriOnly(info->getUri());
            m_meetingSubject = Utils::fromCoreString(info->getSubject());
            m_displayName = m_meetingSubject;
            m_remoteLibraryAddress = info->getUri();
        } else {
            m_remoteAddress = historyUriOnly(remote);
            m_displayName = m_remoteAddress;
        }
        m_hasChat = callLog->getChatRoom() != nullptr;
        // Leaves before the contact lookup, so a conference starts without a contact model and
        // reports no contact until one of the handlers from setSelf() finds a match.
        return;
    }
    m_remoteAddress = historyUriOnly(remote);
    // The full address, not the shorter one shown: two logs of the same URI under different
    // display names get separate cache entries.
    const QString key = remote ? Utils::fromCoreString(remote->asString()) : QString();
    if (lookups) {
        // An unknown key yields a null pointer and falls through to the names. With ten logs of
        // one party, the first does the search below and the other nine return from one of these
        // two branches.
        if (auto known = lookups->contacts.value(key)) {
            m_friendModel = known;
            m_libraryFriend = known->getLibraryObject();
            m_displayName = known->getFullName();
            return;
        }
        // Searched with constFind() because value() could not tell a missing key from a cached
        // name that is empty.
        if (auto name = lookups->names.constFind(key); name != lookups->names.constEnd()) {
            m_displayName = *name;
            // Kept as the baseline takeNewPlainName() compares with; the displayed name belongs to
            // the UI side once the entry has moved.
            m_libraryPlainName = m_displayName;
            return;
        }
    }
    if (auto contact = ToolModel::findFriendByAddress(remote)) {
        m_libraryFriend = contact;
        m_friendModel = Utils::makeQObject_ptr<FriendModel>(contact);
        m_displayName = m_friendModel->getFullName();
        if (lookups)
            lookups->contacts.insert(key, m_friendModel);
    } else {
        m_displayName = ToolModel::getDisplayName(remote);
        m_libraryPlainName = m_displayName;
        if (lookups)
            lookups->names.insert(key, m_displayName);
    }
}

CallHistoryCore::~CallHistoryCore() {
    checkMainThread(QStringLiteral("~CallHistoryCore"));
}

void CallHistoryCore::setSelf(const QSharedPointer<CallHistoryCore> &me) {
    // Held weakly, as a strong pointer to itself would keep the entry alive forever.
    m_self = me;
    m_coreModelConnection = SafeConnection<CallHistoryCore, CoreModel>::create(me, CoreModel::getInstance());
    if (m_friendModel) {
        m_friendModelConnection = SafeConnection<CallHistoryCore, FriendModel>::create(me, m_friendModel);
        followFriendModel(m_friendModel);
    }
    auto link = m_coreModelConnection;
    // A plain call was looked up at construction; a conference is looked up by its address here.
    const bool known = m_libraryFriend || (m_isConference && ToolModel::findFriendByAddress(m_remoteAddress));
    if (!known)
        link->connectModelSignal(&CoreModel::friendCreated,
                                 [this](const std::shared_ptr<vorlane::Friend> &contact) { onFriendChanged(contact); });
    // Followed with or without a contact: an update can rename the known one, or give another
    // contact the remote address for the first time.
    link->connectModelSignal(&CoreModel::friendUpdated,
                             [this](const std::shared_ptr<vorlane::Friend> &contact) { onFriendChanged(contact); });
    link->connectModelSignal(&CoreModel::friendRemoved,
                             [this](const std::shared_ptr<vorlane::Friend> &contact) { onRemoved(contact); });
}

// Connects through m_friendModelConnection, which must already be bound to this same model;
// without a connection nothing is followed.
void CallHistoryCore::followFriendModel(const std::shared_ptr<FriendModel> &model) {
    auto link = m_friendModelConnection;
    if (!link)
        return;
    // Weak: the connection lives in the model itself.
    link->connectModelSignal(&FriendModel::fullNameChanged,
                             [this, weak = std::weak_ptr<FriendModel>(model)](const QString &) {
                                 auto current = weak.lock();
                                 if (!current)
                                     return;
                                 // Read here and captured by value, so the posted step only sets a
                                 // string and does not touch the model.
                                 const QString name = current->getFullName();
                                 m_coreModelConnection->runOnCoreSide([this, name]() { setDisplayName(name); });
                             });
}

void CallHistoryCore::onFriendChanged(const std::shared_ptr<vorlane::Friend> &contact) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // The addresses are compared before a model is made: most contacts concern other entries.
    if (!contact || !historyHasAddress(contact->getAddresses(), m_remoteLibraryAddress))
        return;
    // Set before the UI step is posted, so that onRemoved() and takeNewPlainName(), which run on
    // this thread too, see the match at once.
    m_libraryFriend = contact;
    auto model = Utils::makeQObject_ptr<FriendModel>(contact);
    const QString name = model->getFullName();
    m_coreModelConnection->runOnCoreSide([this, model, name]() { applyFriend(model, name); });
}

void CallHistoryCore::applyFriend(const std::shared_ptr<FriendModel> &model, const QString &name) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // Both comparisons must come before the fields are overwritten. Every update brings a newly
    // made model, so the library contacts behind the models are compared, not the model pointers.
    // An update that changes neither contact nor name thus emits nothing.
    const bool sameContact = m_friendModel && m_friendModel->getLibraryObject() == model->getLibraryObject();
    const bool renamed = name != m_displayName;
    m_friendModel = model;
    if (auto me = m_self.toStrongRef()) {
        // A connection is bound to one model, so the new model needs its own before
        // followFriendModel() uses the field.
        m_friendModelConnection = SafeConnection<CallHistoryCore, FriendModel>::create(me, model);
        followFriendModel(model);
    }
    setDisplayName(name);
    if (!sameContact || renamed)
        emit friendUpdated();
}

void CallHistoryCore::onRemoved(const std::shared_ptr<vorlane::Friend> &contact) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (!contact)
        return;
    // Either test is enough: the matched contact counts even if its addresses no longer include
    // the remote one, and a different contact object counts when one of its addresses matches.
    if (m_libraryFriend != contact && !historyHasAddress(contact->getAddresses(), m_remoteLibraryAddress))
        return;
    m_libraryFriend.reset();
    const QString name = ToolModel::getDisplayName(m_remoteLibraryAddress);
    // Recorded as the new baseline, so the next load does not report this same name as a change.
    m_libraryPlainName = name;
    m_coreModelConnection->runOnCoreSide([this, name]() {
        m_friendModel.reset();
        m_friendModelConnection.reset();
        if (m_displayName != name) {
            m_displayName = name;
            emit displayNameChanged();
        }
        // Emitted even when the name stays the same, and only after the model is cleared:
        // hasContact is read from that pointer and must be false by then.
        emit friendUpdated();
    });
}

void CallHistoryCore::setDisplayName(const QString &name) {
    if (m_displayName == name)
        return;
    m_displayName = name;
    emit displayNameChanged();
}

// The log must be the same object first; then the copied values are compared with what it reports
// now, converted as in the constructor so that equal values compare equal.
bool CallHistoryCore::showsLog(const std::shared_ptr<vorlane::CallLog> &callLog) const {
    if (!callLog || !m_callHistoryModel || m_callHistoryModel->getCallLog() != callLog)
        return false;
    if (m_status != VorlaneEnums::CallStatus(int(callLog->getStatus())) ||
        m_startDate != qint64(callLog->getStartDate()) ||
        m_isOutgoing != (callLog->getDir() == vorlane::CallDir::Outgoing) || m_duration != callLog->getDuration() ||
        m_reason != int(callLog->getReason()) || m_isConference != callLog->wasConference())
        return false;
    // The meeting and chat fields are filled for conferences only, so a plain call has nothing
    // more to compare.
    if (!m_isConference)
        return true;
    const auto info = callLog->getConferenceInfo();
    // Compares presence only: a log that has gained or lost its meeting since no longer matches.
    // Past this check both sides have a meeting or neither does, so a null info below means there
    // is nothing left to compare.
    if ((info == nullptr) != (m_conferenceInfo == nullptr) || m_hasChat != (callLog->getChatRoom() != nullptr))
        return false;
    return !info || (m_remoteAddress == historyUriOnly(info->getUri()) &&
                     m_meetingSubject == Utils::fromCoreString(info->getSubject()));
}

QString CallHistoryCore::takeNewPlainName(QHash<QString, QString> &names) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (m_isConference || m_libraryFriend || !m_remoteLibraryAddress)
        return {};
    // Built like the constructor's key, so one hash of names can serve both.
    const QString key = Utils::fromCoreString(m_remoteLibraryAddress->asString());
    auto name = names.constFind(key);
    if (name == names.constEnd())
        name = names.insert(key, ToolModel::getDisplayName(m_remoteLibraryAddress));
    // Returning a name also records it. For an entry built as "Ann" whose party is now named "Ann
    // B", the first call returns "Ann B" and a second with the same hash returns a null string.
    // The caller has to pass the name on, since the displayed one is not changed here.
    if (*name == m_libraryPlainName)
        return {};
    m_libraryPlainName = *name;
    return m_libraryPlainName;
}

ConferenceInfoGui *CallHistoryCore::getConferenceInfo() const {
    if (!m_conferenceInfo)
        return nullptr;
    auto *gui = new ConferenceInfoGui(m_conferenceInfo);
    // Qt hands QML a parentless object returned by an invokable method, but not one read through a
    // property, so ownership is set explicitly.
    QQmlEngine::setObjectOwnership(gui, QQmlEngine::JavaScriptOwnership);
    return gui;
}

void CallHistoryCore::remove() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (!m_coreModelConnection)
        return;
    // On the library thread, where the log's model lives; the entry holds its model.
    m_coreModelConnection->runOnModelSide([this]() {
        m_callHistoryModel->removeCallHistory();
        // Emitted on the library thread while the entry lives on the UI thread: a receiver there
        // with a default connection is called later, from its event loop.
        emit removed();
    });
}
