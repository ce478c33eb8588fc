/*
 * Shows a conversation's shared files filtered by kind. The conversation is kept only in the inner
 * ChatMessageFileList, which both accessors use and whose chatChanged is passed on as
 * chatGuiChanged.
 */
#include "core/chat/ChatMessageFileProxy.hpp"

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageFileList.hpp"
#include "framework/utils/Utils.hpp"

namespace {

bool isMediaFile(const ChatMessageContentCore &content) {
    // A received file not downloaded yet has no path: its name tells its kind.
    const QString file = content.getFilePath().isEmpty() ? content.getName() : content.getFilePath();
    return Utils::isVideo(file) || Utils::isImage(file) || Utils::isAnimatedImage(file);
}

} // namespace

bool ChatMessageFileProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    if (getFilterType() == ChatMessageFileProxy::All)
        return true;
    // A row without content shows under All only.
    const auto content = itemAt(sourceRow);
    if (!content)
        return false;
    // Compares two booleans: a text file is no media, so Documents gives false == false and keeps
    // it, while Medias gives false == true and drops it.
    return isMediaFile(*content) == (getFilterType() == ChatMessageFileProxy::Medias);
}

ChatMessageFileProxy::ChatMessageFileProxy(QObject *parent)
    : LimitProxy(parent) {
    m_list = ChatMessageFileList::create();
    connect(m_list.get(), &ChatMessageFileList::chatChanged, this, &ChatMessageFileProxy::chatGuiChanged);
    connect(this, &LimitProxy::filterTypeChanged, this, [this] { invalidate(); });
    auto *files = new SortFilterList(m_list.get());
    // Owned by this proxy, not by the list.
    files->setParent(this);
    setSortFilterList(files);
}

ChatMessageFileProxy::~ChatMessageFileProxy() {
    // Members go before the QObject base deletes its children, so the source is detached while
    // m_list still exists.
    QSortFilterProxyModel::setSourceModel(nullptr);
}

ChatGui *ChatMessageFileProxy::getChatGui() const {
    const auto chat = m_list->getChatCore();
    return chat ? new ChatGui(chat) : nullptr;
}

void ChatMessageFileProxy::setChatGui(ChatGui *chat) {
    m_list->setChatCore(chat ? chat->getSharedCore() : nullptr);
}
