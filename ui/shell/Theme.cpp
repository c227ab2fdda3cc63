/*
 * Works out whether the dark or the light palette is in force and tells QML about it.
 * SystemScheme, one per process, follows the desktop's preference over D-Bus and signals each
 * change through its relay. That reaches Theme::apply, which combines it with the chosen
 * appearance and sets the shared Palette; the palette's notifier then comes back as
 * Theme::changed.
 */
#include "ui/shell/Theme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace sorimo {

namespace {
// The desktop's colour scheme through the XDG desktop portal (Qt 6.4 cannot
// ask the platform): "color-scheme" 1 means prefer dark. Without a session bus
// or a portal the answer never comes and the scheme stays light.
class SystemScheme : public QObject {
public:
    static SystemScheme& instance() {
        static SystemScheme s;
        return s;
    }
    bool prefersDark = false;
    void set(bool dark) {
        if (prefersDark == dark) return;
        prefersDark = dark;
        emit static_cast<PaletteNotifier*>(&relay)->changed();
    }
    PaletteNotifier relay;  // tells the themes that the desktop's choice moved

private:
    SystemScheme() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        static const QString service = "org.freedesktop.portal.Desktop", path = "/org/freedesktop/portal/desktop",
                             iface = "org.freedesktop.portal.Settings";
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, iface, "Read");
        call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
        // The call is asynchronous with a limit of 2000 ms, so the start does not wait for the
        // portal. Until a reply comes, prefersDark stays false.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            QDBusPendingReply<QDBusVariant> reply = *w;
            if (reply.isError()) return;
            // Read wraps the value in one more variant.
            QVariant v = reply.value().variant();
            // Unwraps the inner variant only if there is one, so a plain value works too. A value
            // other than 1 counts as light.
            if (v.canConvert<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
            set(v.toUInt() == 1);
        });
        // Connected by name, so settingChanged must stay a slot with these parameter types.
        bus.connect(service, path, iface, "SettingChanged", this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    }
    Q_OBJECT
private slots:
    void settingChanged(const QString& ns, const QString& key, const QDBusVariant& value) {
        // The portal sends this signal for other settings as well; they are ignored here.
        if (ns == "org.freedesktop.appearance" && key == "color-scheme") set(value.variant().toUInt() == 1);
    }
};
}  // namespace

Theme::Theme(QObject* parent) : QObject(parent) {
    // Both connections are made before apply, so this theme hears the palette change that apply
    // may cause. The first use of instance() also starts the desktop read.
    connect(&SystemScheme::instance().relay, &PaletteNotifier::changed, this, &Theme::apply);
    connect(static_cast<PaletteNotifier*>(Palette::notifier()), &PaletteNotifier::changed, this, &Theme::changed);
    apply();
}

void Theme::setSystemPrefersDark(bool dark) { SystemScheme::instance().set(dark); }

void Theme::setAppearance(Choices::Appearance a) {
    // A value that core does not know is ignored and the old choice stays.
    if (appearance_ == a || !Choices::core(a)) return;
    appearance_ = a;
    apply();
    // System to Light on a light desktop leaves the scheme as it was, yet `appearance` has changed
    // and must be announced.
    emit changed();
}

void Theme::setTextSize(Choices::TextSize t) {
    if (textSize_ == t || !Choices::core(t)) return;
    textSize_ = t;
    emit textScaleChanged();
}

// The dereference relies on setTextSize refusing sizes that core has no answer for.
double Theme::textScale() const { return sorimo::textScale(*Choices::core(textSize_)); }

void Theme::apply() {
    const bool dark = appearance_ == Choices::Appearance::Dark ||
                      (appearance_ == Choices::Appearance::System && SystemScheme::instance().prefersDark);
    Palette::setDark(dark);  // every theme and painted view hears of it
}

QString Theme::jpFamily(Choices::Font fontType) const {
    return jpFontFamily(Choices::core(fontType).value_or(FontType::mincho));
}

}  // namespace sorimo

#include "Theme.moc"
