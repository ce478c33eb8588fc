#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include "framework/base/AbstractObject.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/SafeObject.hpp"

// Asynchronous value handed to QML at once and filled later from the library thread.
// Producers connect the core half's requestValue with connectCoreSignal, compute on the library
// thread with runOnModelSide and emit the model half's setValue with the result.
class VariantObject : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(VariantObject)
    Q_PROPERTY(QVariant value READ getValue NOTIFY valueChanged)
public:
    // No parent: returned from an invokable, the QML engine owns it.
    explicit VariantObject(const QString &name);
    VariantObject(const QString &name, const QVariant &defaultValue);
    ~VariantObject() override;

    [[nodiscard]] QString getName() const { return m_name; }
    [[nodiscard]] QVariant getValue() const;
    // Asks the producer for the value again (emits the core half's requestValue).
    void requestValue();
    // Changes the value without valueChanged.
    void setDefaultValue(const QVariant &value);

    // Reached directly by the producers.
    QSharedPointer<SafeObject> m_coreObject;  // UI thread: the value QML reads
    QSharedPointer<SafeObject> m_modelObject; // library thread
    QSharedPointer<SafeConnection<SafeObject, SafeObject>> m_connection;

signals:
    void valueChanged(QVariant value);

private:
    QString m_name;
};
