#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
class Content;
}

// Gives QML a readable path for the file of a message content: a plain copy when the stored file is
// encrypted, owned and deleted by this object once it is replaced or the object goes.
class TemporaryFile : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(TemporaryFile)
    Q_PROPERTY(QString filePath READ getFilePath NOTIFY filePathChanged)
    Q_PROPERTY(bool isReadable READ isReadable NOTIFY isReadableChanged)
public:
    explicit TemporaryFile(QObject *parent = nullptr);
    ~TemporaryFile() override;

    [[nodiscard]] QString getFilePath() const { return m_filePath; }
    [[nodiscard]] bool isReadable() const { return m_isReadable; }

    // Library work runs on the library thread when there is one; the result comes back to this object's thread.
    Q_INVOKABLE void createFile(const QString &filePath, bool exportPlainFile = true);
    void createFileFromContent(const std::shared_ptr<vorlane::Content> &content, bool exportPlainFile);

signals:
    void filePathChanged();
    void isReadableChanged();

private:
    struct Resolved {
        QString path;
        bool owned = false;
        bool readable = false;
    };
    [[nodiscard]] static Resolved resolve(const std::shared_ptr<vorlane::Content> &content, bool exportPlainFile);
    void apply(const Resolved &resolved);
    void removeOwnedFile();

    QString m_filePath;
    bool m_ownsFile = false;
    bool m_isReadable = false;
};
