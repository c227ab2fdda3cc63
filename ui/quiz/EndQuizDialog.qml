import QtQuick
import Sorimo

// "End the quiz session?": shows what the quiz says, forwards taps, decides nothing.
ConfirmDialog {
    objectName: "stopDialog"
    property TestScreenModel quiz
    visible: quiz.showStopDialog
    busy: quiz.ending
    title: qsTr("End the quiz session?")
    message: qsTr("Are you sure you want to end this quiz session?")
    cancelText: qsTr("Continue")
    cancelObjectName: "continueButton"
    confirmText: qsTr("End session")
    confirmObjectName: "endSessionButton"
    confirmTint: Theme.redText
    confirmBold: false
    onClosed: quiz.continueQuiz()
    onConfirmed: quiz.endSession()
    onCancelled: quiz.continueQuiz()
}
