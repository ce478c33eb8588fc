pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import QtQuick.Window
import DesktopToolsCpp
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The base of the application's top-level windows. Every page, and the application logic through the navigation
// object, shows through it the stacked notices, the one loading popup and confirmation dialogs, and calls, messages
// or transfers to a contact through an address chooser. The window reports itself as last active window, keeps the display awake
// in full screen and carries the frame-rate counter.
Control.ApplicationWindow {
    id: thisWindow

    readonly property bool isFullscreen: visibility === Window.FullScreen
    readonly property alias popupLayout: popupLayout
    readonly property alias loadingPopup: loadingPopup
    // Height kept free at the window's bottom edge below the notices (a window's own controls there).
    property real noticeBottomSpace: 0
    // Width kept free at the window's right edge beside the notices (a panel of the window's own there).
    property real noticeRightSpace: 0

    // Told for every notice shown, as the notice was asked for.
    signal informationShown(string title, string description, bool isSuccess)

    x: 0
    y: 0
    // Right-to-left languages mirror every page of the window.
    LayoutMirroring.enabled: Application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true
    width: Math.min(Utils.getSizeWithScreenRatio(1512), Screen.desktopAvailableWidth)
    height: Math.min(Utils.getSizeWithScreenRatio(982), Screen.desktopAvailableHeight)

    onActiveChanged: {
        if (active)
            UtilsCpp.setLastActiveWindow(thisWindow)
    }
    onVisibleChanged: AppCpp.handleAppActivity()
    onIsFullscreenChanged: DesktopToolsCpp.screenSaverStatus = !isFullscreen
    // The window's root item (the content item's parent, which also holds the popups) clips to the window, which
    // hides nothing: every batch of the scene graph is then scissored alike, so the renderer makes one pipeline
    // per material and pass instead of one with and one without a scissor (three programs fewer at a start).
    Component.onCompleted: contentItem.parent.clip = true
    Component.onDestruction: {
        if (UtilsCpp.getLastActiveWindow() === thisWindow)
            UtilsCpp.setLastActiveWindow(null)
        if (isFullscreen)
            DesktopToolsCpp.screenSaverStatus = true
    }

    // Notices ---------------------------------------------------------------------------------------------------

    // Adds a notice above the ones on screen; it closes itself after 5 s unless the pointer rests on it.
    // `lifetime`: how long the notice stays, in ms; 0 until the user closes it; the notice's own when not given.
    function showInformationPopup(title, description, isSuccess, lifetime) {
        const success = isSuccess === undefined || isSuccess === null ? true : !!isSuccess
        const properties = {
            title: title === undefined || title === null ? "" : String(title),
            description: description === undefined || description === null ? "" : String(description),
            isSuccess: success,
            index: popupLayout.popupList.length,
            rightSpace: Qt.binding(() => thisWindow.noticeRightSpace)
        }
        if (typeof lifetime === "number")
            properties.lifetime = lifetime
        const notice = popupComp.createObject(popupLayout, properties)
        if (!notice)
            return null
        notice.closePopup.connect(removeFromPopupLayout)
        popupLayout.popupList = popupLayout.popupList.concat([notice])
        notice.open()
        informationShown(notice.title, notice.description, success)
        return notice
    }

    // Takes the notice at `index` out of the stack; the others move into place and the notice is destroyed.
    function removeFromPopupLayout(index) {
        const list = popupLayout.popupList.slice()
        if (index < 0 || index >= list.length)
            return
        const notice = list.splice(index, 1)[0]
        popupLayout.popupList = list
        notice.destroy()
    }

    // Loading popup ---------------------------------------------------------------------------------------------

    function showLoadingPopup(text, cancelButtonVisible, callback) {
        loadingPopup.text = text === undefined || text === null ? "" : String(text)
        loadingPopup.callback = callback
        loadingPopup.cancelButtonVisible = cancelButtonVisible === undefined ? false : !!cancelButtonVisible
        loadingPopup.open()
    }

    function closeLoadingPopup() {
        loadingPopup.close()
    }

    function openPopup(popup) {
        popup.open()
        return popup
    }

    // Confirmations ---------------------------------------------------------------------------------------------

    // A question of the application logic: the request object gets the answer through its `result` (1 or 0).
    function showConfirmationPopup(requestDialog) {
        console.info("Showing confirmation popup")
        return openPopup(confirmPopupComp.createObject(popupLayout, {
            requestDialog: requestDialog
        }))
    }

    // A question of a page: `callback` receives 1 or 0. The button texts and the content are set only when given.
    function showConfirmationLambdaPopup(title, text, details, callback, firstButtonText, secondButtonText,
                                         customContent) {
        console.info("Showing confirmation lambda popup")
        const given = value => value !== undefined && value !== null
        const properties = {
            title: given(title) ? String(title) : "",
            text: given(text) ? String(text) : "",
            details: given(details) ? String(details) : "",
            callback: callback,
            titleColor: DefaultStyle.main1_500_main
        }
        if (given(firstButtonText))
            properties.firstButtonText = String(firstButtonText)
        if (given(secondButtonText))
            properties.secondButtonText = String(secondButtonText)
        const dialog = confirmPopupComp.createObject(popupLayout, properties)
        if (given(customContent))
            dialog.content = customContent
        return openPopup(dialog)
    }

    // Contact actions -------------------------------------------------------------------------------------------

    function contactAddresses(contact) {
        return contact && contact.core ? contact.core.allAddresses : []
    }

    // The one address of a contact with no choice to make: its default address, else its first phone number.
    function singleAddress(contact) {
        const core = contact.core
        if (core.defaultAddress.length > 0)
            return core.defaultAddress
        const numbers = core.phoneNumbers
        return numbers.length > 0 ? numbers[0].address : ""
    }

    function openAddressChooser(contact, parentItem, onChosen) {
        const chooser = addressChooserPopupComp.createObject(parentItem ? parentItem : thisWindow.contentItem, {
            contact: contact
        })
        chooser.addressChosen.connect(address => {
            onChosen(address)
            chooser.close()
        })
        chooser.open()
        return chooser
    }

    function startCallWithContact(contact, videoEnabled, parentItem) {
        if (!contact || !contact.core)
            return
        const count = contactAddresses(contact).length
        console.info("START CALL WITH", contact.core.fullName, "addresses count", count)
        const options = { "localVideoEnabled": !!videoEnabled }
        if (count > 1) {
            openAddressChooser(contact, parentItem, address => UtilsCpp.createCall(address, options))
        } else {
            const address = singleAddress(contact)
            if (address.length > 0)
                UtilsCpp.createCall(address, options)
        }
    }

    function sendMessageToContact(contact, parentItem) {
        if (!contact || !contact.core)
            return
        const count = contactAddresses(contact).length
        console.info("SEND MESSAGE TO", contact.core.fullName, "addresses count", count)
        if (count > 1)
            openAddressChooser(contact, parentItem, address => Navigation.displayChatPage(address))
        else
            Navigation.displayChatPage(contact.core.defaultAddress)
    }

    function transferCallToContact(call, contact, parentItem) {
        if (!call || !call.core || !contact || !contact.core)
            return
        const count = contactAddresses(contact).length
        console.info("[AbstractWindow] Transfer call to", contact.core.fullName, "addresses count", count, call)
        if (count > 1) {
            openAddressChooser(contact, parentItem, address => call.core.lTransferCall(address))
        } else {
            const address = singleAddress(contact)
            if (address.length > 0)
                call.core.lTransferCall(address)
        }
    }

    // Requests of the views and of the application logic that are meant for this window.
    Connections {
        target: Navigation
        function onInformationRequested(window, title, description, isSuccess) {
            if (window === thisWindow)
                thisWindow.showInformationPopup(title, description, isSuccess)
        }
        function onLastingInformationRequested(window, title, description, isSuccess) {
            if (window === thisWindow)
                thisWindow.showInformationPopup(title, description, isSuccess, 0)
        }
        function onLoadingRequested(window, text, cancellable, callback) {
            if (window === thisWindow)
                thisWindow.showLoadingPopup(text, cancellable, callback)
        }
        function onLoadingCloseRequested(window) {
            if (window === thisWindow)
                thisWindow.closeLoadingPopup()
        }
        function onConfirmationRequested(window, requestDialog) {
            if (window === thisWindow)
                thisWindow.showConfirmationPopup(requestDialog)
        }
        function onQuestionRequested(window, title, text, details, callback, firstButtonText, secondButtonText) {
            if (window === thisWindow)
                thisWindow.showConfirmationLambdaPopup(title, text, details, callback, firstButtonText,
                                                       secondButtonText)
        }
        function onCallWithContactRequested(window, contact, video, origin) {
            if (window === thisWindow)
                thisWindow.startCallWithContact(contact, video, origin instanceof Item ? origin : null)
        }
        function onMessageToContactRequested(window, contact, origin) {
            if (window === thisWindow)
                thisWindow.sendMessageToContact(contact, origin instanceof Item ? origin : null)
        }
    }

    // Children --------------------------------------------------------------------------------------------------

    // A click into empty space takes the focus from the item that holds it (a text field, for one).
    MouseArea {
        id: backgroundArea
        objectName: "backgroundArea"
        anchors.fill: parent
        onClicked: backgroundArea.forceActiveFocus(Qt.MouseFocusReason)
    }

    // The layer of the notices and the confirmation dialogs.
    ColumnLayout {
        id: popupLayout
        objectName: "popupLayout"
        anchors.fill: parent

        property real nextY: thisWindow.height - thisWindow.noticeBottomSpace
        // The notices on screen, oldest first.
        property var popupList: []
        readonly property int popupCount: popupList.length

        // Oldest lowest, 15 apart. The notice's own bottom margin counts in: starting at the window's edge would
        // push the oldest up by that margin and onto the one above it.
        function place() {
            nextY = thisWindow.height - thisWindow.noticeBottomSpace
            for (let i = 0; i < popupList.length; ++i) {
                const notice = popupList[i]
                notice.y = nextY - notice.height - (i === 0 ? notice.bottomMargin : 0)
                notice.index = i
                nextY = notice.y - 15
            }
        }

        onPopupCountChanged: place()
        Connections {
            target: thisWindow
            function onNoticeBottomSpaceChanged() {
                popupLayout.place()
            }
        }
    }

    LoadingPopup {
        id: loadingPopup
        objectName: "loadingPopup"
    }

    FPSCounter {
        id: fpsCounter
        objectName: "fpsCounter"
        anchors.top: parent.top
        anchors.left: parent.left
        height: 50
        width: fpsText.implicitWidth
        z: 100
        visible: !SettingsCpp.hideFps

        Text {
            id: fpsText
            anchors.verticalCenter: parent.verticalCenter
            // Empty while hidden: a laid-out text would load its bold italic face in every window for nothing.
            text: fpsCounter.visible ? qsTr("fps_counter").arg(fpsCounter.fps) : ""
            font.bold: true
            font.italic: true
            font.pixelSize: 14
            color: fpsCounter.fps < 30 ? DefaultStyle.danger_500_main : DefaultStyle.main2_900
        }
    }

    Component {
        id: popupComp
        InformationPopup {
            objectName: "informationPopup"
        }
    }

    Component {
        id: confirmPopupComp
        Dialog {
            id: confirmation
            objectName: "confirmationPopup"

            property var requestDialog
            property var callback

            function answer(value) {
                const run = callback
                if (requestDialog)
                    requestDialog.result(value)
                else if (typeof run === "function")
                    run(value)
            }

            text: requestDialog ? requestDialog.message : ""
            details: requestDialog ? requestDialog.details : ""
            firstButtonAccept: title.length === 0
            secondButtonAccept: title.length > 0
            width: Utils.getSizeWithScreenRatio(title.length === 0 ? 278 : 637)

            Component.onCompleted: {
                if (details.length > 0)
                    radius = 0
            }
            onAccepted: answer(1)
            onRejected: answer(0)
            onClosed: confirmation.destroy()
        }
    }

    Component {
        id: addressChooserPopupComp
        Popup {
            id: chooser
            objectName: "addressChooser"

            property FriendGui contact

            signal addressChosen(string address)

            underlineColor: DefaultStyle.main1_500_main
            anchors.centerIn: parent
            width: Utils.getSizeWithScreenRatio(370)
            modal: true
            leftPadding: Utils.getSizeWithScreenRatio(15)
            rightPadding: Utils.getSizeWithScreenRatio(15)
            topPadding: Utils.getSizeWithScreenRatio(20)
            bottomPadding: Utils.getSizeWithScreenRatio(25)

            onClosed: chooser.destroy()

            // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
            // assignment immediate.
            contentItem: chooserColumn
            readonly property ColumnLayout chooserColumn: ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(16)
                LayoutMirroring.enabled: chooser.layoutMirrored || Application.layoutDirection === Qt.RightToLeft
                LayoutMirroring.childrenInherit: true

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(5)

                    Text {
                        objectName: "chooserTitle"
                        Layout.fillWidth: true
                        text: qsTr("contact_dialog_pick_phone_number_or_sip_address_title")
                        font.pixelSize: Typography.h4.pixelSize
                        font.weight: Typography.h4.weight
                        horizontalAlignment: Text.AlignLeft
                    }
                    RoundButton {
                        objectName: "chooserCloseButton"
                        Layout.alignment: Qt.AlignVCenter
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.closeX
                        Accessible.name: qsTr("contact_dialog_close_accessible_name")
                        Control.ToolTip.text: Accessible.name
                        onClicked: chooser.close()
                    }
                }
                ListView {
                    id: popuplist
                    objectName: "popuplist"
                    Layout.fillWidth: true
                    Layout.preferredHeight: contentHeight
                    spacing: Utils.getSizeWithScreenRatio(10)
                    interactive: false
                    keyNavigationEnabled: true
                    activeFocusOnTab: true
                    currentIndex: -1
                    model: VariantList {
                        model: chooser.contact && chooser.contact.core ? chooser.contact.core.allAddresses : []
                    }
                    Accessible.role: Accessible.List

                    signal chosen(string address)

                    onChosen: address => chooser.addressChosen(address)
                    Accessible.name: qsTr("contact_dialog_pick_phone_number_or_sip_address_title")

                    onVisibleChanged: {
                        if (visible)
                            forceActiveFocus()
                    }
                    onActiveFocusChanged: currentIndex = activeFocus && count > 0 ? 0 : -1
                    Keys.onPressed: event => {
                        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                                && currentItem) {
                            chosen(currentItem.address)
                            event.accepted = true
                        }
                    }

                    delegate: Item {
                        id: row

                        required property var modelData
                        required property int index
                        readonly property string address: modelData.address
                        // The list, untyped: its own signal is unknown to the view type.
                        readonly property var list: ListView.view

                        width: ListView.view.width
                        height: Utils.getSizeWithScreenRatio(56)
                        Accessible.role: Accessible.ListItem
                        Accessible.name: modelData.label + " : " + modelData.address

                        Rectangle {
                            anchors.fill: parent
                            opacity: 0.7
                            radius: Utils.getSizeWithScreenRatio(8)
                            visible: row.ListView.isCurrentItem || rowArea.containsMouse
                            color: row.ListView.isCurrentItem ? DefaultStyle.main2_200 : DefaultStyle.main2_100
                        }
                        ColumnLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Utils.getSizeWithScreenRatio(10)

                            ColumnLayout {
                                spacing: Utils.getSizeWithScreenRatio(7)
                                Text {
                                    objectName: "addressLabel"
                                    Layout.leftMargin: Utils.getSizeWithScreenRatio(5)
                                    text: row.modelData.label + " :"
                                    font.pixelSize: Typography.p2.pixelSize
                                    font.weight: Typography.p2.weight
                                }
                                Text {
                                    objectName: "addressText"
                                    Layout.leftMargin: Utils.getSizeWithScreenRatio(5)
                                    text: SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(row.address) : row.address
                                    font.pixelSize: Typography.p1.pixelSize
                                    font.weight: Typography.p1.weight
                                }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(1)
                                visible: row.index < row.ListView.view.count - 1
                                color: DefaultStyle.main2_200
                            }
                        }
                        MouseArea {
                            id: rowArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: row.list.chosen(row.address)
                        }
                    }
                }
            }
        }
    }
}
