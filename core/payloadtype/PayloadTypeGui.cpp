/*
 * Wraps a shared codec in a small object that the QML engine owns and may delete, while the codec
 * itself stays with its shared pointers.
 */
#include "core/payloadtype/PayloadTypeGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/payloadtype/PayloadTypeCore.hpp"
#include "framework/thread/Thread.hpp"

PayloadTypeGui::PayloadTypeGui(QSharedPointer<PayloadTypeCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // A handle made on the library thread moves to the application's thread, as the destructor
    // checks for the main thread.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

PayloadTypeGui::~PayloadTypeGui() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
}

PayloadTypeCore *PayloadTypeGui::getCore() const {
    return m_core.get();
}
