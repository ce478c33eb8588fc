#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include <vorlane/ChatMessage.hpp>

namespace vorlane {
class Content;
} // namespace vorlane
class ChatMessageModel;

// Library-thread model of one message content: its thumbnail and local path, the download of a
// received file into the download folder, cancellation, and opening the file or its folder.
class ChatMessageContentModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatMessageContentModel)
public:
    ChatMessageContentModel(const std::shared_ptr<vorlane::Content> &content,
                            const std::shared_ptr<ChatMessageModel> &chatMessageModel);
    ~ChatMessageContentModel() override;

    [[nodiscard]] const std::shared_ptr<vorlane::Content> &getContent() const { return m_content; }
    [[nodiscard]] std::shared_ptr<ChatMessageModel> getChatMessageModel() const { return m_chatMessageModel; }

    void createThumbnail();
    // True when the download started or already runs; otherwise `error` (when given) says why.
    bool downloadFile(const QString &name, QString *error = nullptr);
    void cancelDownloadFile();
    void openFile(const QString &name, bool wasDownloaded, bool showDirectory);

signals:
    void thumbnailChanged(QString thumbnail);
    void wasDownloadedChanged(const std::shared_ptr<vorlane::Content> &content, bool downloaded);
    void filePathChanged(const std::shared_ptr<vorlane::Content> &content, QString filePath);
    void messageStateChanged(vorlane::ChatMessage::State state);

private:
    std::shared_ptr<vorlane::Content> m_content;
    std::shared_ptr<ChatMessageModel> m_chatMessageModel;
};
