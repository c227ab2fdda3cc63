import QtQuick
import Sorimo

// A toolbar button: a symbol or a short text in the tint colour.
Item {
    id: button
    property string icon
    property string text
    property int fontSize: 13
    property bool bold: true
    property color tint: Theme.tint
    property string accessibleName: text
    signal clicked()
    implicitWidth: icon ? 32 : label.implicitWidth + 8
    implicitHeight: 32
    opacity: tap.pressed ? 0.5 : 1

    Icon {
        visible: button.icon !== ""
        anchors.centerIn: parent
        name: button.icon
        size: 20
        weight: 2.4
        color: button.tint
    }
    Text {
        id: label
        visible: button.icon === ""
        anchors.centerIn: parent
        text: button.text
        font.pixelSize: Math.round(button.fontSize * Theme.textScale)
        font.weight: button.bold ? Font.DemiBold : Font.Normal
        color: button.tint
        wrapMode: Text.NoWrap
    }
    TapHandler {
        id: tap
        onTapped: button.clicked()
    }
    // Keyboard: Tab reaches it, Return or Space presses it, the arrows step to the next control.
    activeFocusOnTab: true
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    Keys.onSpacePressed: button.clicked()
    Keys.onDownPressed: button.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: button.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    FocusRing { inset: 1 }
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: button.clicked()
}
