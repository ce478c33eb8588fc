/*
 * Holds one value without a lock, so reads and writes belong on the object's own thread.
 */
#include "framework/thread/SafeObject.hpp"

SafeObject::SafeObject() = default;

SafeObject::SafeObject(const QVariant &value)
    : m_value(value) {}

SafeObject::~SafeObject() = default;

QVariant SafeObject::getValue() const {
    return m_value;
}

void SafeObject::onSetValue(const QVariant &value) {
    if (value == m_value)
        return;
    // Stored before the signal, so a slot calling getValue() reads the new value.
    m_value = value;
    emit valueChanged(m_value);
}

void SafeObject::setDefaultValue(const QVariant &value) {
    m_value = value;
}
