/*
 * Gives QML a handle that shares ownership of a contact and forwards its stored-state signal.
 * Built without a contact, it makes its own on the main thread; built around one, it may start on
 * the library thread and then moves itself to the application's.
 */
#include "core/friend/FriendGui.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/friend/FriendCore.hpp"
#include "framework/thread/Thread.hpp"

FriendGui::FriendGui(QObject *parent)
    : QObject(parent) {
    checkMainThread(QStringLiteral("FriendGui"));
    m_core = FriendCore::create(nullptr, true, 0);
    connect(m_core.get(), &FriendCore::isStoredChanged, this, &FriendGui::isStoredChanged);
}

FriendGui::FriendGui(QSharedPointer<FriendCore> core)
    : m_core(std::move(core)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::JavaScriptOwnership);
    // Qt lets an object be moved only from the thread it lives in.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
    if (m_core)
        connect(m_core.get(), &FriendCore::isStoredChanged, this, &FriendGui::isStoredChanged);
}

FriendGui::~FriendGui() {
    checkMainThread(QStringLiteral("~FriendGui"));
    m_core.reset();
}

FriendCore *FriendGui::getCore() const {
    return m_core.get();
}

bool FriendGui::getIsStored() const {
    return m_core ? m_core->getIsStored() : false;
}

void FriendGui::createContact(const QString &) {}
