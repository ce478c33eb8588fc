pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The second step of an account creation: the four digits of the code the account service sent, typed or pasted;
// the fourth digit hands the code on. No digit of the code, typed or pasted, reaches the log.
LoginLayout {
    id: mainItem

    property bool registerWithEmail: false
    property string address
    property string sipIdentityAddress
    property string code
    property alias errorMessage: codeItem.errorMessage
    property bool ctrlIsPressed: false
    readonly property string channel: registerWithEmail ? qsTr("email") : qsTr("phone_number")

    signal returnToRegister
    signal sendCode(string code)

    function updateCode() {
        let joined = ""
        for (let i = 0; i < cells.count; ++i) {
            const cell = cells.itemAt(i) as DigitInput
            joined += cell ? cell.text : ""
        }
        code = joined
    }

    objectName: "registerCheckingPage"
    onCtrlIsPressedChanged: console.debug("ctrl is pressed", ctrlIsPressed)

    titleContent: [
        RowLayout {
            Layout.leftMargin: Utils.getSizeWithScreenRatio(119)
            spacing: Utils.getSizeWithScreenRatio(21)
            Button {
                objectName: "backButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                padding: 0
                style: ButtonStyle.noBackground
                icon.source: AppIcons.leftArrow
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                //: "Return"
                Accessible.name: qsTr("return_accessible_name")
                onClicked: {
                    console.debug("[RegisterCheckingPage] User: return to register")
                    mainItem.returnToRegister()
                }
            }
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
                imageSource: AppIcons.profile
                colorizationColor: DefaultStyle.main2_600
            }
            Text {
                objectName: "checkingTitle"
                //: "Register | Confirm your %1"
                text: qsTr("confirm_register_title").arg(mainItem.channel)
                color: DefaultStyle.main2_800
                font: Typography.h1
                transform: Scale {
                    yScale: 1.1
                }
            }
        },
        Item {
            Layout.fillWidth: true
        }
    ]

    centerContent: [
        Image {
            anchors.top: parent ? parent.top : undefined
            anchors.right: parent ? parent.right : undefined
            anchors.topMargin: Utils.getSizeWithScreenRatio(140)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(97)
            z: -1
            width: Utils.getSizeWithScreenRatio(477)
            height: Utils.getSizeWithScreenRatio(345)
            fillMode: Image.PreserveAspectFit
            source: AppIcons.verif_page_image
        },
        ColumnLayout {
            anchors.top: parent ? parent.top : undefined
            anchors.left: parent ? parent.left : undefined
            anchors.leftMargin: Utils.getSizeWithScreenRatio(127)
            spacing: Utils.getSizeWithScreenRatio(104)

            Text {
                objectName: "explanation"
                // The address is the user's own text: escaped inside the rich text.
                textFormat: Text.RichText
                //: "We have sent you a verification code to your %1 %2<br>Please enter it below"
                text: qsTr("assistant_account_creation_confirmation_explanation").arg(mainItem.channel)
                      .arg(Utils.unscapeHtml(mainItem.address))
                color: DefaultStyle.main2_700
                font.pixelSize: Typography.h3.pixelSize
                font.weight: Typography.h3.weight
                font.bold: true
            }
            FormItemLayout {
                id: codeItem
                objectName: "codeItem"
                enableErrorText: true
                errorTextTopMargin: Utils.getSizeWithScreenRatio(5)
                contentItem: RowLayout {
                    id: codeRow
                    signal pasteRequested(string text)
                    spacing: Utils.getSizeWithScreenRatio(45)
                    Repeater {
                        id: cells
                        model: 4
                        delegate: DigitInput {
                            id: cell
                            required property int index
                            objectName: "digit" + index
                            //: "Verification code digit %1 of %2"
                            Accessible.name: qsTr("assistant_account_creation_confirmation_digit_accessible_name")
                                             .arg(index + 1).arg(cells.count)
                            inputSize: Utils.getSizeWithScreenRatio(100)
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(90)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
                            isError: mainItem.errorMessage.length > 0
                            onTextChanged: {
                                mainItem.updateCode()
                                if (text.length > 0) {
                                    if (index < 3) {
                                        nextItemInFocusChain(true).forceActiveFocus()
                                    } else {
                                        mainItem.sendCode(mainItem.code)
                                        mainItem.code = ""
                                    }
                                } else if (index > 0) {
                                    nextItemInFocusChain(false).forceActiveFocus()
                                }
                            }
                            Keys.onPressed: event => {
                                if (event.key === Qt.Key_Backspace && text.length === 0) {
                                    nextItemInFocusChain(false).forceActiveFocus()
                                    event.accepted = true
                                } else if (event.key === Qt.Key_Control) {
                                    mainItem.ctrlIsPressed = true
                                    event.accepted = false
                                } else if (event.key === Qt.Key_V && mainItem.ctrlIsPressed) {
                                    const clipboard = UtilsCpp.getClipboardText()
                                    // The length only: the text may be the code.
                                    console.debug("paste", clipboard.length, "characters")
                                    codeRow.pasteRequested(clipboard)
                                    event.accepted = true
                                } else {
                                    event.accepted = false
                                }
                            }
                            Keys.onReleased: event => {
                                if (event.key === Qt.Key_Control) {
                                    mainItem.ctrlIsPressed = false
                                    event.accepted = true
                                }
                            }
                            Connections {
                                target: codeRow
                                function onPasteRequested(text) {
                                    console.debug("paste requested for cell", cell.index)
                                    if (UtilsCpp.isInteger(text) && cell.index < text.length)
                                        cell.text = text[cell.index]
                                }
                            }
                        }
                    }
                }
            }
            RowLayout {
                spacing: Utils.getSizeWithScreenRatio(20)
                Text {
                    //: "Didn't receive the code?"
                    text: qsTr("assistant_account_creation_confirmation_did_not_receive_code")
                    color: DefaultStyle.main2_700
                    font: Typography.p1
                }
                BigButton {
                    objectName: "resendButton"
                    style: ButtonStyle.secondary
                    //: "Resend code"
                    text: qsTr("assistant_account_creation_confirmation_resend_code")
                    onClicked: console.debug("[RegisterCheckingPage] User: Resend code")
                }
            }
        }
    ]
}
