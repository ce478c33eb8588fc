#pragma once

#include <QJsonObject>
#include <QString>

// The drafts of the assistant's composer: the open conversation's text and those of at most ten conversations,
// with a revision that tells whether the draft sent as a file's caption is still the one in the composer.
class SupervisorDrafts {
public:
    static constexpr int kMaxDraft = 8000;
    static constexpr int kMaxDrafts = 10;

    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QJsonObject all() const { return m_drafts; }
    // Sets the open conversation's draft: false for a text over the limit or the same text. The oldest other
    // draft goes beyond the limit.
    bool set(const QString &conversation, const QString &value);
    // The composer shows `conversation`'s draft.
    void open(const QString &conversation);
    // The draft of `from` belongs to `to` from now on, which is opened.
    void move(const QString &from, const QString &to);
    // A saved draft taken back, while there is room; false when refused.
    bool restore(const QString &conversation, const QString &text);
    // The draft is being sent as the caption of `conversation`'s files.
    void captionSent(const QString &conversation);
    // Whether the composer still holds that caption unchanged; the caption is forgotten either way.
    bool takeCaption(const QString &conversation, const QString &caption);
    // A caption sent before now no longer matches.
    void invalidateCaption();
    void clear();

private:
    QString m_text;
    QJsonObject m_drafts;
    quint64 m_revision = 0;
    quint64 m_captionRevision = 0;
    QString m_captionConversation;
};
