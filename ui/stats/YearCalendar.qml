pragma ComponentBehavior: Bound

import QtQuick
import Sorimo

// A year of days as a calendar of coloured squares: tap or hover a day for its
// answers; earlier years one step at a time.
Column {
    id: calendar
    required property StatsScreenModel stats
    width: parent ? parent.width : 0
    spacing: 8

    Item {
        width: parent.width
        height: heatTitleText.implicitHeight
        SectionTitle { id: heatTitleText; objectName: "heatTitle"; width: implicitWidth; text: calendar.stats.heatTitle }
        Row {
            anchors.right: parent.right
            spacing: 12
            Text {
                objectName: "earlierYear"
                text: qsTr("‹ Earlier")
                font.pixelSize: Math.round(13 * Theme.textScale)
                color: calendar.stats.canGoBack ? Theme.tint : Theme.tertiaryLabel
                TapHandler { enabled: calendar.stats.canGoBack; onTapped: calendar.stats.showEarlierYear() }
            }
            Text {
                objectName: "laterYear"
                text: qsTr("Later ›")
                font.pixelSize: Math.round(13 * Theme.textScale)
                color: calendar.stats.yearsBack > 0 ? Theme.tint : Theme.tertiaryLabel
                TapHandler { enabled: calendar.stats.yearsBack > 0; onTapped: calendar.stats.showLaterYear() }
            }
        }
    }
    Card {
        Item {
            id: heat
            objectName: "heatmap"
            width: parent.width
            readonly property real labelWidth: 26
            readonly property real step: Math.max(4, (width - labelWidth) / calendar.stats.heatWeeks)
            readonly property real cell: step - 1.5  // as HeatmapView draws it
            // The month names' row: as tall as their text, larger text included.
            readonly property real monthRow: Math.max(14, Math.ceil(monthMetrics.height))
            readonly property int monthPixels: Math.min(Math.round(9 * Theme.textScale), Math.max(8, Math.floor(1.5 * step)))
            FontMetrics { id: monthMetrics; font.pixelSize: heat.monthPixels }
            height: monthRow + 7 * step
            Repeater {
                model: calendar.stats.monthLabels
                Text {
                    required property var modelData  // a MonthLabelRow
                    x: heat.labelWidth + modelData.week * heat.step
                    text: modelData.text
                    // A month is about four columns wide: larger text stops there.
                    font.pixelSize: heat.monthPixels
                    color: Theme.secondaryLabel
                }
            }
            Repeater {
                model: calendar.stats.weekdayLabels
                Text {
                    required property string modelData
                    required property int index
                    y: heat.monthRow + index * heat.step + (heat.cell - height) / 2
                    text: modelData
                    // Each label has two rows of days: larger text stops there.
                    font.pixelSize: Math.min(Math.round(9 * Theme.textScale), Math.floor(2 * heat.step) - 1)
                    height: 2 * heat.step
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.secondaryLabel
                }
            }
            HeatmapView {
                id: heatCells
                objectName: "heatCells"
                x: heat.labelWidth
                y: heat.monthRow
                width: heat.width - heat.labelWidth
                height: 7 * heat.step
                weeks: calendar.stats.heatWeeks
                cells: calendar.stats.heatCells
                selected: calendar.stats.selectedCell
                // One handler for the whole year: tap or hover a day.
                Accessible.role: Accessible.Table
                Accessible.name: qsTr("Answers per day of the year; the day chosen is described below")
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    Accessible.role: Accessible.Table
                    Accessible.name: qsTr("Days of the year")
                    onClicked: mouse => calendar.stats.selectCell(heatCells.cellAt(mouse.x, mouse.y))
                    onPositionChanged: mouse => {
                        const cell = heatCells.cellAt(mouse.x, mouse.y)
                        if (cell >= 0 && cell !== calendar.stats.selectedCell) calendar.stats.selectCell(cell)
                    }
                }
            }
        }
    }
    Text {
        objectName: "selectedDayText"
        width: parent.width
        text: calendar.stats.selectedDayText !== "" ? calendar.stats.selectedDayText : qsTr("Tap a day to see its answers.")
        font.pixelSize: Math.round(12 * Theme.textScale)
        wrapMode: Text.Wrap
        color: Theme.secondaryLabel
    }
}
