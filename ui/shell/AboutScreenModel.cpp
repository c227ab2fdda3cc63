/*
 * Fills the about screen from two places: the NOTICE text built into the app and the dictionary
 * database. The source list is parsed from NOTICE afresh at each call of sources(), on the calling
 * thread. reload() reads build info and counts on the read pool; its callback then sets
 * dictionaryText_ or errorText_ and emits changed(), the one signal for both.
 */
#include "ui/shell/AboutScreenModel.h"

#include <QFile>
#include <QLocale>
#include <QThreadPool>
#include <QVariantMap>

#include "dictionary/Dictionary.h"
#include "tasks/Background.h"
#include "ui/shell/Services.h"

namespace sorimo {

std::vector<DataSource> parseNoticeSources(const QString& notice) {
    std::vector<DataSource> out;
    bool inSources = false;
    for (const QString& raw : notice.split('\n')) {
        if (raw.startsWith("Sources of the dictionary")) {
            inSources = true;
            continue;
        }
        if (!inSources) continue;
        // An unindented line ends the list only once an entry exists, so introductory text right
        // under the heading does not stop the parse.
        if (!raw.isEmpty() && !raw.startsWith(' ') && !raw.startsWith('*') && !raw.startsWith('-') &&
            !raw.startsWith('(') && !out.empty())
            break;  // the next section's heading
        if (raw.startsWith("* ")) {
            out.push_back({raw.mid(2).trimmed(), {}, {}, {}});
            continue;
        }
        if (out.empty()) continue;
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        DataSource& s = out.back();
        // The label is cut off by its length: "Licence: MIT" loses 8 characters and is trimmed to
        // "MIT". Other lines of the entry are joined with single spaces, so a wrapped description
        // becomes one paragraph.
        if (line.startsWith("Licence:")) s.licence = line.mid(8).trimmed();
        else if (line.startsWith("Link:")) s.link = line.mid(5).trimmed();
        else s.description += (s.description.isEmpty() ? "" : " ") + line;
    }
    return out;
}

QString noticeText() {
    QFile f(":/sorimo/NOTICE");
    // If the resource cannot be opened the text is empty, and the source list with it.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

AboutScreenModel::AboutScreenModel(QObject* parent) : QObject(parent) {}

QString AboutScreenModel::version() const { return QStringLiteral(SORIMO_VERSION); }

QString AboutScreenModel::appLicence() const {
    return "Sorimo is free software under the MIT licence. Its dictionary is shared under CC BY-SA 3.0, "
           "as its sources ask.";
}

QVariantList AboutScreenModel::sources() const {
    QVariantList out;
    for (const DataSource& s : parseNoticeSources(noticeText()))
        out.append(QVariant::fromValue(s));
    return out;
}

void AboutScreenModel::reload() {
    SorimoDatabase* db = &uiDatabase();
    struct Info {
        std::map<std::string, std::string> info;
        DictionaryCounts counts;
    };
    runInBackground(
        readPool(), this,
        [db] {
            Info i;
            i.info = db->dictionaryInfo();
            i.counts = dictionaryCounts(*db);
            return i;
        },
        [](AboutScreenModel& self, Outcome<Info> r) {
            // A failed read keeps the dictionary text of an earlier successful one and adds the
            // error beside it.
            if (!r.value) {
                self.errorText_ = r.error;
                emit self.changed();
                return;
            }
            QLocale l;
            auto get = [&](const char* k) {
                auto it = r.value->info.find(k);
                // A missing key gives an empty string, which the heading below takes as "not
                // recorded".
                return it == r.value->info.end() ? QString() : QString::fromStdString(it->second);
            };
            QString build = get("build_id");
            QString head = build.isEmpty() ? QString("Dictionary (build not recorded)")
                                           : "Dictionary build " + build + ", built on " + get("built_on");
            self.dictionaryText_ = head + "\n" + l.toString(qlonglong(r.value->counts.kanji)) + " kanji, " +
                                   l.toString(qlonglong(r.value->counts.words)) + " words, strokes for " +
                                   l.toString(qlonglong(r.value->counts.withStrokes)) + " characters";
            // Removes the message of an earlier failed read once a retry succeeds.
            self.errorText_.clear();
            emit self.changed();
        });
}

}  // namespace sorimo
