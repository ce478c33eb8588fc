/*
 * Turns a request signal on the object's core half into a run of compute on the library thread,
 * whose result leaves through the model half's setValue signal. Only a request starts that trip,
 * so create makes a silent object and produce adds the first request.
 */
#include "core/utils/VariantProducer.hpp"

#include "core/utils/LibraryUtils.hpp"

VariantObject *VariantProducer::create(const QString &name, const QVariant &defaultValue, Compute compute) {
    auto *object = new VariantObject(name, defaultValue);
    // Held weakly: the link owns the halves that own this connection.
    QWeakPointer<Link> weakLink = object->m_connection;
    SafeObject *modelHalf = object->m_modelObject.get();
    object->m_connection->connectCoreSignal(&SafeObject::requestValue, [weakLink, modelHalf, compute] {
        auto link = weakLink.toStrongRef();
        if (!link)
            return;
        link->runOnModelSide([weakLink, modelHalf, compute] {
            // The half may have been marked deleted while this call was waiting.
            if (modelHalf->isDeleted())
                return;
            // Work handed back after the link has gone is dropped.
            const RunOnUi runOnUi = [weakLink](std::function<void()> function) {
                if (auto strong = weakLink.toStrongRef())
                    strong->runOnCoreSide(std::move(function));
            };
            emit modelHalf->setValue(compute(runOnUi));
        });
    });
    return object;
}

VariantObject *VariantProducer::produce(const QString &name, const QVariant &defaultValue, Compute compute) {
    if (!LibraryUtils::isCoreStarted())
        return nullptr;
    auto *object = create(name, defaultValue, std::move(compute));
    object->requestValue();
    return object;
}
