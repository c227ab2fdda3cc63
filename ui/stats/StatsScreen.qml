pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// Progress: streak, the year's calendar, hardest items, daily activity and
// the forecast, knowledge per item and knowledge type, recent sessions; each a
// card of its own on the one model.
Item {
    id: page
    objectName: "statsScreen"
    property AppModel app
    property Router router
    property alias stats: stats
    readonly property string pageTitle: qsTr("Progress")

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
        title: qsTr("Progress")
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

            StreakCard { stats: page.stats }
            YearCalendar { stats: page.stats }
            HardestItems { stats: page.stats }
            ActivityCard { stats: page.stats }

            Column {
                width: parent.width
                spacing: 8
                SectionTitle { text: qsTr("Item knowledge") }
                Repeater {
                    model: stats.typeStats
                    KnowledgeCard { stats: page.stats }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                SectionTitle { text: qsTr("Recent sessions") }
                Text {
                    objectName: "noSessionsText"
                    visible: stats.sessions.length === 0
                    text: qsTr("No sessions yet — take a quiz!")
                    font.pixelSize: Math.round(14 * Theme.textScale)
                    color: Theme.secondaryLabel
                }
                Repeater {
                    model: stats.sessions
                    SessionCard {}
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
