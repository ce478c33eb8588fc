#pragma once

#include <QString>
#include <memory>

namespace desktop {

class Toast;

// Shows toasts under one application identity.
class ToastNotifier {
public:
    explicit ToastNotifier(QString aumid);

    [[nodiscard]] const QString &aumid() const { return m_aumid; }
    // 0 when the toast was handed to the desktop, a failure code otherwise.
    long show(const std::shared_ptr<Toast> &toast) const;

private:
    QString m_aumid;
};

} // namespace desktop
