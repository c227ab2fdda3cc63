pragma ComponentBehavior: Bound

import QtQuick
import Sorimo

// The items answered wrong most often in the last 30 days, a tab per item
// type; a row opens the item's detail.
Column {
    id: hardest
    required property StatsScreenModel stats
    objectName: "hardestSection"
    width: parent ? parent.width : 0
    spacing: 8

    SectionTitle { text: qsTr("Hardest items"); subtitle: qsTr("Most wrong answers in the last 30 days") }
    Rectangle {
        id: hardPicker
        width: parent.width
        height: 32
        radius: 8
        color: Theme.gray6
        Accessible.role: Accessible.PageTabList
        Accessible.name: qsTr("Item type")
        Row {
            anchors.fill: parent
            anchors.margins: 2
            Repeater {
                model: hardest.stats.hardTabs
                Rectangle {
                    id: tabButton
                    required property string modelData
                    required property int index
                    objectName: "hardTab_" + index
                    width: (hardPicker.width - 4) / hardest.stats.hardTabs.length
                    height: hardPicker.height - 4
                    radius: 7
                    color: hardest.stats.hardTab === index ? Theme.background : "transparent"
                    border.width: hardest.stats.hardTab === index ? 0.5 : 0
                    border.color: Theme.gray4
                    Text {
                        anchors.centerIn: parent
                        text: tabButton.modelData
                        font.pixelSize: Math.round(13 * Theme.textScale)
                        font.weight: hardest.stats.hardTab === tabButton.index ? Font.DemiBold : Font.Normal
                        color: Theme.label
                    }
                    MouseArea { anchors.fill: parent; onClicked: hardest.stats.hardTab = tabButton.index }
                    activeFocusOnTab: true
                    Keys.onReturnPressed: hardest.stats.hardTab = tabButton.index
                    Keys.onSpacePressed: hardest.stats.hardTab = tabButton.index
                    FocusRing { radius: tabButton.radius }
                    Accessible.role: Accessible.PageTab
                    Accessible.name: qsTr("Hardest: %1").arg(tabButton.modelData)
                    Accessible.selected: hardest.stats.hardTab === tabButton.index
                    Accessible.onPressAction: hardest.stats.hardTab = tabButton.index
                }
            }
        }
    }
    Text {
        objectName: "noHardItemsText"
        visible: hardest.stats.hardItems.length === 0
        width: parent.width
        topPadding: 12
        bottomPadding: 12
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("No wrong answers in the last 30 days.")
        font.pixelSize: Math.round(13 * Theme.textScale)
        color: Theme.secondaryLabel
    }
    Card {
        visible: hardest.stats.hardItems.length > 0
        padding: 0
        spacing: 0
        clip: true
        Repeater {
            objectName: "hardRows"
            model: hardest.stats.hardItems
            Item {
                id: hardRow
                required property var modelData  // a HardItemRow
                required property int index
                objectName: "hardRow_" + index
                width: hardest.width
                height: 48
                Text {
                    id: hardRank
                    x: 12
                    width: 22
                    anchors.verticalCenter: parent.verticalCenter
                    text: (hardRow.index + 1) + "."
                    font.pixelSize: Math.round(12 * Theme.textScale)
                    color: Theme.tertiaryLabel
                }
                Text {
                    id: hardGlyph
                    anchors.left: hardRank.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width * 0.4)
                    elide: Text.ElideRight
                    text: hardRow.modelData.glyph
                    font.family: hardest.stats.fontFamily
                    font.pixelSize: Math.round(24 * Theme.textScale)
                    color: Theme.label
                }
                Text {
                    anchors.left: hardGlyph.right
                    anchors.leftMargin: 12
                    anchors.right: hardWrong.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    text: hardRow.modelData.caption
                    font.pixelSize: Math.round(13 * Theme.textScale)
                    color: Theme.secondaryLabel
                }
                Text {
                    id: hardWrong
                    anchors.right: hardChevron.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: hardRow.modelData.wrongText
                    font.pixelSize: Math.round(12 * Theme.textScale)
                    color: Theme.redText
                }
                Icon { id: hardChevron; name: "chevron.right"; size: 11; color: Theme.tertiaryLabel; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter }
                RowDivider { visible: hardRow.index > 0; anchors.top: parent.top; x: 12; width: parent.width - 12 }
                MouseArea { anchors.fill: parent; onClicked: hardest.stats.openHardItem(hardRow.index) }
            }
        }
    }
}
