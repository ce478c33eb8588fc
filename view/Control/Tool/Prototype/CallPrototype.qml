pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import VorlaneScripts

// Developer test bench: signs in, places calls to a user of `sipDomain` and shows the calls and their states.
Window {
    id: mainItem

    property var call
    property var callState: call && call.core ? call.core.state : undefined
    // The domain appended to the user name to call: the stand-in's test domain.
    property string sipDomain: "tolvar.test"

    width: 800
    height: 400
    visible: true
    onWidthChanged: console.log(width)
    onCallChanged: console.log("New Call:", call)
    onCallStateChanged: console.log("State:", callState)
    onClosing: {
        // Ends the square's hold on the default account before the engine collects.
        statusSquare.defaultAccount = statusSquare
        gc()
    }
    Component.onDestruction: gc()

    Connections {
        target: mainItem.call && mainItem.call.core ? mainItem.call.core : null
        function onLastErrorMessageChanged() {
            errorText.text = mainItem.call.core.lastErrorMessage
        }
    }

    Component {
        id: accountListComponent
        ListView {
            objectName: "accountList"
            model: AccountProxy {}
            delegate: Rectangle {
                required property var modelData
                height: 20
                width: ListView.view ? ListView.view.width : 0
                color: BusinessPalette.grey_933_a7
                Text {
                    text: parent.modelData && parent.modelData.core ? parent.modelData.core.identityAddress : ""
                }
            }
        }
    }
    Component {
        id: loginComponent
        LoginForm {
            objectName: "loginForm"
        }
    }
    Component {
        id: pinkSquare
        Rectangle {
            objectName: "pinkSquare"
            width: 100
            height: width
            color: "pink"
        }
    }

    RowLayout {
        anchors.fill: parent

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 200
            color: "gray"
            opacity: 0.2
            ListView {
                id: callList
                objectName: "callList"
                anchors.fill: parent
                model: CallProxy {
                    id: callsModel
                    // The base of the proxy, a class template, is unknown to the linter.
                    sourceModel: AppCpp.calls // qmllint disable type
                }
                // The view's count is the proxy's.
                onCountChanged: console.log("count:", count)
                delegate: RectangleTest {
                    id: callRow
                    required property var modelData
                    readonly property string address: modelData && modelData.core ? modelData.core.remoteAddress : ""
                    height: 40
                    width: callList.width
                    onAddressChanged: console.log(address)
                    Component.onCompleted: console.log(address)
                    Text {
                        anchors.fill: parent
                        text: callRow.address
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: callsModel.currentCall = callRow.modelData
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true

            RowLayout {
                Control.StackView {
                    id: stackView
                    objectName: "stackView"
                    Layout.preferredWidth: 250
                    Layout.preferredHeight: 250

                    property AccountProxy accounts: AccountProxy {
                        id: accountProxy
                    }
                    property var haveAccountObject: AppCpp.coreStarted ? UtilsCpp.haveAccount() : null
                    property bool haveAccount: haveAccountObject ? !!haveAccountObject.value : false

                    onHaveAccountChanged: {
                        console.log("HaveAccount: " + haveAccount)
                        replace(haveAccount ? accountListComponent : loginComponent)
                    }
                }
                Rectangle {
                    id: statusSquare
                    objectName: "statusSquare"

                    property int accountCount: accountProxy.count
                    property var defaultAccount: accountProxy.defaultAccount
                    // Not `state`: every item has a state of its own.
                    property var registrationState: accountCount > 0 && defaultAccount && defaultAccount.core
                                        ? defaultAccount.core.registrationState : LoginPageCpp.registrationState

                    Layout.preferredWidth: 50
                    Layout.preferredHeight: 50
                    color: registrationState === VorlaneEnums.RegistrationState.Ok ? "green"
                           : registrationState === VorlaneEnums.RegistrationState.Failed
                             || registrationState === VorlaneEnums.RegistrationState.None ? "red" : "orange"
                    onAccountCountChanged: console.log("AccountCount:", accountCount)
                    onDefaultAccountChanged: console.log("DefaultAccount:", defaultAccount)
                    onRegistrationStateChanged: console.log("State:", registrationState)

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            stackView.replace(loginComponent)
                            gc()
                        }
                    }
                }
                TextField {
                    id: usernameToCall
                    objectName: "usernameToCall"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(250)
                    placeholderText: "Username to call"
                }
                Button {
                    objectName: "callButton"
                    text: "Call"
                    onClicked: {
                        const address = usernameToCall.text + "@" + mainItem.sipDomain
                        console.log("Calling " + address)
                        UtilsCpp.createCall(address)
                        itemPrototype.component1 = pinkSquare
                    }
                }
            }
            Rectangle {
                objectName: "stateStrip"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                color: !mainItem.call ? "red"
                       : mainItem.callState === VorlaneEnums.CallState.StreamsRunning ? "green"
                       : mainItem.callState === VorlaneEnums.CallState.Released ? "pink" : "orange"
                Rectangle {
                    anchors.centerIn: parent
                    width: stateText.implicitWidth
                    height: stateText.implicitHeight
                    color: "white"
                    Text {
                        id: stateText
                        objectName: "stateText"
                        text: "State:" + (mainItem.callState !== undefined ? mainItem.callState : "None")
                    }
                }
            }
            Text {
                id: errorText
                objectName: "errorText"
                color: "red"
            }
            ItemPrototype {
                id: itemPrototype
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }
}
