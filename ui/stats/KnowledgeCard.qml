pragma ComponentBehavior: Bound

import QtQuick
import Sorimo

// How well one item and knowledge pair is known; a tap shows its figures and
// its line of learned items over time.
Column {
    id: typeRow
    required property StatsScreenModel stats
    required property var modelData  // a TypeStatRow
    objectName: "typeRow_" + modelData.key
    width: parent ? parent.width : 0
    spacing: 0

    Card {
        spacing: 8
        tappable: true
        accessibleName: typeRow.modelData.title + ", " + typeRow.modelData.learnedText
        onTapped: typeRow.stats.toggleExpanded(typeRow.modelData.key)
        Item {
            width: parent.width
            height: titleText.implicitHeight
            Text { id: titleText; text: typeRow.modelData.title; font.pixelSize: Math.round(14 * Theme.textScale); font.weight: Font.Medium; color: Theme.label }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Text { text: typeRow.modelData.learnedText; font.pixelSize: Math.round(12 * Theme.textScale); color: Theme.secondaryLabel }
                Icon { name: typeRow.modelData.expanded ? "chevron.up" : "chevron.down"; size: 11; color: Theme.secondaryLabel; anchors.verticalCenter: parent.verticalCenter }
            }
        }
        StatsBar { width: parent.width; sections: typeRow.modelData.sections; accessibleText: typeRow.modelData.accessible }
        Text {
            objectName: "askableText"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: typeRow.modelData.askableText
            font.pixelSize: Math.round(12 * Theme.textScale)
            color: Theme.secondaryLabel
        }
        Text {
            objectName: "recallText"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: typeRow.modelData.recallText
            font.pixelSize: Math.round(12 * Theme.textScale)
            color: Theme.secondaryLabel
        }
    }
    Column {
        id: details
        visible: typeRow.modelData.expanded
        x: 4
        width: parent.width - 8
        topPadding: 6
        spacing: 3
        LearnedLine {
            objectName: "learnedLine"
            width: details.width
            height: 44
            visible: typeRow.modelData.line.count > 0
            points: typeRow.modelData.line
        }
        Text {
            objectName: "learnedLineText"
            width: details.width
            bottomPadding: 4
            wrapMode: Text.Wrap
            text: typeRow.modelData.lineText
            font.pixelSize: Math.round(11 * Theme.textScale)
            color: Theme.secondaryLabel
        }
        Repeater {
            model: [[qsTr("Learned"), typeRow.modelData.learned], [qsTr("Partially known"), typeRow.modelData.partial],
                    [qsTr("Unknown"), typeRow.modelData.unknown], [qsTr("Disabled"), typeRow.modelData.disabled],
                    [qsTr("Long-term score"), typeRow.modelData.longScore]]
            Item {
                id: figureRow
                required property var modelData
                width: details.width
                height: 16
                Text { text: figureRow.modelData[0]; font.pixelSize: Math.round(12 * Theme.textScale); color: Theme.secondaryLabel }
                Text { anchors.right: parent.right; text: figureRow.modelData[1]; font.pixelSize: Math.round(12 * Theme.textScale); color: Theme.secondaryLabel }
            }
        }
    }
}
