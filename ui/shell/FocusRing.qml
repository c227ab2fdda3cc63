import QtQuick
import Sorimo

// The keyboard focus, drawn around a control: fills its parent, shown only
// while the parent has the focus from the keyboard.
Rectangle {
    property Item control: parent
    property real inset: 0
    anchors.fill: parent
    anchors.margins: inset
    radius: 10
    color: "transparent"
    border.width: 2
    border.color: Theme.tint
    visible: control && control.activeFocus
}
