import QtQuick
import Sorimo

// "End the quiz session?": shows what the quiz says, forwards taps, decides nothing.
ConfirmDialog {
    objectName: "stopDialog"
    property TestScreenModel quiz
    visible: quiz.showStopDialog
    busy: quiz.ending
    title: "End the quiz session?"
    message: "Are you sure you want to end this quiz session?"
    cancelText: "Continue"
    cancelObjectName: "continueButton"
    confirmText: "End session"
    confirmObjectName: "endSessionButton"
    confirmTint: Theme.redText
    confirmBold: false
    onClosed: quiz.continueQuiz()
    onConfirmed: quiz.endSession()
    onCancelled: quiz.continueQuiz()
}
