// Forwarding messages of the open thread into another conversation: a searchable list of conversations that
// can take the draft, and the draft itself, opened in the destination for the operator to review and send.
#include "service/social/reply/SocialForward.hpp"

#include <QUrlQuery>

#include "service/social/SocialChannel.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/SocialReplies.hpp"
#include "service/social/list/SocialInbox.hpp"
#include "service/social/reply/SocialComposer.hpp"
#include "service/social/reply/SocialMedia.hpp"
#include "service/social/thread/SocialThread.hpp"

using namespace SocialReplies;

namespace {
constexpr int kForwardPageSize = 50;
constexpr qsizetype kMostForwarded = 200;

bool isForwardFlag(const QJsonValue &value) {
    return value == QJsonValue(true);
}

} // namespace

SocialForward::SocialForward(const Parts &parts, Opener open, QObject *parent)
    : QObject(parent)
    , m_channel(parts.channel)
    , m_page(parts.page)
    , m_inbox(parts.inbox)
    , m_thread(parts.thread)
    , m_composer(parts.composer)
    , m_media(parts.media)
    , m_open(std::move(open)) {}

void SocialForward::clear() {
    m_targets = {};
    m_cursor.clear();
    ++m_generation;
}

QJsonObject SocialForward::listed(const QString &id) const {
    QJsonObject found = m_inbox.row(id);
    if (!found.isEmpty())
        return found;
    for (const QJsonValue &row : m_targets)
        if (row.toObject().value(QLatin1String("id")) == QJsonValue(id))
            found = row.toObject();
    return found;
}

// --- Targets ---------------------------------------------------------------------------------------------

void SocialForward::load(const QString &search, bool more) {
    const int generation = ++m_generation;
    if (!more) {
        m_targets = {};
        m_cursor.clear();
    }
    m_page.set(QStringLiteral("forwardBusy"), true);
    emit targetsChanged();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("kind"), QStringLiteral("dms"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kForwardPageSize));
    const QString text = search.trimmed().left(SocialInbox::kSearchLength);
    if (!text.isEmpty())
        query.addQueryItem(QStringLiteral("search"), text);
    if (more && !m_cursor.isEmpty())
        query.addQueryItem(QStringLiteral("before"), m_cursor);
    const auto fail = [this](int status) {
        m_page.set(QStringLiteral("forwardBusy"), false);
        emit failed(status);
    };
    m_channel.request(QStringLiteral("inbox"), query, QJsonObject(), false,
                      [this, generation, more, fail](int status, const QJsonObject &reply) {
                          if (generation != m_generation)
                              return;
                          if (!succeeded(status, reply))
                              return fail(status);
                          const QJsonObject data = dataOf(reply);
                          QJsonArray ids;
                          for (const QJsonValue &item : data.value(QLatin1String("items")).toArray())
                              ids.append(item.toObject().value(QLatin1String("id")));
                          if (ids.isEmpty())
                              return apply(more, data, {});
                          m_channel.request(
                              QStringLiteral("inbox-conversation-visibility"), QUrlQuery(), conversationCheck(ids),
                              true,
                              [this, generation, more, fail, data, ids](int checkStatus, const QJsonObject &checked) {
                                  if (generation != m_generation)
                                      return;
                                  if (!confirmsConversationCheck(checkStatus, checked, idSet(ids)))
                                      return fail(checkStatus);
                                  apply(more, data, hiddenConversations(checked));
                              });
                      });
}

void SocialForward::apply(bool more, const QJsonObject &data, const QSet<QString> &hidden) {
    QJsonArray rows;
    for (const QJsonValue &item : data.value(QLatin1String("items")).toArray()) {
        QJsonObject row = item.toObject();
        if (hidden.contains(row.value(QLatin1String("id")).toVariant().toString()) ||
            !isForwardFlag(row.value(QLatin1String("canReply"))) ||
            !isForwardFlag(row.value(QLatin1String("connectionCurrent"))))
            continue;
        row.insert(QStringLiteral("title"), threadTitle(row));
        rows.append(row);
    }
    m_targets = more ? mergeById(m_targets, rows) : rows;
    const QJsonValue next = data.value(QLatin1String("next"));
    m_cursor = next.isNull() || next.isUndefined() ? QString() : next.toVariant().toString();
    m_page.set(QStringLiteral("forwardTargets"), m_targets.toVariantList());
    m_page.set(QStringLiteral("forwardMore"), !m_cursor.isEmpty());
    m_page.set(QStringLiteral("forwardBusy"), false);
    emit targetsChanged();
}

// --- Forwarding ------------------------------------------------------------------------------------------

void SocialForward::forwardTo(const QString &destination, const QVariantList &ids) {
    if (!m_thread.isIdle() || ids.isEmpty() || ids.size() > kMostForwarded)
        return;
    const auto refuse = [this](const QString &text) {
        m_page.setError(text);
        emit targetsChanged();
    };
    const QJsonObject target = listed(destination);
    if (target.isEmpty() || !isForwardFlag(target.value(QLatin1String("canReply"))) ||
        !isForwardFlag(target.value(QLatin1String("connectionCurrent"))))
        return refuse(QStringLiteral("Choose an available conversation to forward to."));
    const QVariantMap composer = m_composer.of(destination);
    if (!composer.value(QStringLiteral("text")).toString().isEmpty() ||
        !composer.value(QStringLiteral("file")).toUrl().isEmpty() ||
        !composer.value(QStringLiteral("quote")).toString().isEmpty())
        return refuse(QStringLiteral("That conversation already has a draft. Finish it before forwarding."));

    QStringList texts;
    int attachments = 0;
    QString attachmentMessage;
    int attachmentIndex = 0;
    for (const QVariant &id : ids) {
        const QVariantMap message = m_thread.messageById(id.toString());
        if (message.isEmpty() || message.value(QStringLiteral("deleted")).toBool() ||
            message.value(QStringLiteral("unavailable")).toBool())
            return;
        const QString text = message.value(QStringLiteral("text")).toString();
        if (!text.isEmpty())
            texts.append(text);
        for (const QVariant &entry : message.value(QStringLiteral("attachments")).toList()) {
            ++attachments;
            attachmentMessage = id.toString();
            attachmentIndex = entry.toMap().value(QStringLiteral("index"), 0).toInt();
        }
    }
    if (attachments > 1)
        return refuse(QStringLiteral("Forward one attachment at a time."));

    const QString draftText =
        texts.isEmpty() ? QString() : QStringLiteral("Forwarded message:\n") + texts.join(QStringLiteral("\n\n"));
    if (attachments == 0)
        return complete(destination, draftText, QUrl(), false);
    m_thread.setActionBusy(true);
    emit targetsChanged();
    const int generation = m_thread.generation();
    m_media.download(m_thread.id(), attachmentMessage, attachmentIndex,
                     [this, generation, destination, draftText](const QUrl &file, const QString &) {
                         if (generation == m_thread.generation())
                             complete(destination, draftText, file, file.isEmpty());
                     });
}

void SocialForward::complete(const QString &destination, const QString &text, const QUrl &file, bool keepError) {
    m_thread.setActionBusy(false);
    // Opening the destination clears the error; a failed download's own text stays.
    const QString error = m_page.value(QStringLiteral("error")).toString();
    m_open(destination);
    if (keepError)
        m_page.set(QStringLiteral("error"), error);
    m_composer.draft(text);
    if (!file.isEmpty())
        m_composer.chooseFiles({file});
    m_page.set(QStringLiteral("sendNotice"), QStringLiteral("Review the forwarded message, then choose Send."));
    emit targetsChanged();
}
