#pragma once

#include <chrono>
#include <filesystem>
#include <vector>

#include "dictionary/ItemTypes.h"
#include "storage/SorimoDatabase.h"

namespace sorimo {

// The app's upkeep at its lifecycle moments, decided here and nowhere else.
// Sessions are closed when a quiz ends and, for those a crash left open, when
// the app starts (before any quiz can open one); the day's backup is made a
// little after the start and, for an app left open overnight, when a quiz
// ends. Reading figures never closes anything. The closing runs on the write
// queue in its turn; the backup on the upkeep queue, behind nothing the user
// asked for.
class AppLifecycle {
public:
    // How long after the main menu shows the day's backup begins (an app
    // closed sooner makes it at the next start, or when a quiz ends).
    static constexpr std::chrono::milliseconds kBackupDelay{10'000};

    // The main menu is on screen. `dataFile` is the live data file: it may not
    // exist yet on a first start (the first screen that reads it makes it).
    static void started(SorimoDatabase& db, const std::filesystem::path& dataFile,
                        std::chrono::milliseconds backupDelay = kBackupDelay);
    // A quiz's last write, on the write queue: its figures kept and every
    // session closed, in one transaction each. Throws on a database failure;
    // the answers already written stay.
    static void closeQuiz(SorimoDatabase& db, const std::vector<TestType>& types);
    // After the quiz's last write: the day's backup if there is none yet.
    static void quizEnded(const std::filesystem::path& dataFile);

private:
    // On the upkeep queue; a failure is reported on stderr and tried again at
    // the next moment.
    static void backupSoon(const std::filesystem::path& dataFile);
};

}  // namespace sorimo
