/*
 * Wraps a shared recording in a handle that the QML engine owns and collects; the recording itself
 * lives on while others share it.
 */
#include "core/recording/RecordingGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/recording/RecordingCore.hpp"
#include "framework/thread/Thread.hpp"

RecordingGui::RecordingGui(QSharedPointer<RecordingCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // A handle made on the library thread moves to the UI thread, where the destructor expects to
    // run.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
}

RecordingGui::~RecordingGui() {
    checkMainThread(QStringLiteral("~RecordingGui"));
}
