/*
 * Shows the contents of a ChatMessageContentList that match one filter type, and forwards the
 * view's edits to that list. Methods work on the list currently installed as source model, found
 * through contentList, and do nothing or return null when the source is of another kind. The
 * message handle is made on first request, kept, and dropped whenever the source or its message
 * changes.
 */
#include "core/chat/content/ChatMessageContentProxy.hpp"

#include <QQmlEngine>

#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "core/chat/ChatMessageGui.hpp"
#include "core/chat/content/ChatMessageContentList.hpp"

bool ChatMessageContentProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    if (!LimitProxy::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    const ChatMessageContentList *list = contentList();
    // The list is the direct source model, so the source row is also the list's row.
    const auto content = list ? list->getAt<ChatMessageContentCore>(sourceRow) : nullptr;
    if (!content)
        return false;
    switch (m_filterType) {
    case File:
        // A voice recording may be a file too; it is left to Voice so that it does not appear
        // under both types.
        return !content->isVoiceRecording() && (content->isFile() || content->isFileTransfer());
    case Text:
        return content->isText();
    case Voice:
        return content->isVoiceRecording();
    case Conference:
        return content->isCalendar();
    case All:
        return true;
    default:
        // An unknown filter type hides every row.
        return false;
    }
}

void ChatMessageContentProxy::setFilterType(int filterType) {
    if (filterType == m_filterType)
        return;
    // Stored before the filter runs again, because filterAcceptsRow reads it.
    m_filterType = filterType;
    invalidateFilter();
    emit filterTypeChanged(filterType);
}

ChatMessageContentProxy::ChatMessageContentProxy(QObject *parent)
    : LimitProxy(parent) {
    m_list = ChatMessageContentList::create();
    installList(m_list.get());
}

// The own list is deleted later than the proxy, which is gone from its connections by then.
ChatMessageContentProxy::~ChatMessageContentProxy() = default;

ChatMessageContentList *ChatMessageContentProxy::contentList() const {
    // Null when there is no source model or it is not a ChatMessageContentList, so callers test
    // the result.
    return qobject_cast<ChatMessageContentList *>(sourceModel());
}

void ChatMessageContentProxy::installList(QAbstractItemModel *model) {
    // Ends the former list's message notices, which would otherwise discard a handle that belongs
    // to the new list.
    if (ChatMessageContentList *old = contentList())
        disconnect(old, nullptr, this, nullptr);
    // The stored handle belongs to the message of the former list.
    if (m_chatMessageGui)
        m_chatMessageGui->deleteLater();
    // The pointer is cleared at once although the handle dies later, so that the next read makes a
    // new one while code still running can finish with the old.
    m_chatMessageGui = nullptr;
    if (!model) {
        QSortFilterProxyModel::setSourceModel(nullptr);
        return;
    }
    // Names the base class on purpose: the override of setSourceModel calls installList and would
    // recurse without end.
    QSortFilterProxyModel::setSourceModel(model);
    if (auto *list = qobject_cast<ChatMessageContentList *>(model)) {
        // A handle read before the message changed would still name the former message.
        connect(list, &ChatMessageContentList::chatMessageChanged, this, [this] {
            if (m_chatMessageGui)
                m_chatMessageGui->deleteLater();
            m_chatMessageGui = nullptr;
        });
    }
}

void ChatMessageContentProxy::setSourceModel(QAbstractItemModel *model) {
    installList(model);
}

ChatMessageGui *ChatMessageContentProxy::getChatMessageGui() {
    // Repeated reads return the same handle, whereas the list's own getter makes a new one per
    // call.
    if (m_chatMessageGui)
        return m_chatMessageGui;
    ChatMessageContentList *list = contentList();
    if (!list)
        return nullptr;
    if (ChatMessageGui *gui = list->getChatMessageGui()) {
        // The proxy keeps using this handle, so the QML engine must not collect it; as the parent,
        // the proxy deletes it at the latest when it is destroyed itself.
        QQmlEngine::setObjectOwnership(gui, QQmlEngine::CppOwnership);
        gui->setParent(this);
        m_chatMessageGui = gui;
    }
    // Null while the list has no message. That result is not kept, so a later call asks the list
    // again.
    return m_chatMessageGui;
}

void ChatMessageContentProxy::setChatMessageGui(ChatMessageGui *chatMessageGui) {
    // The cached handle is not touched here; it goes when the list reports a changed message, and
    // stays if the message is the same.
    if (ChatMessageContentList *list = contentList())
        list->setChatMessageGui(chatMessageGui);
}

ChatMessageContentGui *ChatMessageContentProxy::getChatMessageContentAtIndex(int i) const {
    ChatMessageContentList *list = contentList();
    if (!list)
        return nullptr;
    // The index counts the visible rows, so it is mapped to the list's row first; an index out of
    // range gives null.
    const QModelIndex listIndex = mapToSource(index(i, 0));
    auto content = listIndex.isValid() ? list->getAt<ChatMessageContentCore>(listIndex.row()) : nullptr;
    return content ? new ChatMessageContentGui(content) : nullptr;
}

void ChatMessageContentProxy::addFiles(const QStringList &paths) {
    // Sent as the list's signal, which the list's connection turns into its addFiles call.
    if (ChatMessageContentList *list = contentList())
        emit list->lAddFiles(paths);
}

void ChatMessageContentProxy::removeContent(ChatMessageContentGui *contentGui) {
    ChatMessageContentList *list = contentList();
    // Removal goes by the content core, so any handle on the same content will do.
    if (list && contentGui && contentGui->getCore())
        list->remove(contentGui->getCore());
}

void ChatMessageContentProxy::clear() {
    // Empties the rows but leaves the list's message set.
    if (ChatMessageContentList *list = contentList())
        list->resetData();
}
