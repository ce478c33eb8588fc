#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace desktop {

// A toast's XML content, read once: what the notification shows and offers.
class ToastDocument {
public:
    struct Action {
        QString content;   // the button's label
        QString arguments; // what an activation through the button hands over
        QString imageUri;
    };

    // Result of a text that is not well-formed XML or not a toast.
    static constexpr long XmlInvalid = long(0xC00CE556);

    // Reads a toast document; null with `result` set to XmlInvalid when the text is not a well-formed toast.
    [[nodiscard]] static std::shared_ptr<ToastDocument> load(const QString &xml, long *result = nullptr);

    [[nodiscard]] const QString &xml() const { return m_xml; }
    // The texts of the visual binding, in document order (those of groups included).
    [[nodiscard]] const QStringList &texts() const { return m_texts; }
    // The image's source, as written (a "file:" URL for local files).
    [[nodiscard]] const QString &image() const { return m_image; }
    [[nodiscard]] const QList<Action> &actions() const { return m_actions; }
    // The toast's launch attribute: what a click on its body hands over.
    [[nodiscard]] const QString &launch() const { return m_launch; }
    [[nodiscard]] const QString &scenario() const { return m_scenario; }
    [[nodiscard]] bool isSilent() const { return m_silent; }

private:
    QString m_xml;
    QStringList m_texts;
    QString m_image;
    QList<Action> m_actions;
    QString m_launch;
    QString m_scenario;
    bool m_silent = false;
};

} // namespace desktop
