import QtQuick
import Sorimo

// The newest answer: tap outside the chips or drag further than 56 to swap
// its grading; the colours change in 0.25 s, the row springs back in 0.18 s.
Item {
    id: row
    objectName: "lastAnswerRow"
    property lastAnswer entry
    property string fontFamily
    property TestScreenModel screen
    signal itemTapped(var item)
    signal swap()
    property real dragX: 0
    implicitHeight: 56
    clip: true

    // Back layer: what the entry would be after a swap.
    Rectangle {
        anchors.fill: parent
        color: row.entry.swapColor || Theme.itemGood
        Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        Icon {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: row.entry.swapIcon || "checkmark"
            size: 16
            weight: 2.6
            color: Theme.label
        }
        Icon {
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: row.entry.swapIcon || "checkmark"
            size: 16
            weight: 2.6
            color: Theme.label
        }
    }

    Rectangle {
        id: front
        width: parent.width
        height: parent.height
        x: row.dragX
        color: Theme.background
        Behavior on x {
            enabled: !drag.active
            NumberAnimation { duration: 180; easing.type: Easing.OutQuad }
        }

        MouseArea {
            objectName: "lastAnswerTapArea"
            anchors.fill: parent
            onClicked: row.swap()
        }

        Row {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8
            HistoryItemChip {
                objectName: "lastWrongChip"
                visible: row.entry.hasWrongItem
                anchors.verticalCenter: parent.verticalCenter
                item: row.entry.wrongItem
                color: row.entry.wrongColor || Theme.itemBad2
                fontFamily: row.fontFamily
                tappable: true
                onTapped: row.itemTapped(row.entry.wrongItem)
            }
            HistoryItemChip {
                objectName: "lastItemChip"
                anchors.verticalCenter: parent.verticalCenter
                item: row.entry.item
                color: row.entry.color || Theme.itemGood
                fontFamily: row.fontFamily
                tappable: true
                onTapped: row.itemTapped(row.entry.item)
                Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - (speakButton.visible ? speakButton.width + 8 : 0)
                PitchReading {
                    objectName: "lastAnswerPitch"
                    visible: row.entry.accent !== ""
                    width: Math.min(implicitWidth, parent.width)
                    height: visible ? implicitHeight : 0
                    reading: row.entry.reading
                    accent: row.entry.accent
                    fontFamily: Theme.uiFont
                    pixelSize: Math.round(12 * Theme.textScale)
                    color: Theme.secondaryLabel
                    lineColor: Theme.tint
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("Reading %1").arg(description)
                }
                Text {
                    width: parent.width
                    text: row.entry.restText
                    font.pixelSize: Math.round(11 * Theme.textScale)
                    color: Theme.secondaryLabel
                    maximumLineCount: row.entry.accent !== "" ? 2 : 3
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                }
            }
            BarButton {
                id: speakButton
                objectName: "lastAnswerSpeak"
                visible: Speaker.available && row.entry.speakable
                anchors.verticalCenter: parent.verticalCenter
                icon: "speaker"
                accessibleName: qsTr("Say it")
                onClicked: Speaker.sayItem(row.entry.item)
            }
        }
    }

    DragHandler {
        id: drag
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        dragThreshold: 16
        onTranslationChanged: if (active) row.dragX = translation.x
        onActiveChanged: {
            if (active) return
            if (row.screen && row.screen.dragSwaps(translation.x)) row.swap()
            row.dragX = 0
        }
    }
}
