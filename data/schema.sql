-- Schema of sorimo.sqlite: the shipped dictionary and the user's learning state.
-- The dictionary builder and every test fixture create their files from this one file.
--
-- Item ids: a kana's and a kanji's id is its Unicode code point; word ids lie
-- above U+10FFFF, so the learning tables can refer to any item by bare id.
-- Lists inside one text cell are joined with "_". Times are seconds since 1970 UTC.
--
-- The text and level cells that the record readers need are filled by the
-- dictionary builder, which refuses to write a file with a NULL in them; they
-- are not declared NOT NULL so that a damaged file still opens and the readers
-- report the one unreadable item instead.

PRAGMA foreign_keys = ON;

-- Dictionary ---------------------------------------------------------------

CREATE TABLE kanas (
    id            INTEGER PRIMARY KEY,          -- code point: hiragana 0x3040-0x309F, katakana 0x30A0-0x30FF
    romaji        TEXT,
    unique_romaji TEXT,
    enabled       INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE kanjis (
    id           INTEGER PRIMARY KEY,           -- code point; a component with no character of its own: U+F0000-U+FFFFD
    on_readings  TEXT,
    kun_readings TEXT,
    meanings_en  TEXT,
    meanings_fr  TEXT,                          -- NULL: the English list is shown
    meanings_es  TEXT,
    meanings_de  TEXT,
    jlpt_level   INTEGER DEFAULT 0,             -- 1-5 for N1-N5, 0 for none
    enabled      INTEGER NOT NULL DEFAULT 0,
    radical      INTEGER NOT NULL DEFAULT 0,    -- nonzero: a component row, never quizzed or listed
    rtk_index    INTEGER NOT NULL DEFAULT 16777216,  -- 2^24: outside the book
    rtk6_index   INTEGER NOT NULL DEFAULT 16777216
);

CREATE TABLE words (
    id               INTEGER PRIMARY KEY,       -- above 0x10FFFF, stable across dictionary rebuilds
    item             TEXT,
    reading          TEXT,
    meanings_en      TEXT,
    meanings_fr      TEXT,
    meanings_es      TEXT,
    meanings_de      TEXT,
    kana_alone       INTEGER DEFAULT 0,
    expr             TEXT,                      -- coarse part of speech; same-expr words are extra distractors
    jlpt_level       INTEGER DEFAULT 0,
    freq             INTEGER,                   -- frequency rank, 1 = most frequent
    enabled          INTEGER NOT NULL DEFAULT 0,
    similarity_class INTEGER,                   -- NULL: no similar word
    rtk_index        INTEGER NOT NULL DEFAULT 16777216,
    rtk6_index       INTEGER NOT NULL DEFAULT 16777216,
    -- pitch accent: the downstep mora (0 = flat) of the one accent phrase ("1"),
    -- or each phrase's morae and downstep ("4:0,4:0"); NULL when unknown
    accent           TEXT
);

CREATE TABLE similar_items (
    id_item1         INTEGER NOT NULL,
    id_item2         INTEGER NOT NULL,
    similarity_score REAL NOT NULL,             -- larger = more similar
    PRIMARY KEY (id_item1, id_item2)
);

-- Parts are read in stored (rowid) order; the index keeps that order per kanji.
CREATE TABLE kanjis_composition (
    id_kanji1 INTEGER NOT NULL,                 -- the kanji
    id_kanji2 INTEGER NOT NULL                  -- one of its parts, itself a kanjis row
);

CREATE TABLE item_strokes (
    id_item INTEGER NOT NULL,
    ordinal INTEGER NOT NULL,
    path    TEXT NOT NULL,                      -- SVG path data in the 109-unit box
    PRIMARY KEY (id_item, ordinal)
);

-- What this dictionary is, written by the builder: format_version (of this
-- schema), build_id (a digest of the dictionary content: equal for equal
-- content), built_on (UTC date) and sources (the source packages' versions).
CREATE TABLE dictionary_info (
    key   TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

-- Learning state ------------------------------------------------------------

CREATE TABLE item_scores (
    id           INTEGER NOT NULL,
    type         INTEGER NOT NULL,              -- knowledge type 1-3
    short_score  REAL NOT NULL DEFAULT 0.0,
    long_score   REAL NOT NULL DEFAULT 0.0,
    last_correct REAL,                          -- time of the latest answer, with fraction
    PRIMARY KEY (id, type)
);

CREATE TABLE sessions (
    id                   INTEGER PRIMARY KEY,
    item_type            INTEGER NOT NULL,
    test_types           TEXT NOT NULL,
    start_time           INTEGER NOT NULL,
    end_time             INTEGER,               -- NULL while open
    item_count           INTEGER,
    correct_count        INTEGER,
    unique_item_count    INTEGER,
    unique_correct_count INTEGER
);

CREATE TABLE session_items (
    id               INTEGER PRIMARY KEY,
    id_session       INTEGER NOT NULL REFERENCES sessions(id),
    test_type        INTEGER NOT NULL,
    id_item_question INTEGER NOT NULL,
    id_item_wrong    INTEGER,
    certainty        INTEGER NOT NULL,
    time             INTEGER NOT NULL
);

CREATE TABLE stats_snapshots (
    item_type            INTEGER NOT NULL,
    knowledge_type       INTEGER NOT NULL,
    time                 INTEGER NOT NULL,      -- start of a UTC day
    good_count           INTEGER NOT NULL,
    meh_count            INTEGER NOT NULL,
    bad_count            INTEGER NOT NULL,
    long_score_partition TEXT NOT NULL,
    long_score_sum       REAL NOT NULL,
    UNIQUE (item_type, knowledge_type, time)
);

-- The memory model's state per item and knowledge type (stability in days,
-- difficulty 1-10, the times of the last and first review, the reviews so far): derived
-- from session_items, which rebuilds it. The app creates it in older files.
CREATE TABLE memory_states (
    id          INTEGER NOT NULL,
    type        INTEGER NOT NULL,               -- knowledge type 1-3
    stability   REAL NOT NULL,
    difficulty  REAL NOT NULL,
    last_review REAL NOT NULL,
    reviews     INTEGER NOT NULL,
    first_review REAL NOT NULL,                 -- the first meeting
    PRIMARY KEY (id, type)
);

-- answer_counts (answers, right answers and first meetings per quarter hour)
-- is derived from session_items and kept by triggers; the app creates both on
-- every read-write open where missing (storage/AnswerCounts.cpp).

-- The memory model's parameters fitted to the learner, per knowledge type
-- (the 21 weights joined with "," and a time scale), with the held-out log
-- losses of the defaults and of the fit; used only where kept = 1.
CREATE TABLE memory_parameters (
    type             INTEGER PRIMARY KEY,
    weights          TEXT NOT NULL,
    time_scale       REAL NOT NULL,
    reviews          INTEGER NOT NULL,
    log_loss_default REAL NOT NULL,
    log_loss_fitted  REAL NOT NULL,
    kept             INTEGER NOT NULL,
    fitted_at        REAL NOT NULL
);

-- Saved selections. Saving under a name that already exists keeps the one
-- row of that name (the insert is ignored) and replaces its members.
CREATE TABLE kanjis_selection (
    id_selection INTEGER PRIMARY KEY,
    name         TEXT NOT NULL UNIQUE ON CONFLICT IGNORE
);
CREATE TABLE kanjis_item_selection (
    id_selection INTEGER NOT NULL,
    id_kanji     INTEGER NOT NULL,
    PRIMARY KEY (id_selection, id_kanji)
);
CREATE TABLE word_selection (
    id_selection INTEGER PRIMARY KEY,
    name         TEXT NOT NULL UNIQUE ON CONFLICT IGNORE
);
CREATE TABLE word_item_selection (
    id_selection INTEGER NOT NULL,
    id_word      INTEGER NOT NULL,
    PRIMARY KEY (id_selection, id_word)
);

-- Indexes for the per-question and per-screen statements ----------------------

-- the enabled items of a test: every question, answer and count reads them
CREATE INDEX kanas_by_enabled ON kanas (enabled);
CREATE INDEX kanjis_by_enabled ON kanjis (enabled, radical);
CREATE INDEX words_by_enabled ON words (enabled);
-- similar items of one item, most similar first
CREATE INDEX similar_items_by_item ON similar_items (id_item1, similarity_score DESC);
-- parts of a kanji (S1, S2 and the part list) and kanji containing a part (S2)
CREATE INDEX kanjis_composition_by_kanji ON kanjis_composition (id_kanji1);
CREATE INDEX kanjis_composition_by_part ON kanjis_composition (id_kanji2);
-- similar words and same-expression distractors
CREATE INDEX words_by_similarity_class ON words (similarity_class);
CREATE INDEX words_by_expr ON words (expr, enabled);
-- selection screen lists words by frequency; MAX(freq) for the bands
CREATE INDEX words_by_freq ON words (freq);
-- the earliest answer of a knowledge type among a view's enabled items (every answer)
CREATE INDEX item_scores_by_type_time ON item_scores (type, last_correct);
-- session totals, item history and snapshot dating
CREATE INDEX session_items_by_session ON session_items (id_session);
CREATE INDEX session_items_by_question ON session_items (id_item_question, time);
CREATE INDEX session_items_by_wrong ON session_items (id_item_wrong) WHERE id_item_wrong IS NOT NULL;
CREATE INDEX session_items_by_test_type ON session_items (test_type, time);
-- open sessions and the statistics screen's newest sessions
CREATE INDEX sessions_by_end_time ON sessions (end_time);
CREATE INDEX sessions_by_start_time ON sessions (start_time);
