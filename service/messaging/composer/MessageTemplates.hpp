#pragma once

#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

// The CRM's message templates of the signed-in account: the searched list loaded page by page, and loading,
// saving and deleting one template at a time. Replies of a list or call that a later one replaced, or that
// a reset voided, are dropped.
class MessageTemplates : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(int status, const QByteArray &body)>;
    // How the templates reach the CRM: the address of a path below its base, one request with the session's
    // bearer (`method` empty, "PATCH" or "DELETE"), and whether an account is signed in.
    struct Access {
        std::function<QUrl(const QString &path)> url;
        std::function<void(const QUrl &url, const QJsonObject &body, bool post, const QByteArray &method,
                           Completion done)>
            request;
        std::function<bool()> signedIn;
    };

    explicit MessageTemplates(Access access, QObject *parent = nullptr);

    // The templates resource with the suffix appended ("" for the collection, "/" + encoded id).
    [[nodiscard]] QUrl resourceUrl(const QString &suffix) const;
    // The failure text of a templates call from its status and the "code" and "message" of its body.
    [[nodiscard]] static QString errorText(int status, const QByteArray &body);

    [[nodiscard]] const QVariantList &rows() const { return m_rows; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] bool hasMore() const { return m_hasMore; }
    [[nodiscard]] bool canCreate() const { return m_canCreate; }
    [[nodiscard]] bool canUpdate() const { return m_canUpdate; }
    [[nodiscard]] bool canDelete() const { return m_canDelete; }
    [[nodiscard]] const QString &error() const { return m_error; }
    // The trimmed search text of the list.
    [[nodiscard]] const QString &search() const { return m_search; }

    // Writes of the state as it is published, each announced only when it changes the value.
    void setRows(const QVariantList &rows) { assign(m_rows, rows); }
    void setLoading(bool loading) { assign(m_loading, loading); }
    void setBusy(bool busy) { assign(m_busy, busy); }
    void setHasMore(bool more) { assign(m_hasMore, more); }
    void setCanCreate(bool allowed) { assign(m_canCreate, allowed); }
    void setCanUpdate(bool allowed) { assign(m_canUpdate, allowed); }
    void setCanDelete(bool allowed) { assign(m_canDelete, allowed); }
    void setError(const QString &text) { assign(m_error, text); }

    // Loads the first page of the templates matching the text, replacing the list.
    void refresh(const QString &search);
    // Appends the next page while there is one and no page is loading.
    void more();
    void load(const QString &id);
    // Creates a template (empty id) or changes the revision given of one.
    void save(const QString &id, const QString &revision, const QString &title, const QString &content);
    void remove(const QString &id, const QString &revision);
    // Voids the replies under way and forgets the list, the search, the permissions and the failure.
    void reset();

signals:
    // Any of the list, its flags, permissions or failure text may have changed.
    void changed();
    void loaded(QVariantMap value);
    void saved(QVariantMap value);
    void deleted(QString id);

private:
    template <typename T> void assign(T &field, const T &value) {
        if (field == value)
            return;
        field = value;
        emit changed();
    }
    void loadPage(int page, bool append);
    void applyPage(int page, bool append, const QJsonObject &data);
    // The "data" of a successful reply; otherwise the failure goes into `error`.
    [[nodiscard]] bool acceptReply(int status, const QByteArray &body, QJsonObject &data);
    // A single-template call begins: `busy` set, `error` emptied.
    void startCall();
    // A single-template call ends: `busy` cleared, the reply's "template" in `value` on success.
    [[nodiscard]] bool finishCall(int status, const QByteArray &body, QVariantMap &value);
    void refuse(const QString &text);

    Access m_access;
    QVariantList m_rows;
    bool m_loading = false;
    bool m_busy = false;
    bool m_hasMore = false;
    bool m_canCreate = false;
    bool m_canUpdate = false;
    bool m_canDelete = false;
    QString m_error;
    QString m_search;
    // The last page loaded (0 before the first); page and single-template replies are taken only while their
    // serial is still the current one.
    int m_page = 0;
    quint32 m_pageSerial = 0;
    quint32 m_busySerial = 0;
};
