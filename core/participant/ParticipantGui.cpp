/*
 * Wraps a participant object for QML, which may also create the handle itself.
 */
#include "core/participant/ParticipantGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/participant/ParticipantCore.hpp"
#include "framework/thread/Thread.hpp"

// `core` then points to an object made from a null participant.
ParticipantGui::ParticipantGui(QObject *parent)
    : QObject(parent)
    , m_core(ParticipantCore::create(nullptr)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
}

ParticipantGui::ParticipantGui(QSharedPointer<ParticipantCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // Needed for handles made on the library thread, as the destructor checks for the main thread.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

ParticipantGui::~ParticipantGui() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
}

ParticipantCore *ParticipantGui::getCore() const {
    return m_core.get();
}
