/*
 * Presents one part of a chat message, such as text, a file or a calendar invitation, as
 * properties for QML. The constructor copies everything it needs from the library content, after
 * which getters need no library call. Requests go from the core's signals to
 * ChatMessageContentModel on the library thread, and results come back through runOnCoreSide to
 * the setters, which signal real changes. The object must be built with create, because setSelf
 * makes these connections from the shared pointer.
 */
#include "core/chat/ChatMessageContentCore.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>

#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/provider/ThumbnailProvider.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/chat/ChatMessageContentModel.hpp"
#include "model/chat/ChatMessageModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Factory.hpp>

namespace {

QUrl thumbnailUrl(const QString &path) {
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(ThumbnailProvider::ProviderId), path));
}

// Library thread: the chat room of the message holding the content, for mentions.
std::shared_ptr<vorlane::ChatRoom> roomOf(const std::shared_ptr<ChatMessageContentModel> &model) {
    // A missing model, message model or message gives a null room, the same value the constructor
    // passes when it has no message.
    auto messageModel = model ? model->getChatMessageModel() : nullptr;
    auto message = messageModel ? messageModel->getLibraryObject() : nullptr;
    return message ? message->getChatRoom() : nullptr;
}

} // namespace

QSharedPointer<ChatMessageContentCore>
ChatMessageContentCore::create(const std::shared_ptr<vorlane::Content> &content,
                               const std::shared_ptr<ChatMessageModel> &chatMessageModel) {
    QSharedPointer<ChatMessageContentCore> core(new ChatMessageContentCore(content, chatMessageModel),
                                                &deleteSharedLater);
    core->setSelf(core);
    // Done last, while the creating thread still owns the object and may move it.
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

ChatMessageContentCore::ChatMessageContentCore(const std::shared_ptr<vorlane::Content> &content,
                                               const std::shared_ptr<ChatMessageModel> &chatMessageModel) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    // Without content the fields keep their defaults and m_contentModel stays null, so setSelf
    // connects nothing.
    if (!content)
        return;
    m_name = Utils::fromCoreString(content->getName());
    const QString libraryPath = Utils::fromCoreString(content->getFilePath());
    // baseName stops at the first dot: a nameless content at "/tmp/report.tar.gz" is called
    // "report".
    if (m_name.isEmpty() && !libraryPath.isEmpty())
        m_name = QFileInfo(libraryPath).baseName();
    // On Windows "C:\x\a.png" becomes "C:/x/a.png"; elsewhere the path is unchanged.
    m_filePath = QDir::fromNativeSeparators(libraryPath);
    m_isFile = content->isFile();
    m_isFileEncrypted = content->isFileEncrypted();
    m_isFileTransfer = content->isFileTransfer();
    m_isCalendar = content->isIcalendar();
    // If the calendar data gives no conference, m_conferenceInfo stays null and
    // getConferenceInfoGui returns null.
    if (m_isCalendar)
        if (auto info = vorlane::Factory::get()->createConferenceInfoFromIcalendarContent(content))
            m_conferenceInfo = ConferenceInfoCore::create(info);
    m_isMultipart = content->isMultipart();
    m_isText = content->isText();
    m_isVoiceRecording = content->isVoiceRecording();
    m_isVideo = Utils::isVideo(m_filePath);
    m_fileSize = quint64(content->getFileSize());
    m_fileDuration = content->getFileDuration();
    m_utf8Text = Utils::fromCoreString(content->getUtf8Text());
    auto message = chatMessageModel ? chatMessageModel->getLibraryObject() : nullptr;
    if (message)
        m_messageState = VorlaneEnums::ChatMessageState(int(message->getState()));
    m_richFormatText = ToolModel::encodeTextToQmlRichFormat(m_utf8Text, m_searchedTextPart, {},
                                                            message ? message->getChatRoom() : nullptr);
    // A path alone is not enough, as it may be set before the file exists; a directory does not
    // count either.
    m_wasDownloaded = !m_filePath.isEmpty() && QFileInfo(m_filePath).isFile();
    if (!m_filePath.isEmpty())
        m_thumbnail = thumbnailUrl(m_filePath);
    m_contentModel = Utils::makeQObject_ptr<ChatMessageContentModel>(content, chatMessageModel);
}

ChatMessageContentCore::~ChatMessageContentCore() = default;

void ChatMessageContentCore::setSelf(const QSharedPointer<ChatMessageContentCore> &me) {
    if (!m_contentModel)
        return;
    m_modelConnection = SafeConnection<ChatMessageContentCore, ChatMessageContentModel>::create(me, m_contentModel);
    auto link = m_modelConnection;
    // The rich text is made again on the library thread, which alone may read the room's participants.
    connect(this, &ChatMessageContentCore::searchedTextPartChanged, this, [this, link] {
        // The text and the search part are copied here, so the library thread does not read
        // members that the core side may be changing.
        link->runOnModelSide([this, link, text = m_utf8Text, part = m_searchedTextPart] {
            const QString rich = ToolModel::encodeTextToQmlRichFormat(text, part, {}, roomOf(m_contentModel));
            link->runOnCoreSide([this, rich] { setRichFormatText(rich); });
        });
    });
    link->connectCoreSignal(&ChatMessageContentCore::lCreateThumbnail, [this, link](bool) {
        link->runOnModelSide([this] { m_contentModel->createThumbnail(); });
    });
    link->connectModelSignal(&ChatMessageContentModel::thumbnailChanged, [this, link](const QString &thumbnail) {
        link->runOnCoreSide([this, thumbnail] { setThumbnail(QUrl(thumbnail)); });
    });
    link->connectCoreSignal(&ChatMessageContentCore::lDownloadFile, [this, link] {
        link->runOnModelSide([this, link, name = m_name] {
            QString error;
            // Nothing to do on success: a new path or download state arrives through the model
            // signals connected below.
            if (m_contentModel->downloadFile(name, &error))
                return;
            // The popup and the default text belong to the core side. The lambda is mutable
            // because it may replace its own copy of an empty error.
            link->runOnCoreSide([this, error]() mutable {
                if (error.isEmpty())
                    error = tr("download_file_default_error").arg(m_name);
                Utils::showInformationPopup(tr("info_popup_error_title"), error, false);
            });
        });
    });
    link->connectModelSignal(&ChatMessageContentModel::wasDownloadedChanged,
                             [this, link](const std::shared_ptr<vorlane::Content> &, bool downloaded) {
                                 link->runOnCoreSide([this, downloaded] { setWasDownloaded(downloaded); });
                             });
    link->connectModelSignal(&ChatMessageContentModel::filePathChanged,
                             [this, link](const std::shared_ptr<vorlane::Content> &content, const QString &path) {
                                 // The flags are read while still on the library thread, so only
                                 // plain values cross over. A null content gives false for all
                                 // three.
                                 const bool contentIsFile = content && content->isFile();
                                 const bool transfer = content && content->isFileTransfer();
                                 const bool encrypted = content && content->isFileEncrypted();
                                 link->runOnCoreSide([this, contentIsFile, transfer, encrypted, path] {
                                     applyPath(contentIsFile, transfer, encrypted, path);
                                 });
                             });
    link->connectCoreSignal(&ChatMessageContentCore::lCancelDownloadFile,
                            [this, link] { link->runOnModelSide([this] { m_contentModel->cancelDownloadFile(); }); });
    link->connectCoreSignal(&ChatMessageContentCore::lOpenFile, [this, link](bool showDirectory) {
        // Checked against the current path before the model is involved; a file removed since its
        // download ends here with a message.
        if (!QFileInfo::exists(m_filePath)) {
            Utils::showInformationPopup(tr("popup_error_title"),
                                        tr("popup_open_file_error_does_not_exist_message").arg(m_filePath), false);
            return;
        }
        link->runOnModelSide([this, name = m_name, downloaded = m_wasDownloaded, showDirectory] {
            m_contentModel->openFile(name, downloaded, showDirectory);
        });
    });
    link->connectModelSignal(&ChatMessageContentModel::messageStateChanged,
                             [this, link](vorlane::ChatMessage::State state) {
                                 link->runOnCoreSide([this, state] {
                                     m_messageState = VorlaneEnums::ChatMessageState(int(state));
                                     emit msgStateChanged(m_messageState);
                                 });
                             });
    // Comes after the connections above, so that the resulting thumbnailChanged finds its way to
    // setThumbnail. A file already present has its thumbnail address from the constructor.
    if (m_isFileTransfer && !m_wasDownloaded)
        link->runOnModelSide([this] { m_contentModel->createThumbnail(); });
}

ConferenceInfoGui *ChatMessageContentCore::getConferenceInfoGui() const {
    if (!m_conferenceInfo)
        return nullptr;
    // Each call makes a new handle that QML's garbage collector frees; it shares the conference
    // information with this object.
    auto *gui = new ConferenceInfoGui(m_conferenceInfo);
    QQmlEngine::setObjectOwnership(gui, QQmlEngine::JavaScriptOwnership);
    return gui;
}

void ChatMessageContentCore::applyPath(bool contentIsFile, bool isFileTransfer, bool isFileEncrypted,
                                       const QString &path) {
    // Either source is enough: if the library says no but the path names an existing file, the
    // content becomes a file. The path is set last, so that a listener to filePathChanged sees the
    // new flags.
    setIsFile(contentIsFile || QFileInfo(path).isFile());
    setIsFileTransfer(isFileTransfer);
    setIsFileEncrypted(isFileEncrypted);
    setFilePath(path);
}

// Like the setters below, returns early on an equal value, so that QML bindings are not evaluated
// again for nothing.
void ChatMessageContentCore::setFileOffset(quint64 offset) {
    if (m_fileOffset == offset)
        return;
    m_fileOffset = offset;
    emit fileOffsetChanged();
}

void ChatMessageContentCore::setThumbnail(const QUrl &thumbnail) {
    if (m_thumbnail == thumbnail)
        return;
    m_thumbnail = thumbnail;
    emit thumbnailChanged();
}

void ChatMessageContentCore::setWasDownloaded(bool downloaded) {
    if (m_wasDownloaded == downloaded)
        return;
    m_wasDownloaded = downloaded;
    emit wasDownloadedChanged(downloaded);
}

void ChatMessageContentCore::setFilePath(const QString &path) {
    if (m_filePath == path)
        return;
    m_filePath = path;
    emit filePathChanged();
}

// Receives the result of the encoding started by a new search text; until then the former rich
// text stays visible.
void ChatMessageContentCore::setRichFormatText(const QString &text) {
    if (m_richFormatText == text)
        return;
    m_richFormatText = text;
    emit richFormatTextChanged();
}

// A change starts the encoding connected in setSelf, which crosses to the library thread and back;
// repeating the same text costs nothing.
void ChatMessageContentCore::setSearchedTextPart(const QString &searchedTextPart) {
    if (m_searchedTextPart == searchedTextPart)
        return;
    m_searchedTextPart = searchedTextPart;
    emit searchedTextPartChanged();
}

void ChatMessageContentCore::setIsFile(bool isFile) {
    if (m_isFile == isFile)
        return;
    m_isFile = isFile;
    emit isFileChanged();
}

void ChatMessageContentCore::setIsFileEncrypted(bool encrypted) {
    if (m_isFileEncrypted == encrypted)
        return;
    m_isFileEncrypted = encrypted;
    emit isFileEncryptedChanged();
}

// Changing this flag later requests no thumbnail: setSelf makes that decision once, from the
// constructor's values.
void ChatMessageContentCore::setIsFileTransfer(bool transfer) {
    if (m_isFileTransfer == transfer)
        return;
    m_isFileTransfer = transfer;
    emit isFileTransferChanged();
}
