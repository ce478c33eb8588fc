/*
 * Fills a list model with the files of one conversation, crossing threads on the way. A new
 * conversation emits lUpdate, which setSelf() ties to load(); load() reads the contents on the
 * model side and resets the rows on the core side. setSelf() must come before setChatCore(), or
 * nothing answers lUpdate.
 */
#include "core/chat/ChatMessageFileList.hpp"

#include <QQmlEngine>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "framework/thread/Thread.hpp"
#include "model/chat/ChatModel.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Content.hpp>

QSharedPointer<ChatMessageFileList> ChatMessageFileList::create() {
    return createLinked<ChatMessageFileList>();
}

ChatMessageFileList::ChatMessageFileList()
    : ListProxy(nullptr) {
    checkMainThread(nameOfClass());
    // A QSharedPointer owns the list, so the QML engine must not delete it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

ChatMessageFileList::~ChatMessageFileList() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
    m_list.clear();
    m_modelConnection.reset();
    m_chat.reset();
}

void ChatMessageFileList::setSelf(const QSharedPointer<ChatMessageFileList> &me) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    m_modelConnection = SafeConnection<ChatMessageFileList, CoreModel>::create(me, coreModel);
    m_modelConnection->connectCoreSignal(&ChatMessageFileList::lUpdate, [this] { load(); });
}

void ChatMessageFileList::setChatCore(const QSharedPointer<ChatCore> &chat) {
    if (chat == m_chat)
        return;
    // Stored before lUpdate is emitted, because load() reads it.
    m_chat = chat;
    emit lUpdate();
    emit chatChanged();
}

void ChatMessageFileList::load() {
    checkMainThread(logFormat().arg(QStringLiteral("void ChatMessageFileList::load()")));
    const std::shared_ptr<ChatModel> model = m_chat ? m_chat->getModel() : nullptr;
    // The rows are emptied here, so those of the former conversation do not stay.
    if (!model || !m_modelConnection) {
        resetData();
        return;
    }
    auto link = m_modelConnection;
    // The closure holds the model by shared pointer, so it stays alive even if m_chat changes
    // meanwhile.
    link->runOnModelSide([this, link, model] {
        checkLibraryThread(logFormat().arg(QStringLiteral("void ChatMessageFileList::load() fetch")));
        QList<QSharedPointer<ChatMessageContentCore>> contents;
        // Media a and voice recording v with document d give the rows a, d.
        for (const auto &group : {model->getSharedMedias(), model->getSharedDocuments()})
            for (const auto &content : group)
                if (content && !content->isVoiceRecording())
                    contents << ChatMessageContentCore::create(content, nullptr);
        link->runOnCoreSide([this, contents] { resetData<ChatMessageContentCore>(contents); });
    });
}

QVariant ChatMessageFileList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0)
        return QVariant();
    auto content = getAt<ChatMessageContentCore>(index.row());
    return content ? QVariant::fromValue(new ChatMessageContentGui(content)) : QVariant();
}
