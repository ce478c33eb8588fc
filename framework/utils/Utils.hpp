#pragma once

#include <QDateTime>
#include <QJSValue>
#include <QJsonObject>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariant>
#include <memory>
#include <string>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

class QQuickWindow;
class QSize;
class QUrl;
class QColor;
class QImage;
class DelayedCallQueue;
// QML handles of the layers above: passed through to the application's window context, never used here.
// Their pointer types are resolved by name when QML calls, once the application has registered them.
class CallGui;
class ConferenceInfoGui;

// Helpers for QML (singleton "UtilsCpp") and for the application logic.
// The implementation is split by area: Utils.cpp (strings and objects), and one file per later area.
class Utils : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(Utils)
public:
    explicit Utils(QObject *parent = nullptr)
        : QObject(parent) {}

    // --- Strings and objects -------------------------------------------------------------
    [[nodiscard]] static std::string toCoreString(const QString &text);
    [[nodiscard]] static QString fromCoreString(const std::string &text);

    // A std::shared_ptr of a new QObject whose deleter calls deleteLater.
    template <class T, class... Args> static std::shared_ptr<T> makeQObject_ptr(Args &&...args) {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T *object) { object->deleteLater(); });
    }

    // --- Delayed calls (UtilsDelayed.cpp) -----------------------------------------------
    // Runs the function once the event loop turns, only while owner (the item whose function it is) stands: never
    // once it is deleted, queued for deletion or its context cleared. A function handed over again for the same
    // owner before it ran runs once.
    Q_INVOKABLE void callLater(QObject *owner, const QJSValue &function);
    // Calls handed over and not yet run or dropped.
    [[nodiscard]] Q_INVOKABLE int pendingDelayedCalls() const;

    // --- System --------------------------------------------------------------------------
    [[nodiscard]] Q_INVOKABLE static QString getOsProduct();
    // The name of the system the program runs on as texts state it ("Windows", "Linux", "macOS"), and that name
    // with the program's word size ("Linux 64-bit").
    [[nodiscard]] Q_INVOKABLE static QString getPlatformName();
    [[nodiscard]] Q_INVOKABLE static QString getPlatformLabel();

    // --- Windows and popups --------------------------------------------------------------
    // True once the application has registered its interface: QML may then reach the application object.
    [[nodiscard]] Q_INVOKABLE static bool hasApplication();
    // Hands the style's screen ratio to the application's own drawing code; nothing without an application.
    Q_INVOKABLE static void setScreenRatio(float ratio);
    Q_INVOKABLE static QQuickWindow *getMainWindow();
    Q_INVOKABLE static QQuickWindow *getLastActiveWindow();
    Q_INVOKABLE static void setLastActiveWindow(QQuickWindow *data);
    Q_INVOKABLE static QQuickWindow *getOrCreateCallsWindow(CallGui *callGui = nullptr);
    Q_INVOKABLE static void closeCallsWindow();
    Q_INVOKABLE static void openCallsWindow(CallGui *call);
    Q_INVOKABLE static void showCallsWindow(QQuickWindow *window);
    Q_INVOKABLE static void setupConference(ConferenceInfoGui *confGui);
    Q_INVOKABLE static void smartShowWindow(QQuickWindow *window);
    // Callable from any thread: reaches the window's QML function on the window's thread.
    Q_INVOKABLE static void showInformationPopup(const QString &title, const QString &description,
                                                 bool isSuccess = true, QQuickWindow *window = nullptr);
    Q_INVOKABLE static void setGlobalCursor(Qt::CursorShape cursor);
    Q_INVOKABLE static void restoreGlobalCursor();
    Q_INVOKABLE static bool copyToClipboard(const QString &text);
    Q_INVOKABLE static QString getClipboardText();
    Q_INVOKABLE static void openNativeDialog(const QString &currentFolder = QString());
    Q_INVOKABLE static void useFetchConfig(const QString &configUrl);
    // Starts a program with arguments, never through a shell; not awaited.
    static bool runCommandLine(const QString &program, const QStringList &arguments);

    // --- Text and dates ------------------------------------------------------------------
    // Names, addresses and small text tests (UtilsText.cpp).
    [[nodiscard]] Q_INVOKABLE static QString getUsername(const QString &address);
    [[nodiscard]] Q_INVOKABLE static QString getGivenNameFromFullName(const QString &fullName);
    [[nodiscard]] Q_INVOKABLE static QString getFamilyNameFromFullName(const QString &fullName);
    [[nodiscard]] Q_INVOKABLE static QString getInitials(const QString &username, int letterCount = 2);
    [[nodiscard]] Q_INVOKABLE static bool isUsername(const QString &txt);
    [[nodiscard]] Q_INVOKABLE static bool isInteger(const QString &text);
    [[nodiscard]] Q_INVOKABLE static bool isValidURL(const QString &url);
    [[nodiscard]] Q_INVOKABLE static bool stringMatchFormat(const QString &toMatch, const QRegularExpression &regExp);
    [[nodiscard]] Q_INVOKABLE static bool isEmptyMessage(const QString &message);
    [[nodiscard]] static bool isEmojiCodePoint(char32_t codePoint);
    [[nodiscard]] Q_INVOKABLE static bool isOnlyEmojis(const QString &text);
    [[nodiscard]] Q_INVOKABLE static QString encodeEmojiToQmlRichFormat(const QString &body);
    // Rich text: the text HTML-escaped, every occurrence of part (any case) in bold, in the text's own case.
    [[nodiscard]] Q_INVOKABLE static QString boldTextPart(const QString &text, const QString &regex);
    // The same over rich text: tags stay untouched, only the text between them is bolded.
    [[nodiscard]] static QString boldTextPartInRichText(const QString &richText, const QString &part);
    [[nodiscard]] Q_INVOKABLE static QString getAddressToDisplay(const QVariantList &addressList, const QString &filter,
                                                                 const QString &defaultAddress);
    [[nodiscard]] Q_INVOKABLE static QVariantList append(const QVariantList &a, const QVariantList &b);
    [[nodiscard]] static QVariantMap makeFlagTextMap(const QString &flag, const QString &text);
    [[nodiscard]] static QVariantMap makeLabelAddressMap(const QString &label, const QString &address);
    [[nodiscard]] static QVariantMap makeDeviceMap(const QString &name, const QString &address, int level);
    [[nodiscard]] Q_INVOKABLE static QStringList generateSecurityLettersArray(int arraySize, int correctIndex,
                                                                              const QString &correctCode);
    [[nodiscard]] Q_INVOKABLE static int getRandomIndex(int size);
    [[nodiscard]] static QJsonObject decodeJwtPayload(const QString &token);
    [[nodiscard]] static QString getApplicationProduct();

    // Dates, times and durations (UtilsDate.cpp).
    [[nodiscard]] Q_INVOKABLE static QString formatDate(const QDateTime &date, bool includeTime = true,
                                                        bool includeDateIfToday = true,
                                                        const QString &format = QString());
    [[nodiscard]] Q_INVOKABLE static QString formatDateElapsedTime(const QDateTime &date);
    [[nodiscard]] Q_INVOKABLE static QString formatElapsedTime(int seconds, bool dotsSeparator = true);
    // A length, never a date: "mm:ss", "hh:mm:ss" or a number of days.
    [[nodiscard]] Q_INVOKABLE static QString formatDuration(int durationMs);
    [[nodiscard]] Q_INVOKABLE static QString formatTime(const QDateTime &date);
    [[nodiscard]] Q_INVOKABLE static QString getEphemeralFormatedTime(int selectedTime);
    [[nodiscard]] Q_INVOKABLE static QString toDateString(const QDateTime &date, const QString &format = QString());
    [[nodiscard]] Q_INVOKABLE static QString toDateString(const QDate &date, const QString &format = QString());
    [[nodiscard]] Q_INVOKABLE static QString toDateDayString(const QDateTime &date);
    [[nodiscard]] Q_INVOKABLE static QString toDateHourString(const QDateTime &date);
    [[nodiscard]] Q_INVOKABLE static QString toDateDayNameString(const QDateTime &date);
    [[nodiscard]] Q_INVOKABLE static QString toDateMonthString(const QDateTime &date);
    [[nodiscard]] Q_INVOKABLE static QString toDateMonthAndYearString(const QDateTime &date);
    [[nodiscard]] Q_INVOKABLE static QString
    toDateTimeString(const QDateTime &date, const QString &format = QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    [[nodiscard]] Q_INVOKABLE static QString toTimeString(const QDateTime &date,
                                                          const QString &format = QStringLiteral("hh:mm:ss"));
    [[nodiscard]] Q_INVOKABLE static bool isCurrentDay(const QDateTime &date);
    [[nodiscard]] Q_INVOKABLE static bool isCurrentDay(const QDate &date);
    [[nodiscard]] Q_INVOKABLE static bool isCurrentMonth(const QDate &date);
    // The local date of a date-time: a JS Date reaches these as one.
    [[nodiscard]] Q_INVOKABLE static bool isCurrentMonth(const QDateTime &date);
    [[nodiscard]] Q_INVOKABLE static bool isCurrentYear(const QDate &date);
    [[nodiscard]] Q_INVOKABLE static bool isCurrentYear(const QDateTime &date);
    [[nodiscard]] Q_INVOKABLE static bool datesAreEqual(const QDate &a, const QDate &b);
    [[nodiscard]] Q_INVOKABLE static bool datesAreEqual(const QDateTime &a, const QDateTime &b);
    [[nodiscard]] Q_INVOKABLE static bool dateIsInMonth(const QDate &a, int month, int year);
    [[nodiscard]] Q_INVOKABLE static bool dateIsInMonth(const QDateTime &a, int month, int year);
    // The local date of `date` at hour:min local time: what a JS Date's day means (its conversion to a QDate takes
    // the day in UTC).
    [[nodiscard]] Q_INVOKABLE static QDateTime createDateTime(const QDateTime &date, int hour, int min);
    [[nodiscard]] Q_INVOKABLE static QDateTime createDateTime(const QDate &date, int hour, int min,
                                                              const QTimeZone &timeZone = QTimeZone::systemTimeZone());
    [[nodiscard]] Q_INVOKABLE static QDateTime getCurrentDateTimeLocal();
    [[nodiscard]] Q_INVOKABLE static QDateTime getCurrentDateTimeUtc();
    // The wall clock's milliseconds since the epoch, for what is shown ("5 min ago"), from the clock seam.
    [[nodiscard]] Q_INVOKABLE static double nowMsecs();
    // Milliseconds on a monotonic clock since the process started: for durations, never shown as a date.
    [[nodiscard]] Q_INVOKABLE static double elapsedMsecs();
    [[nodiscard]] Q_INVOKABLE static int getYear(const QDate &date);
    [[nodiscard]] Q_INVOKABLE static int secsTo(const QString &start, const QString &end);
    [[nodiscard]] Q_INVOKABLE static QDateTime addSecs(const QDateTime &date, int secs);
    [[nodiscard]] Q_INVOKABLE static QDateTime addYears(const QDateTime &date, int years);
    [[nodiscard]] Q_INVOKABLE static int timeOffset(const QTime &start, const QTime &end);
    [[nodiscard]] Q_INVOKABLE static int timeOffset(const QDateTime &start, const QDateTime &end);
    [[nodiscard]] Q_INVOKABLE static int daysOffset(const QDateTime &start, const QDateTime &end);
    // The date at the fixed offset its zone has at that instant.
    [[nodiscard]] static QDateTime toOwnOffset(const QDateTime &date);

    // --- Files and style -----------------------------------------------------------------
    // Lower-case hexadecimal SHA-256 of the file's content; empty when it cannot be read.
    [[nodiscard]] Q_INVOKABLE static QString getFileChecksum(const QString &filePath);
    // A path in the folder for the file name where nothing exists yet: "name.ext", then "name(1).ext", "name(2).ext"...
    [[nodiscard]] static QString getFreeFilePath(const QString &folder, const QString &fileName);
    // A file name from outside made safe for one folder: separators and control characters become "_";
    // empty when nothing usable is left.
    [[nodiscard]] static QString sanitizeOutsideFileName(const QString &fileName);
    // The path of the sanitised file name inside the folder; empty when it would not stay inside it.
    [[nodiscard]] static QString getContainedFilePath(const QString &folder, const QString &fileName);
    // True when the path lies strictly inside the folder, symbolic links resolved.
    [[nodiscard]] static bool isPathInside(const QString &path, const QString &folder);
    // Copies a chosen picture into the avatars folder; its "image://avatar/…" address, or empty.
    Q_INVOKABLE static QString createAvatar(const QUrl &fileUrl);
    // Writes the vCard into "<username>.vcf" of the vCards folder; its path, or empty.
    Q_INVOKABLE static QString createVCardFile(const QString &username, const QString &vcardAsString);
    // A PNG rendering of an SVG interface icon at the size, kept in the user's cache; empty for no SVG.
    static QString getIconAsPng(const QString &path, const QSize &size);

    // The text without the characters that cannot stand in a saved-file name (separators, wildcards, "+", "|",
    // "_", "-" and control characters).
    [[nodiscard]] static QString sanitizeFileName(const QString &text);
    // "yyyy-MM-dd_hh-mm-ss_<from>_<to>" with both names sanitised.
    [[nodiscard]] static QString generateSavedFilename(const QString &from, const QString &to);
    // The path, or "<base> (n).<suffix>" for the first n in 1..99 where nothing exists; empty when all are taken.
    [[nodiscard]] static QString getSafeFilePath(const QString &path, bool *ok = nullptr);
    // Opens a mail link with percent-encoded fields; the attachment is not carried.
    Q_INVOKABLE static void shareByEmail(const QString &subject, const QString &body = QString(),
                                         const QString &attachment = QString(), const QString &receiver = QString());
    [[nodiscard]] Q_INVOKABLE static QString getFilename(const QUrl &url);
    [[nodiscard]] Q_INVOKABLE static bool fileExists(const QString &path);
    // A still picture (an animated one is not).
    [[nodiscard]] Q_INVOKABLE static bool isImage(const QString &path);
    [[nodiscard]] Q_INVOKABLE static bool isAnimatedImage(const QString &path);
    [[nodiscard]] Q_INVOKABLE static bool isVideo(const QString &path);
    [[nodiscard]] Q_INVOKABLE static bool isPdf(const QString &path);
    [[nodiscard]] Q_INVOKABLE static bool isText(const QString &path);
    [[nodiscard]] Q_INVOKABLE static bool canHaveThumbnail(const QString &path);
    // The picture upright by its orientation tag; null when it cannot be read.
    [[nodiscard]] Q_INVOKABLE static QImage getImage(const QString &pUri);
    [[nodiscard]] Q_INVOKABLE static QString getCaptureDirpaths();

    // Style lookups by property name in instances of the style files (UtilsStyle.cpp). UI thread.
    [[nodiscard]] static QColor getDefaultStyleColor(const QString &name);
    [[nodiscard]] static QUrl getAppIcon(const QString &name);
    [[nodiscard]] Q_INVOKABLE static QColor getPresenceColor(VorlaneEnums::Presence presence);
    [[nodiscard]] Q_INVOKABLE static QColor getPresenceBackgroundColor(VorlaneEnums::Presence presence);
    [[nodiscard]] Q_INVOKABLE static QUrl getPresenceIcon(VorlaneEnums::Presence presence);
    [[nodiscard]] Q_INVOKABLE static QString getPresenceStatus(VorlaneEnums::Presence presence);
    [[nodiscard]] static QUrl getRegistrationStateIcon(VorlaneEnums::RegistrationState state);

private:
    DelayedCallQueue *m_delayedCalls = nullptr;
};
