/*
 * Works through a selection of ids with a bounded number of items in flight. The start method
 * checks and stores the selection, pump() hands items to the runner, and settle() records each
 * outcome and queues another pump() until the run can end. The first error stops the handing out,
 * while items already in flight may still settle. Callbacks carry the epoch they were made under,
 * so those of an earlier run have no effect. Time-outs and follow-up steps rely on the event loop
 * of the object's thread.
 */
#include "service/ZarnithConversationBatch.hpp"

#include <QPointer>
#include <QTimer>

namespace {
QString notConfirmedText() {
    return QStringLiteral("The action was not confirmed. Retry the remaining selection.");
}
QString timedOutText() {
    return QStringLiteral("The action timed out. Retry the remaining selection.");
}
QString cancelledText() {
    return QStringLiteral("Cancelled. Unconfirmed items remain selected.");
}
} // namespace

ZarnithConversationBatch::ZarnithConversationBatch(QObject *parent)
    : QObject(parent) {}

QVariantMap ZarnithConversationBatch::getState() const {
    return {{QStringLiteral("busy"), m_busy},
            {QStringLiteral("action"), m_action},
            {QStringLiteral("total"), int(m_ids.size())},
            {QStringLiteral("completed"), int(m_succeeded.size())},
            {QStringLiteral("succeeded"), m_succeeded},
            {QStringLiteral("remaining"), remaining()},
            {QStringLiteral("error"), m_error}};
}

// Keeps the order of the selection and includes items still in flight as well as failed and
// unstarted ones.
QVariantList ZarnithConversationBatch::remaining() const {
    QSet<QString> done;
    for (const QVariant &id : m_succeeded)
        done.insert(id.toString());
    QVariantList rest;
    for (const QVariant &id : m_ids)
        if (!done.contains(id.toString()))
            rest.append(id);
    return rest;
}

bool ZarnithConversationBatch::start(const QVariantList &ids, const QString &action, ConversationActionRunner runner,
                                     int parallel) {
    if (m_busy || ids.isEmpty() || ids.size() > kMaxIds || !runner)
        return false;
    if (action != QLatin1String("read") && action != QLatin1String("delete"))
        return false;
    QVariantList unique;
    QSet<QString> seen;
    // Checked into a local list before a member changes, so one bad id refuses the run and leaves
    // the earlier state intact. Duplicates collapse to their first place: a, b, a gives a total of
    // 2.
    for (const QVariant &value : ids) {
        const QString id = value.toString();
        if (id.isEmpty() || id.size() > kMaxIdLength)
            return false;
        if (!seen.contains(id)) {
            seen.insert(id);
            unique.append(id);
        }
    }
    ++m_epoch;
    m_ids = unique;
    m_action = action;
    m_runner = std::move(runner);
    m_succeeded.clear();
    m_inFlight.clear();
    m_error.clear();
    m_next = 0;
    // A value of 0 becomes 1 and a value of 9 becomes 4.
    m_limit = qBound(1, parallel, 4);
    m_busy = true;
    emit changed();
    // When the runner answers every item at once, the run ends in here and `finished` is emitted
    // before this method returns true.
    pump();
    return true;
}

void ZarnithConversationBatch::reset() {
    ++m_epoch;
    m_busy = false;
    m_ids.clear();
    m_succeeded.clear();
    m_inFlight.clear();
    m_action.clear();
    m_error.clear();
    m_runner = nullptr;
    m_next = 0;
    emit changed();
}

void ZarnithConversationBatch::cancel() {
    if (!m_busy)
        return;
    // A non-empty error is what keeps pump() from handing out more. The call to pump() below ends
    // the run if nothing is in flight.
    m_error = cancelledText();
    emit changed();
    pump();
}

void ZarnithConversationBatch::pump() {
    if (!m_busy)
        return;
    const quint64 epoch = m_epoch;
    while (m_error.isEmpty() && m_inFlight.size() < m_limit && m_next < m_ids.size()) {
        // The id is marked in flight before the runner is called, since settle() drops an answer
        // for an id it does not find there.
        const QString id = m_ids.at(m_next++).toString();
        m_inFlight.insert(id);
        // Not stopped when the item completes: by then settle() finds the id gone and ignores the
        // time-out.
        QTimer::singleShot(m_itemTimeout, this, [this, epoch, id] { settle(epoch, id, false, timedOutText()); });
        const QPointer<ZarnithConversationBatch> self(this);
        // A copy: a runner that settles at once may end the run and release the stored one.
        const ConversationActionRunner runner = m_runner;
        runner(id, m_action, [self, epoch, id](bool ok, const QString &text) {
            if (self)
                self->settle(epoch, id, ok, text);
        });
        // The runner may have led to the deletion of this object, or to a reset or a new run, so
        // members are not touched again before this check.
        if (!self || !m_busy || m_epoch != epoch)
            return;
    }
    if (!m_inFlight.isEmpty() || (m_next < m_ids.size() && m_error.isEmpty()))
        return;
    m_busy = false;
    m_runner = nullptr;
    emit changed();
    emit finished(m_action, m_succeeded, remaining());
}

void ZarnithConversationBatch::settle(quint64 epoch, const QString &id, bool ok, const QString &text) {
    // Removing the id lets one outcome count per item: the answer or the time-out, whichever comes
    // first.
    if (!m_busy || epoch != m_epoch || !m_inFlight.remove(id))
        return;
    if (ok)
        m_succeeded.append(id);
    else if (m_error.isEmpty())
        m_error = text.isEmpty() ? notConfirmedText() : text;
    emit changed();
    // Queued rather than called directly, because a runner that answers at once brings control
    // here from inside the loop of pump().
    QTimer::singleShot(0, this, [this, epoch] {
        if (m_busy && m_epoch == epoch)
            pump();
    });
}
