/*
 * Handles the file side of one message content: announces its path and thumbnail, downloads it,
 * cancels the transfer and opens the result. The message model supplies the state that decides
 * whether a download may start and the library message that performs it. downloadFile settles the
 * target path and stores it in the content before asking for the transfer. openFile either hands
 * over to downloadFile or passes the local file, or its folder, to the desktop.
 */
#include "model/chat/ChatMessageContentModel.hpp"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMetaEnum>
#include <QUrl>

#include "framework/file/Paths.hpp"
#include "framework/provider/ThumbnailProvider.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/chat/ChatMessageModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include <vorlane/Content.hpp>

namespace {

// Files the desktop would run rather than show: opening one opens its folder instead.
bool isRunnable(const QFileInfo &file) {
    static const QStringList suffixes = {
        QStringLiteral("exe"), QStringLiteral("com"),      QStringLiteral("bat"),     QStringLiteral("cmd"),
        QStringLiteral("msi"), QStringLiteral("scr"),      QStringLiteral("ps1"),     QStringLiteral("vbs"),
        QStringLiteral("vbe"), QStringLiteral("js"),       QStringLiteral("jse"),     QStringLiteral("wsf"),
        QStringLiteral("hta"), QStringLiteral("cpl"),      QStringLiteral("msc"),     QStringLiteral("jar"),
        QStringLiteral("lnk"), QStringLiteral("reg"),      QStringLiteral("sh"),      QStringLiteral("bash"),
        QStringLiteral("py"),  QStringLiteral("pl"),       QStringLiteral("rb"),      QStringLiteral("run"),
        QStringLiteral("bin"), QStringLiteral("appimage"), QStringLiteral("desktop"), QStringLiteral("command")};
    // Only the part after the last dot counts, in lower case: "report.pdf.EXE" gives "exe" and is
    // runnable. A file with the execute permission is runnable whatever its suffix.
    return file.isExecutable() || suffixes.contains(file.suffix().toLower());
}

} // namespace

ChatMessageContentModel::ChatMessageContentModel(const std::shared_ptr<vorlane::Content> &content,
                                                 const std::shared_ptr<ChatMessageModel> &chatMessageModel)
    : m_content(content)
    , m_chatMessageModel(chatMessageModel) {
    // A content that is none of the three file kinds gets no thumbnail. Both pointers may be null;
    // each use below is guarded.
    checkLibraryThread(nameOfClass());
    if (m_content && (m_content->isFile() || m_content->isFileEncrypted() || m_content->isFileTransfer()))
        createThumbnail();
    // The state is read from the message model when the signal fires. Passing this as the context
    // ends the connection when this object is destroyed.
    if (m_chatMessageModel)
        connect(m_chatMessageModel.get(), &ChatMessageModel::msgStateChanged, this,
                [this] { emit messageStateChanged(m_chatMessageModel->getState()); });
}

ChatMessageContentModel::~ChatMessageContentModel() {
    checkLibraryThread(QStringLiteral("~") + nameOfClass());
}

// Without a content or a path nothing is emitted. Downloaded means that a regular file exists at
// the path, so a directory or a missing file reports false.
void ChatMessageContentModel::createThumbnail() {
    const QString path = m_content ? QString::fromStdString(m_content->getFilePath()) : QString();
    if (path.isEmpty())
        return;
    // The path first: whoever is told of the download or the thumbnail finds the file where they point.
    emit filePathChanged(m_content, path);
    emit wasDownloadedChanged(m_content, QFileInfo(path).isFile());
    // Both places are filled in a single arg call, so a path that itself contains "%1" stays as it
    // is.
    emit thumbnailChanged(QStringLiteral("image://%1/%2").arg(QLatin1String(ThumbnailProvider::ProviderId), path));
}

// The checks run in a fixed order: message model, message state, target path, then the content
// itself. The first one that fails decides the error text.
bool ChatMessageContentModel::downloadFile(const QString &name, QString *error) {
    // Writes the text if the caller asked for it and returns false, so each refusal below is a
    // single return.
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // The name comes from the peer: it is reduced to a plain name inside the download folder.
    auto settings = SettingsModel::getInstance();
    const QString folder = settings ? settings->getDownloadFolderOrDefault() : Paths::getDownloadDirPath();
    const QString contained = Utils::getContainedFilePath(folder, name);
    qInfo().noquote() << logFormat().arg(QStringLiteral("try to download ") + Utils::getSafeFilePath(contained));
    if (!m_chatMessageModel)
        return fail(tr("download_error_object_doesnt_exist"));
    const auto state = m_chatMessageModel->getState();
    // A transfer in progress counts as success and is not started twice. The states listed next
    // may start one, including a finished transfer, which can be fetched again. Others are
    // refused: a message model without a library message reports Idle and ends in the default
    // branch.
    switch (state) {
    case vorlane::ChatMessage::State::FileTransferInProgress:
        return true;
    case vorlane::ChatMessage::State::Delivered:
    case vorlane::ChatMessage::State::FileTransferError:
    case vorlane::ChatMessage::State::FileTransferDone:
    case vorlane::ChatMessage::State::DeliveredToUser:
    case vorlane::ChatMessage::State::Displayed:
    case vorlane::ChatMessage::State::FileTransferCancelling:
        break;
    default: {
        // The cast relies on the enum in VorlaneEnums having the same numbers as the library's; it
        // serves the log and the error text.
        const auto appState = VorlaneEnums::ChatMessageState(static_cast<int>(state));
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Wrong message state when requesting downloading, state=") +
            QString::fromLatin1(QMetaEnum::fromType<VorlaneEnums::ChatMessageState>().valueToKey(int(appState))));
        return fail(tr("download_file_server_error").arg(VorlaneEnums::chatMessageStateToString(appState)));
    }
    }
    bool ok = false;
    // With an empty contained path the safe path is not computed and ok stays false, so the check
    // below refuses it.
    const QString path = contained.isEmpty() ? QString() : Utils::getSafeFilePath(contained, &ok);
    if (!ok || path.isEmpty()) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Unable to create safe file path for: %1.").arg(name));
        return fail(tr("download_file_error_no_safe_file_path").arg(name));
    }
    // Refusals come before the path is stored, so a refused content keeps the path it had.
    if (!m_content->isFileTransfer()) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("file transfer is not available"));
        return fail(tr("download_file_error_file_transfer_unavailable"));
    }
    if (m_content->getName().empty()) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("content name is null, can't download it !"));
        return fail(tr("download_file_error_null_name"));
    }
    // downloadContent receives just the content, so the target has to be stored in it first.
    m_content->setFilePath(path.toStdString());
    qInfo().noquote() << logFormat().arg(QStringLiteral("Download file : %1").arg(name));
    auto message = m_chatMessageModel->getLibraryObject();
    if (message && message->downloadContent(m_content)) {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Download succeed : %1").arg(name));
        return true;
    }
    qWarning().noquote() << logFormat().arg(QStringLiteral("Unable to download file of entry %1.").arg(name));
    return fail(tr("download_file_error_unable_to_download").arg(name));
}

// Does nothing without a message model or a library message; the content and its path are left
// alone.
void ChatMessageContentModel::cancelDownloadFile() {
    if (!m_chatMessageModel)
        return;
    if (auto message = m_chatMessageModel->getLibraryObject())
        message->cancelFileTransfer();
}

// Opens what is on disk or starts a download instead; after starting one it returns, so the file
// is not opened by the same call.
void ChatMessageContentModel::openFile(const QString &name, bool wasDownloaded, bool showDirectory) {
    const bool noPath = m_content->getFilePath().empty();
    auto message = m_chatMessageModel ? m_chatMessageModel->getLibraryObject() : nullptr;
    // With wasDownloaded set, a missing path is the one reason to fetch. Otherwise an outgoing
    // message with a path is opened directly, since it points to the sender's own file, while an
    // incoming one is fetched even with a path. Without a message model nothing can be fetched.
    bool fetch = false;
    if (m_chatMessageModel)
        fetch = wasDownloaded ? noPath : (!message || !message->isOutgoing() || noPath);
    if (fetch) {
        downloadFile(name);
        return;
    }
    const QFileInfo file(QString::fromStdString(m_content->getFilePath()));
    // A missing file also leads to its folder, so the user still lands where it was expected.
    const bool folderMode = showDirectory || !file.exists() || isRunnable(file);
    const QString folder = file.absolutePath();
    if (folderMode) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        return;
    }
    // If the desktop cannot open the file, for instance because no application handles the type,
    // the folder is opened instead.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
