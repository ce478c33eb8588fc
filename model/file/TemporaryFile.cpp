/*
 * Resolves a message content to a file path and publishes it through two properties. createFile
 * loads the content from a path, on the library thread if there is one, while
 * createFileFromContent takes a loaded one. Both go through resolve, which finds the path without
 * touching the object, and apply, which stores the result and emits the changes. The ownership
 * flag travels with the path, so that a plain copy can be deleted later.
 */
#include "model/file/TemporaryFile.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <vorlane/Content.hpp>
#include <vorlane/Factory.hpp>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"

TemporaryFile::TemporaryFile(QObject *parent)
    : QObject(parent) {}

TemporaryFile::~TemporaryFile() {
    removeOwnedFile();
}

void TemporaryFile::createFile(const QString &filePath, bool exportPlainFile) {
    const std::string path = Utils::toCoreString(filePath);
    QObject *libraryContext = Thread::getLibraryContext();
    if (!libraryContext) {
        createFileFromContent(vorlane::Factory::get()->createContentFromFile(path), exportPlainFile);
        return;
    }
    // The object may be destroyed while the library works, so the pointer is tested only in the
    // last step, just before it is used.
    QPointer<TemporaryFile> self(this);
    QMetaObject::invokeMethod(libraryContext, [self, path, exportPlainFile] {
        const auto content = vorlane::Factory::get()->createContentFromFile(path);
        if (!content)
            return;
        const Resolved resolved = resolve(content, exportPlainFile);
        QMetaObject::invokeMethod(qApp, [self, resolved] {
            if (self)
                self->apply(resolved);
            else if (resolved.owned)
                QFile::remove(resolved.path); // Nobody is left to use the plain copy.
        });
    });
}

void TemporaryFile::createFileFromContent(const std::shared_ptr<vorlane::Content> &content, bool exportPlainFile) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (!content)
        return;
    apply(resolve(content, exportPlainFile));
}

TemporaryFile::Resolved TemporaryFile::resolve(const std::shared_ptr<vorlane::Content> &content, bool exportPlainFile) {
    Resolved resolved;
    if (exportPlainFile)
        resolved.path = Utils::fromCoreString(content->exportPlainFile());
    // Empty when no plain copy was asked for or the export gave none. The content's own file is
    // then used: never owned, and readable only if it is not encrypted.
    if (resolved.path.isEmpty()) {
        resolved.path = Utils::fromCoreString(content->getFilePath());
        resolved.readable = !content->isFileEncrypted();
    } else {
        resolved.owned = true;
        resolved.readable = true;
    }
    return resolved;
}

void TemporaryFile::apply(const Resolved &resolved) {
    // Comes before the path test, because readability can change while the path stays the same.
    if (m_isReadable != resolved.readable) {
        m_isReadable = resolved.readable;
        emit isReadableChanged();
    }
    if (resolved.path == m_filePath)
        return;
    // Has to run before the two members are overwritten, as it decides by the old path and the old
    // flag.
    removeOwnedFile();
    m_filePath = resolved.path;
    m_ownsFile = resolved.owned;
    emit filePathChanged();
}

void TemporaryFile::removeOwnedFile() {
    if (m_ownsFile && !m_filePath.isEmpty())
        QFile::remove(m_filePath);
}
