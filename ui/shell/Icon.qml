import QtQuick

// Small line icons drawn in place of the platform's symbol images.
Item {
    id: icon
    property string name: "checkmark"
    property color color: Theme.label
    property real size: 17
    property real weight: 2
    implicitWidth: size
    implicitHeight: size

    Canvas {
        id: canvas
        anchors.fill: parent
        property string iconName: icon.name
        property color iconColor: icon.color
        onIconNameChanged: requestPaint()
        onIconColorChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const w = width, h = height
            const s = Math.min(w, h)
            ctx.lineCap = "round"
            ctx.lineJoin = "round"
            ctx.lineWidth = Math.max(1.2, icon.weight * s / 17)
            ctx.strokeStyle = iconColor
            ctx.fillStyle = iconColor
            const n = iconName
            function check(x0, y0, k, color) {
                ctx.strokeStyle = color
                ctx.beginPath()
                ctx.moveTo(x0 + 0.22 * k, y0 + 0.52 * k)
                ctx.lineTo(x0 + 0.42 * k, y0 + 0.72 * k)
                ctx.lineTo(x0 + 0.78 * k, y0 + 0.30 * k)
                ctx.stroke()
            }
            function cross(x0, y0, k, color) {
                ctx.strokeStyle = color
                ctx.beginPath()
                ctx.moveTo(x0 + 0.28 * k, y0 + 0.28 * k)
                ctx.lineTo(x0 + 0.72 * k, y0 + 0.72 * k)
                ctx.moveTo(x0 + 0.72 * k, y0 + 0.28 * k)
                ctx.lineTo(x0 + 0.28 * k, y0 + 0.72 * k)
                ctx.stroke()
            }
            const x0 = (w - s) / 2, y0 = (h - s) / 2
            if (n === "checkmark") {
                check(x0, y0, s, iconColor)
            } else if (n === "xmark") {
                cross(x0, y0, s, iconColor)
            } else if (n === "checkmark.circle.fill" || n === "xmark.circle.fill") {
                ctx.beginPath()
                ctx.arc(w / 2, h / 2, s / 2, 0, 2 * Math.PI)
                ctx.fill()
                ctx.lineWidth = Math.max(1.5, 2.2 * s / 17)
                if (n === "checkmark.circle.fill") check(x0, y0, s, "white")
                else cross(x0, y0, s, "white")
            } else if (n.startsWith("chevron")) {
                ctx.beginPath()
                const a = 0.30 * s, b = 0.18 * s, cx = w / 2, cy = h / 2
                if (n === "chevron.left") { ctx.moveTo(cx + b, cy - a); ctx.lineTo(cx - b, cy); ctx.lineTo(cx + b, cy + a) }
                else if (n === "chevron.right") { ctx.moveTo(cx - b, cy - a); ctx.lineTo(cx + b, cy); ctx.lineTo(cx - b, cy + a) }
                else if (n === "chevron.up") { ctx.moveTo(cx - a, cy + b); ctx.lineTo(cx, cy - b); ctx.lineTo(cx + a, cy + b) }
                else { ctx.moveTo(cx - a, cy - b); ctx.lineTo(cx, cy + b); ctx.lineTo(cx + a, cy - b) }
                ctx.stroke()
            } else if (n === "speaker") {
                // A loudspeaker and two waves.
                ctx.lineWidth = Math.max(1.2, 1.5 * s / 17)
                ctx.beginPath()
                ctx.moveTo(x0 + 0.12 * s, y0 + 0.38 * s); ctx.lineTo(x0 + 0.30 * s, y0 + 0.38 * s)
                ctx.lineTo(x0 + 0.52 * s, y0 + 0.18 * s); ctx.lineTo(x0 + 0.52 * s, y0 + 0.82 * s)
                ctx.lineTo(x0 + 0.30 * s, y0 + 0.62 * s); ctx.lineTo(x0 + 0.12 * s, y0 + 0.62 * s)
                ctx.closePath()
                ctx.fill()
                ctx.beginPath()
                ctx.arc(x0 + 0.52 * s, y0 + 0.5 * s, 0.2 * s, -Math.PI / 4, Math.PI / 4)
                ctx.stroke()
                ctx.beginPath()
                ctx.arc(x0 + 0.52 * s, y0 + 0.5 * s, 0.36 * s, -Math.PI / 4, Math.PI / 4)
                ctx.stroke()
            } else if (n === "trash") {
                ctx.lineWidth = Math.max(1.2, 1.5 * s / 17)
                ctx.beginPath()
                ctx.moveTo(x0 + 0.18 * s, y0 + 0.26 * s); ctx.lineTo(x0 + 0.82 * s, y0 + 0.26 * s)
                ctx.moveTo(x0 + 0.38 * s, y0 + 0.26 * s); ctx.lineTo(x0 + 0.40 * s, y0 + 0.14 * s)
                ctx.lineTo(x0 + 0.60 * s, y0 + 0.14 * s); ctx.lineTo(x0 + 0.62 * s, y0 + 0.26 * s)
                ctx.moveTo(x0 + 0.26 * s, y0 + 0.26 * s); ctx.lineTo(x0 + 0.31 * s, y0 + 0.88 * s)
                ctx.lineTo(x0 + 0.69 * s, y0 + 0.88 * s); ctx.lineTo(x0 + 0.74 * s, y0 + 0.26 * s)
                ctx.moveTo(x0 + 0.43 * s, y0 + 0.40 * s); ctx.lineTo(x0 + 0.44 * s, y0 + 0.76 * s)
                ctx.moveTo(x0 + 0.57 * s, y0 + 0.40 * s); ctx.lineTo(x0 + 0.56 * s, y0 + 0.76 * s)
                ctx.stroke()
            }
        }
    }
}
