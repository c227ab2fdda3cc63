#pragma once

#include <QMediaDevices>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <qqmlintegration.h>

#include "speech/Speech.h"

namespace sorimo {

class AppModel;

// Says a text or an item aloud: synthesis (or the cached file) on the read
// pool, never on the interface thread; then the sound plays here.
// Order: each request has a serial; only the newest plays, so quick taps
// on several items say the last one.
// Failure: the reason is shown once (errorText) and nothing waits for it.
class Speaker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The voice is installed and there is somewhere to play it.
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    // One line on what to install, when the voice is missing; "" otherwise.
    Q_PROPERTY(QString missingText READ missingText NOTIFY availableChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)

public:
    explicit Speaker(QObject* parent = nullptr);
    static Speaker* instance();

    bool available() const { return available_; }
    QString missingText() const;
    QString errorText() const { return error_; }

    // Says the item (a ItemHandle), or the text, at the speed of `app`'s settings.
    Q_INVOKABLE void sayItem(const QVariant& item);
    Q_INVOKABLE void say(const QString& text);
    Q_INVOKABLE void dismissError();
    Q_INVOKABLE void setApp(sorimo::AppModel* app);

    // The sound's way out: plays a WAV file (on the interface thread). The
    // default is the system's audio output; tests put a stub in.
    struct Player {
        std::function<bool()> canPlay;
        std::function<void(const QString& wav)> play;
    };
    static void setPlayer(Player p);
    static Player systemPlayer();
    // The engine to speak with (tests point it at a missing voice).
    static void setEngine(const SpeechEngine& e);
    // Where a text's sound comes from, on the read pool: the user's cache,
    // synthesised when missing. Tests put a stub in; nullptr restores it.
    using Fetch = std::function<std::filesystem::path(const SpeechEngine&, const std::string& text, double rate)>;
    static void setFetch(Fetch f);

signals:
    void availableChanged();
    void errorChanged();
    // A sound began (the file played), for tests and timings.
    void played(const QString& wav);

private:
    // Looks again (the engine, the player or the sound outputs changed): the
    // files and the outputs are asked once per change, not per binding.
    void refresh();

    QMediaDevices* devices_ = nullptr;
    bool available_ = false;
    bool engineInstalled_ = false;
    AppModel* app_ = nullptr;
    QString error_;
    bool errorShown_ = false;
    std::uint64_t serial_ = 0;
};

}  // namespace sorimo
