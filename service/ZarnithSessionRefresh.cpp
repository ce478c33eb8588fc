/*
 * Merges overlapping token refreshes into one exchange. The first request sends it, later ones
 * just add their completion, and the single answer is evaluated, applied and passed to the waiting
 * completions in order. The epoch and attempt numbers mark answers that a cancel or a newer
 * exchange has made stale.
 */
#include "service/ZarnithSessionRefresh.hpp"

#include <QJsonDocument>
#include <QPointer>

namespace {
const QString kRefreshToken = QStringLiteral("refresh_token");
} // namespace

ZarnithSessionRefresh::ZarnithSessionRefresh(QObject *parent)
    : QObject(parent) {}

void ZarnithSessionRefresh::request(const QJsonObject &tokens, const SendFunction &send, ApplyFunction apply,
                                    Completion done) {
    // Queued before sending, so an answer that arrives at once finds it. A request that joins has
    // its own tokens, send and apply functions ignored.
    m_waiting.append(std::move(done));
    if (m_inFlight)
        return;
    m_inFlight = true;
    const quint64 epoch = m_epoch;
    const quint64 attempt = ++m_attempt;
    QPointer<ZarnithSessionRefresh> self(this);
    send([self, epoch, attempt, tokens, apply = std::move(apply)](int status, const QByteArray &body) {
        // The in-flight test also drops a second answer to the same exchange.
        if (!self || self->m_epoch != epoch || self->m_attempt != attempt || !self->m_inFlight)
            return;
        const Result result = resultOf(status, body, tokens);
        // Applied before the completions run, so they can already rely on the new tokens.
        if (result.success && apply)
            apply(result.tokens);
        // Applying may have cancelled the exchange or deleted this object.
        if (!self || self->m_epoch != epoch)
            return;
        self->m_inFlight = false;
        // The list is emptied first: a completion may call request() again, which then starts a
        // fresh exchange with its own list.
        const QList<Completion> waiting = std::exchange(self->m_waiting, {});
        for (const Completion &completion : waiting) {
            if (!self || self->m_epoch != epoch)
                return;
            completion(result);
        }
    });
}

void ZarnithSessionRefresh::cancel() {
    ++m_epoch;
    m_inFlight = false;
    m_waiting.clear();
}

ZarnithSessionRefresh::Result ZarnithSessionRefresh::resultOf(int status, const QByteArray &body,
                                                              const QJsonObject &previous) {
    if (status < 200 || status > 299)
        return {false, status, body, {}};
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    QJsonObject tokens = answer.value(QLatin1String("data")).toObject().value(QLatin1String("tokens")).toObject();
    // A 2xx answer without the success flag or with a blank access token is reported as status
    // 502.
    if (answer.value(QLatin1String("success")) != QJsonValue(true) ||
        tokens.value(QLatin1String("access_token")).toString().trimmed().isEmpty())
        return {false, 502, {}, {}};
    // An answer may leave out the refresh token; the earlier one is carried over so that the next
    // refresh has one to send.
    if (tokens.value(kRefreshToken).toString().isEmpty())
        tokens.insert(kRefreshToken, previous.value(kRefreshToken));
    return {true, status, {}, tokens};
}
