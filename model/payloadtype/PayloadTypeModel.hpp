#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
class PayloadType;
} // namespace vorlane

// One codec of the library core, read and switched on the library thread. Keeps no copy of its values.
class PayloadTypeModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(PayloadTypeModel)
public:
    explicit PayloadTypeModel(const std::shared_ptr<vorlane::PayloadType> &payloadType);
    ~PayloadTypeModel() override;

    [[nodiscard]] int getClockRate() const;
    [[nodiscard]] bool getEnabled() const;
    [[nodiscard]] QString getEncoderDescription() const;
    [[nodiscard]] QString getMimeType() const;
    [[nodiscard]] QString getRecvFmtp() const;
    // Calls the library only when the state changes.
    void setEnabled(bool enabled);

signals:
    void enabledChanged(bool enabled);

private:
    const std::shared_ptr<vorlane::PayloadType> m_payloadType;
};
