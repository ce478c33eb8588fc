/*
 * Signs in one meeting account and fills it with meetings described by QML maps. signIn has to
 * come first, because it creates the account that the import and the factory switch work on;
 * before it, both do nothing. User names become SIP addresses on one fixed domain throughout.
 */
#include "support/quick/MeetingTestBackend.hpp"

#include <QVariantMap>

#include "support/model/LibraryThreadCalls.hpp"
#include "support/model/MeetingAccount.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>

namespace {
const std::string kMeetingDomain = "meeting-views.test";
} // namespace

MeetingTestBackend *MeetingTestBackend::create(QQmlEngine *, QJSEngine *) {
    return new MeetingTestBackend();
}

MeetingTestBackend::MeetingTestBackend() = default;

MeetingTestBackend::~MeetingTestBackend() = default;

bool MeetingTestBackend::signIn() {
    // A repeated sign-in keeps the existing account, and with it the meetings imported so far, and
    // only waits for its registration again.
    if (!m_account)
        m_account = std::make_unique<MeetingAccount>(kMeetingDomain);
    return m_account->waitRegistered();
}

QString MeetingTestBackend::address(const QString &user) const {
    return QString::fromStdString("sip:" + user.toStdString() + "@" + kMeetingDomain);
}

void MeetingTestBackend::addMeetings(const QVariantList &meetings) {
    if (!m_account)
        return;
    QList<MeetingAccount::Meeting> records;
    for (const QVariant &value : meetings) {
        const QVariantMap entry = value.toMap();
        // A map without "duration" gives 60 minutes; a missing "id" or "subject" gives an empty
        // string.
        MeetingAccount::Meeting meeting{entry.value(QStringLiteral("id")).toString().toStdString(),
                                        entry.value(QStringLiteral("subject")).toString(),
                                        entry.value(QStringLiteral("start")).toDateTime(),
                                        entry.value(QStringLiteral("duration"), 60).toInt()};
        const QString organizer = entry.value(QStringLiteral("organizer")).toString();
        // Without an organizer the record keeps its default, since address("") would give the
        // userless "sip:@meeting-views.test".
        if (!organizer.isEmpty())
            meeting.organizer = address(organizer).toStdString();
        for (const QVariant &user : entry.value(QStringLiteral("participants")).toList())
            meeting.participants << address(user.toString()).toStdString();
        meeting.state = entry.value(QStringLiteral("cancelled")).toBool() ? 2 : 0;
        records << meeting;
    }
    m_account->import(records);
}

void MeetingTestBackend::setFactoryAvailable(bool available) {
    if (!m_account)
        return;
    const auto account = m_account->account();
    const std::string factory = (available ? "sip:videoconference-factory@" : "sip:no-factory@") + kMeetingDomain;
    LibraryThreadCalls::run([account, factory] {
        // The account's current parameters are not edited in place: a copy is changed and then set
        // as a whole, which keeps the other settings. The work runs through LibraryThreadCalls
        // because the account belongs to the core.
        auto params = account->getParams()->clone();
        params->setAudioVideoConferenceFactoryAddress(vorlane::Address::parse(factory));
        account->setParams(params);
    });
}
