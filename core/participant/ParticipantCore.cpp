/*
 * Copies a library participant into plain fields that the UI thread can read without asking the
 * library. The constructor takes the snapshot, setSelf then links the object to its model and to
 * the core model, and create runs both before moving the object to the UI thread. Later changes
 * follow one pattern: the library is questioned on its own thread, and only the resulting value
 * crosses over to a setter. The setters stay silent when the value is unchanged, so repeated
 * contact reports cause no needless updates.
 */
#include "core/participant/ParticipantCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTimer>
#include <algorithm>
#include <atomic>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/participant/ParticipantModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/ParticipantDevice.hpp>

namespace {
// Atomic because the setter may run on a different thread from the one that starts the timers.
std::atomic<std::chrono::milliseconds::rep> g_invitationSecondMs{1000};
} // namespace

void ParticipantCore::setInvitationSecond(std::chrono::milliseconds length) {
    // A negative length counts as zero.
    g_invitationSecondMs = std::max<std::chrono::milliseconds::rep>(0, length.count());
}

QSharedPointer<ParticipantCore> ParticipantCore::create(const std::shared_ptr<vorlane::Participant> &participant) {
    // The custom deleter stands in for a plain delete in whichever thread drops the last
    // reference; the destructor expects the UI thread.
    QSharedPointer<ParticipantCore> core(new ParticipantCore(participant), &deleteSharedLater);
    // Needs the finished shared pointer, so the constructor cannot do this itself.
    core->setSelf(core);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

ParticipantCore::ParticipantCore(const std::shared_ptr<vorlane::Participant> &participant) {
    if (participant)
        checkLibraryThread(nameOfClass());
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    m_model = Utils::makeQObject_ptr<ParticipantModel>(participant);
    // The model may have been made on another thread, as a core without a participant can be; its
    // signals and reads belong to the library thread.
    if (const auto coreModel = CoreModel::getInstance())
        m_model->moveToThread(coreModel->thread());
    // Past this point the library is read. A core without a participant keeps the field defaults
    // and an empty device list.
    if (!participant)
        return;
    m_isAdmin = participant->isAdmin();
    const auto address = participant->getAddress();
    if (address) {
        m_username = Utils::fromCoreString(address->getUsername());
        m_sipAddress = Utils::fromCoreString(address->asStringUriOnly());
        m_displayName = Utils::fromCoreString(address->getDisplayName());
        // The name carried by the participant's own address wins; the lookup is only a fallback.
        if (m_displayName.isEmpty())
            m_displayName = ToolModel::getDisplayName(address);
        // The security level of the participant's contact, when the contact belongs to the core.
        const auto contact = ToolModel::findFriendByAddress(address);
        if (contact && contact->getCore())
            m_securityLevel = VorlaneEnums::SecurityLevel(int(contact->getSecurityLevel()));
    }
    m_isMe = ToolModel::isMe(m_sipAddress);
    // The library counts in seconds: 86400 becomes 2 January 1970, 00:00 UTC.
    m_creationTime = QDateTime::fromSecsSinceEpoch(qint64(participant->getCreationTime()));
    for (const auto &device : participant->getDevices()) {
        const auto deviceAddress = device ? device->getAddress() : nullptr;
        // A null device still adds a map, with two empty texts, so the count matches the library's
        // list.
        m_devices << QVariantMap{
            {QStringLiteral("name"), device ? Utils::fromCoreString(device->getName()) : QString()},
            {QStringLiteral("address"),
             deviceAddress ? Utils::fromCoreString(deviceAddress->asStringUriOnly()) : QString()}};
    }
}

ParticipantCore::~ParticipantCore() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
}

void ParticipantCore::setSelf(const QSharedPointer<ParticipantCore> &me) {
    m_modelConnection = SafeConnection<ParticipantCore, ParticipantModel>::create(me, m_model);
    auto modelLink = m_modelConnection;
    // The default 30 gives 30 * 1000 = 30000 ms; with the second shortened to 10 ms it gives 300
    // ms. A negative count becomes 0 and fires on the next pass of the event loop. The timer is
    // bound to this object and dies with it.
    modelLink->connectCoreSignal(&ParticipantCore::lStartInvitation, [this](int secs) {
        QTimer::singleShot(std::chrono::milliseconds(std::max(0, secs) * g_invitationSecondMs.load()), this,
                           &ParticipantCore::onEndOfInvitation);
    });
    connect(this, &ParticipantCore::sipAddressChanged, this, [this, modelLink] {
        // Copied here because the field belongs to the UI thread while the comparison runs on the
        // library thread.
        const QString address = m_sipAddress;
        modelLink->runOnModelSide([this, modelLink, address] {
            const bool isMe = ToolModel::isMe(address);
            modelLink->runOnCoreSide([this, isMe] { setIsMe(isMe); });
        });
    });

    const auto coreModel = CoreModel::getInstance();
    // Without a core model the participant works but does not follow its contact's name.
    if (!coreModel)
        return;
    m_coreModelConnection = SafeConnection<ParticipantCore, CoreModel>::create(me, coreModel);
    auto coreLink = m_coreModelConnection;
    const auto rename = [this, coreLink](const std::shared_ptr<vorlane::Friend> &contact) {
        const QString name = nameFromContact(contact);
        // A null name means the contact is not this participant's, so the current name stays.
        if (!name.isNull())
            coreLink->runOnCoreSide([this, name] { setDisplayName(name); });
    };
    coreLink->connectModelSignal(&CoreModel::friendCreated, rename);
    coreLink->connectModelSignal(&CoreModel::friendUpdated, rename);
    coreLink->connectModelSignal(&CoreModel::friendRemoved,
                                 [this, coreLink](const std::shared_ptr<vorlane::Friend> &contact) {
                                     // The removed contact only serves to tell whether it
                                     // concerned this participant; its name must not be used any
                                     // more.
                                     if (nameFromContact(contact).isNull())
                                         return;
                                     // Looked up afresh, since the name shown so far may have come
                                     // from the contact that has gone.
                                     const QString name = ToolModel::getDisplayName(m_model->getAddress());
                                     coreLink->runOnCoreSide([this, name] { setDisplayName(name); });
                                 });
}

QString ParticipantCore::nameFromContact(const std::shared_ptr<vorlane::Friend> &contact) const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    const auto address = m_model->getAddress();
    if (!address || !contact)
        return {};
    // The first matching address decides, even if a later one carries a display name. For a match
    // without one in a contact called Ann, the result is Ann.
    for (const auto &contactAddress : contact->getAddresses()) {
        if (!contactAddress || !contactAddress->weakEqual(address))
            continue;
        // An address saved without a display name names the participant after the contact.
        QString name = Utils::fromCoreString(contactAddress->getDisplayName());
        if (name.isEmpty())
            name = Utils::fromCoreString(contact->getName());
        // With no name in the address or the contact, the general lookup answers, as it does in
        // the constructor.
        return name.isEmpty() ? ToolModel::getDisplayName(address) : name;
    }
    return {};
}

void ParticipantCore::setSipAddress(const QString &address) {
    if (m_sipAddress == address)
        return;
    m_sipAddress = address;
    // Also starts the new comparison with the user's own addresses, so isMe follows a little later
    // than the address.
    emit sipAddressChanged();
}

void ParticipantCore::setDisplayName(const QString &name) {
    if (m_displayName == name)
        return;
    m_displayName = name;
    emit displayNameChanged();
}

void ParticipantCore::setUsername(const QString &name) {
    if (m_username == name)
        return;
    m_username = name;
    emit usernameChanged();
}

// Changes this object's copy only; nothing here asks the library to grant or withdraw the right.
void ParticipantCore::setIsAdmin(bool admin) {
    if (m_isAdmin == admin)
        return;
    m_isAdmin = admin;
    emit isAdminChanged();
}

void ParticipantCore::setIsMe(bool isMe) {
    if (m_isMe == isMe)
        return;
    m_isMe = isMe;
    emit isMeChanged();
}

void ParticipantCore::onSecurityLevelChanged() {
    emit securityLevelChanged();
}

void ParticipantCore::onDeviceSecurityLevelChanged(std::shared_ptr<const vorlane::Address> device) {
    emit deviceSecurityLevelChanged(device);
}

void ParticipantCore::onEndOfInvitation() {
    // Passes itself so that a listener waiting on several invitations can tell which one ran out.
    emit invitationTimeout(this);
}
