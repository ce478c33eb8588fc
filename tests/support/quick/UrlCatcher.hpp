#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Stands in for the desktop's URL handlers while it lives: every URL that QDesktopServices would open for one of
// `schemes` is recorded instead, so no browser, mail or file manager starts. QML type "UrlCatcher".
class UrlCatcher : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList schemes READ schemes WRITE setSchemes NOTIFY schemesChanged)
    Q_PROPERTY(QStringList opened READ opened NOTIFY openedChanged)
public:
    explicit UrlCatcher(QObject *parent = nullptr);
    ~UrlCatcher() override;

    [[nodiscard]] QStringList schemes() const { return m_schemes; }
    void setSchemes(const QStringList &schemes);
    [[nodiscard]] QStringList opened() const { return m_opened; }
    Q_INVOKABLE void clear();

public slots:
    // Called by QDesktopServices::openUrl.
    void open(const QUrl &url);

signals:
    void schemesChanged();
    void openedChanged();

private:
    void release();

    QStringList m_schemes;
    QStringList m_opened;
};
