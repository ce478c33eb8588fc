#pragma once

#include <QPointer>

#include "framework/list/ItemSortFilterProxy.hpp"

class CallCore;
class CallGui;
class CallList;
Q_MOC_INCLUDE("core/call/CallGui.hpp")

// The calls of a call list for one view: filtered by remote address, optionally without the current call,
// with the list's current call, whether any call exists and the merge request.
class CallProxy : public ItemSortFilterProxy<CallCore> {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CallProxy)
    Q_PROPERTY(CallGui *currentCall READ getCurrentCall WRITE setCurrentCall NOTIFY currentCallChanged)
    Q_PROPERTY(bool haveCall READ getHaveCall NOTIFY haveCallChanged)
    Q_PROPERTY(bool haveNonAdminMeeting READ getHaveNonAdminMeeting NOTIFY haveNonAdminMeetingChanged)
    Q_PROPERTY(bool showCurrentCall READ getShowCurrentCall WRITE setShowCurrentCall NOTIFY showCurrentCallChanged)

public:
    explicit CallProxy(QObject *parent = nullptr);
    ~CallProxy() override;

    // The same handle until the list's current call changes; null without a call list or current call.
    [[nodiscard]] CallGui *getCurrentCall();
    void setCurrentCall(CallGui *call);
    [[nodiscard]] bool getHaveCall() const;
    [[nodiscard]] bool getHaveNonAdminMeeting() const;
    [[nodiscard]] bool getShowCurrentCall() const { return m_showCurrentCall; }
    // Applies to the rows evaluated afterwards.
    void setShowCurrentCall(bool show);

    void setSourceModel(QAbstractItemModel *sourceModel) override;

signals:
    void lMergeAll();
    void currentCallChanged();
    void haveCallChanged();
    void haveNonAdminMeetingChanged();
    void showCurrentCallChanged();

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    [[nodiscard]] CallList *callList() const;
    void forgetCurrentCall();

    bool m_showCurrentCall = true;
    QPointer<CallGui> m_currentCall;
};
