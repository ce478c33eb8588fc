#pragma once

#include <QSharedPointer>
#include <QString>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class CallGui;
class ParticipantDeviceCore;
class ParticipantDeviceGui;
class ParticipantDeviceList;
Q_MOC_INCLUDE("core/call/CallGui.hpp")
Q_MOC_INCLUDE("core/participant/ParticipantDeviceGui.hpp")

// The devices of a call's conference for one view (the mosaic, the active-speaker layout, the side panel): the
// list's order with this user's own device last. `qmlName` names the view in the proxy's log lines.
class ParticipantDeviceProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantDeviceProxy)
    Q_PROPERTY(CallGui *currentCall READ getCurrentCall WRITE setCurrentCall NOTIFY currentCallChanged)
    Q_PROPERTY(ParticipantDeviceGui *me READ getMe NOTIFY meChanged)
    Q_PROPERTY(QString qmlName READ getQmlName WRITE setQmlName NOTIFY qmlNameChanged)

public:
    class SortFilterList : public ItemSortFilterProxy<ParticipantDeviceCore> {
    public:
        using ItemSortFilterProxy::ItemSortFilterProxy;

    protected:
        // Strict: the list's order, the own device after every other one.
        [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit ParticipantDeviceProxy(QObject *parent = nullptr);
    ~ParticipantDeviceProxy() override;

    [[nodiscard]] QString logFormat() const override;

    [[nodiscard]] CallGui *getCurrentCall() const;
    void setCurrentCall(CallGui *call);
    // A new handle on row 0 of the list, or null while it is empty.
    [[nodiscard]] ParticipantDeviceGui *getMe() const;
    [[nodiscard]] QString getQmlName() const { return m_qmlName; }
    void setQmlName(const QString &name);
    [[nodiscard]] QSharedPointer<ParticipantDeviceList> getList() const { return m_list; }

signals:
    void qmlNameChanged();
    void lUpdate();
    void currentCallChanged();
    void meChanged();

private:
    QSharedPointer<ParticipantDeviceList> m_list;
    QString m_qmlName;
};
