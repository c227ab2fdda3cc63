import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Sorimo

// One quiz: stats bar, the question through the view of its kind, the last
// answer; the history, detail and debug sheets and the end dialog.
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

    TestScreenModel {
        id: quiz
        app: page.app
        onExited: page.router.exitTest()
    }

    // The model starts the quiz itself, once, when this page is made.
    Keys.onEscapePressed: quiz.showStopDialog = true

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
        anchors.bottom: lastAnswer.visible ? divider.top : parent.bottom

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
                font.pixelSize: 15
                color: Theme.secondaryLabel
            }
            ActionButton {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(240, parent.width)
                text: "Retry"
                uppercase: false
                background: Theme.primary
                textColor: "white"
                enabled: !quiz.ending
                onClicked: quiz.retry()
            }
        }

        BusyIndicator {
            objectName: "loadingView"
            visible: quiz.phase === TestScreenModel.Loading
            running: visible
            anchors.centerIn: parent
            scale: 1.2
        }

        Loader {
            id: body
            objectName: "testBody"
            anchors.fill: parent
            visible: quiz.phase === TestScreenModel.Asking
            // Once "End session" is confirmed the quiz takes no more input.
            enabled: !quiz.ending
            focus: true
            property string key: quiz.questionKey
            onKeyChanged: reload()
            function reload() {
                sourceComponent = undefined
                if (key === "") return
                const kind = quiz.bodyKind
                sourceComponent = kind === "drawing" ? drawingView : kind === "text" ? textView
                                : kind === "composition" ? compositionView : quizView
                if (item) item.forceActiveFocus()
            }
        }
    }

    Component { id: quizView; QuizTestView { screen: quiz } }
    Component { id: textView; TextTestView { screen: quiz } }
    Component { id: compositionView; CompositionTestView { screen: quiz } }
    Component { id: drawingView; DrawingTestView { screen: quiz; onItemTap: item => quiz.openDetail(item) } }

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
        fontFamily: Theme.jpFamily(quiz.fontType)
        screen: quiz
        enabled: !quiz.ending
        onSwap: quiz.swapLast()
        onItemTapped: item => quiz.openDetail(item)
    }

    // ---- end dialog ----
    Dialog {
        id: stopDialog
        objectName: "stopDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(300, page.width - 40)
        modal: true
        visible: quiz.showStopDialog
        onClosed: quiz.continueQuiz()
        padding: 0
        background: Rectangle { radius: 14; color: Theme.background }
        contentItem: Column {
            width: stopDialog.width
            Column {
                width: parent.width
                padding: 18
                spacing: 6
                Text {
                    width: parent.width - 36
                    horizontalAlignment: Text.AlignHCenter
                    text: "End the quiz session?"
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    color: Theme.label
                }
                Text {
                    width: parent.width - 36
                    horizontalAlignment: Text.AlignHCenter
                    text: "Are you sure you want to end this quiz session?"
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    color: Theme.label
                }
            }
            Rectangle { width: parent.width; height: 0.5; color: Theme.separator }
            Row {
                width: parent.width
                BarButton {
                    objectName: "continueButton"
                    width: parent.width / 2
                    height: 44
                    text: "Continue"
                    fontSize: 17
                    onClicked: quiz.continueQuiz()
                }
                Rectangle { width: 0.5; height: 44; color: Theme.separator }
                BarButton {
                    objectName: "endSessionButton"
                    width: parent.width / 2 - 0.5
                    height: 44
                    text: "End session"
                    fontSize: 17
                    bold: false
                    tint: Theme.red
                    enabled: !quiz.ending
                    onClicked: quiz.endSession()
                }
            }
        }
    }

    // ---- history sheet ----
    Sheet {
        id: historySheet
        objectName: "historySheet"
        visible: quiz.showHistory
        onClosed: quiz.showHistory = false

        Text {
            id: historyHeading
            x: 16
            y: 16
            text: "Session history"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: Theme.label
        }
        Text {
            visible: quiz.historyEntries.length === 0
            anchors.top: historyHeading.bottom
            anchors.topMargin: 16
            x: 16
            text: "No history yet"
            font.pixelSize: 15
            color: Theme.secondaryLabel
        }
        ListView {
            id: historyList
            objectName: "historyList"
            anchors.top: historyHeading.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.bottomMargin: 8
            clip: true
            model: quiz.historyEntries
            delegate: Column {
                required property var modelData
                required property int index
                width: historyList.width
                Rectangle {
                    visible: index > 0
                    x: 4
                    width: parent.width - 4
                    height: 0.5
                    color: Theme.separator
                }
                Repeater {
                    model: modelData.lines
                    Item {
                        required property var modelData
                        width: historyList.width
                        height: Math.max(48, desc.implicitHeight + 8)
                        Row {
                            anchors.fill: parent
                            anchors.margins: 4
                            spacing: 8
                            HistoryItemChip {
                                anchors.verticalCenter: parent.verticalCenter
                                item: modelData.item
                                color: modelData.color
                                fontFamily: Theme.jpFamily(quiz.fontType)
                            }
                            Text {
                                id: desc
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - x
                                text: modelData.description
                                font.pixelSize: 11
                                color: Theme.secondaryLabel
                                maximumLineCount: 3
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: quiz.openHistoryDetail(modelData.item)
                        }
                    }
                }
            }
        }
    }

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

    // ---- debug sheet ----
    Sheet {
        objectName: "debugSheet"
        visible: quiz.showDebug
        allowFull: true
        onClosed: quiz.closeDebug()
        Column {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 0
            Text {
                text: "SRS DEBUG"
                font.pixelSize: 13
                color: Theme.secondaryLabel
                bottomPadding: 8
            }
            Repeater {
                model: quiz.debugRows
                Item {
                    required property var modelData
                    width: parent.width
                    height: 34
                    Text {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        font.pixelSize: 15
                        color: Theme.label
                    }
                    Text {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.value
                        font.pixelSize: 15
                        color: Theme.secondaryLabel
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 0.5; color: Theme.separator }
                }
            }
        }
    }
}
