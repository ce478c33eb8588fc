/*
 * Holds either the contents of a message or the files a user is attaching. For a message, lUpdate
 * leads to reload, which takes the contents over from the message core and follows their downloads
 * and thumbnails. For attachments, addFiles checks the paths on the main thread, builds library
 * contents on the library thread, then returns to append the rows. m_pendingFiles links these
 * stages: it reserves places for files that are not rows yet, and it is changed on the main
 * thread.
 */
#include "core/chat/content/ChatMessageContentList.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QQmlEngine>

#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/ChatMessageGui.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>

namespace {

// Library thread: a library content for a local file, or null when its MIME type has no type and subtype.
std::shared_ptr<vorlane::Content> fileContent(const std::shared_ptr<vorlane::Core> &core, const QFileInfo &file) {
    static const QMimeDatabase mimeTypes;
    const QStringList parts = mimeTypes.mimeTypeForFile(file).name().split(u'/');
    // A name such as "image/png" splits into exactly two parts, the type and the subtype. A
    // missing core gives null as well.
    if (parts.size() != 2 || !core)
        return nullptr;
    auto content = core->createContent();
    content->setType(Utils::toCoreString(parts[0]));
    content->setSubtype(Utils::toCoreString(parts[1]));
    content->setSize(size_t(file.size()));
    content->setName(Utils::toCoreString(file.fileName()));
    content->setFilePath(Utils::toCoreString(file.filePath()));
    return content;
}

} // namespace

QSharedPointer<ChatMessageContentList> ChatMessageContentList::create() {
    QSharedPointer<ChatMessageContentList> list(new ChatMessageContentList(), &deleteSharedLater);
    if (QCoreApplication *app = QCoreApplication::instance())
        list->moveToThread(app->thread());
    // The connection needs a shared pointer to the list, which does not exist until the
    // constructor has returned.
    list->setSelf(list);
    return list;
}

ChatMessageContentList::ChatMessageContentList()
    : ListProxy(nullptr) {
    checkMainThread(QStringLiteral("ChatMessageContentList"));
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

ChatMessageContentList::~ChatMessageContentList() {
    checkMainThread(QStringLiteral("~ChatMessageContentList"));
    m_modelConnection.reset();
    m_chatMessageCore.reset();
}

void ChatMessageContentList::setSelf(const QSharedPointer<ChatMessageContentList> &me) {
    m_modelConnection = SafeConnection<ChatMessageContentList, CoreModel>::create(me, CoreModel::getInstance());
    m_modelConnection->connectCoreSignal(&ChatMessageContentList::lUpdate, [this] { reload(); });
    m_modelConnection->connectCoreSignal(&ChatMessageContentList::lAddFiles,
                                         [this](const QStringList &paths) { addFiles(paths); });
    // Asks for the first load, so it has to follow the connections above. Without a message it
    // changes nothing.
    emit lUpdate();
}

ChatMessageGui *ChatMessageContentList::getChatMessageGui() const {
    return m_chatMessageCore ? new ChatMessageGui(m_chatMessageCore) : nullptr;
}

void ChatMessageContentList::setChatMessageGui(ChatMessageGui *chatMessageGui) {
    auto message = chatMessageGui ? chatMessageGui->getSharedCore() : nullptr;
    // A different handle on the same message causes no reload.
    if (message == m_chatMessageCore)
        return;
    m_chatMessageCore = message;
    // Announced before the reload is requested, so that listeners can drop handles on the former
    // message first.
    emit chatMessageChanged();
    emit lUpdate();
}

void ChatMessageContentList::reload() {
    // The former rows are let go first. A core that stays across reloads would otherwise gain one
    // more connection each time, and a single download would then request several thumbnails.
    for (const auto &content : getSharedList<ChatMessageContentCore>()) {
        if (!content)
            continue;
        disconnect(content.get(), &ChatMessageContentCore::wasDownloadedChanged, this, nullptr);
        disconnect(content.get(), &ChatMessageContentCore::thumbnailChanged, this, nullptr);
    }
    // Rows added by addFiles have no message behind them, so replacing them here would lose the
    // attachments.
    if (!m_chatMessageCore)
        return;
    const auto contents = m_chatMessageCore->getChatMessageContentList();
    for (const auto &content : contents) {
        if (!content)
            continue;
        ChatMessageContentCore *core = content.get();
        // The plain pointer is enough: the core is the sender, and the connection ends when it is
        // destroyed.
        connect(core, &ChatMessageContentCore::wasDownloadedChanged, this, [core](bool downloaded) {
            if (downloaded)
                emit core->lCreateThumbnail(false);
        });
        // A finished download requests a thumbnail, and the thumbnail's arrival leads back here
        // through lUpdate, which resets the rows so that views read them afresh.
        connect(core, &ChatMessageContentCore::thumbnailChanged, this, &ChatMessageContentList::lUpdate);
    }
    resetData<ChatMessageContentCore>(contents);
}

void ChatMessageContentList::addFiles(const QStringList &paths) {
    checkMainThread(QStringLiteral("ChatMessageContentList::addFiles(const QStringList &)"));
    // Files of an earlier call still being prepared count too: two quick drops never exceed the limit.
    const int held = rowCount() + m_pendingFiles;
    QStringList accepted;
    int missing = 0;
    int refused = 0;
    QString lastMissing;
    for (const QString &path : paths) {
        // A directory is not a file either, so it is counted with the missing paths. Such paths
        // are sorted out before the limit is tested and use up no place.
        if (!QFileInfo(path).isFile()) {
            ++missing;
            lastMissing = path;
        } else if (held + accepted.size() < MaxFiles) {
            // With 10 rows and 1 file pending, held is 11: of three new files the first is
            // accepted (11 + 0 < 12) and the other two are refused (11 + 1 is not below 12).
            accepted << path;
        } else {
            ++refused;
        }
    }
    // One missing file is named in the popup; several are given as a number.
    if (missing == 1)
        Utils::showInformationPopup(tr("popup_error_title"),
                                    tr("popup_error_path_does_not_exist_message").arg(lastMissing), false);
    else if (missing > 1)
        Utils::showInformationPopup(tr("popup_error_title"), tr("popup_error_nb_files_not_found_message").arg(missing),
                                    false);
    if (refused > 0)
        Utils::showInformationPopup(tr("popup_error_title"),
                                    tr("popup_error_max_files_count_message", nullptr, refused), false);
    if (accepted.isEmpty() || !m_modelConnection)
        return;

    const int preparing = int(accepted.size());
    // The places are reserved before the work is handed over, so a call that comes in meanwhile
    // already counts them.
    m_pendingFiles += preparing;
    // The copy held by the tasks keeps the connection object alive until they have run, even if
    // the list drops its own.
    auto link = m_modelConnection;
    link->runOnModelSide([this, link, accepted, preparing] {
        checkLibraryThread(QStringLiteral("ChatMessageContentList::addFiles"));
        auto coreModel = CoreModel::getInstance();
        const auto core = coreModel ? coreModel->getCore() : nullptr;
        QList<QSharedPointer<ChatMessageContentCore>> contents;
        int tooBig = 0;
        int unsupported = 0;
        QString lastUnsupported;
        for (const QString &path : accepted) {
            const QFileInfo file(path);
            // A file of exactly MaxFileSize bytes is still accepted. A refused file is skipped and
            // the rest of the batch goes on.
            if (file.size() > MaxFileSize) {
                ++tooBig;
                qWarning().noquote() << logFormat().arg(
                    QStringLiteral("Unable to send file. (Size limit=%1)").arg(MaxFileSize));
                continue;
            }
            auto content = fileContent(core, file);
            // Without a library core every file that passed the size test ends up here.
            if (!content) {
                ++unsupported;
                lastUnsupported = path;
                qWarning().noquote() << logFormat().arg(
                    QStringLiteral("Unable to get supported mime type for: `%1`.").arg(path));
                continue;
            }
            contents << ChatMessageContentCore::create(content, nullptr);
        }
        if (tooBig > 0)
            Utils::showInformationPopup(
                tr("popup_error_title"),
                tr("popup_error_file_too_big_message", nullptr, tooBig).arg(QLocale().toString(MaxFileSize)), false);
        if (unsupported == 1)
            Utils::showInformationPopup(tr("popup_error_title"),
                                        tr("popup_error_unsupported_file_message").arg(lastUnsupported), false);
        else if (unsupported > 1)
            Utils::showInformationPopup(tr("popup_error_title"),
                                        tr("popup_error_unsupported_files_message").arg(unsupported), false);
        link->runOnCoreSide([this, contents, preparing] {
            // Gives back the whole reservation, including files refused on the library thread. If
            // 5 were reserved and 1 was too big, 5 are taken off and 4 rows are added. Both happen
            // in the same task, so no other addFiles call sees the count in between.
            m_pendingFiles -= preparing;
            for (const auto &content : contents) {
                // The row is looked up when the signal arrives, because removals may have shifted
                // it, and a content no longer in the list gives a negative row. Capturing the
                // shared pointer instead would make the content keep itself alive through its own
                // connection.
                connect(content.get(), &ChatMessageContentCore::isFileChanged, this, [this, raw = content.get()] {
                    const int row = findItem(raw).second;
                    if (row >= 0)
                        emit dataChanged(index(row), index(row));
                });
                add(content);
                // Requested after the content has become a row.
                emit content->lCreateThumbnail(true);
            }
        });
    });
}

QVariant ChatMessageContentList::data(const QModelIndex &index, int role) const {
    // Each read of a valid row makes a new handle, so callers should not expect the same object
    // twice.
    if (!isValidRow(index) || role != 0)
        return QVariant();
    auto content = getAt<ChatMessageContentCore>(index.row());
    return content ? QVariant::fromValue(new ChatMessageContentGui(content)) : QVariant();
}
