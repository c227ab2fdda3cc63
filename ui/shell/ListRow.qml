import QtQuick
import Sorimo

// A plain navigation row of a list: text and a chevron.
Item {
    id: row
    property string text
    property color textColor: Theme.label
    property int fontSize: 16
    property bool chevron: true
    signal clicked()
    implicitHeight: Math.max(44, label.implicitHeight + 22)

    Rectangle {
        anchors.fill: parent
        color: tap.pressed ? Theme.gray5 : "transparent"
    }
    Text {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: chevronIcon.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        font.pixelSize: Math.round(row.fontSize * Theme.textScale)
        color: row.textColor
        wrapMode: Text.Wrap
    }
    Icon {
        id: chevronIcon
        visible: row.chevron
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.right"
        size: 13
        color: Theme.gray3
    }
    Rectangle {
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.5
        color: Theme.separator
    }
    TapHandler {
        id: tap
        onTapped: row.clicked()
    }
    // Keyboard: Tab reaches it, Return or Space presses it, the arrows step to the next control.
    activeFocusOnTab: true
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    Keys.onSpacePressed: row.clicked()
    Keys.onDownPressed: row.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: row.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    FocusRing { inset: 1 }
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: row.clicked()
}
