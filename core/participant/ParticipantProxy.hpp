#pragma once

#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class CallGui;
class ParticipantCore;
class ParticipantList;
Q_MOC_INCLUDE("core/call/CallGui.hpp")
Q_MOC_INCLUDE("core/participant/ParticipantCore.hpp")

// The participants of a call's conference for the participant panel: the newest first, this user last. Carries
// the organiser's invitations, removals and admin changes to its list.
class ParticipantProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantProxy)
    Q_PROPERTY(CallGui *currentCall READ getCurrentCall WRITE setCurrentCall NOTIFY currentCallChanged)
    Q_PROPERTY(bool showMe READ getShowMe WRITE setShowMe NOTIFY showMeChanged)

public:
    class SortFilterList : public ItemSortFilterProxy<ParticipantCore> {
    public:
        using ItemSortFilterProxy::ItemSortFilterProxy;

        [[nodiscard]] bool getShowMe() const { return m_showMe; }
        void setShowMe(bool showMe) { m_showMe = showMe; }

    protected:
        // Every row holds a participant, so this user stays listed whatever showMe says.
        [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        // Strict: the later creation first (a placeholder, not created yet, counts as the newest), among equals
        // the later row first; this user after every other one.
        [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

    private:
        bool m_showMe = true;
    };

    explicit ParticipantProxy(QObject *parent = nullptr);
    ~ParticipantProxy() override;

    [[nodiscard]] CallGui *getCurrentCall() const;
    void setCurrentCall(CallGui *call);
    [[nodiscard]] bool getShowMe() const;
    void setShowMe(bool showMe);
    [[nodiscard]] QSharedPointer<ParticipantList> getList() const { return m_list; }

    Q_INVOKABLE void addAddress(const QString &address);
    Q_INVOKABLE void addAddresses(const QStringList &addresses);
    Q_INVOKABLE void removeParticipant(ParticipantCore *participant);
    Q_INVOKABLE void setParticipantAdminStatus(ParticipantCore *participant, bool status);

signals:
    void chatRoomModelChanged();
    void conferenceModelChanged();
    void participantListChanged();
    void showMeChanged();
    void addressAdded(QString sipAddress);
    void addressRemoved(QString sipAddress);
    void currentCallChanged();

private:
    [[nodiscard]] SortFilterList *sortFilterList() const;

    QSharedPointer<ParticipantList> m_list;
};
