/*
 * Keeps a UI-side copy of one message content: the inline getters return cached members, so a QML
 * read of them does not touch the library. An instance comes from create(), since the constructor
 * is private, and is held through a QSharedPointer, while the model behind it is held through a
 * std::shared_ptr. Control runs two ways: setters take in new values and have a matching change
 * signal for QML bindings, and the signals starting with l carry requests out of the object.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QUrl>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

class ChatMessageContentModel;
class ChatMessageModel;
class ConferenceInfoCore;
class ConferenceInfoGui;
// Moc needs the complete type behind a pointer property. This macro puts the include into the
// generated code alone, so files including this header still compile against the forward
// declaration.
Q_MOC_INCLUDE("core/conference/ConferenceInfoGui.hpp")
template <class A, class B> class SafeConnection;
namespace vorlane {
class Content;
} // namespace vorlane

// One part of a message (text, file, voice recording, meeting invitation) as QML shows it: its file
// state and thumbnail, its text as rich text, and the download, cancel and open requests.
class ChatMessageContentCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatMessageContentCore)
    Q_PROPERTY(QString name READ getName CONSTANT)
    Q_PROPERTY(quint64 fileOffset READ getFileOffset WRITE setFileOffset NOTIFY fileOffsetChanged)
    Q_PROPERTY(QUrl thumbnail READ getThumbnail WRITE setThumbnail NOTIFY thumbnailChanged)
    Q_PROPERTY(bool wasDownloaded READ wasDownloaded WRITE setWasDownloaded NOTIFY wasDownloadedChanged)
    Q_PROPERTY(QString filePath READ getFilePath WRITE setFilePath NOTIFY filePathChanged)
    Q_PROPERTY(QString utf8Text READ getUtf8Text CONSTANT)
    Q_PROPERTY(QString richFormatText READ getRichFormatText WRITE setRichFormatText NOTIFY richFormatTextChanged)
    Q_PROPERTY(QString searchTextPart READ getSearchedTextPart NOTIFY searchedTextPartChanged)
    Q_PROPERTY(bool isFile READ isFile WRITE setIsFile NOTIFY isFileChanged)
    Q_PROPERTY(bool isFileEncrypted READ isFileEncrypted WRITE setIsFileEncrypted NOTIFY isFileEncryptedChanged)
    Q_PROPERTY(bool isFileTransfer READ isFileTransfer WRITE setIsFileTransfer NOTIFY isFileTransferChanged)
    Q_PROPERTY(bool isCalendar READ isCalendar CONSTANT)
    Q_PROPERTY(ConferenceInfoGui *conferenceInfo READ getConferenceInfoGui CONSTANT)
    Q_PROPERTY(bool isMultipart READ isMultipart CONSTANT)
    Q_PROPERTY(bool isText READ isText CONSTANT)
    Q_PROPERTY(bool isVideo READ isVideo NOTIFY isVideoChanged)
    Q_PROPERTY(bool isVoiceRecording READ isVoiceRecording CONSTANT)
    Q_PROPERTY(int fileDuration READ getFileDuration CONSTANT)
    Q_PROPERTY(quint64 fileSize READ getFileSize CONSTANT)
    // The state of the content's message, as the message had it when the content was made and as it changes.
    Q_PROPERTY(VorlaneEnums::ChatMessageState messageState READ getMessageState NOTIFY msgStateChanged)

public:
    // Library thread: builds the content object, wires it and moves it to the UI thread.
    [[nodiscard]] static QSharedPointer<ChatMessageContentCore>
    create(const std::shared_ptr<vorlane::Content> &content, const std::shared_ptr<ChatMessageModel> &chatMessageModel);
    ~ChatMessageContentCore() override;
    // Takes the shared pointer that owns this object. The constructor cannot produce it, as that
    // pointer is made from the finished object, hence this second step.
    void setSelf(const QSharedPointer<ChatMessageContentCore> &me);

    // Returned by reference: copy the pointer to keep the model beyond this object's life.
    // ChatMessageCore::findTransferContent() goes through it to the library content and tests it
    // for null first.
    [[nodiscard]] const std::shared_ptr<ChatMessageContentModel> &getContentModel() const { return m_contentModel; }

    [[nodiscard]] QString getName() const { return m_name; }
    [[nodiscard]] quint64 getFileOffset() const { return m_fileOffset; }
    // fileOffset notifies while fileSize is constant, so a QML progress computed from both follows
    // fileOffsetChanged alone.
    void setFileOffset(quint64 offset);
    [[nodiscard]] QUrl getThumbnail() const { return m_thumbnail; }
    void setThumbnail(const QUrl &thumbnail);
    [[nodiscard]] bool wasDownloaded() const { return m_wasDownloaded; }
    void setWasDownloaded(bool downloaded);
    [[nodiscard]] QString getFilePath() const { return m_filePath; }
    void setFilePath(const QString &path);
    [[nodiscard]] QString getUtf8Text() const { return m_utf8Text; }
    [[nodiscard]] QString getRichFormatText() const { return m_richFormatText; }
    void setRichFormatText(const QString &text);
    [[nodiscard]] QString getSearchedTextPart() const { return m_searchedTextPart; }
    // QML knows this value as searchTextPart and cannot assign it, as the property has no WRITE;
    // it calls this method instead.
    Q_INVOKABLE void setSearchedTextPart(const QString &searchedTextPart);
    [[nodiscard]] bool isFile() const { return m_isFile; }
    void setIsFile(bool isFile);
    [[nodiscard]] bool isFileEncrypted() const { return m_isFileEncrypted; }
    void setIsFileEncrypted(bool encrypted);
    [[nodiscard]] bool isFileTransfer() const { return m_isFileTransfer; }
    void setIsFileTransfer(bool transfer);
    // isCalendar, isMultipart, isText and isVoiceRecording have no setter and are CONSTANT: QML
    // does not watch them, so they need their final value before QML first reads them.
    [[nodiscard]] bool isCalendar() const { return m_isCalendar; }
    // A new handle on the meeting at each read, owned by QML; null without meeting.
    [[nodiscard]] ConferenceInfoGui *getConferenceInfoGui() const;
    [[nodiscard]] QSharedPointer<ConferenceInfoCore> getConferenceInfo() const { return m_conferenceInfo; }
    [[nodiscard]] bool isMultipart() const { return m_isMultipart; }
    [[nodiscard]] bool isText() const { return m_isText; }
    // Unlike the other kinds without a setter, this one has a change signal: QML can follow it but
    // not assign it.
    [[nodiscard]] bool isVideo() const { return m_isVideo; }
    [[nodiscard]] bool isVoiceRecording() const { return m_isVoiceRecording; }
    [[nodiscard]] int getFileDuration() const { return m_fileDuration; }
    [[nodiscard]] quint64 getFileSize() const { return m_fileSize; }
    [[nodiscard]] VorlaneEnums::ChatMessageState getMessageState() const { return m_messageState; }

signals:
    void msgStateChanged(VorlaneEnums::ChatMessageState state);
    void thumbnailChanged();
    void fileOffsetChanged();
    void filePathChanged();
    void isFileChanged();
    void isFileTransferChanged();
    void isFileEncryptedChanged();
    void wasDownloadedChanged(bool downloaded);
    void isVideoChanged();
    void searchedTextPartChanged();
    void richFormatTextChanged();

    // No property names this signal or the ones below as its NOTIFY: emitting one asks for work
    // instead of reporting a change.
    void lCreateThumbnail(bool force = false);
    void lRemoveDownloadedFile();
    void lDownloadFile();
    void lCancelDownloadFile();
    void lOpenFile(bool showDirectory = false);
    // A signal with a result: a slot run directly during the emission hands its bool back to the
    // emitter, whereas a queued slot runs later and leaves the default, false.
    bool lSaveAs(const QString &path);

private:
    ChatMessageContentCore(const std::shared_ptr<vorlane::Content> &content,
                           const std::shared_ptr<ChatMessageModel> &chatMessageModel);
    // UI thread: the flags and path the model reported with a new path.
    void applyPath(bool contentIsFile, bool isFileTransfer, bool isFileEncrypted, const QString &path);

    // Separate flags instead of one kind, because they can overlap: ChatMessageCore's constructor
    // has to exclude voice recordings explicitly when it looks for files.
    bool m_isFile = false;
    bool m_isVideo = false;
    bool m_isFileEncrypted = false;
    bool m_isFileTransfer = false;
    bool m_isCalendar = false;
    bool m_isMultipart = false;
    bool m_isText = false;
    bool m_isVoiceRecording = false;
    int m_fileDuration = 0;
    QUrl m_thumbnail;
    QString m_utf8Text;
    QString m_richFormatText;
    QString m_searchedTextPart;
    QString m_filePath;
    QString m_name;
    quint64 m_fileSize = 0;
    quint64 m_fileOffset = 0;
    bool m_wasDownloaded = false;
    VorlaneEnums::ChatMessageState m_messageState = VorlaneEnums::ChatMessageState::StateIdle;
    QSharedPointer<ConferenceInfoCore> m_conferenceInfo;
    std::shared_ptr<ChatMessageContentModel> m_contentModel;
    QSharedPointer<SafeConnection<ChatMessageContentCore, ChatMessageContentModel>> m_modelConnection;
};
