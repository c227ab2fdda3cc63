import QtQuick
import Sorimo

// "Sure" / "Not sure" inside an answer cell: 12 semibold, corner 6.
Rectangle {
    id: button
    property string text
    property color textColor: Theme.label
    property color background
    signal clicked()
    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 12
    radius: 6
    color: background
    opacity: area.pressed ? 0.7 : 1

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        font.pixelSize: Math.round(12 * Theme.textScale)
        font.weight: Font.DemiBold
        color: button.textColor
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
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
    Accessible.name: text
    Accessible.onPressAction: button.clicked()
}
