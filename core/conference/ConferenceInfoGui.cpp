/*
 * Wraps a shared meeting core in a handle that the JavaScript engine owns, and brings handles made
 * on the library thread over to the application's thread.
 */
#include "core/conference/ConferenceInfoGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/thread/Thread.hpp"

namespace {

void adopt(QObject *gui) {
    QQmlEngine::setObjectOwnership(gui, QQmlEngine::JavaScriptOwnership);
    // Qt lets an object be pushed away only from the thread it lives in.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            gui->moveToThread(app->thread());
}

} // namespace

ConferenceInfoGui::ConferenceInfoGui(QObject *parent)
    : QObject(parent)
    , m_core(ConferenceInfoCore::create(nullptr)) {
    adopt(this);
}

ConferenceInfoGui::ConferenceInfoGui(QSharedPointer<ConferenceInfoCore> core, QObject *parent)
    : QObject(parent)
    , m_core(std::move(core)) {
    adopt(this);
}

ConferenceInfoGui::~ConferenceInfoGui() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
}
