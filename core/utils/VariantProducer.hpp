#pragma once

#include <QString>
#include <QVariant>
#include <QWeakPointer>
#include <functional>

#include "framework/thread/VariantObject.hpp"
#include "model/core/CoreModel.hpp"

// Builds the VariantObjects of the helper singleton: a value computed on the library thread each time the object
// asks for it, recomputed on chosen signals of the core model.
class VariantProducer {
public:
    using Link = SafeConnection<SafeObject, SafeObject>;
    // Runs a function on the UI thread while the object lives.
    using RunOnUi = std::function<void(std::function<void()>)>;
    using Compute = std::function<QVariant(const RunOnUi &runOnUi)>;

    // The object with its default value; `compute` runs on the library thread at every request of the object and
    // its result becomes the value; it may hand work back to the UI thread. Nothing is requested yet.
    [[nodiscard]] static VariantObject *create(const QString &name, const QVariant &defaultValue, Compute compute);
    // The same, requested once; null, and nothing made, while the application's core has not started.
    [[nodiscard]] static VariantObject *produce(const QString &name, const QVariant &defaultValue, Compute compute);

    // Asks the object for its value again when `signal` of the process-wide core model is emitted (library thread)
    // and `accept` agrees with its arguments. The connection ends with the object's UI half.
    template <class Signal, class Accept> static void recomputeOn(VariantObject *object, Signal signal, Accept accept) {
        auto model = CoreModel::getInstance();
        if (!model || !object)
            return;
        QWeakPointer<Link> weakLink = object->m_connection;
        SafeObject *coreHalf = object->m_coreObject.get();
        QObject::connect(
            model.get(), signal, coreHalf,
            [weakLink, coreHalf, accept](const auto &...arguments) {
                if (!accept(arguments...))
                    return;
                if (auto link = weakLink.toStrongRef())
                    link->runOnCoreSide([coreHalf] {
                        if (!coreHalf->isDeleted())
                            emit coreHalf->requestValue();
                    });
            },
            Qt::DirectConnection);
    }
};
