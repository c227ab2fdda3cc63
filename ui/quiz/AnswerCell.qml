import QtQuick
import Sorimo

// One answer choice: two-button form ("Sure" / "Not sure") or one button (tap
// = sure, long press >= 0.4 s = not sure, without a second answer on release).
Item {
    id: cell
    property string answerText
    property bool isProse: false
    property bool isJapaneseGlyph: false
    property string fontFamily
    property bool enabledLook: true
    property bool singleButton: false
    property int mark: QuizTestModel.NoMark
    property string digit: ""
    property bool showDigit: true
    // QuizTestModel.Sure or QuizTestModel.NotSure
    signal answer(int pick)

    implicitHeight: Math.max(content.implicitHeight, 40)
    opacity: enabledLook ? 1 : 0.55

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: cell.mark === QuizTestModel.Correct ? Theme.correctAnswerBg : cell.mark === QuizTestModel.WrongPicked ? Theme.wrongAnswerBg : Theme.secondaryBackground
        border.width: 2
        border.color: cell.mark === QuizTestModel.Correct ? Qt.rgba(52 / 255, 199 / 255, 89 / 255, 0.45)
                    : cell.mark === QuizTestModel.WrongPicked ? Qt.rgba(1, 59 / 255, 48 / 255, 0.45) : "transparent"
    }

    Text {
        visible: cell.showDigit && cell.digit !== ""
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.leftMargin: 5
        anchors.topMargin: 3
        text: cell.digit
        font.pixelSize: Math.round(9 * Theme.textScale)
        color: Theme.tertiaryLabel
    }

    AnswerPress { id: press }
    MouseArea {
        id: single
        anchors.fill: parent
        enabled: cell.singleButton
        pressAndHoldInterval: press.holdMs
        onPressed: mouse => press.press(mouse.x, mouse.y)
        onPositionChanged: mouse => press.move(mouse.x, mouse.y)
        onPressAndHold: press.hold()
        onReleased: if (press.release() === AnswerPress.NotSure) cell.answer(QuizTestModel.NotSure)
        onClicked: if (press.click() === AnswerPress.Sure) cell.answer(QuizTestModel.Sure)
        onCanceled: press.cancel()
    }

    Row {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 12
        rightPadding: cell.singleButton ? 12 : 8
        topPadding: 6
        bottomPadding: 6
        spacing: 8

        readonly property real textWidth: width - leftPadding - rightPadding - (markIcon.visible ? markIcon.width + spacing : 0)
                                          - (buttons.visible ? buttons.width + spacing : 0)

        Text {
            id: label
            objectName: "answerText"
            width: content.textWidth
            anchors.verticalCenter: parent.verticalCenter
            topPadding: cell.isJapaneseGlyph ? 8 : 10
            bottomPadding: topPadding
            text: cell.answerText
            font.family: cell.isJapaneseGlyph ? cell.fontFamily : Theme.uiFont
            // Prose larger than normal gives way to the normal size before its
            // third line cuts it short.
            font.pixelSize: cell.isProse ? (proseProbe.lineCount > 3 ? Math.min(17, probeSize) : probeSize)
                                         : Math.round(40 * Theme.textScale)
            readonly property int probeSize: Math.round(17 * Theme.textScale)
            horizontalAlignment: cell.isProse ? Text.AlignLeft : Text.AlignHCenter
            wrapMode: cell.isProse ? Text.Wrap : Text.NoWrap
            maximumLineCount: cell.isProse ? 3 : 1
            elide: cell.isProse ? Text.ElideRight : Text.ElideNone
            fontSizeMode: cell.isProse ? Text.FixedSize : Text.HorizontalFit
            minimumPixelSize: cell.isProse ? 17 : 16
            color: Theme.label
        }
        Text {
            id: proseProbe
            visible: false
            width: label.width
            text: cell.isProse ? cell.answerText : ""
            font.family: Theme.uiFont
            font.pixelSize: label.probeSize
            wrapMode: Text.Wrap
        }
        Icon {
            id: markIcon
            visible: cell.mark !== QuizTestModel.NoMark
            anchors.verticalCenter: parent.verticalCenter
            name: cell.mark === QuizTestModel.Correct ? "checkmark.circle.fill" : "xmark.circle.fill"
            color: cell.mark === QuizTestModel.Correct ? Theme.green : Theme.red
            size: 17
        }
        Column {
            id: buttons
            visible: !cell.singleButton
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            width: 76
            CertaintyButton {
                objectName: "sureButton"
                width: parent.width
                //: A certainty button: the learner picks this answer and is sure of it.
                text: qsTr("Sure")
                background: Theme.backgroundSure
                onClicked: cell.answer(QuizTestModel.Sure)
            }
            CertaintyButton {
                objectName: "notSureButton"
                width: parent.width
                //: A certainty button: the learner picks this answer but is not sure of it.
                text: qsTr("Not sure")
                background: Theme.backgroundMaybe
                onClicked: cell.answer(QuizTestModel.NotSure)
            }
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: answerText
}
