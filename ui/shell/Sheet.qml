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
    // A panel at the window's right edge instead, full height, beside the
    // screen that stays in use (no dimming, keys stay with the screen).
    property bool side: false
    property bool allowFull: true
    default property alias content: body.data
    parent: T.Overlay.overlay
    modal: !side
    dim: !side
    focus: !side
    padding: 0
    // At most a readable width, centred, on a wide window.
    width: parent ? (side ? WindowLayout.panelWidth : Math.min(parent.width, 720)) : 0
    x: parent ? (side ? parent.width - width : (parent.width - width) / 2) : 0
    height: parent ? (side ? parent.height : Math.round(parent.height * (expanded ? 0.94 : 0.5))) : 0
    y: parent ? parent.height - height : 0
    closePolicy: side ? Popup.CloseOnEscape : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: expanded = false

    Behavior on height { enabled: !sheet.side; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    background: Rectangle {
        color: Theme.background
        radius: sheet.side ? 0 : 12
        Rectangle {
            visible: !sheet.side
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 12
            color: parent.color
        }
        // The panel's edge against the screen beside it.
        Rectangle {
            visible: sheet.side
            width: 1
            height: parent.height
            color: Theme.separator
        }
    }

    Item {
        anchors.fill: parent

        Rectangle {
            id: grabber
            visible: !sheet.side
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
            height: sheet.side ? 0 : 22
            enabled: !sheet.side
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
            Accessible.role: Accessible.Button
            Accessible.name: sheet.expanded ? qsTr("Show less") : qsTr("Show more")
            Accessible.onPressAction: if (sheet.allowFull) sheet.expanded = !sheet.expanded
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
