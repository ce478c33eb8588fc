#pragma once

#include <QSharedPointer>

#include "core/chat/Reaction.hpp"
#include "framework/list/LimitProxy.hpp"

class EmojiList;

// The reactions of a message with one emoji (all of them for an empty filter), for the reactions view.
class EmojiProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(EmojiProxy)
    Q_PROPERTY(QList<Reaction> reactions READ getReactions WRITE setReactions NOTIFY reactionsChanged)
    Q_PROPERTY(QString filter READ getFilter WRITE setFilter NOTIFY filterChanged)

public:
    explicit EmojiProxy(QObject *parent = nullptr);
    ~EmojiProxy() override;

    [[nodiscard]] QList<Reaction> getReactions() const;
    void setReactions(const QList<Reaction> &reactions);
    [[nodiscard]] QString getFilter() const { return m_filter; }
    void setFilter(const QString &filter);

signals:
    void reactionsChanged();
    void filterChanged();

protected:
    // Shows the reactions whose body holds the filter; no display limit applies.
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_filter;
    QSharedPointer<EmojiList> m_list;
};
