#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVariantMap>

class SocialPageState;
class SocialThread;

// The drafts of the social page, one per thread and in memory only: the text, the quote of a message being
// answered, and up to ten photos or videos, each checked against the platform's limits when chosen.
class SocialComposer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMostAttachments = 10;
    static constexpr qint64 kLargestAttachment = 26214400;
    static constexpr qint64 kLargestTikTokAttachment = 3145728;

    SocialComposer(SocialThread &thread, SocialPageState &page, QObject *parent = nullptr);

    void draft(const QString &text);
    void replyTo(const QString &messageId);
    void clearQuote();
    // All of the files or none; refused while the thread sends or a send is unresolved.
    void chooseFiles(const QList<QUrl> &urls);
    void removeFileAt(int index);

    // The open thread's draft.
    [[nodiscard]] QVariantMap current() const { return m_drafts.value(currentId()); }
    [[nodiscard]] QVariantMap of(const QString &threadId) const { return m_drafts.value(threadId); }
    // The text a send posts: the quote as "> " lines, a blank line, the trimmed text.
    [[nodiscard]] QString composedText() const;
    // Hash of the composed text and the first attachment, to tell whether the draft changed since a send.
    [[nodiscard]] QString currentHash() const;
    [[nodiscard]] static QString draftHash(const QString &text, const QString &file);
    // A confirmed send of the open thread: what went leaves the draft (the text only when unchanged).
    void sent(const QJsonObject &tracked);
    // Absolute paths of the local files of every draft, at any position.
    [[nodiscard]] QSet<QString> files() const;
    // The draft refers to this local file (by its canonical path).
    [[nodiscard]] bool refersTo(const QString &canonicalPath) const;
    void forget(const QString &threadId) { m_drafts.remove(threadId); }
    void clear() { m_drafts.clear(); }

signals:
    void draftChanged();

private:
    [[nodiscard]] QString currentId() const;
    [[nodiscard]] QVariantMap &entry();
    void refuse(const QString &text);

    SocialThread &m_thread;
    SocialPageState &m_page;
    QHash<QString, QVariantMap> m_drafts;
};
