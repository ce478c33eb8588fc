#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace desktop {

class ToastDocument;

// One toast made from a document: its tag and group (to find it again in the history) and the handler of
// its activation. Shown through a ToastNotifier.
class Toast {
public:
    // Called with what the activation hands over: an action's arguments, or the launch text for the body.
    using ActivatedHandler = std::function<void(const QString &arguments)>;

    explicit Toast(std::shared_ptr<const ToastDocument> document);

    [[nodiscard]] const std::shared_ptr<const ToastDocument> &document() const { return m_document; }
    [[nodiscard]] QString tag() const { return m_tag; }
    // 0, or the invalid-argument result for a tag over 64 characters.
    long setTag(const QString &tag);
    [[nodiscard]] QString group() const { return m_group; }
    long setGroup(const QString &group);
    void setActivatedHandler(ActivatedHandler handler) { m_activated = std::move(handler); }
    [[nodiscard]] const ActivatedHandler &activatedHandler() const { return m_activated; }
    // Called when the desktop refused or could not take a toast that was handed to it (no notification service).
    void setFailedHandler(std::function<void()> handler) { m_failed = std::move(handler); }
    [[nodiscard]] const std::function<void()> &failedHandler() const { return m_failed; }

    static constexpr long InvalidArgument = long(0x80070057);

private:
    std::shared_ptr<const ToastDocument> m_document;
    QString m_tag;
    QString m_group;
    ActivatedHandler m_activated;
    std::function<void()> m_failed;
};

} // namespace desktop
