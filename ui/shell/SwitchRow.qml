import QtQuick
import QtQuick.Controls.Basic
import Sorimo

Item {
    id: row
    property string label
    // One short grey line under the label saying what the switch does.
    property string footnote
    property bool checked
    signal toggled(bool value)
    width: parent ? parent.width : 0
    opacity: enabled ? 1 : 0.4  // a choice that does not apply now reads as such
    implicitHeight: Math.max(44, texts.implicitHeight + 20)

    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: toggle.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            id: text
            width: parent.width
            text: row.label
            wrapMode: Text.Wrap
            font.pixelSize: Math.round(16 * Theme.textScale)
            color: Theme.label
        }
        Text {
            objectName: "footnote"
            visible: row.footnote !== ""
            width: parent.width
            text: row.footnote
            wrapMode: Text.Wrap
            font.pixelSize: Math.round(12 * Theme.textScale)
            color: Theme.secondaryLabel
        }
    }
    Switch {
        id: toggle
        objectName: "switch"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        checked: row.checked
        onToggled: row.toggled(checked)
        Accessible.name: row.label
        indicator: Rectangle {
            implicitWidth: 51
            implicitHeight: 31
            radius: 15.5
            x: toggle.leftPadding
            y: parent.height / 2 - height / 2
            color: toggle.checked ? Theme.green : Theme.gray5
            Rectangle {
                x: toggle.checked ? parent.width - width - 2 : 2
                y: 2
                width: 27
                height: 27
                radius: 13.5
                color: "white"
                border.color: Qt.rgba(0, 0, 0, 0.08)
                Behavior on x { NumberAnimation { duration: 120 } }
            }
        }
    }
    FocusRing { control: toggle; inset: 1 }
    Keys.onDownPressed: toggle.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: toggle.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checked: checked
}
