import QtQuick
import Sorimo

// One row of the selection list. A tap toggles the item; a swipe to the left
// reveals the "Enable"/"Disable" button, which a tap then triggers; a full
// swipe toggles at once. What a released swipe does is the model's decision.
Item {
    id: row
    required property int index
    required property string glyph
    required property string description
    required property bool itemEnabled
    required property string freqText
    required property string reading
    required property string accent
    required property string restText
    property SelectionScreenModel screen
    property string fontFamily
    property bool showFreq: false
    signal toggled()
    signal detailRequested()
    objectName: "row_" + index
    implicitHeight: Math.max(44, content.implicitHeight + 12)
    clip: true

    property real offset: 0  // the face's x: negative while swiped
    property bool revealed: false
    ListView.onReused: close()  // a reused delegate starts closed

    function close() {
        offset = 0
        revealed = false
    }
    function release() {
        const outcome = screen ? screen.swipeOutcome(offset, width) : SelectionScreenModel.CloseSwipe
        if (outcome === SelectionScreenModel.ToggleRow) {
            close()
            toggled()
        } else if (outcome === SelectionScreenModel.RevealButton) {
            offset = -actionButton.restWidth
            revealed = true
        } else {
            close()
        }
    }
    Behavior on offset {
        enabled: !drag.active
        NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
    }

    // Behind the face: the action, as wide as the face has moved.
    Rectangle {
        id: actionButton
        objectName: "swipeAction"
        readonly property real restWidth: row.screen ? row.screen.swipeButtonWidth : 0
        anchors.right: parent.right
        width: Math.max(restWidth, -row.offset)
        height: parent.height
        visible: row.offset < 0
        color: row.itemEnabled ? Theme.itemBad2 : Theme.itemGood
        Text {
            anchors.centerIn: parent
            text: row.itemEnabled ? qsTr("Disable") : qsTr("Enable")
            font.pixelSize: Math.round(15 * Theme.textScale)
            font.weight: Font.DemiBold
            color: Theme.label
        }
        MouseArea {
            anchors.fill: parent
            enabled: row.revealed
            onClicked: {
                row.close()
                row.toggled()
            }
        }
        Accessible.role: Accessible.Button
        Accessible.name: row.itemEnabled ? qsTr("Disable") : qsTr("Enable")
    }

    Item {
        id: face
        x: row.offset
        width: row.width
        height: row.height
        Rectangle {
            anchors.fill: parent
            // Gray 6 at half opacity over white, opaque: the action button lies behind.
            color: row.itemEnabled ? Theme.background : Theme.secondaryBackground
            Rectangle { anchors.bottom: parent.bottom; x: 16; width: parent.width - 16; height: 0.5; color: Theme.separator }
        }
        Row {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Text {
                width: Math.max(36, implicitWidth)
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: row.glyph
                font.family: row.fontFamily
                font.pixelSize: Math.round(26 * Theme.textScale)
                color: Theme.label
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: content.width - x - 34 - 38
                spacing: 2
                PitchReading {
                    objectName: "rowPitch"
                    visible: row.accent !== ""
                    width: Math.min(implicitWidth, parent.width)
                    height: visible ? implicitHeight : 0
                    reading: row.reading
                    accent: row.accent
                    fontFamily: Theme.uiFont
                    pixelSize: Math.round(12 * Theme.textScale)
                    color: Theme.secondaryLabel
                    lineColor: Theme.tint
                }
                Text {
                    width: parent.width
                    text: row.restText
                    font.pixelSize: Math.round(12 * Theme.textScale)
                    color: Theme.secondaryLabel
                    // Readings and the meaning: a kanji row needs its three lines.
                    maximumLineCount: 4
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                }
                Text {
                    visible: row.showFreq && row.freqText !== ""
                    text: row.freqText
                    font.pixelSize: Math.round(10 * Theme.textScale)
                    color: Theme.tertiaryLabel
                }
            }
            // The detail button's place (it lies above the row's tap area, below).
            Item { width: 26; height: 1 }
            Rectangle {
                objectName: "checkBox"
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 4
                color: row.itemEnabled ? Theme.itemGood : "transparent"
                border.width: 1.5
                border.color: row.itemEnabled ? Theme.tintStrong : Theme.gray3
                Icon {
                    anchors.centerIn: parent
                    name: "checkmark"
                    size: 14
                    weight: 2.6
                    color: row.itemEnabled ? Theme.label : "transparent"
                }
            }
        }
        // Tap and sideways drag in one area: once the press moves sideways the
        // list may not take it for a scroll.
        MouseArea {
            id: drag
            objectName: "rowTap"
            anchors.fill: parent
            property real pressX: 0
            property real startOffset: 0
            property bool swiping: false
            readonly property bool active: swiping
            onPressed: mouse => {
                pressX = mapToItem(row, mouse.x, 0).x
                startOffset = row.offset
                swiping = false
            }
            onPositionChanged: mouse => {
                const dx = mapToItem(row, mouse.x, 0).x - pressX
                if (!swiping && Math.abs(dx) > 12) {
                    swiping = true
                    preventStealing = true
                }
                if (swiping) row.offset = Math.min(0, startOffset + dx)
            }
            // `swiping` stays set until the next press: the click that follows
            // the release of a swipe is not a tap.
            onReleased: {
                if (swiping) row.release()
                preventStealing = false
            }
            onCanceled: {
                swiping = false
                preventStealing = false
                row.release()
            }
            onClicked: if (!swiping) row.revealed ? row.close() : row.toggled()
        }
        // The item's detail, beside the list on a wide window.
        Rectangle {
            id: infoButton
            objectName: "detailButton"
            anchors.right: parent.right
            anchors.rightMargin: 16 + 22 + 12
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            radius: 13
            color: infoTap.pressed ? Theme.gray5 : "transparent"
            border.width: 1.2
            border.color: Theme.tint
            Text {
                anchors.centerIn: parent
                text: "i"
                font.pixelSize: Math.round(14 * Theme.textScale)
                font.weight: Font.Bold
                font.italic: true
                color: Theme.tint
            }
            TapHandler { id: infoTap; onTapped: row.detailRequested() }
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Details of %1").arg(row.glyph)
            Accessible.onPressAction: row.detailRequested()
        }
    }

    Accessible.role: Accessible.CheckBox
    Accessible.name: glyph + " " + description
    Accessible.checked: itemEnabled
}
