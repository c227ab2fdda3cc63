/*
 * Speaks texts through three replaceable parts kept as function statics: the engine, the player
 * and the fetcher. say() copies what it needs, fetches the sound file in the background and plays
 * it when the result comes back. refresh() works out whether speech is possible and keeps the
 * answer, so whatever changes the engine or the player must call it.
 */
#include "ui/shell/Speaker.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include "settings/AppModel.h"
#include "tasks/Background.h"
#include "ui/shell/ItemHandle.h"
#include "settings/Translations.h"

namespace sorimo {

namespace {

SpeechEngine& engine() {
    static SpeechEngine e = SpeechEngine::installed();
    return e;
}

}  // namespace

// The system's audio output: one sound effect, replaced by the next sound.
Speaker::Player Speaker::systemPlayer() {
    return {[] { return !QMediaDevices::audioOutputs().isEmpty(); },
            [](const QString& wav) {
                static QPointer<QSoundEffect> effect;
                if (!effect) effect = new QSoundEffect(QCoreApplication::instance());
                effect->stop();
                effect->setSource(QUrl::fromLocalFile(wav));
                effect->play();
            }};
}

namespace {

Speaker::Player& player() {
    static Speaker::Player p = Speaker::systemPlayer();
    return p;
}

// An empty function means the user's speech cache; say() puts that in at the time of the request.
Speaker::Fetch& fetcher() {
    static Speaker::Fetch f;
    return f;
}

// Clears itself when the Speaker is destroyed, so the static setters find null and skip the
// refresh.
QPointer<Speaker>& current() {
    static QPointer<Speaker> s;
    return s;
}

}  // namespace

// The Speaker made last is the one instance() returns.
Speaker::Speaker(QObject* parent) : QObject(parent), devices_(new QMediaDevices(this)) {
    current() = this;
    connect(devices_, &QMediaDevices::audioOutputsChanged, this, &Speaker::refresh);
    connect(&Translations::instance(), &Translations::changed, this, &Speaker::availableChanged);  // the line on what to install
    refresh();
}

// Signals only when the answer flips. The engine's state is stored before the early return, since
// missingText() depends on it even when `available` stays the same.
void Speaker::refresh() {
    engineInstalled_ = engine().available();
    const bool now = engineInstalled_ && player().canPlay && player().canPlay();
    if (now == available_) return;
    available_ = now;
    emit availableChanged();
}

Speaker* Speaker::instance() { return current(); }

void Speaker::setPlayer(Player p) {
    player() = std::move(p);
    if (current()) current()->refresh();
}

void Speaker::setEngine(const SpeechEngine& e) {
    engine() = e;
    if (current()) {
        current()->refresh();
        emit current()->availableChanged();  // the missing-voice line may change alone
    }
}

void Speaker::setFetch(Fetch f) { fetcher() = std::move(f); }

void Speaker::setApp(AppModel* app) { app_ = app; }

QString Speaker::missingText() const { return engineInstalled_ ? QString() : SpeechEngine::missingText(); }

void Speaker::sayItem(const QVariant& item) {
    const ItemHandle h = item.value<ItemHandle>();
    if (!h.valid()) return;
    say(QString::fromStdString(speechText(h.data)));
}

// Two quick taps take serials 1 and 2. When the first result arrives, 1 differs from 2 and it is
// dropped, whichever finished first.
void Speaker::say(const QString& text) {
    if (text.isEmpty() || !available()) return;
    const std::uint64_t serial = ++serial_;
    const double rate = speedRate(app_ ? app_->settings().speechSpeed : SpeechSpeed::normal);
    // The task works on these copies, so setEngine or setFetch during a fetch affects only later
    // requests.
    const SpeechEngine e = engine();
    const std::string t = text.toStdString();
    Fetch fetch = fetcher();
    if (!fetch)
        fetch = [](const SpeechEngine& en, const std::string& text, double r) { return userSpeechCache().fetch(en, text, r); };
    runInBackground(
        readPool(), this, [fetch, e, t, rate] { return QString::fromStdString(fetch(e, t, rate).string()); },
        [serial](Speaker& self, Outcome<QString> r) {
            // Comes before the error branch too: an overtaken request that failed reports nothing.
            if (serial != self.serial_) return;  // a newer request speaks instead
            if (!r.value) {
                // Shown once: a voice that fails keeps failing, and a quiz goes on without it.
                if (self.errorShown_) return;
                // dismissError() clears the text but leaves this set, so later failures stay
                // silent for the life of this Speaker.
                self.errorShown_ = true;
                self.error_ = tr("Could not say it: %1").arg(r.error);
                emit self.errorChanged();
                return;
            }
            player().play(*r.value);
            emit self.played(*r.value);
        });
}

void Speaker::dismissError() {
    if (error_.isEmpty()) return;
    error_.clear();
    emit errorChanged();
}

}  // namespace sorimo
