pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// Progress: streak, the year's calendar, hardest items, daily activity,
// knowledge per item and knowledge type, recent sessions.
Item {
    id: page
    objectName: "statsScreen"
    property AppModel app
    property Router router
    property alias stats: stats
    readonly property string pageTitle: "Progress"

    StatsScreenModel {
        id: stats  // loads once, when the page is made
        app: page.app
        onReloaded: stats.noteShown(page.Window.window)
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "Progress"
        onBack: page.router.pop()
    }

    BusyIndicator {
        visible: stats.loading
        running: visible
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: bar.bottom
        anchors.topMargin: 40
    }

    ErrorBar {
        id: errorBar
        objectName: "statsError"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        text: stats.errorText
        onRetry: stats.retry()
    }

    Flickable {
        id: scroller
        objectName: "statsScroller"
        visible: !stats.loading
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: errorBar.top
        contentHeight: content.height + 32
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: content
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 16

            // Streak
            Rectangle {
                objectName: "streakCard"
                width: parent.width
                height: streakColumn.height + 24
                radius: 12
                color: Theme.secondaryBackground
                Column {
                    id: streakColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 6
                    Row {
                        width: parent.width
                        spacing: 24
                        Column {
                            Text { objectName: "currentStreak"; text: stats.currentStreak + (stats.currentStreak === 1 ? " day" : " days"); font.pixelSize: 24; font.weight: Font.DemiBold; color: Theme.label }
                            Text { text: "current streak"; font.pixelSize: 11; color: Theme.secondaryLabel }
                        }
                        Column {
                            Text { objectName: "longestStreak"; text: stats.longestStreak + (stats.longestStreak === 1 ? " day" : " days"); font.pixelSize: 24; font.weight: Font.DemiBold; color: Theme.label }
                            Text { text: "longest streak"; font.pixelSize: 11; color: Theme.secondaryLabel }
                        }
                        Text {
                            objectName: "practisedToday"
                            anchors.verticalCenter: parent.verticalCenter
                            text: stats.practisedToday ? "✓ Practised today" : "Not practised yet today"
                            font.pixelSize: 13
                            font.weight: stats.practisedToday ? Font.DemiBold : Font.Normal
                            color: stats.practisedToday ? Theme.green : Theme.secondaryLabel
                        }
                    }
                    Text { objectName: "todayText"; text: stats.todayText; font.pixelSize: 12; color: Theme.secondaryLabel }
                }
            }

            // The year's calendar
            Column {
                width: parent.width
                spacing: 8
                Item {
                    width: parent.width
                    height: heatTitleText.implicitHeight
                    Text { id: heatTitleText; objectName: "heatTitle"; text: stats.heatTitle; font.pixelSize: 15; font.weight: Font.DemiBold; color: Theme.label }
                    Row {
                        anchors.right: parent.right
                        spacing: 12
                        Text {
                            objectName: "earlierYear"
                            text: "‹ Earlier"
                            font.pixelSize: 13
                            color: stats.canGoBack ? Theme.primary : Theme.tertiaryLabel
                            TapHandler { enabled: stats.canGoBack; onTapped: stats.showEarlierYear() }
                        }
                        Text {
                            objectName: "laterYear"
                            text: "Later ›"
                            font.pixelSize: 13
                            color: stats.yearsBack > 0 ? Theme.primary : Theme.tertiaryLabel
                            TapHandler { enabled: stats.yearsBack > 0; onTapped: stats.showLaterYear() }
                        }
                    }
                }
                Rectangle {
                    width: parent.width
                    height: heat.height + 24
                    radius: 12
                    color: Theme.secondaryBackground
                    Item {
                        id: heat
                        objectName: "heatmap"
                        x: 12
                        y: 12
                        width: parent.width - 24
                        readonly property real labelWidth: 26
                        readonly property real step: Math.max(4, (width - labelWidth) / stats.heatWeeks)
                        readonly property real cell: step - 1.5  // as HeatmapView draws it
                        height: 14 + 7 * step
                        Repeater {
                            model: stats.monthLabels
                            Text {
                                required property var modelData
                                x: heat.labelWidth + modelData.week * heat.step
                                text: modelData.text
                                font.pixelSize: 9
                                color: Theme.secondaryLabel
                            }
                        }
                        Repeater {
                            model: ["Mon", "", "Wed", "", "Fri", "", ""]
                            Text {
                                required property var modelData
                                required property int index
                                y: 14 + index * heat.step + (heat.cell - implicitHeight) / 2
                                text: modelData
                                font.pixelSize: 9
                                color: Theme.secondaryLabel
                            }
                        }
                        HeatmapView {
                            id: heatCells
                            objectName: "heatCells"
                            x: heat.labelWidth
                            y: 14
                            width: heat.width - heat.labelWidth
                            height: 7 * heat.step
                            weeks: stats.heatWeeks
                            cells: stats.heatCells
                            selected: stats.selectedCell
                            // One handler for the whole year: tap or hover a day.
                            MouseArea {
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: mouse => stats.selectCell(heatCells.cellAt(mouse.x, mouse.y))
                                onPositionChanged: mouse => {
                                    const cell = heatCells.cellAt(mouse.x, mouse.y)
                                    if (cell >= 0 && cell !== stats.selectedCell) stats.selectCell(cell)
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "selectedDayText"
                    width: parent.width
                    text: stats.selectedDayText !== "" ? stats.selectedDayText : "Tap a day to see its answers."
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    color: Theme.secondaryLabel
                }
            }

            // Hardest items of the last 30 days
            Column {
                objectName: "hardestSection"
                width: parent.width
                spacing: 8
                Text { text: "Hardest items"; font.pixelSize: 15; font.weight: Font.DemiBold; color: Theme.label }
                Text { text: "Most wrong answers in the last 30 days"; font.pixelSize: 12; color: Theme.secondaryLabel }
                Rectangle {
                    id: hardPicker
                    width: parent.width
                    height: 32
                    radius: 8
                    color: Theme.gray6
                    Accessible.role: Accessible.PageTabList
                    Accessible.name: "Item type"
                    Row {
                        anchors.fill: parent
                        anchors.margins: 2
                        Repeater {
                            model: stats.hardTabs
                            Rectangle {
                                id: tabButton
                                required property string modelData
                                required property int index
                                objectName: "hardTab_" + index
                                width: (hardPicker.width - 4) / stats.hardTabs.length
                                height: hardPicker.height - 4
                                radius: 7
                                color: stats.hardTab === index ? Theme.background : "transparent"
                                border.width: stats.hardTab === index ? 0.5 : 0
                                border.color: Theme.gray4
                                Text {
                                    anchors.centerIn: parent
                                    text: tabButton.modelData
                                    font.pixelSize: 13
                                    font.weight: stats.hardTab === tabButton.index ? Font.DemiBold : Font.Normal
                                    color: Theme.label
                                }
                                MouseArea { anchors.fill: parent; onClicked: stats.hardTab = tabButton.index }
                            }
                        }
                    }
                }
                Text {
                    objectName: "noHardItemsText"
                    visible: stats.hardItems.length === 0
                    width: parent.width
                    topPadding: 12
                    bottomPadding: 12
                    horizontalAlignment: Text.AlignHCenter
                    text: "No wrong answers in the last 30 days."
                    font.pixelSize: 13
                    color: Theme.secondaryLabel
                }
                Rectangle {
                    visible: stats.hardItems.length > 0
                    width: parent.width
                    height: hardColumn.height
                    radius: 12
                    color: Theme.secondaryBackground
                    clip: true
                    Column {
                        id: hardColumn
                        width: parent.width
                        Repeater {
                            objectName: "hardRows"
                            model: stats.hardItems
                            Item {
                                id: hardRow
                                required property var modelData
                                required property int index
                                objectName: "hardRow_" + index
                                width: hardColumn.width
                                height: 48
                                Text {
                                    id: hardRank
                                    x: 12
                                    width: 22
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: (hardRow.index + 1) + "."
                                    font.pixelSize: 12
                                    color: Theme.tertiaryLabel
                                }
                                Text {
                                    id: hardGlyph
                                    anchors.left: hardRank.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, parent.width * 0.4)
                                    elide: Text.ElideRight
                                    text: hardRow.modelData.glyph
                                    font.family: stats.fontFamily
                                    font.pixelSize: 24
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
                                    font.pixelSize: 13
                                    color: Theme.secondaryLabel
                                }
                                Text {
                                    id: hardWrong
                                    anchors.right: hardChevron.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: hardRow.modelData.wrongText
                                    font.pixelSize: 12
                                    color: Theme.red
                                }
                                Icon { id: hardChevron; name: "chevron.right"; size: 11; color: Theme.tertiaryLabel; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter }
                                RowDivider { visible: hardRow.index > 0; anchors.top: parent.top; x: 12; width: parent.width - 12 }
                                MouseArea { anchors.fill: parent; onClicked: stats.openHardItem(hardRow.index) }
                            }
                        }
                    }
                }
            }

            // Daily activity
            Column {
                width: parent.width
                spacing: 10
                Text { text: "Daily activity"; font.pixelSize: 15; font.weight: Font.DemiBold; color: Theme.label }
                Text {
                    objectName: "noActivityText"
                    visible: stats.dayStats.length === 0
                    width: parent.width
                    topPadding: 24
                    bottomPadding: 24
                    horizontalAlignment: Text.AlignHCenter
                    text: "No sessions yet — take a quiz!"
                    font.pixelSize: 14
                    color: Theme.secondaryLabel
                }
                Rectangle {
                    visible: stats.dayStats.length > 0
                    width: parent.width
                    height: chartColumn.height + 24
                    radius: 12
                    color: Theme.secondaryBackground
                    Column {
                        id: chartColumn
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 6
                        Row {
                            spacing: 16
                            Row {
                                spacing: 5
                                Rectangle { width: 9; height: 9; radius: 4.5; color: Qt.rgba(Theme.itemBad.r, Theme.itemBad.g, Theme.itemBad.b, 0.55); anchors.verticalCenter: parent.verticalCenter }
                                Text { text: "asked"; font.pixelSize: 11; color: Theme.secondaryLabel }
                            }
                            Row {
                                spacing: 5
                                Rectangle { width: 9; height: 9; radius: 4.5; color: Theme.itemGood; anchors.verticalCenter: parent.verticalCenter }
                                Text { text: "correct"; font.pixelSize: 11; color: Theme.secondaryLabel }
                            }
                        }
                        ActivityChart {
                            objectName: "activityChart"
                            width: parent.width
                            height: 150
                            days: stats.dayStats
                        }
                        Item {
                            width: parent.width
                            height: firstDay.implicitHeight
                            Text { id: firstDay; visible: stats.dayStats.length > 1; text: stats.firstDay; font.pixelSize: 10; color: Theme.secondaryLabel }
                            Text { anchors.right: parent.right; text: stats.lastDay; font.pixelSize: 10; color: Theme.secondaryLabel }
                        }
                    }
                }
            }

            // Reviews due in the coming days (the memory model's forecast)
            Column {
                objectName: "forecast"
                visible: stats.forecastDays.length > 0
                width: parent.width
                spacing: 10
                Text { text: "Reviews due, next 30 days"; font.pixelSize: 15; font.weight: Font.DemiBold; color: Theme.label }
                Text { objectName: "forecastText"; text: stats.forecastText; font.pixelSize: 12; color: Theme.secondaryLabel }
                Rectangle {
                    width: parent.width
                    height: forecastChart.height + 24
                    radius: 12
                    color: Theme.secondaryBackground
                    ActivityChart {
                        id: forecastChart
                        objectName: "forecastChart"
                        x: 12
                        y: 12
                        width: parent.width - 24
                        height: 110
                        days: stats.forecastDays
                    }
                }
            }

            // Item knowledge
            Column {
                width: parent.width
                spacing: 8
                Text { text: "Item knowledge"; font.pixelSize: 15; font.weight: Font.DemiBold; color: Theme.label }
                Repeater {
                    model: stats.typeStats
                    Column {
                        id: typeRow
                        required property var modelData
                        objectName: "typeRow_" + modelData.key
                        width: content.width
                        spacing: 0
                        Rectangle {
                            width: parent.width
                            height: cardColumn.height + 24
                            radius: 12
                            color: Theme.secondaryBackground
                            Column {
                                id: cardColumn
                                x: 12
                                y: 12
                                width: parent.width - 24
                                spacing: 8
                                Item {
                                    width: parent.width
                                    height: titleText.implicitHeight
                                    Text { id: titleText; text: typeRow.modelData.title; font.pixelSize: 14; font.weight: Font.Medium; color: Theme.label }
                                    Row {
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 6
                                        Text { text: typeRow.modelData.learnedText; font.pixelSize: 12; color: Theme.secondaryLabel }
                                        Icon { name: typeRow.modelData.expanded ? "chevron.up" : "chevron.down"; size: 11; color: Theme.secondaryLabel; anchors.verticalCenter: parent.verticalCenter }
                                    }
                                }
                                StatsBar { width: parent.width; sections: typeRow.modelData.sections; accessibleText: typeRow.modelData.accessible }
                                Text {
                                    objectName: "recallText"
                                    visible: text !== ""
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: typeRow.modelData.recallText
                                    font.pixelSize: 12
                                    color: Theme.secondaryLabel
                                }
                            }
                            MouseArea { anchors.fill: parent; onClicked: stats.toggleExpanded(typeRow.modelData.key) }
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
                                visible: typeRow.modelData.line.length > 0
                                points: typeRow.modelData.line
                            }
                            Text {
                                objectName: "learnedLineText"
                                width: details.width
                                bottomPadding: 4
                                wrapMode: Text.Wrap
                                text: typeRow.modelData.lineText
                                font.pixelSize: 11
                                color: Theme.secondaryLabel
                            }
                            Repeater {
                                model: [["Learned", typeRow.modelData.learned], ["Partially known", typeRow.modelData.partial],
                                        ["Unknown", typeRow.modelData.unknown], ["Disabled", typeRow.modelData.disabled],
                                        ["Long-term score", typeRow.modelData.longScore]]
                                Item {
                                    id: figureRow
                                    required property var modelData
                                    width: details.width
                                    height: 16
                                    Text { text: figureRow.modelData[0]; font.pixelSize: 12; color: Theme.secondaryLabel }
                                    Text { anchors.right: parent.right; text: figureRow.modelData[1]; font.pixelSize: 12; color: Theme.secondaryLabel }
                                }
                            }
                        }
                    }
                }
            }

            // Recent sessions
            Column {
                width: parent.width
                spacing: 8
                Text { text: "Recent sessions"; font.pixelSize: 15; font.weight: Font.DemiBold; color: Theme.label }
                Text {
                    objectName: "noSessionsText"
                    visible: stats.sessions.length === 0
                    text: "No sessions yet — take a quiz!"
                    font.pixelSize: 14
                    color: Theme.secondaryLabel
                }
                Repeater {
                    model: stats.sessions
                    Rectangle {
                        id: sessionRow
                        required property var modelData
                        width: content.width
                        height: sessionColumn.height + 24
                        radius: 12
                        color: Theme.secondaryBackground
                        Column {
                            id: sessionColumn
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 6
                            Item {
                                width: parent.width
                                height: left.height
                                Column {
                                    id: left
                                    spacing: 2
                                    Text { text: sessionRow.modelData.when; font.pixelSize: 14; font.weight: Font.Medium; color: Theme.label }
                                    Text { text: sessionRow.modelData.correctText; font.pixelSize: 12; color: Theme.secondaryLabel }
                                }
                                Text { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: sessionRow.modelData.uniqueText; font.pixelSize: 12; color: Theme.secondaryLabel }
                            }
                            StatsBar { width: parent.width; sections: sessionRow.modelData.sections; accessibleText: sessionRow.modelData.accessible }
                        }
                    }
                }
            }
        }
    }

    DetailSheet {
        objectName: "hardDetailSheet"
        target: stats.detailTarget
        meaningsLocale: page.app ? page.app.locale : "en"
        onDismissed: stats.closeDetail()
    }
}
