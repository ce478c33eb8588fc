#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A private data folder for one test: TOLVAR_DATA_DIR points into it while the object lives.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    [[nodiscard]] QString dataDir() const { return m_dir.path(); }
    [[nodiscard]] bool isValid() const { return m_dir.isValid(); }
    // The environment for a child process of the application under test, with a home of its own
    // in the data folder.
    [[nodiscard]] QProcessEnvironment processEnvironment() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};
