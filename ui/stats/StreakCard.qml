import QtQuick
import Sorimo

// The streak, whether today counts yet, and today's answers.
Card {
    id: card
    required property StatsScreenModel stats
    objectName: "streakCard"

    Row {
        width: parent.width
        spacing: 24
        Column {
            Text { objectName: "currentStreak"; text: card.stats.currentStreak + (card.stats.currentStreak === 1 ? " day" : " days"); font.pixelSize: 24; font.weight: Font.DemiBold; color: Theme.label }
            Text { text: "current streak"; font.pixelSize: 11; color: Theme.secondaryLabel }
        }
        Column {
            Text { objectName: "longestStreak"; text: card.stats.longestStreak + (card.stats.longestStreak === 1 ? " day" : " days"); font.pixelSize: 24; font.weight: Font.DemiBold; color: Theme.label }
            Text { text: "longest streak"; font.pixelSize: 11; color: Theme.secondaryLabel }
        }
        Text {
            objectName: "practisedToday"
            anchors.verticalCenter: parent.verticalCenter
            text: card.stats.practisedToday ? "✓ Practised today" : "Not practised yet today"
            font.pixelSize: 13
            font.weight: card.stats.practisedToday ? Font.DemiBold : Font.Normal
            color: card.stats.practisedToday ? Theme.green : Theme.secondaryLabel
        }
    }
    Text { objectName: "todayText"; text: card.stats.todayText; font.pixelSize: 12; color: Theme.secondaryLabel }
}
