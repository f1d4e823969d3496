#include "engine/core/Prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"

namespace sling {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another process's write (each is one short transaction) and a checkpoint.
constexpr int kBusyTimeoutMs = 5000;
constexpr const char* kFileName = "prefs.db";

// The one table of the store. A file holding a `prefs` table declared any other way (another key
// type, a constraint, STRICT, an extra column...) is not a store this code can use.
constexpr const char* kTableSql = "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value)";
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER, value)";
constexpr const char* kGetSql = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kSetSql =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kAllSql = "SELECT key, type, value FROM prefs ORDER BY key";

struct Store {
    sqlite3* db = nullptr;
    std::string path;       // empty for the in-memory store
    bool readOnly = false;  // an in-memory copy of a file that cannot be written
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
};

Store& TheStore() {
    static Store store;
    return store;
}

void CloseStore(Store& s) {
    for (sqlite3_stmt** st : {&s.get, &s.set, &s.del, &s.delAll, &s.all, &s.begin, &s.commit, &s.rollback}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
    s.path.clear();
    s.readOnly = false;
}

std::string ErrorText(sqlite3* db, int rc) {
    if (db && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

bool Prepare(Store& s, std::string& why) {
    const std::pair<sqlite3_stmt**, const char*> all[] = {
        {&s.get, kGetSql},          {&s.set, kSetSql},         {&s.del, kDeleteSql},
        {&s.delAll, kDeleteAllSql}, {&s.all, kAllSql},         {&s.begin, "BEGIN IMMEDIATE"},
        {&s.commit, "COMMIT"},      {&s.rollback, "ROLLBACK"},
    };
    for (auto [slot, sql] : all) {
        int rc = sqlite3_prepare_v3(s.db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
        if (rc != SQLITE_OK) {
            why = ErrorText(s.db, rc);
            return false;
        }
    }
    return true;
}

// Runs one statement to completion, returning the first row's first column as text (for pragmas).
int ExecPragma(sqlite3* db, const char* sql, std::string* firstRow, int* rowCount = nullptr) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    int rows = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (rows == 0 && firstRow) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            *firstRow = text ? reinterpret_cast<const char*>(text) : "";
        }
        ++rows;
    }
    sqlite3_finalize(st);
    if (rowCount) *rowCount = rows;
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

enum class OpenOutcome {
    Ok,
    Damaged,    // unreadable, failing its check or of another shape: set it aside
    Transient,  // busy, full disk, no directory...: leave the file alone
    ReadOnly,   // readable but not writable: its values were copied into memory
};

OpenOutcome Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_ERROR:  // a file with some other schema: not a store we can use
        case SQLITE_CANTOPEN:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA: return OpenOutcome::Damaged;
        default: return OpenOutcome::Transient;
    }
}

// The words of an SQL statement, for comparing two declarations whatever their spacing, letter case,
// quoting of names and comments. String literals keep their case.
std::vector<std::string> SqlTokens(std::string_view sql) {
    std::vector<std::string> out;
    auto lower = [](std::string_view t) {
        std::string l(t);
        for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return l;
    };
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (sql.substr(i, 2) == "--") {
            i = std::min(sql.find('\n', i), sql.size());
        } else if (sql.substr(i, 2) == "/*") {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (c == '"' || c == '`' || c == '[' || c == '\'') {
            // A quoted name (or a string literal), up to its closing quote; a doubled quote is one.
            const char close = c == '[' ? ']' : c;
            std::string text;
            std::size_t j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql[j] != close) {
                    text += sql[j];
                } else if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
                    text += close;
                    ++j;
                } else {
                    break;
                }
            }
            out.push_back(c == '\'' ? "'" + text : lower(text));
            i = j + 1;
        } else if (word(c)) {
            std::size_t j = i;
            while (j < sql.size() && word(sql[j])) ++j;
            out.push_back(lower(sql.substr(i, j - i)));
            i = j;
        } else {
            out.emplace_back(1, c);
            ++i;
        }
    }
    return out;
}

enum class Shape { Missing, Ours, Other };

// Whether the file's `prefs` table is exactly the store's: declared as kTableSql, with no index but
// its key's and no trigger. Anything else would make writes fail or change what they do.
Shape CheckShape(sqlite3* db, std::string& why, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db,
                            "SELECT type, lower(name), sql FROM sqlite_master "
                            "WHERE lower(tbl_name) = 'prefs' OR lower(name) = 'prefs'",
                            -1, &st, nullptr);
    if (rc != SQLITE_OK) return Shape::Other;
    Shape shape = Shape::Missing;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW && why.empty()) {
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(st, col);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        const std::string type = text(0), name = text(1), sql = text(2);
        if (type == "table" && name == "prefs") {
            if (SqlTokens(sql) == SqlTokens(kTableSql))
                shape = Shape::Ours;
            else
                why = "its prefs table has another shape";
        } else if (type == "index" && name == "sqlite_autoindex_prefs_1" &&
                   sqlite3_column_type(st, 2) == SQLITE_NULL) {
            // the key's own index
        } else if (type == "index") {
            why = "an index " + name + " on its prefs table";
        } else if (type == "trigger") {
            why = "a trigger " + name + " on its prefs table";
        } else {
            why = "prefs is a " + type;
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Shape::Other;
    rc = SQLITE_OK;
    return why.empty() ? shape : Shape::Other;
}

// The quick check and the shape check, which only read. Returns Ok with `shape` set, or the outcome
// of a failure with `why` set.
OpenOutcome CheckFile(sqlite3* db, Shape& shape, std::string& why) {
    std::string verdict;
    int rows = 0;
    int rc = ExecPragma(db, "PRAGMA quick_check", &verdict, &rows);
    if (rc != SQLITE_OK) {
        why = ErrorText(db, rc);
        return Classify(rc);
    }
    if (rows != 1 || verdict != "ok") {
        why = "integrity check: " + verdict;
        return OpenOutcome::Damaged;
    }
    shape = CheckShape(db, why, rc);
    if (rc != SQLITE_OK) {
        why = ErrorText(db, rc);
        return Classify(rc);
    }
    return shape == Shape::Other ? OpenOutcome::Damaged : OpenOutcome::Ok;
}

void OpenMemoryStore(Store& s) {
    CloseStore(s);
    std::string why;
    if (sqlite3_open(":memory:", &s.db) != SQLITE_OK || ExecPragma(s.db, kSchema, nullptr) != SQLITE_OK ||
        !Prepare(s, why)) {
        Log::Errorf("prefs: cannot create the in-memory store ({})",
                    s.db ? sqlite3_errmsg(s.db) : "no memory");
        CloseStore(s);
    }
}

// `path` as an SQLite URI file name: every byte but the plain ones percent-encoded.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri;
}

// Why the store at `path` cannot be written in place, or empty when it can as far as the file system
// tells: the file (when there is one) and its folder, where the journal lives, must both be writable,
// and the journal and its index must be files when they are there.
std::string NoWriteReason(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
    const std::string folder = fs::path(path).parent_path().string();
    if (access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0)
        return fmt::format("its folder: {}", std::strerror(errno));
    for (const char* suffix : {"-wal", "-shm"}) {
        const auto status = fs::status(path + suffix, ec);
        if (fs::exists(status) && !fs::is_regular_file(status))
            return fmt::format("{}{} is not a file", fs::path(path).filename().string(), suffix);
    }
    return {};
}

// Reads a store that cannot be written into a fresh in-memory store, without changing the file or
// leaving journal files beside it (the file is read as immutable unless it has a journal to read).
// Returns ReadOnly, or the outcome of a damaged or unreadable file.
OpenOutcome CopyIntoMemory(Store& s, const std::string& path, std::string& why) {
    std::error_code ec;
    const bool hasJournal = fs::file_size(path + "-wal", ec) > 0 && !ec;
    const std::string uri = FileUri(path) + (hasJournal ? "?mode=ro" : "?mode=ro&immutable=1");
    sqlite3* file = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    auto done = [&](OpenOutcome outcome) {
        sqlite3_close(file);
        return outcome;
    };
    if (rc != SQLITE_OK) {
        why = ErrorText(file, rc);
        return done(Classify(rc));
    }
    sqlite3_busy_timeout(file, kBusyTimeoutMs);
    Shape shape = Shape::Missing;
    std::string checkWhy;
    if (OpenOutcome checked = CheckFile(file, shape, checkWhy); checked != OpenOutcome::Ok) {
        why = checkWhy;
        return done(checked);
    }
    CloseStore(s);
    if (sqlite3_open(":memory:", &s.db) != SQLITE_OK) {
        why = "no memory for a copy";
        CloseStore(s);
        return done(OpenOutcome::Transient);
    }
    if (shape == Shape::Ours) {
        sqlite3_backup* copy = sqlite3_backup_init(s.db, "main", file, "main");
        rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(s.db);
        if (copy) sqlite3_backup_finish(copy);
        if (rc != SQLITE_DONE) {
            why = ErrorText(file, rc);
            CloseStore(s);
            return done(Classify(rc) == OpenOutcome::Damaged ? OpenOutcome::Damaged : OpenOutcome::Transient);
        }
    }
    std::string prepareWhy;
    if (ExecPragma(s.db, kSchema, nullptr) != SQLITE_OK || !Prepare(s, prepareWhy)) {
        why = prepareWhy.empty() ? sqlite3_errmsg(s.db) : prepareWhy;
        CloseStore(s);
        return done(OpenOutcome::Transient);
    }
    s.readOnly = true;
    return done(OpenOutcome::ReadOnly);
}

// Checks the file before changing anything in it, so a store found damaged is set aside exactly as
// it was found, journal included.
OpenOutcome TryOpen(Store& s, const std::string& path, std::string& why) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && access(path.c_str(), R_OK) != 0) {
        why = std::strerror(errno);  // no permission says nothing about the file: leave it alone
        return OpenOutcome::Transient;
    }
    if (std::string denied = NoWriteReason(path); !denied.empty()) {
        OpenOutcome outcome = CopyIntoMemory(s, path, why);
        if (outcome == OpenOutcome::ReadOnly) why = denied;
        return outcome;
    }
    int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = ErrorText(s.db, rc);
        CloseStore(s);
        return Classify(rc);
    }
    sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
    // Until the checks pass, closing must not fold the journal into the file (or delete it).
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    auto fail = [&](int code) {
        why = ErrorText(s.db, code);
        CloseStore(s);
        return Classify(code);
    };

    Shape shape = Shape::Missing;
    if (OpenOutcome checked = CheckFile(s.db, shape, why); checked != OpenOutcome::Ok) {
        CloseStore(s);
        return checked;
    }
    // Whether this connection may write at all (SQLite opens a file it cannot write read-only, and a
    // journal index it cannot map makes every write fail). Another writer at work is no answer, so
    // the probe does not wait for one.
    sqlite3_busy_timeout(s.db, 0);
    rc = ExecPragma(s.db, "BEGIN IMMEDIATE", nullptr);
    if (rc == SQLITE_OK) ExecPragma(s.db, "ROLLBACK", nullptr);
    sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
    if ((rc & 0xff) == SQLITE_READONLY) {
        const std::string denied = ErrorText(s.db, rc);
        CloseStore(s);
        OpenOutcome outcome = CopyIntoMemory(s, path, why);
        if (outcome == OpenOutcome::ReadOnly) why = denied;
        return outcome;
    }
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) return fail(rc);
    if (shape == Shape::Missing) {
        rc = ExecPragma(s.db, kSchema, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    if (!Prepare(s, why)) {
        CloseStore(s);
        return OpenOutcome::Damaged;
    }
    std::string mode;
    rc = ExecPragma(s.db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return fail(rc);
    if (mode != "wal") {
        why = "journal mode stays " + mode;
        CloseStore(s);
        return OpenOutcome::Transient;
    }
    rc = ExecPragma(s.db, "PRAGMA synchronous=FULL", nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    s.path = path;
    return OpenOutcome::Ok;
}

// The store every call works on; before Open that is a fresh in-memory one.
Store* Ready() {
    Store& s = TheStore();
    if (!s.db) OpenMemoryStore(s);
    return s.db ? &s : nullptr;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames the store and its journal files to `<store>.corrupt-<UTC time>[-n]`, keeping SQLite's own
// suffixes so the set can still be opened for a look. Returns the new name of the main file, or
// nullopt with `why` set when the store could not be moved.
std::optional<std::string> MoveAside(const std::string& path, std::string& why) {
    const std::string stamp = UtcStamp();
    std::string target;
    for (int n = 1;; ++n) {
        target = n > 1 ? fmt::format("{}.corrupt-{}-{}", path, stamp, n)
                       : fmt::format("{}.corrupt-{}", path, stamp);
        std::error_code ec;
        if (!fs::exists(target, ec) && !fs::exists(target + "-wal", ec) && !fs::exists(target + "-shm", ec))
            break;
    }
    bool movedMain = false;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        if (std::rename(from.c_str(), (target + suffix).c_str()) != 0) {
            why = fmt::format("cannot rename {}: {}", from, std::strerror(errno));
            return std::nullopt;
        }
        if (*suffix == '\0') movedMain = true;
    }
    if (!movedMain) return std::nullopt;  // no file there: nothing was damaged, the place is unusable
    return target;
}

// Runs one write; true when it reached the file (or the in-memory store that serves without one).
bool Step(Store& s, sqlite3_stmt* st, std::string_view what, std::string_view key) {
    int rc = sqlite3_step(st);
    const bool done = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!done) Log::Errorf("prefs: cannot {} \"{}\" ({})", what, key, ErrorText(s.db, rc));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return done && !s.readOnly;
}

void BindKey(sqlite3_stmt* st, std::string_view key) {
    // SQLITE_STATIC is safe: every statement is reset before the call that bound it returns.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// The stored type of a row, trusting the type column and falling back on SQLite's own storage class
// for rows some other tool wrote.
PrefType RowType(sqlite3_stmt* st, int typeCol, int valueCol) {
    int type = sqlite3_column_int(st, typeCol);
    if (type >= 1 && type <= 3 && sqlite3_column_type(st, typeCol) == SQLITE_INTEGER)
        return static_cast<PrefType>(type);
    switch (sqlite3_column_type(st, valueCol)) {
        case SQLITE_INTEGER: return PrefType::Int;
        case SQLITE_FLOAT:
        case SQLITE_NULL: return PrefType::Float;
        default: return PrefType::String;
    }
}

// Reads the value column of the current row as `type`.
void ReadValue(sqlite3_stmt* st, int col, PrefType type, PrefEntry& out) {
    out.type = type;
    switch (type) {
        case PrefType::Int:
            out.intValue =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(sqlite3_column_int64(st, col)));
            break;
        case PrefType::Float:
            // SQLite keeps NaN as NULL.
            out.floatValue = sqlite3_column_type(st, col) == SQLITE_NULL
                                 ? std::numeric_limits<float>::quiet_NaN()
                                 : static_cast<float>(sqlite3_column_double(st, col));
            break;
        case PrefType::String: {
            const unsigned char* text = sqlite3_column_text(st, col);
            out.stringValue.assign(text ? reinterpret_cast<const char*>(text) : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
            break;
        }
    }
}

std::optional<PrefEntry> Lookup(std::string_view key) {
    Store* s = Ready();
    if (!s) return std::nullopt;
    BindKey(s->get, key);
    std::optional<PrefEntry> found;
    int rc = sqlite3_step(s->get);
    if (rc == SQLITE_ROW) {
        PrefEntry e;
        e.key = key;
        ReadValue(s->get, 1, RowType(s->get, 0, 1), e);
        found = std::move(e);
    } else if (rc != SQLITE_DONE) {
        Log::Errorf("prefs: cannot read \"{}\" ({})", key, ErrorText(s->db, rc));
    }
    sqlite3_reset(s->get);
    sqlite3_clear_bindings(s->get);
    return found;
}

void BindValue(sqlite3_stmt* st, PrefType type, std::int64_t i, double f, std::string_view text) {
    sqlite3_bind_int(st, 2, static_cast<int>(type));
    switch (type) {
        case PrefType::Int: sqlite3_bind_int64(st, 3, i); break;
        case PrefType::Float: sqlite3_bind_double(st, 3, f); break;
        case PrefType::String:
            sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            break;
    }
}

bool Write(std::string_view key, PrefType type, std::int64_t i, double f, std::string_view text) {
    Store* s = Ready();
    if (!s) return false;
    BindKey(s->set, key);
    BindValue(s->set, type, i, f, text);
    return Step(*s, s->set, "write", key);
}

}  // namespace

const char* PrefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
    }
    return "int";
}

bool Prefs::Open(const std::string& dir) {
    Store& s = TheStore();
    CloseStore(s);
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string path = (fs::path(dir) / kFileName).string();

    std::string why;
    OpenOutcome outcome = TryOpen(s, path, why);
    if (outcome == OpenOutcome::Ok) return true;
    if (outcome == OpenOutcome::ReadOnly) {
        Log::Errorf(
            "prefs: cannot write {} ({}); its values are read, and changes are kept in memory for "
            "this run",
            path, why);
        return false;
    }

    if (outcome == OpenOutcome::Transient) {
        Log::Errorf("prefs: cannot open {} ({}); progress is kept in memory for this run", path, why);
        OpenMemoryStore(s);
        return false;
    }

    std::string moveWhy;
    std::optional<std::string> aside = MoveAside(path, moveWhy);
    if (!aside && moveWhy.empty()) {
        Log::Errorf("prefs: cannot open {} ({}); progress is kept in memory for this run", path, why);
        OpenMemoryStore(s);
        return false;
    }
    if (!aside) {
        Log::Errorf(
            "prefs: cannot open {} ({}) and cannot set it aside ({}); progress is kept in memory for "
            "this run",
            path, why, moveWhy);
        OpenMemoryStore(s);
        return false;
    }
    std::string freshWhy;
    if (TryOpen(s, path, freshWhy) == OpenOutcome::Ok) {
        Log::Errorf("prefs: {} is damaged ({}); moved aside as {} and started a fresh store", path, why,
                    fs::path(*aside).filename().string());
        return true;
    }
    Log::Errorf(
        "prefs: {} is damaged ({}); moved aside as {}, but a fresh store failed too ({}); progress is "
        "kept in memory for this run",
        path, why, fs::path(*aside).filename().string(), freshWhy);
    OpenMemoryStore(s);
    return false;
}

void Prefs::Close() {
    OpenMemoryStore(TheStore());
}

void Prefs::OpenInMemory() {
    OpenMemoryStore(TheStore());
}

bool Prefs::IsOpen() {
    return TheStore().db && !TheStore().path.empty();
}

bool Prefs::IsReadOnly() {
    return TheStore().db && TheStore().readOnly;
}

const std::string& Prefs::Path() {
    return TheStore().path;
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    auto e = Lookup(key);
    return e && e->type == PrefType::Int ? e->intValue : defaultValue;
}

bool Prefs::SetInt(std::string_view key, int value) {
    return Write(key, PrefType::Int, value, 0.0, {});
}

int Prefs::AddInt(std::string_view key, int delta) {
    Store* s = Ready();
    if (!s) return 0;
    int rc = sqlite3_step(s->begin);
    sqlite3_reset(s->begin);
    if (rc != SQLITE_DONE) {
        Log::Errorf("prefs: cannot write \"{}\" ({})", key, ErrorText(s->db, rc));
        return GetInt(key);
    }
    auto e = Lookup(key);
    const int old = e && e->type == PrefType::Int ? e->intValue : 0;
    const int sum = static_cast<int>(static_cast<std::uint32_t>(old) + static_cast<std::uint32_t>(delta));
    BindKey(s->set, key);
    BindValue(s->set, PrefType::Int, sum, 0.0, {});
    rc = sqlite3_step(s->set);
    sqlite3_reset(s->set);
    sqlite3_clear_bindings(s->set);
    if (rc == SQLITE_DONE) {
        rc = sqlite3_step(s->commit);
        sqlite3_reset(s->commit);
    }
    if (rc != SQLITE_DONE) {
        Log::Errorf("prefs: cannot write \"{}\" ({})", key, ErrorText(s->db, rc));
        if (!sqlite3_get_autocommit(s->db)) {
            sqlite3_step(s->rollback);
            sqlite3_reset(s->rollback);
        }
        return old;
    }
    return sum;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    auto e = Lookup(key);
    return e && e->type == PrefType::Float ? e->floatValue : defaultValue;
}

bool Prefs::SetFloat(std::string_view key, float value) {
    // A float widens to a double exactly, so the REAL reads back as the same float.
    return Write(key, PrefType::Float, 0, static_cast<double>(value), {});
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto e = Lookup(key);
    return e && e->type == PrefType::String ? std::move(e->stringValue) : std::string(defaultValue);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return Write(key, PrefType::String, 0, 0.0, value);
}

bool Prefs::HasKey(std::string_view key) {
    return Lookup(key).has_value();
}

std::optional<PrefEntry> Prefs::Find(std::string_view key) {
    return Lookup(key);
}

bool Prefs::DeleteKey(std::string_view key) {
    Store* s = Ready();
    if (!s) return false;
    BindKey(s->del, key);
    return Step(*s, s->del, "delete", key);
}

bool Prefs::DeleteAll() {
    Store* s = Ready();
    if (!s) return false;
    return Step(*s, s->delAll, "delete", "every key");
}

void Prefs::Flush() {
    Store* s = Ready();
    if (!s || s->path.empty()) return;
    int rc = sqlite3_wal_checkpoint_v2(s->db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) Log::Errorf("prefs: cannot flush {} ({})", s->path, ErrorText(s->db, rc));
}

std::vector<PrefEntry> Prefs::All() {
    std::vector<PrefEntry> out;
    Store* s = Ready();
    if (!s) return out;
    int rc;
    while ((rc = sqlite3_step(s->all)) == SQLITE_ROW) {
        PrefEntry e;
        const unsigned char* key = sqlite3_column_text(s->all, 0);
        e.key.assign(key ? reinterpret_cast<const char*>(key) : "",
                     static_cast<std::size_t>(sqlite3_column_bytes(s->all, 0)));
        ReadValue(s->all, 2, RowType(s->all, 1, 2), e);
        out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) Log::Errorf("prefs: cannot list the store ({})", ErrorText(s->db, rc));
    sqlite3_reset(s->all);
    return out;
}

}  // namespace sling
