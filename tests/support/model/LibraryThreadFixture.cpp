/*
 * Starts a thread, places the core model on it and passes work there through blocking calls, while
 * the test's thread polls for the results.
 */
#include "support/model/LibraryThreadFixture.hpp"

#include <QCoreApplication>
#include <QTest>
#include <atomic>

#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestWait.hpp"
#include <vorlane/Core.hpp>

LibraryThreadFixture::LibraryThreadFixture() {
    m_thread.setObjectName(QStringLiteral("library"));
    // The thread must be running before the first run(), which waits for its event loop to take
    // the call.
    m_thread.start();
    m_model = CoreModel::create(QString(), &m_thread);
    run([this] {
        m_model->start();
        SettingsModel::create();
    });
    m_ready = TestWait::until(
        [this] {
            bool on = false;
            run([&] { on = m_model->getCore()->getGlobalState() == vorlane::GlobalState::On; });
            return on;
        },
        5000);
}

LibraryThreadFixture::~LibraryThreadFixture() {
    // Objects released on either side are deleted on their own thread before the library thread ends.
    flush();
    // Asks for deferred deletions by type, since the plain sendPostedEvents() in flush() can leave
    // them waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    flush();
    m_thread.quit();
    m_thread.wait();
}

std::shared_ptr<vorlane::Core> LibraryThreadFixture::core() const {
    return m_model ? m_model->getCore() : nullptr;
}

void LibraryThreadFixture::run(const std::function<void()> &function) const {
    QMetaObject::invokeMethod(m_model.get(), function, Qt::BlockingQueuedConnection);
}

void LibraryThreadFixture::flush() const {
    // Work on one side can post more to the other, so a single round may not be enough.
    for (int round = 0; round < 3; ++round) {
        run([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
        QCoreApplication::sendPostedEvents();
    }
}

bool LibraryThreadFixture::createFriendLists() const {
    // Atomic, because the library thread counts while the test's thread reads.
    auto announced = std::make_shared<std::atomic<int>>(0);
    QMetaObject::Connection connection;
    run([&] {
        // Connected in the same call that creates the lists, so no announcement can slip past
        // before the counter listens.
        connection = QObject::connect(
            m_model.get(), &CoreModel::friendListCreated, m_model.get(), [announced] { ++*announced; },
            Qt::DirectConnection);
        [[maybe_unused]] const auto app = ToolModel::getAppFriendList();
        [[maybe_unused]] const auto ldap = ToolModel::getLdapFriendList();
    });
    const bool done = TestWait::until([&] { return *announced >= 2; }, 5000);
    run([&] { QObject::disconnect(connection); });
    flush();
    return done;
}
