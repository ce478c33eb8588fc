#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QString>

#include <functional>

#include <sys/types.h>

namespace desktop {

// Writes a file whole or not at all, in place of QSaveFile (whose buffered writes fail unseen on a full disk
// and whose commit() then replaces the file with an empty one). The bytes go to a temporary file beside the
// target ("<name>.XXXXXX"), every write is checked at once, the file is synced and only then renamed over the
// target. When any step fails (a full disk, a short write, a failed sync) the temporary file goes, the target
// stays byte for byte as it was, and that step and every later one fail with the first cause in error().
// A new file gets the usual permissions (0666 less the umask), a replaced one keeps its own; a target that is a
// symbolic link is written where the link points.
class WholeFile : public QIODevice {
public:
    explicit WholeFile(const QString &path = QString());
    ~WholeFile() override;
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // Writes the whole file at once. Returns an error text, empty on success.
    [[nodiscard]] static QString save(const QString &path, const QByteArray &data);

    // As QSaveFile: open() for writing, write() as often as needed, then commit() or cancelWriting().
    void setFileName(const QString &path) { m_path = path; }
    [[nodiscard]] QString fileName() const { return m_path; }
    bool open(OpenMode mode = WriteOnly) override;
    using QIODevice::write;
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancelWriting();
    // Of the file to come.
    bool setPermissions(QFileDevice::Permissions permissions);
    // Without commit() nothing is written.
    void close() override;
    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] QString error() const { return m_error; }

    // Tests: every write of every WholeFile goes through this function instead of ::write (a full disk can
    // then be played without one); an empty function restores the system's.
    using WriteFunction = std::function<ssize_t(int fd, const void *data, size_t size)>;
    static void setWriteFunctionForTests(WriteFunction function);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    void fail(const QString &what, int error);
    void discard();

    QString m_path;
    QString m_target;
    QByteArray m_temporary;
    QString m_error;
    int m_fd = -1;
};

} // namespace desktop
