/*
 * Creates the recorder's core on the UI thread and passes its error, state and ready signals on to
 * QML.
 */
#include "core/recorder/RecorderGui.hpp"

#include "core/recorder/RecorderCore.hpp"
#include "framework/thread/Thread.hpp"

RecorderGui::RecorderGui(QObject *parent)
    : QObject(parent) {
    checkMainThread(QStringLiteral("RecorderGui"));
    m_core = RecorderCore::create();
    connect(m_core.get(), &RecorderCore::errorChanged, this, &RecorderGui::errorChanged);
    connect(m_core.get(), &RecorderCore::stateChanged, this, &RecorderGui::stateChanged);
    // The core emits ready from a task on the UI thread, which this constructor occupies, so
    // connecting after create() is early enough.
    connect(m_core.get(), &RecorderCore::ready, this, &RecorderGui::ready);
}

RecorderGui::~RecorderGui() {
    checkMainThread(QStringLiteral("~RecorderGui"));
}

RecorderCore *RecorderGui::getCore() const {
    return m_core.get();
}
