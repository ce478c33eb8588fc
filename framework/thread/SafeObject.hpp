#pragma once

#include <QObject>
#include <QVariant>
#include <atomic>

#include "framework/base/AbstractObject.hpp"

// One half of a VariantObject: a value on one thread, with the signals that carry it across.
class SafeObject : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(SafeObject)
public:
    SafeObject();
    explicit SafeObject(const QVariant &value);
    ~SafeObject() override;

    [[nodiscard]] QVariant getValue() const;
    // Stores the value and emits valueChanged only when it differs from the stored one.
    void onSetValue(const QVariant &value);
    // Stores the value silently.
    void setDefaultValue(const QVariant &value);

    // Set by the owning VariantObject when it goes; read on both threads.
    [[nodiscard]] bool isDeleted() const { return m_deleted.load(std::memory_order_acquire); }
    void setDeleted(bool deleted) { m_deleted.store(deleted, std::memory_order_release); }

signals:
    void requestValue();
    void setValue(QVariant value);
    void valueChanged(QVariant value);

private:
    std::atomic<bool> m_deleted{false};
    QVariant m_value;
};
