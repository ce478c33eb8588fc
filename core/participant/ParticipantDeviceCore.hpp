#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
class ParticipantDevice;
} // namespace vorlane
class ParticipantDeviceModel;

template <class A, class B> class SafeConnection;

// UI-thread object of one conference device: its address, whether it is this user's own device, and its
// library-thread model.
class ParticipantDeviceCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantDeviceCore)
    Q_PROPERTY(QString address READ getAddress CONSTANT)
    Q_PROPERTY(bool isLocal READ getIsLocal WRITE setIsLocal NOTIFY isLocalChanged)

public:
    // Library thread; the object is moved to the UI thread. A null device gives a core without model.
    [[nodiscard]] static QSharedPointer<ParticipantDeviceCore>
    create(const std::shared_ptr<vorlane::ParticipantDevice> &device, QObject *parent = nullptr);
    explicit ParticipantDeviceCore(const std::shared_ptr<vorlane::ParticipantDevice> &device,
                                   QObject *parent = nullptr);
    ~ParticipantDeviceCore() override;

    // URI form; empty for an empty device.
    [[nodiscard]] QString getAddress() const { return m_address; }
    [[nodiscard]] bool getIsLocal() const { return m_isLocal; }
    void setIsLocal(bool isLocal);
    [[nodiscard]] std::shared_ptr<ParticipantDeviceModel> getModel() const { return m_model; }

signals:
    void isLocalChanged();

private:
    void setSelf(const QSharedPointer<ParticipantDeviceCore> &self);

    QString m_address;
    bool m_isLocal = false;
    std::shared_ptr<ParticipantDeviceModel> m_model;
    QSharedPointer<SafeConnection<ParticipantDeviceCore, ParticipantDeviceModel>> m_modelConnection;
};
