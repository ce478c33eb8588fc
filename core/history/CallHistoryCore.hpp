#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

class CallHistoryModel;
class ConferenceInfoCore;
class ConferenceInfoGui;
Q_MOC_INCLUDE("core/conference/ConferenceInfoGui.hpp")
class CoreModel;
class FriendModel;
template <class A, class B> class SafeConnection;
namespace vorlane {
class Address;
class CallLog;
class Friend;
} // namespace vorlane

// One call of the history as QML shows it. Every value is read once from the call log; the display
// name follows the contact of the remote address.
class CallHistoryCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CallHistoryCore)
    Q_PROPERTY(QString displayName READ getDisplayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString remoteAddress READ getRemoteAddress CONSTANT)
    Q_PROPERTY(bool isOutgoing READ getIsOutgoing CONSTANT)
    Q_PROPERTY(bool isConference READ getIsConference CONSTANT)
    // Whether the remote address is one of a contact's; follows contacts created, changed and removed.
    Q_PROPERTY(bool hasContact READ getHasContact NOTIFY friendUpdated)
    Q_PROPERTY(bool hasChat READ getHasChat CONSTANT)
    Q_PROPERTY(ConferenceInfoGui *conferenceInfo READ getConferenceInfo CONSTANT)
    Q_PROPERTY(QDateTime date READ getDate CONSTANT)
    Q_PROPERTY(VorlaneEnums::CallStatus status READ getStatus CONSTANT)
    Q_PROPERTY(int duration READ getDuration NOTIFY durationChanged)
    // Why an outgoing call ended, when it failed or was refused; empty for one that ended as usual.
    Q_PROPERTY(QString reasonText READ getReasonText CONSTANT)

public:
    // What the entries of one load found for a remote address (the full address, display name included):
    // its contact model, or else its display name. Logs of the same party share them.
    struct Lookups {
        QHash<QString, std::shared_ptr<FriendModel>> contacts;
        QHash<QString, QString> names;
    };

    // Library thread: builds the entry, wires it and moves it to the UI thread.
    [[nodiscard]] static QSharedPointer<CallHistoryCore> create(const std::shared_ptr<vorlane::CallLog> &callLog,
                                                                Lookups *lookups = nullptr);
    ~CallHistoryCore() override;
    void setSelf(const QSharedPointer<CallHistoryCore> &me);

    [[nodiscard]] QString getDisplayName() const { return m_displayName; }
    void setDisplayName(const QString &name);
    [[nodiscard]] QString getRemoteAddress() const { return m_remoteAddress; }
    [[nodiscard]] bool getIsOutgoing() const { return m_isOutgoing; }
    [[nodiscard]] bool getIsConference() const { return m_isConference; }
    [[nodiscard]] bool getHasContact() const { return m_friendModel != nullptr; }
    [[nodiscard]] bool getHasChat() const { return m_hasChat; }
    // A new handle on the meeting at each read, owned by QML; null without meeting.
    [[nodiscard]] ConferenceInfoGui *getConferenceInfo() const;
    [[nodiscard]] QDateTime getDate() const { return m_date; }
    [[nodiscard]] VorlaneEnums::CallStatus getStatus() const { return m_status; }
    [[nodiscard]] int getDuration() const { return m_duration; }
    [[nodiscard]] QString getReasonText() const { return m_reasonText; }
    [[nodiscard]] std::shared_ptr<CallHistoryModel> getModel() const { return m_callHistoryModel; }
    // Library thread: whether the entry was built from this log and still shows it as it is now (status,
    // date, direction, duration, meeting and its chat). A log that changed needs a new entry.
    [[nodiscard]] bool showsLog(const std::shared_ptr<vorlane::CallLog> &callLog) const;
    // Library thread: for an entry that shows neither a contact nor a meeting (whose names it follows already), the
    // name a new entry would show for the same party when it is not the one this entry was given; null otherwise.
    // Such a name may change without its log (one of the user's own accounts renamed). `names` caches the names by
    // remote address across one load.
    [[nodiscard]] QString takeNewPlainName(QHash<QString, QString> &names);

    // Removes the log from the library, then emits `removed`.
    Q_INVOKABLE void remove();
    // Library thread: a contact was deleted.
    void onRemoved(const std::shared_ptr<vorlane::Friend> &contact);

signals:
    void displayNameChanged();
    void durationChanged(int duration);
    void friendUpdated();
    void removed();

private:
    CallHistoryCore(const std::shared_ptr<vorlane::CallLog> &callLog, Lookups *lookups);
    // Library thread: a created or updated contact; taken when one of its addresses is the remote one.
    void onFriendChanged(const std::shared_ptr<vorlane::Friend> &contact);
    void followFriendModel(const std::shared_ptr<FriendModel> &model);
    // UI thread: the matched contact and its name.
    void applyFriend(const std::shared_ptr<FriendModel> &model, const QString &name);

    QWeakPointer<CallHistoryCore> m_self;
    QString m_remoteAddress;
    QString m_displayName;
    QDateTime m_date;
    // The log's start, seconds since the epoch: compared on every reload, where a local date would ask the time zone.
    qint64 m_startDate = 0;
    bool m_isOutgoing = false;
    bool m_isConference = false;
    VorlaneEnums::CallStatus m_status = VorlaneEnums::CallStatus::Success;
    int m_duration = 0;
    int m_reason = 0;
    QString m_reasonText;
    QSharedPointer<ConferenceInfoCore> m_conferenceInfo;
    bool m_hasChat = false;
    std::shared_ptr<CallHistoryModel> m_callHistoryModel;
    std::shared_ptr<FriendModel> m_friendModel;
    QSharedPointer<SafeConnection<CallHistoryCore, FriendModel>> m_friendModelConnection;
    QSharedPointer<SafeConnection<CallHistoryCore, CoreModel>> m_coreModelConnection;

    // The meeting's subject when the entry was built; the display name may follow a contact since.
    QString m_meetingSubject;
    // Library-thread state: the remote address as the library reads it and the matched contact.
    std::shared_ptr<const vorlane::Address> m_remoteLibraryAddress;
    std::shared_ptr<vorlane::Friend> m_libraryFriend;
    // The name given without a contact, as last handed to the UI thread; read and written on the library thread.
    QString m_libraryPlainName;
};
