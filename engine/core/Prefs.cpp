#include "engine/core/Prefs.h"

#include <sqlite3.h>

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
    std::string path;  // empty for the in-memory store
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
    Damaged,    // unreadable or failing its check: set it aside
    Transient,  // busy, full disk, no permission...: leave the file alone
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

// Checks the file before changing anything in it, so a store found damaged is set aside exactly as
// it was found, journal included.
OpenOutcome TryOpen(Store& s, const std::string& path, std::string& why) {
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

    std::string verdict;
    int rows = 0;
    rc = ExecPragma(s.db, "PRAGMA quick_check", &verdict, &rows);
    if (rc != SQLITE_OK) return fail(rc);
    if (rows != 1 || verdict != "ok") {
        why = "integrity check: " + verdict;
        CloseStore(s);
        return OpenOutcome::Damaged;
    }
    // On a new file this creates the table; on a file holding some other table of that name it does
    // nothing, and preparing the statements finds the mismatch.
    rc = ExecPragma(s.db, kSchema, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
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
        target = path + ".corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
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

void Step(Store& s, sqlite3_stmt* st, std::string_view what, std::string_view key) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        Log::Errorf("prefs: cannot {} \"{}\" ({})", what, key, ErrorText(s.db, rc));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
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

void Write(std::string_view key, PrefType type, std::int64_t i, double f, std::string_view text) {
    Store* s = Ready();
    if (!s) return;
    BindKey(s->set, key);
    BindValue(s->set, type, i, f, text);
    Step(*s, s->set, "write", key);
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

const std::string& Prefs::Path() {
    return TheStore().path;
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    auto e = Lookup(key);
    return e && e->type == PrefType::Int ? e->intValue : defaultValue;
}

void Prefs::SetInt(std::string_view key, int value) {
    Write(key, PrefType::Int, value, 0.0, {});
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

void Prefs::SetFloat(std::string_view key, float value) {
    // A float widens to a double exactly, so the REAL reads back as the same float.
    Write(key, PrefType::Float, 0, static_cast<double>(value), {});
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto e = Lookup(key);
    return e && e->type == PrefType::String ? std::move(e->stringValue) : std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Write(key, PrefType::String, 0, 0.0, value);
}

bool Prefs::HasKey(std::string_view key) {
    return Lookup(key).has_value();
}

std::optional<PrefEntry> Prefs::Find(std::string_view key) {
    return Lookup(key);
}

void Prefs::DeleteKey(std::string_view key) {
    Store* s = Ready();
    if (!s) return;
    BindKey(s->del, key);
    Step(*s, s->del, "delete", key);
}

void Prefs::DeleteAll() {
    Store* s = Ready();
    if (!s) return;
    Step(*s, s->delAll, "delete", "every key");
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
