pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane

// Developer prototype: a contact editor over the stored contacts. The address fields show and edit the contact's
// default address; "Get" searches every contact.
Window {
    id: mainItem

    width: 1000
    height: 800
    visible: true

    ColumnLayout {
        anchors.fill: parent

        RowLayout {
            FriendGui {
                id: newFriend
            }
            TextField {
                objectName: "newName"
                placeholderText: "Name"
                initialText: newFriend.core ? newFriend.core.givenName : ""
                onTextChanged: if (newFriend.core) newFriend.core.givenName = text
            }
            TextField {
                id: newAddress
                objectName: "newAddress"
                placeholderText: "Address"
            }
            Button {
                id: createButton
                objectName: "createButton"
                // The address is added on the library side: the contact is saved once it has it.
                property bool saveWithAddress: false
                text: "Create"
                onClicked: {
                    const core = newFriend.core
                    if (!core)
                        return
                    const known = core.addresses.some(entry => entry.address === newAddress.text
                                                      || entry.address === "sip:" + newAddress.text)
                    if (newAddress.text === "" || known) {
                        core.save()
                    } else {
                        saveWithAddress = true
                        core.appendAddress(newAddress.text)
                    }
                }
                Connections {
                    target: newFriend.core
                    function onAddressChanged() {
                        if (createButton.saveWithAddress) {
                            createButton.saveWithAddress = false
                            newFriend.core.save()
                        }
                    }
                }
            }
            Text {
                text: "IsSaved:" + (newFriend.core ? newFriend.core.isSaved : false)
            }
        }

        ListView {
            id: friendList
            objectName: "friendList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: MagicSearchProxy {
                id: search
                objectName: "search"
                // Every stored contact, once searched.
                aggregationFlag: VorlaneEnums.MagicSearchAggregation.Friend
                sourceFlags: VorlaneEnums.MagicSearchSource.Friends
                filterType: MagicSearchProxy.FilteringTypes.App | MagicSearchProxy.FilteringTypes.Other
                onCountChanged: console.log("count changed", count)
            }
            delegate: Item {
                id: row

                // The search's rows hold their contact handle under "$modelData".
                required property var model
                readonly property var handle: model["$modelData"]
                readonly property var contact: handle ? handle.core : null

                height: 50
                width: friendList.width

                RowLayout {
                    anchors.fill: parent
                    Text {
                        text: row.contact ? row.contact.presenceStatus : ""
                        color: row.contact ? row.contact.presenceColor : "black"
                    }
                    Button {
                        objectName: "removeButton"
                        text: "X"
                        onClicked: row.contact.remove()
                    }
                    Text {
                        objectName: "nameText"
                        text: row.contact ? row.contact.fullName : ""
                    }
                    Text {
                        objectName: "addressText"
                        text: row.contact ? row.contact.defaultAddress : ""
                    }
                    TextField {
                        objectName: "addressField"
                        initialText: row.contact ? row.contact.defaultAddress : ""
                        onEditingFinished: {
                            if (row.contact && text !== "" && text !== row.contact.defaultAddress) {
                                row.contact.appendAddress(text)
                                row.contact.defaultAddress = text
                                resetText()
                            }
                        }
                    }
                    Text {
                        objectName: "isSaved"
                        text: "IsSaved:" + (row.contact ? row.contact.isSaved : false)
                    }
                    Button {
                        objectName: "revertButton"
                        text: "Revert"
                        onClicked: row.contact.undo()
                    }
                    Button {
                        objectName: "saveButton"
                        text: "Save"
                        onClicked: row.contact.save()
                    }
                }
            }
        }

        Button {
            objectName: "getButton"
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 20
            text: "Get"
            onClicked: search.searchText = "*"
        }
    }
}
