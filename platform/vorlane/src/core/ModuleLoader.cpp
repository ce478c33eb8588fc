#include "core/ModuleLoader.hpp"

#include <vorlane/LoggingService.hpp>

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <dlfcn.h>

namespace vorlane {

namespace {

void logFromModule(LogLevel level, const std::string &message) {
    LoggingService::get()->log("vorlane", level, message);
}

// The folders a module may lie in: the one of the object this code is in (libvorlane.so, or the program that
// links it in), that one's installed library folder (the program's ../lib/tolvar), and the build's.
QStringList moduleFolders() {
    QStringList folders;
    Dl_info info{};
    // The address of a function compiled into this object lets dladdr() name the object's file. If
    // that fails, only the build folder is searched.
    if (dladdr(reinterpret_cast<void *>(&logFromModule), &info) && info.dli_fname) {
        const QString own = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
        folders << own << QDir::cleanPath(own + QStringLiteral("/" VORLANE_MODULE_INSTALL_FROM_PROGRAM));
    }
    folders << QStringLiteral(VORLANE_MODULE_BUILD_DIR);
    folders.removeDuplicates();
    return folders;
}

} // namespace

ModuleLoader::ModuleLoader(const char *name, const char *entry, bool deepBind)
    : m_name(name)
    , m_entry(entry)
    , m_deepBind(deepBind) {}

std::string ModuleLoader::fileName() const {
    return std::string("libvorlane_") + m_name + ".so";
}

std::string ModuleLoader::findPath() const {
    // Looked up once: a module's file does not come or go while the process runs, and the presence is asked of each
    // session description a call reads.
    std::call_once(m_pathOnce, [this] {
        const QString file = QString::fromStdString(fileName());
        for (const QString &folder : moduleFolders())
            if (QFileInfo::exists(folder + QLatin1Char('/') + file)) {
                m_path = (folder + QLatin1Char('/') + file).toStdString();
                return;
            }
    });
    return m_path;
}

void *ModuleLoader::load() {
    std::call_once(m_once, [this] {
        const QString path = QString::fromStdString(findPath());
        std::string error;
        void *made = nullptr;
        if (path.isEmpty()) {
            error = fileName() + " is in none of " + moduleFolders().join(QLatin1String(", ")).toStdString();
        } else {
            // Never unloaded: what it made lives until the process ends.
            QLibrary library(path);
            // The hint affects only a load that follows it, so it is set before load().
            if (m_deepBind)
                library.setLoadHints(QLibrary::DeepBindHint);
            // A missing symbol and an entry that returns null both leave `made` null; isLoaded()
            // then separates them from a library that could not be mapped.
            const auto entry = library.load() ? reinterpret_cast<ModuleEntry>(library.resolve(m_entry)) : nullptr;
            made = entry ? entry(&logFromModule) : nullptr;
            if (!made)
                error = library.isLoaded() ? path.toStdString() + " has no usable " + m_entry
                                           : library.errorString().toStdString();
        }
        {
            // Stored together under the lock, so the status methods see either no attempt or a
            // finished one.
            std::lock_guard lock(m_mutex);
            m_asked = true;
            m_loaded = made != nullptr;
            m_interface = made;
            m_error = error;
        }
        if (!made)
            LoggingService::get()->log("vorlane", LogLevel::Warning,
                                       "the module " + fileName() + " did not load: " + error);
    });
    std::lock_guard lock(m_mutex);
    return m_interface;
}

std::string ModuleLoader::error() {
    std::lock_guard lock(m_mutex);
    return m_error;
}

bool ModuleLoader::wasAsked() {
    std::lock_guard lock(m_mutex);
    return m_asked;
}

bool ModuleLoader::isPresent() const {
    return !findPath().empty();
}

bool ModuleLoader::isLoaded() {
    std::lock_guard lock(m_mutex);
    return m_loaded;
}

} // namespace vorlane
