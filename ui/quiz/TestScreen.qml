pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// One quiz: stats bar, the question through the view of its kind, the last
// answer; the end dialog, the history, detail and debug sheets in files of their own.
FocusScope {
    id: page
    objectName: "testScreen"
    property AppModel app
    property Router router
    property alias title: quiz.title
    property alias testTypes: quiz.testTypes
    property alias screen: quiz
    readonly property string pageTitle: quiz.title
    focus: true
    // Back from the keyboard asks first, as the bar's back does.
    function goBack() { quiz.showStopDialog = true }
    readonly property var keyHelp: [
        ["1 \u2013 9", qsTr("pick that answer: Sure")],
        [qsTr("Shift + 1 \u2013 9"), qsTr("pick that answer: Not sure")],
        [qsTr("Space, Return"), qsTr("the bottom button: Show answers, Don't know, Next")],
        [qsTr("Return"), qsTr("typed romaji: Sure; composition: DONE, then Next")],
        [qsTr("1 \u2013 9 (composition)"), qsTr("select or unselect that part")],
        [qsTr("Space (drawing)"), qsTr("a hint of the next stroke; Next when done")],
        [qsTr("Escape"), qsTr("end the quiz (asks first)")]
    ]

    TestScreenModel {
        id: quiz
        app: page.app
        onExited: page.router.exitTestWith(quiz.summary())
    }

    // The model starts the quiz itself, once, when this page is made.
    Keys.onEscapePressed: quiz.showStopDialog = true
    Keys.onReturnPressed: event => event.accepted = quiz.activateDefault()
    Keys.onSpacePressed: event => event.accepted = quiz.activateDefault()

    Rectangle { anchors.fill: parent; color: Theme.background }

    NavBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: quiz.title
        onBack: quiz.showStopDialog = true
        trailing: [
            BarButton {
                objectName: "sessionScoreButton"
                text: quiz.sessionScore
                fontSize: 13
                onClicked: quiz.showHistory = true
            }
        ]
    }

    StatsBar {
        id: statsBar
        objectName: "statsBar"
        anchors.top: bar.bottom
        anchors.topMargin: 6
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        sections: quiz.statsSections
        accessibleText: quiz.statsAccessibleText
    }

    Item {
        id: mainArea
        anchors.top: statsBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: swapError.visible ? swapError.top : lastAnswer.visible ? divider.top : parent.bottom

        Column {
            objectName: "errorView"
            visible: quiz.phase === TestScreenModel.Failed
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 16
            Text {
                objectName: "errorText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: quiz.errorText
                font.pixelSize: Math.round(15 * Theme.textScale)
                color: Theme.secondaryLabel
            }
            ActionButton {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(240, parent.width)
                text: qsTr("Retry")
                uppercase: false
                background: Theme.primary
                textColor: Theme.onPrimary
                enabled: !quiz.ending
                onClicked: quiz.retry()
            }
        }

        // Spaced review: nothing due now, and today's new items met.
        Column {
            objectName: "caughtUpView"
            visible: quiz.phase === TestScreenModel.CaughtUp
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 16
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("All caught up")
                font.pixelSize: Math.round(22 * Theme.textScale)
                font.weight: Font.DemiBold
                color: Theme.label
            }
            Text {
                objectName: "caughtUpText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: quiz.caughtUpText
                font.pixelSize: Math.round(15 * Theme.textScale)
                color: Theme.secondaryLabel
            }
            ActionButton {
                objectName: "keepPractisingButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(240, parent.width)
                text: qsTr("Keep practising")
                uppercase: false
                background: Theme.primary
                textColor: Theme.onPrimary
                enabled: !quiz.ending
                onClicked: quiz.keepPractising()
            }
        }

        // Spaced review: a new item is shown before it is asked.
        Column {
            objectName: "newItemCard"
            visible: quiz.phase === TestScreenModel.Introducing
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 14
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                //: Over an item shown for the first time.
                text: qsTr("New")
                font.pixelSize: Math.round(13 * Theme.textScale)
                font.weight: Font.DemiBold
                color: Theme.secondaryLabel
            }
            Text {
                objectName: "cardGlyph"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: quiz.cardText
                font.family: quiz.fontFamily
                font.pixelSize: Math.round(72 * Theme.textScale)
                color: Theme.label
            }
            Text {
                objectName: "cardDetails"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: quiz.cardDetails
                font.pixelSize: Math.round(16 * Theme.textScale)
                color: Theme.label
            }
            ActionButton {
                objectName: "cardStrokesButton"
                visible: quiz.cardShowsStrokes
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(240, parent.width)
                text: qsTr("Stroke order")
                uppercase: false
                background: Theme.secondaryBackground
                onClicked: quiz.openDetail(quiz.cardItem)
            }
            ActionButton {
                objectName: "gotItButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(240, parent.width)
                text: qsTr("Got it")
                uppercase: false
                background: Theme.primary
                textColor: Theme.onPrimary
                enabled: !quiz.ending
                onClicked: quiz.gotIt()
            }
        }

        BusyIndicator {
            objectName: "loadingView"
            visible: quiz.phase === TestScreenModel.Loading
            running: visible
            anchors.centerIn: parent
            scale: 1.2
        }

        // A quiz of several test types says what this question asks.
        Text {
            id: askLabel
            objectName: "askLabel"
            visible: text !== "" && body.visible
            anchors.top: parent.top
            anchors.topMargin: visible ? 8 : 0
            anchors.horizontalCenter: parent.horizontalCenter
            height: visible ? implicitHeight : 0
            text: quiz.askLabel
            font.pixelSize: Math.round(13 * Theme.textScale)
            font.weight: Font.DemiBold
            font.capitalization: Font.AllUppercase
            color: Theme.secondaryLabel
        }

        Loader {
            id: body
            objectName: "testBody"
            anchors.top: askLabel.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: quiz.phase === TestScreenModel.Asking
            // Once "End session" is confirmed the quiz takes no more input.
            enabled: !quiz.ending
            focus: true
            property string key: quiz.questionKey
            onKeyChanged: reload()
            // A new question gets a new view of its kind, made for it.
            function reload() {
                source = ""
                if (key === "") return
                setSource(quiz.bodyView, { screen: quiz })
                forceActiveFocus()  // the view (focus: true) gets it inside the loader
            }
        }
    }


    // A failed swap: the question stays, the bar says why.
    ErrorBar {
        id: swapError
        objectName: "swapError"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: divider.top
        text: quiz.phase !== TestScreenModel.Failed ? quiz.errorText : ""
        onRetry: quiz.retry()
    }

    Rectangle {
        id: divider
        visible: lastAnswer.visible
        anchors.bottom: lastAnswer.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 0.5
        color: Theme.separator
    }
    LastAnswerRow {
        id: lastAnswer
        visible: quiz.hasLastAnswer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? 56 : 0
        entry: quiz.lastAnswer
        fontFamily: quiz.fontFamily
        screen: quiz
        enabled: !quiz.ending
        onSwap: quiz.swapLast()
        onItemTapped: item => quiz.openDetail(item)
    }

    // (An id may not share the name of the property it binds: page.screen is the quiz.)
    EndQuizDialog { quiz: page.screen }
    HistorySheet { quiz: page.screen }
    DetailSheet {
        objectName: "historyDetailSheet"
        target: quiz.historyDetailTarget
        meaningsLocale: quiz.locale
        onDismissed: quiz.closeHistoryDetail()
    }
    DetailSheet {
        objectName: "detailSheet"
        target: quiz.detailTarget
        meaningsLocale: quiz.locale
        onDismissed: quiz.closeDetail()
    }

    DebugSheet { quiz: page.screen }
}
