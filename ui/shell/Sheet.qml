import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Sorimo

// A sheet from the bottom edge: opens at half the window's height, can be
// pulled up to full height by its grabber, and closes when pulled down or
// when the dimmed area is tapped.
Popup {
    id: sheet
    property bool expanded: false
    property bool allowFull: true
    default property alias content: body.data
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    // At most a readable width, centred, on a wide window.
    width: parent ? Math.min(parent.width, 720) : 0
    x: parent ? (parent.width - width) / 2 : 0
    height: parent ? Math.round(parent.height * (expanded ? 0.94 : 0.5)) : 0
    y: parent ? parent.height - height : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: expanded = false

    Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    background: Rectangle {
        color: Theme.background
        radius: 12
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 12
            color: parent.color
        }
    }

    Item {
        anchors.fill: parent

        Rectangle {
            id: grabber
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 6
            width: 36
            height: 5
            radius: 2.5
            color: Theme.gray3
        }
        Item {
            id: grabArea
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 22
            DragHandler {
                id: drag
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onActiveChanged: {
                    if (active) return
                    const dy = translation.y
                    if (dy < -40 && sheet.allowFull) sheet.expanded = true
                    else if (dy > 40) {
                        if (sheet.expanded) sheet.expanded = false
                        else sheet.close()
                    }
                }
            }
            TapHandler { onTapped: if (sheet.allowFull) sheet.expanded = !sheet.expanded }
        }
        Item {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: grabArea.bottom
            anchors.bottom: parent.bottom
            clip: true
        }
    }
}
