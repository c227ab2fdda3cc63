pragma ComponentBehavior: Bound

import QtQuick
import Sorimo

// A titled, horizontally scrolling row of chips: glyph (32) over a caption (10).
Column {
    id: row
    property string title
    property var items: []
    property string fontFamily
    signal open(var item)
    visible: items.length > 0
    width: parent ? parent.width : 0
    spacing: 6

    Text { x: 16; text: row.title.toUpperCase(); font.pixelSize: Math.round(13 * Theme.textScale); color: Theme.secondaryLabel }
    Rectangle {
        width: parent.width
        height: 96
        radius: 10
        color: Theme.background
        ListView {
            id: chips
            anchors.fill: parent
            anchors.margins: 4
            orientation: ListView.Horizontal
            spacing: 12
            clip: true
            model: row.items
            delegate: Rectangle {
                id: chip
                required property var modelData
                required property int index
                objectName: "chip_" + index
                width: Math.max(56, Math.min(180, chipColumn.implicitWidth + 16))
                height: chipColumn.implicitHeight + 12
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                radius: 10
                color: Theme.secondaryBackground
                Column {
                    id: chipColumn
                    anchors.centerIn: parent
                    spacing: 2
                    ItemGlyph {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: chip.modelData.glyph
                        strokes: chip.modelData.drawnStrokes
                        fontFamily: row.fontFamily
                        pixelSize: Math.round(32 * Theme.textScale)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, 164)
                        horizontalAlignment: Text.AlignHCenter
                        text: chip.modelData.caption
                        font.pixelSize: Math.round(10 * Theme.textScale)
                        elide: Text.ElideRight
                        color: Theme.secondaryLabel
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: row.open(chip.modelData) }
                activeFocusOnTab: true
                Keys.onReturnPressed: row.open(chip.modelData)
                Keys.onSpacePressed: row.open(chip.modelData)
                FocusRing { radius: chip.radius }
                Accessible.role: Accessible.Button
                Accessible.name: chip.modelData.glyph + (chip.modelData.caption ? ", " + chip.modelData.caption : "")
                Accessible.onPressAction: row.open(chip.modelData)
            }
        }
    }
}
