// The preference store: a flat, persistent map from case-sensitive keys to 32-bit ints, 32-bit floats
// or strings, in the original engine's vocabulary. It lives in one SQLite file, `prefs.db`, in the data
// directory. Every write is committed (and synced) before the call returns, so a crash or a kill loses
// nothing that was written; two processes may use the same store at once.
//
// Calls made before Open go to a fresh in-memory store that is dropped at Open (and again at Close), so
// code that runs without a data directory (unit tests, tools) needs no set-up and writes nothing to disk.
// Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sling {

/// The type a value was last written with; the numbers are what the store's `type` column holds.
enum class PrefType { Int = 1, Float = 2, String = 3 };

const char* PrefTypeName(PrefType type);  ///< "int", "float", "string"

/// One stored key with its value, as the dump lists it. Only the member of `type` is meaningful.
struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

class Prefs {
public:
    /// Opens `<dir>/prefs.db`, creating the directory and the store when missing. A store that cannot
    /// be read, fails its integrity check or holds a `prefs` table of another shape is moved aside as
    /// `prefs.db.corrupt-<UTC time>` (with its `-wal` and `-shm`), reported in one log line, and a
    /// fresh store takes its place. Returns false when no file can be written; the in-memory store then
    /// serves this run, starting with the file's values when the file could be read (IsReadOnly).
    static bool Open(const std::string& dir);
    /// Closes the file store; later calls go to a fresh in-memory store.
    static void Close();
    /// Drops whatever store is open and starts an empty in-memory one (the test harness uses it).
    static void OpenInMemory();
    /// Whether a file store is open.
    static bool IsOpen();
    /// Whether Open found a store it could read but not write (no permission, a read-only file or
    /// folder): its values were copied into memory, and writes stay there for this run.
    static bool IsReadOnly();
    /// Full path of the open file store, empty for the in-memory one.
    static const std::string& Path();

    /// A value of another type than asked for reads as the default, as the original store does.
    static int GetInt(std::string_view key, int defaultValue = 0);
    /// Every write returns true once it is committed to the store. It returns false when it failed
    /// (reported in one log line: the store was busy past the timeout, the disk is full...) and, silently,
    /// when the store is a read-only copy (IsReadOnly), where it is kept in memory only.
    static bool SetInt(std::string_view key, int value);
    /// Read-modify-write in one transaction, so two processes adding at once both count. An absent or
    /// non-int value counts as 0; the sum wraps around as 32-bit arithmetic does. Returns the new value.
    static int AddInt(std::string_view key, int delta);

    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool SetFloat(std::string_view key, float value);

    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    /// Writes are durable when they return; Flush also folds the journal back into the main file.
    static void Flush();

    /// The entry stored under `key`, whatever its type.
    static std::optional<PrefEntry> Find(std::string_view key);
    /// Every stored key, sorted bytewise by key.
    static std::vector<PrefEntry> All();
};

}  // namespace sling
