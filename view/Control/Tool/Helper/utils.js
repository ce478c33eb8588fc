// Small stateless helpers shared by the views: module VorlaneScripts, reached as Utils.
// Nothing here catches errors: a bad argument raises in the calling handler.
.pragma library
.import QtQml as QtQml
.import QtQuick as QtQuick
.import Vorlane as Vorlane
.import UtilsCpp as UtilsCppModule

// Scheme of a URI: everything up to the first colon.
var SCHEME_REGEX = /^[^:]+:/

// A size in design pixels as whole screen pixels; a non-zero size keeps at least one pixel of its sign.
// Reads the ratio on every call, so bindings follow its changes.
function getSizeWithScreenRatio(size) {
    if (size == 0)
        return 0
    const scaled = Math.round(size * Vorlane.DefaultStyle.dp)
    return size > 0 ? Math.max(scaled, 1) : Math.min(scaled, -1)
}

// A numeric font weight scaled like a size, kept within the weights a font accepts (1 to 1000).
function getWeightWithScreenRatio(weight) {
    return Math.min(Math.max(getSizeWithScreenRatio(weight), 1), 1000)
}

// A palette colour and an interface icon by name, read on every call so that bindings follow them. For the
// module's own singletons, which cannot import the module without a cycle between its singletons.
function paletteColor(name) {
    return Vorlane.DefaultStyle[name]
}

function appIcon(name) {
    return Vorlane.AppIcons[name]
}

// An interface icon ("image://internal/…") recoloured into `color` by its image provider.
function tintedIconSource(source, color) {
    const text = String(source)
    return text + (text.indexOf("?") < 0 ? "?" : "&") + "color=" + encodeURIComponent(String(color))
}

// ---------------------------------------------------------------------------------------------------------------------
// Callbacks and collections.

function _computeOptimizedCb(func, context) {
    if (!context)
        return func
    return function () {
        return func.apply(context, arguments)
    }
}

function _indexFinder(array, cb, context) {
    const test = _computeOptimizedCb(cb, context)
    const length = array.length
    const read = isFunction(array.getAt) ? index => array.getAt(index) : index => array[index]
    for (let index = 0; index < length; ++index) {
        if (test(read(index), index, array))
            return index
    }
    return -1
}

function _keyFinder(obj, cb, context) {
    const test = _computeOptimizedCb(cb, context)
    const keys = Object.keys(obj)
    for (let i = 0; i < keys.length; ++i) {
        if (test(obj[keys[i]], keys[i], obj))
            return keys[i]
    }
    return undefined
}

function assert(condition, message) {
    if (!condition)
        throw new Error("Assert: " + message)
}

function extractProperties(obj, pattern) {
    const result = {}
    if (!pattern)
        return result
    for (let i = 0; i < pattern.length; ++i)
        result[pattern[i]] = obj[pattern[i]]
    return result
}

function ensureArray(obj) {
    if (isArray(obj))
        return obj
    return Object.keys(obj).map(key => obj[key])
}

function find(obj, cb, context) {
    if (isArray(obj)) {
        const index = _indexFinder(obj, cb, context)
        return index === -1 ? null : obj[index]
    }
    const key = _keyFinder(obj, cb, context)
    return key === undefined ? null : obj[key]
}

function findIndex(array, cb, context) {
    return _indexFinder(array, cb, context)
}

function includes(obj, value, startIndex) {
    const array = ensureArray(obj)
    const valueIsNaN = Number.isNaN(value)
    for (let i = Math.max(startIndex == null ? 0 : startIndex, 0); i < array.length; ++i) {
        const element = array[i]
        if (element == value || (valueIsNaN && Number.isNaN(element)))
            return true
    }
    return false
}

function times(n, cb, context) {
    const test = _computeOptimizedCb(cb, context)
    const result = new Array(Math.max(n, 0))
    for (let i = 0; i < result.length; ++i)
        result[i] = test(i)
    return result
}

// Shallow: members compare loosely, nested objects by identity; two empty objects differ.
function equalObject(a, b) {
    if (a == b)
        return true
    let count = 0
    for (const key in a) {
        if (a[key] != b[key])
            return false
        ++count
    }
    if (count === 0)
        return false
    let countB = 0
    for (const key in b)
        ++countB
    return count === countB
}

function printObject(o) {
    if (!o)
        return "Empty"
    let text = ""
    for (const key in o)
        text += key + ": " + o[key] + "\n"
    return text
}

// ---------------------------------------------------------------------------------------------------------------------
// Types.

function isArray(array) {
    return Array.isArray(array)
}

function isFunction(func) {
    return typeof func === "function"
}

function isInteger(integer) {
    return typeof integer === "number" && integer === parseInt(String(integer), 10)
}

function isObject(object) {
    return object !== null && typeof object === "object"
}

function isString(string) {
    return typeof string === "string" || string instanceof String
}

// ---------------------------------------------------------------------------------------------------------------------
// Texts.

function capitalizeFirstLetter(str) {
    return str.charAt(0).toUpperCase() + str.slice(1)
}

function startsWith(str, searchStr) {
    return str.startsWith(searchStr == null ? "" : searchStr)
}

function snakeToCamel(s) {
    return s.replace(/_(\w)/g, (match, character) => character.toUpperCase())
}

function escapeQuotes(str) {
    if (str == null)
        return ""
    return str.replace(/([^'\\]*(?:\\.[^'\\]*)*)'/g, "$1\\'")
}

function unscapeHtml(str) {
    return str.replace(/&/g, "&amp;")
              .replace(/</g, "\u2063&lt;")
              .replace(/>/g, "\u2063&gt;")
              .replace(/"/g, "&quot;")
              .replace(/'/g, "&#039;")
}

// Writes a contact's vCard into the vCard folder, tells how that went (a failure on the main window, a success on
// `origin`'s) and hands the vCard text to the mail composer, also when the file could not be written. `texts`: errorTitle, errorText,
// successTitle, successText (its %1 the file's path), subject.
function shareContactCard(core, texts, origin) {
    const vcard = core.getVCard()
    const filepath = UtilsCppModule.UtilsCpp.createVCardFile(core.givenName + core.familyName, vcard)
    if (filepath === "")
        UtilsCppModule.UtilsCpp.showInformationPopup(texts.errorTitle, texts.errorText, false)
    else
        // The notice is rich text: the path is escaped.
        Vorlane.Navigation.showInformation(texts.successTitle, texts.successText.arg(unscapeHtml(filepath)), true,
                                           origin)
    UtilsCppModule.UtilsCpp.shareByEmail(texts.subject, vcard, filepath)
    return filepath
}

// Percent-encoded UTF-8 to text; a percent sign without two hex digits stays.
function decode(str) {
    const bytes = str.replace(/%([0-9a-fA-F]{2})/g, (match, hex) => String.fromCharCode(parseInt(hex, 16)))
    return decodeURIComponent(escape(bytes))
}

// "backend: device" shows as "device"; later colons stay.
function deviceDisplayName(value) {
    return String(value ? value : "").replace(/^[^:]+:\s*/, "")
}

// "1f469-200d-1f4bb.svg" (or with underscores) to the emoji it names.
function codepointFromFilename(filename) {
    const pieces = filename.split(".")[0].replace(/_/g, "-").split("-")
    const codepoints = pieces.map(piece => {
        const codepoint = parseInt(piece, 16)
        if (Number.isNaN(codepoint) || codepoint > 0x10FFFF)
            throw new RangeError("Invalid code point: " + piece)
        return codepoint
    })
    return String.fromCodePoint.apply(null, codepoints)
}

// ---------------------------------------------------------------------------------------------------------------------
// Dates and durations.

// A year of 360 days and a month of 30, as the coarse texts count them.
const _largeUnits = [
    { seconds: 31104000, word: "years", spelled: n => qsTranslate("utils", "formatYears", "", n) },
    { seconds: 2592000, word: "months", spelled: n => qsTranslate("utils", "formatMonths", "", n) },
    { seconds: 604800, word: "week", spelled: n => qsTranslate("utils", "formatWeeks", "", n) },
    { seconds: 86400, word: "days", spelled: n => qsTranslate("utils", "formatDays", "", n) }
]

function _largeUnitOf(seconds) {
    return _largeUnits.find(unit => seconds >= unit.seconds)
}

function _twoDigits(value) {
    return (value < 10 ? "0" : "") + value
}

function formatElapsedTime(seconds) {
    const total = parseInt(seconds, 10)
    const unit = _largeUnitOf(total)
    if (unit)
        return Math.floor(total / unit.seconds) + " " + unit.word
    const h = Math.floor(total / 3600)
    const m = Math.floor((total % 3600) / 60)
    const s = total % 60
    const minutesAndSeconds = _twoDigits(m) + ":" + _twoDigits(s)
    return h === 0 ? minutesAndSeconds : _twoDigits(h) + ":" + minutesAndSeconds
}

function formatDuration(seconds) {
    const total = parseInt(seconds, 10)
    const unit = _largeUnitOf(total)
    if (unit) {
        const count = Math.floor(total / unit.seconds)
        return unit.spelled(count).replace("%1", count)
    }
    const h = Math.floor(total / 3600)
    const m = Math.floor((total % 3600) / 60)
    const s = total % 60
    const parts = []
    if (h > 0)
        parts.push(qsTranslate("utils", "formatHours", "", h).replace("%1", h))
    if (m > 0)
        parts.push(qsTranslate("utils", "formatMinutes", "", m).replace("%1", m))
    if (s > 0)
        parts.push(qsTranslate("utils", "formatSeconds", "", s).replace("%1", s))
    return parts.join(", ")
}

function buildDate(date, time) {
    return new Date(date.getFullYear(), date.getMonth(), date.getDate(), time.getHours(), time.getMinutes(),
                    time.getSeconds())
}

function equalDate(date1, date2) {
    return date1.getFullYear() === date2.getFullYear() && date1.getMonth() === date2.getMonth() &&
           date1.getDate() === date2.getDate()
}

function fromUTC(date) {
    return new Date(Date.UTC(date.getUTCFullYear(), date.getUTCMonth(), date.getUTCDate(), date.getUTCHours(),
                             date.getUTCMinutes(), date.getUTCSeconds()))
}

// ---------------------------------------------------------------------------------------------------------------------
// Sizes and random values.

function formatSize(size) {
    const units = ["B", "KB", "MB", "GB", "TB"]
    let value = size == null ? 0 : size
    let unit = 0
    while (value >= 1024 && unit < 4) {
        value /= 1024
        ++unit
    }
    return Number(value.toFixed(2)) + units[unit]
}

function genRandomNumber(min, max) {
    return Math.random() * (max - min) + min
}

function genRandomColor() {
    let color = "#"
    for (let i = 0; i < 3; ++i)
        color += Math.floor(Math.random() * 255).toString(16).padStart(2, "0")
    return color
}

// Uniform over the union of sorted, disjoint half-open intervals [low, high).
function genRandomNumberBetweenIntervals(intervals) {
    if (intervals.length === 1)
        return genRandomNumber(intervals[0][0], intervals[0][1])
    const total = intervals.reduce((sum, interval) => sum + interval[1] - interval[0], 0)
    let n = genRandomNumber(0, total) + intervals[0][0]
    for (let i = 0; i < intervals.length - 1; ++i) {
        if (n < intervals[i][1])
            break
        n += intervals[i + 1][0] - intervals[i][1]
    }
    return n
}

// ---------------------------------------------------------------------------------------------------------------------
// Objects and windows.

// With options.isString, source is fixed QML text of the caller: never text built from data.
function createObject(source, parent, options) {
    const properties = options && options.properties ? options.properties : {}
    if (options && options.isString) {
        const object = Qt.createQmlObject(source, parent)
        for (const key in properties)
            object[key] = properties[key]
        return object
    }
    const component = Qt.createComponent(source)
    if (component.status !== QtQml.Component.Ready) {
        console.debug("Component not ready.")
        if (component.status === QtQml.Component.Error)
            console.debug("Error: " + component.errorString())
        return undefined
    }
    const object = component.createObject(parent, properties)
    if (!object)
        console.debug("Error: unable to create dynamic object.")
    return object
}

// On Windows a window is placed on its screen before it goes full screen.
function _showWindow(window, fullscreen, onWindows) {
    if (onWindows) {
        window.show()
        if (fullscreen)
            window.showFullScreen()
    } else if (fullscreen) {
        window.showFullScreen()
    } else {
        window.show()
    }
}

// The window is destroyed as soon as it starts closing; null when none could be made.
function openWindow(window, parent, options, fullscreen) {
    const object = createObject(window, parent, options)
    if (!object) {
        console.warn("Unable to open the window " + window)
        return null
    }
    object.closing.connect(() => object.destroy())
    if (options && options.exitHandler) {
        if (object.exitStatus && isFunction(object.exitStatus.connect))
            object.exitStatus.connect(parent, options.exitHandler)
        else
            console.warn("The window " + window + " has no exit status: its exit handler is not connected")
    }
    _showWindow(object, fullscreen, runOnWindows())
    return object
}

// Runs fn once the event loop turns, while owner, the item whose function it is, still stands: never once owner is
// deleted, queued for deletion or its context cleared (a delegate a list reset released, a page left), where a call
// of Qt.callLater still ran. fn handed over again for the same owner before it ran runs once, at its last place.
function callLater(owner, fn) {
    UtilsCppModule.UtilsCpp.callLater(owner, fn)
}

// A one-shot timer, child of parent; it stays, stopped, until clearTimeout or its parent goes.
function setTimeout(parent, delay, cb) {
    const timer = Qt.createQmlObject("import QtQml 2.2; Timer { }", parent)
    timer.interval = delay
    timer.repeat = false
    timer.triggered.connect(cb)
    timer.start()
    return timer
}

function clearTimeout(timer) {
    timer.stop()
    timer.destroy()
}

// ---------------------------------------------------------------------------------------------------------------------
// Object tree, types and focus.

function getTopParent(object, useFakeParent) {
    const parentOf = o => (useFakeParent && o.$parent ? o.$parent : o.parent)
    let current = parentOf(object)
    let next
    while ((next = parentOf(current)) != null)
        current = next
    return current
}

function isDescendant(child, parent) {
    for (let ancestor = child.parent; ancestor; ancestor = ancestor.parent) {
        if (ancestor === parent)
            return true
    }
    return false
}

function qmlTypeof(object, className) {
    const text = String(object)
    return text.startsWith(className + "(") || text.startsWith(className + "_QML")
}

function getFirstFocusableItemInItem(item) {
    if (!item)
        return undefined
    const next = item.nextItemInFocusChain()
    return next && isDescendant(next, item) ? next : undefined
}

// The walk ends at the latest when the chain comes back to its first item.
function getLastFocusableItemInItem(item) {
    const first = item.nextItemInFocusChain()
    if (!first || !isDescendant(first, item))
        return undefined
    let current = first
    for (;;) {
        const next = current.nextItemInFocusChain()
        if (!next || next === current || next === first || !isDescendant(next, item) || !next.visible)
            return current
        current = next
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Hit tests, sizes and scrolling.

// Left and top edges are inside, right and bottom edges outside.
function pointIsInItem(source, target, point) {
    const mapped = source.mapToItem(target.parent, point.x, point.y)
    return mapped.x >= target.x && mapped.y >= target.y && mapped.x < target.x + target.width &&
           mapped.y < target.y + target.height
}

function computeAvatarSize(container, maxSize, ratio) {
    const height = container.height * ratio
    const width = container.width * ratio
    const size = height > 0 && height < maxSize ? height : maxSize
    return Math.min(size, width)
}

function ensureVisibleY(item, view) {
    const y = item.mapToItem(view, 0, 0).y
    if (y < 0)
        view.contentY += y
    else if (y + item.height > view.height)
        view.contentY = y + view.contentY + item.height - view.height
}

// scrollItem is the list itself or an outer flickable holding it.
function updatePosition(scrollItem, list) {
    if (scrollItem.height === 0)
        return
    const entry = list.itemAtIndex(list.currentIndex) || list.currentItem
    if (!entry)
        return
    let top = 0
    let bottom = 0
    if (list.expanded === undefined || list.expanded) {
        top = entry.y
        // A list scrolled by another item: from its content to its own place. Its content does not always start at
        // its header: the origin moves when rows come in or go above the made ones.
        if (list !== scrollItem)
            top += list.y - list.contentY
        else if (list.headerHeight)
            top += list.headerHeight
        bottom = top + entry.height
    }
    if (top < scrollItem.contentY)
        scrollItem.contentY = top
    else if (bottom > scrollItem.contentY + scrollItem.height)
        scrollItem.contentY = bottom - scrollItem.height
}

// ---------------------------------------------------------------------------------------------------------------------
// Resource URLs, platform and file paths.

function removeScheme(url) {
    return String(url).replace(SCHEME_REGEX, "")
}

function buildCommonDialogUri(component) {
    return "qrc:/ui/modules/Common/Dialog/" + component + ".qml"
}

function buildCommonUri(component, subComponent) {
    return "qrc:/ui/modules/Common/" + subComponent + "/" + component + ".qml"
}

function buildVorlaneDialogUri(component) {
    return "qrc:/ui/modules/Vorlane/Dialog/" + component + ".qml"
}

function buildAppDialogUri(component) {
    return "qrc:/ui/views/App/Dialog/" + component + ".qml"
}

function resolveImageUri(name) {
    return name ? "image://internal/" + name : ""
}

function runOnWindows() {
    return Qt.platform.os === "windows" || Qt.platform.os === "winrt"
}

// The path rules of both platforms, for the platform given.
function _pathHelper(operation, value, onWindows) {
    switch (operation) {
    case "getSystemPathFromUri": {
        const text = String(value)
        if (!text.startsWith("file://"))
            return text
        const path = text.substring(7)
        return onWindows && path.startsWith("/") ? path.substring(1) : path
    }
    case "getUriFromSystemPath":
        if (value.startsWith("file://"))
            return value
        return "file://" + (onWindows && /^\w:/.test(value) ? "/" : "") + value
    case "basename":
    case "dirname": {
        if (!value)
            return ""
        let path = onWindows ? value.replace(/\\/g, "/") : value
        if (path.endsWith("/"))
            path = path.slice(0, -1)
        const slash = path.lastIndexOf("/")
        if (operation === "basename")
            return path.substring(slash + 1)
        return slash === -1 ? "" : path.substring(0, slash + 1)
    }
    }
    throw new Error("Unknown path operation: " + operation)
}

function getSystemPathFromUri(uri) {
    return _pathHelper("getSystemPathFromUri", uri, runOnWindows())
}

function getUriFromSystemPath(path) {
    return _pathHelper("getUriFromSystemPath", path, runOnWindows())
}

function basename(str) {
    return _pathHelper("basename", str, runOnWindows())
}

function dirname(str) {
    return _pathHelper("dirname", str, runOnWindows())
}

function getExtension(str) {
    const dot = str.lastIndexOf(".")
    return dot === -1 ? "" : str.substring(dot + 1)
}

// Scripts never write local files: the request object's file access stays off.
function write(fileName, text) {
    console.warn("Not written: scripts do not write files (" + fileName + ", " + String(text).length + " characters)")
}

// ---------------------------------------------------------------------------------------------------------------------
// Dialogs.

// The message in the window's confirmation popup, with one button.
function infoDialog(window, message) {
    Vorlane.Navigation.confirm("", message, "", function () {}, window, "", qsTranslate("utils", "okButton"))
}

// Offers the codec's download; its outcome shows once, after which the handlers go.
function openCodecOnlineInstallerDialog(window, coreObject, cancelCallBack, successCallBack, errorCallBack) {
    const name = capitalizeFirstLetter(coreObject.mimeType)
    const description = coreObject.encoderDescription
    const details = qsTranslate("utils", "download_codec").replace(/%([12])/g,
                                                                   (match, n) => n === "1" ? name : description)
    Vorlane.Navigation.confirm("", qsTranslate("utils", "codec_install"), details, function (confirmed) {
        if (!confirmed) {
            if (cancelCallBack)
                cancelCallBack()
            return
        }
        const handlers = {}
        const finish = function (title, text, success, callback) {
            coreObject.loaded.disconnect(handlers.loaded)
            coreObject.extractError.disconnect(handlers.extractError)
            coreObject.downloadError.disconnect(handlers.downloadError)
            Vorlane.Navigation.closeLoading(window)
            Vorlane.Navigation.showInformation(title, text, success, window)
            if (callback)
                callback()
        }
        handlers.loaded = function (success) {
            if (success)
                finish(qsTranslate("utils", "information_popup_success_title"),
                       qsTranslate("utils", "information_popup_codec_install_success_text"), true, successCallBack)
            else
                finish(qsTranslate("utils", "information_popup_error_title"),
                       qsTranslate("utils", "information_popup_codec_install_error_text"), false, errorCallBack)
        }
        handlers.extractError = function () {
            finish(qsTranslate("utils", "information_popup_error_title"),
                   qsTranslate("utils", "information_popup_codec_save_error_text"), false, errorCallBack)
        }
        handlers.downloadError = function () {
            finish(qsTranslate("utils", "information_popup_error_title"),
                   qsTranslate("utils", "information_popup_codec_download_error_text"), false, errorCallBack)
        }
        coreObject.loaded.connect(handlers.loaded)
        coreObject.extractError.connect(handlers.extractError)
        coreObject.downloadError.connect(handlers.downloadError)
        Vorlane.Navigation.showLoading(qsTranslate("utils", "loading_popup_codec_install_progress"), false, undefined,
                                       window)
        coreObject.downloadAndExtract()
    }, window)
}
