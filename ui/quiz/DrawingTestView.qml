import QtQuick
import QtQuick.Controls.Basic
import Sorimo

// Draw the glyph stroke by stroke on a square canvas (at most 420 wide).
FocusScope {
    id: view
    objectName: "drawingTestView"
    property TestScreenModel screen
    focus: true

    DrawingTestModel {
        id: vm
        screen: view.screen
    }
    property alias viewModel: vm

    Keys.onPressed: event => { if (vm.keyPressed(event.key, event.isAutoRepeat)) event.accepted = true }

    QuestionText {
        id: question
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        text: vm.questionText
        style: vm.questionStyle
        onLongPressed: vm.showDebug()
    }

    Text {
        objectName: "strokesError"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: question.bottom
        anchors.margins: 16
        visible: vm.loadError !== ""
        text: vm.loadError
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Math.round(14 * Theme.textScale)
        color: Theme.label
        z: 1
    }

    Item {
        id: canvasArea
        anchors.top: question.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttons.top
        anchors.bottomMargin: 8
        DrawingCanvas {
            id: canvas
            objectName: "drawingCanvas"
            model: vm
            readonly property real side: Math.max(0, Math.min(420, canvasArea.width - 48, canvasArea.height - 16))
            width: side
            height: side
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
        }
    }

    Row {
        id: buttons
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 8
        ActionButton {
            objectName: "retryStrokesButton"
            visible: vm.loadError !== ""
            width: parent.width
            text: qsTr("Retry")
            background: Theme.backgroundDontKnow
            onClicked: vm.retryLoad()
        }
        ActionButton {
            objectName: "hintButton"
            visible: !vm.isFinished && vm.loadError === ""
            enabled: vm.loaded
            width: (parent.width - 8) / 2
            text: qsTr("Hint")
            background: Theme.backgroundMaybe
            textColor: Theme.label
            onClicked: vm.showHint()
        }
        ActionButton {
            objectName: "giveUpButton"
            visible: !vm.isFinished && vm.loadError === ""
            enabled: vm.loaded
            width: (parent.width - 8) / 2
            text: qsTr("Don't know")
            background: Theme.backgroundDontKnow
            onClicked: vm.giveUp()
        }
        // The finished glyph as the reference font writes it, beside "Next".
        Rectangle {
            objectName: "referenceGlyph"
            visible: vm.isFinished && vm.strokeCount > 0 && vm.glyphText !== ""
            width: visible ? 64 : 0
            height: 64
            anchors.verticalCenter: parent.verticalCenter
            radius: 10
            color: Theme.canvas
            border.width: 1
            border.color: Theme.gray4
            Text {
                anchors.centerIn: parent
                text: vm.glyphText
                font.family: Theme.jpFamily(Choices.Mincho)
                font.pixelSize: Math.round(46 * Theme.textScale)
                color: Theme.label
            }
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Reference: %1").arg(vm.glyphText)
        }
        ActionButton {
            objectName: "nextButton"
            visible: vm.isFinished
            width: parent.width - (vm.isFinished && vm.strokeCount > 0 && vm.glyphText !== "" ? 72 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Next")
            background: Theme.backgroundDontKnow
            onClicked: vm.next()
        }
    }
}
