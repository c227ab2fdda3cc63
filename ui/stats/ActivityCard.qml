import QtQuick
import Sorimo

// Answers per day of the last days with practice, and the reviews falling due
// in the coming 30 days.
Column {
    id: activity
    required property StatsScreenModel stats
    width: parent ? parent.width : 0
    spacing: 16

    Column {
        width: parent.width
        spacing: 10
        SectionTitle { text: qsTr("Daily activity") }
        Text {
            objectName: "noActivityText"
            visible: activity.stats.dayStats.count === 0
            width: parent.width
            topPadding: 24
            bottomPadding: 24
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("No sessions yet — take a quiz!")
            font.pixelSize: Math.round(14 * Theme.textScale)
            color: Theme.secondaryLabel
        }
        Card {
            visible: activity.stats.dayStats.count > 0
            Row {
                spacing: 16
                Row {
                    spacing: 5
                    Rectangle { width: 9; height: 9; radius: 4.5; color: Qt.rgba(Theme.itemBad.r, Theme.itemBad.g, Theme.itemBad.b, 0.55); anchors.verticalCenter: parent.verticalCenter }
                    Text { text: qsTr("asked"); font.pixelSize: Math.round(11 * Theme.textScale); color: Theme.secondaryLabel }
                }
                Row {
                    spacing: 5
                    Rectangle { width: 9; height: 9; radius: 4.5; color: Theme.itemGood; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: qsTr("correct"); font.pixelSize: Math.round(11 * Theme.textScale); color: Theme.secondaryLabel }
                }
            }
            ActivityChart {
                objectName: "activityChart"
                width: parent.width
                height: 150
                days: activity.stats.dayStats
            }
            Item {
                width: parent.width
                height: firstDay.implicitHeight
                Text { id: firstDay; visible: activity.stats.dayStats.count > 1; text: activity.stats.firstDay; font.pixelSize: Math.round(10 * Theme.textScale); color: Theme.secondaryLabel }
                Text { anchors.right: parent.right; text: activity.stats.lastDay; font.pixelSize: Math.round(10 * Theme.textScale); color: Theme.secondaryLabel }
            }
        }
    }

    // The memory model's forecast.
    Column {
        objectName: "forecast"
        visible: activity.stats.forecastDays.count > 0
        width: parent.width
        spacing: 10
        SectionTitle { text: qsTr("Reviews due, next 30 days") }
        Text { objectName: "forecastText"; text: activity.stats.forecastText; font.pixelSize: Math.round(12 * Theme.textScale); color: Theme.secondaryLabel }
        Card {
            ActivityChart {
                objectName: "forecastChart"
                width: parent.width
                height: 110
                days: activity.stats.forecastDays
            }
        }
    }
}
