#include "runner/AppLifecycle.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/Backups.h"
#include "engine/Sessions.h"
#include "storage/SqlError.h"
#include "tasks/Background.h"

namespace sorimo {

void AppLifecycle::started(SorimoDatabase& db, const std::filesystem::path& dataFile,
                           std::chrono::milliseconds backupDelay) {
    std::error_code ec;
    if (std::filesystem::exists(dataFile, ec)) {
        // Queued before any quiz can start, so no running quiz's session is
        // closed under it; the write queue runs its tasks in order.
        SorimoDatabase* shared = &db;
        writeQueue().start([shared] {
            try {
                commitAllSessions(*shared);
            } catch (const std::exception& e) {
                // Read as open sessions meanwhile; closed when a quiz ends.
                std::fprintf(stderr, "Sessions left open were not closed: %s\n", describeFailure(e).c_str());
            }
        });
    }
    // When the first screens the user opens have read what they show.
    QTimer::singleShot(backupDelay, [dataFile] { backupSoon(dataFile); });
}

void AppLifecycle::closeQuiz(SorimoDatabase& db, const std::vector<TestType>& types) {
    takeSnapshotsForTestTypes(db, types);
    commitAllSessions(db);
}

void AppLifecycle::quizEnded(const std::filesystem::path& dataFile) {
    if (!dataFile.empty()) backupSoon(dataFile);
}

void AppLifecycle::backupSoon(const std::filesystem::path& dataFile) {
    upkeepQueue().start([dataFile] {
        try {
            // On a first start the file is made by the first screen that reads it.
            if (!std::filesystem::exists(dataFile)) return;
            QElapsedTimer timer;
            timer.start();
            auto written = dailyBackup(dataFile, std::time(nullptr));
            if (written && qEnvironmentVariableIsSet("SORIMO_TIMING"))
                qInfo("Daily backup: %lld ms, %lld bytes", static_cast<long long>(timer.elapsed()),
                      static_cast<long long>(std::filesystem::file_size(*written)));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "The day's backup was not written: %s\n", describeFailure(e).c_str());
        }
    });
}

}  // namespace sorimo
