/*
 * Holds a message's reactions as list rows; create() is the way to get one, as the constructor is
 * private.
 */
#include "core/chat/EmojiList.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"

QSharedPointer<EmojiList> EmojiList::create() {
    QSharedPointer<EmojiList> list(new EmojiList(), &deleteSharedLater);
    if (QCoreApplication *app = QCoreApplication::instance())
        list->moveToThread(app->thread());
    return list;
}

EmojiList::EmojiList() {
    checkMainThread(nameOfClass());
    // Rows read as text, as views and item-model checks expect of the display role.
    static const bool textual = QMetaType::registerConverter<Reaction, QString>(&Reaction::toString);
    // The static exists for its initializer, which registers the converter once however many lists
    // are built; its value is not read.
    Q_UNUSED(textual)
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

EmojiList::~EmojiList() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
}

void EmojiList::setReactions(const QList<Reaction> &list) {
    // The base class stores the rows that getReactions() returns.
    resetData(list);
}
