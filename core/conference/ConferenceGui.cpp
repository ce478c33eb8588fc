/*
 * Gives QML an object it can own and drop freely while the conference object behind it is shared
 * and lives on as long as another holder needs it.
 */
#include "core/conference/ConferenceGui.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlEngine>

#include "core/conference/ConferenceCore.hpp"
#include "framework/thread/Thread.hpp"

ConferenceGui::ConferenceGui()
    : ConferenceGui(ConferenceCore::create(nullptr)) {}

ConferenceGui::ConferenceGui(QSharedPointer<ConferenceCore> core)
    : m_core(std::move(core)) {
    // Each read of a call's conference makes one; QML releases it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // A handle made on the library thread must move, since its destructor expects the main thread.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

ConferenceGui::~ConferenceGui() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
    qDebug().noquote() << "[ConferenceGui] delete" << QString::asprintf("%p", static_cast<void *>(this));
}

ConferenceCore *ConferenceGui::getCore() const {
    return m_core.get();
}
