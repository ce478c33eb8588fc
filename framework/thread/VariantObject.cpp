#include "framework/thread/VariantObject.hpp"

#include <QDebug>
#include <QJSEngine>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"

namespace {
QSharedPointer<SafeObject> makeHalf(const QVariant &value) {
    return QSharedPointer<SafeObject>(new SafeObject(value), &deleteSharedLater);
}

// A script-owned object without parent, such as a conversation or contact handle, lives as long as the value that
// carries it: a view that keeps it only in a typed property would otherwise lose it to the script engine's collector.
void adopt(QObject *holder, const QVariant &value) {
    auto *object = value.value<QObject *>();
    if (object && !object->parent() && object->thread() == holder->thread() &&
        QJSEngine::objectOwnership(object) == QJSEngine::JavaScriptOwnership)
        object->setParent(holder);
}
} // namespace

VariantObject::VariantObject(const QString &name)
    : VariantObject(name, QVariant()) {}

VariantObject::VariantObject(const QString &name, const QVariant &defaultValue)
    : m_name(name) {
    m_coreObject = makeHalf(defaultValue);
    m_modelObject = makeHalf(QVariant());
    if (QThread *libraryThread = Thread::getLibraryThread())
        m_modelObject->moveToThread(libraryThread);
    else
        qWarning().noquote() << logFormat().arg(QStringLiteral("No library thread yet for ") + name);
    QJSEngine::setObjectOwnership(m_coreObject.get(), QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(m_modelObject.get(), QJSEngine::CppOwnership);
    m_connection = SafeConnection<SafeObject, SafeObject>::create(m_coreObject, m_modelObject);

    // Plain pointers only: a half is reached inside a posted function, while the link holds it.
    SafeObject *coreHalf = m_coreObject.get();
    // The link is held weakly: it may go on the UI thread while the library thread emits.
    QWeakPointer<SafeConnection<SafeObject, SafeObject>> weakLink = m_connection;
    m_connection->connectModelSignal(&SafeObject::setValue, [coreHalf, weakLink](const QVariant &value) {
        auto link = weakLink.toStrongRef();
        if (!link)
            return;
        link->runOnCoreSide([coreHalf, value] {
            if (coreHalf->isDeleted())
                return;
            adopt(coreHalf, value);
            coreHalf->onSetValue(value);
        });
    });
    connect(coreHalf, &SafeObject::valueChanged, this, &VariantObject::valueChanged);
}

VariantObject::~VariantObject() {
    if (m_coreObject)
        m_coreObject->setDeleted(true);
    if (m_modelObject)
        m_modelObject->setDeleted(true);
    m_connection.reset();
    m_modelObject.reset();
    m_coreObject.reset();
}

QVariant VariantObject::getValue() const {
    return m_coreObject ? m_coreObject->getValue() : QVariant();
}

void VariantObject::requestValue() {
    if (m_coreObject)
        emit m_coreObject->requestValue();
}

void VariantObject::setDefaultValue(const QVariant &value) {
    if (m_coreObject)
        m_coreObject->setDefaultValue(value);
}
