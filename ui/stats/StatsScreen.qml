import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// Progress: daily activity, knowledge per item and knowledge type, recent sessions.
Item {
    id: page
    objectName: "statsScreen"
    property AppModel app
    property Router router
    property alias stats: stats
    readonly property string pageTitle: "Progress"

    StatsScreenModel { id: stats }  // loads once, when the page is made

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
                            Text { id: firstDay; text: stats.firstDay; font.pixelSize: 10; color: Theme.secondaryLabel }
                            Text { anchors.right: parent.right; text: stats.lastDay; font.pixelSize: 10; color: Theme.secondaryLabel }
                        }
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
                                    Text { id: titleText; text: modelData.title; font.pixelSize: 14; font.weight: Font.Medium; color: Theme.label }
                                    Row {
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 6
                                        Text { text: modelData.learnedText; font.pixelSize: 12; color: Theme.secondaryLabel }
                                        Icon { name: modelData.expanded ? "chevron.up" : "chevron.down"; size: 11; color: Theme.secondaryLabel; anchors.verticalCenter: parent.verticalCenter }
                                    }
                                }
                                StatsBar { width: parent.width; sections: modelData.sections; accessibleText: modelData.accessible }
                            }
                            MouseArea { anchors.fill: parent; onClicked: stats.toggleExpanded(modelData.key) }
                        }
                        Column {
                            id: details
                            visible: modelData.expanded
                            x: 4
                            width: parent.width - 8
                            topPadding: 6
                            spacing: 3
                            Repeater {
                                model: [["Learned", modelData.learned], ["Partially known", modelData.partial],
                                        ["Unknown", modelData.unknown], ["Disabled", modelData.disabled],
                                        ["Long-term score", modelData.longScore]]
                                Item {
                                    required property var modelData
                                    width: details.width
                                    height: 16
                                    Text { text: modelData[0]; font.pixelSize: 12; color: Theme.secondaryLabel }
                                    Text { anchors.right: parent.right; text: modelData[1]; font.pixelSize: 12; color: Theme.secondaryLabel }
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
                                    Text { text: modelData.when; font.pixelSize: 14; font.weight: Font.Medium; color: Theme.label }
                                    Text { text: modelData.correctText; font.pixelSize: 12; color: Theme.secondaryLabel }
                                }
                                Text { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: modelData.uniqueText; font.pixelSize: 12; color: Theme.secondaryLabel }
                            }
                            StatsBar { width: parent.width; sections: modelData.sections; accessibleText: modelData.accessible }
                        }
                    }
                }
            }
        }
    }
}
