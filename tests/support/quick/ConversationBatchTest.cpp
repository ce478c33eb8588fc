/*
 * Lets a test play the runner of a real batch: start() stores each item's completion callback
 * instead of doing any work, and answer() later calls it with the test's result.
 */
#include "support/quick/ConversationBatchTest.hpp"

#include "service/ZarnithConversationBatch.hpp"

ConversationBatchTest::ConversationBatchTest(QObject *parent)
    : QObject(parent)
    , m_batch(new ZarnithConversationBatch(this)) {
    connect(m_batch, &ZarnithConversationBatch::changed, this, &ConversationBatchTest::stateChanged);
}

QObject *ConversationBatchTest::getBatch() const {
    return m_batch;
}

QVariantMap ConversationBatchTest::getState() const {
    return m_batch->getState();
}

bool ConversationBatchTest::start(const QVariantList &ids, const QString &action, int parallel) {
    return m_batch->start(
        ids, action,
        [this](const QString &id, const QString &, std::function<void(bool, const QString &)> done) {
            m_pending.append(id);
            m_done.insert(id, std::move(done));
            emit pendingChanged();
        },
        parallel);
}

bool ConversationBatchTest::answer(const QString &id, bool ok, const QString &error) {
    const auto done = m_done.take(id);
    if (!done)
        return false;
    // The item leaves the pending list before its callback runs, as the callback may make the
    // batch hand over the next id at once.
    m_pending.removeOne(id);
    emit pendingChanged();
    done(ok, error);
    return true;
}
