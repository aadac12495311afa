#include "project/kv_store.hpp"

#include "project/posix_file.hpp"

#include <sqlite3.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace velmo {

namespace {

// Binds text; an empty view may carry no pointer, which SQLite would take for NULL.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    return sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(),
                             static_cast<int>(text.size()), SQLITE_STATIC);
}

// Resets a statement after use so that it holds no read snapshot or lock.
class ResetOnExit {
  public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetOnExit() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

// Why SQLite failed, in a person's words.
std::string reasonFor(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    const int systemError = sqlite3_system_errno(db);
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
            return "the file is damaged";
        case SQLITE_NOTADB:
            return "the file is not a storage file";
        case SQLITE_READONLY:
            return "it cannot be written here";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another running copy is using it; try again";
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_NOMEM:
            return "there is not enough memory";
        case SQLITE_TOOBIG:
            return "the value is too large";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "access was refused";
        case SQLITE_IOERR:
            return systemError ? osErrorText(systemError) : "the disk reported an error";
        case SQLITE_CANTOPEN:
            return systemError ? osErrorText(systemError) : "the file cannot be opened";
        default:
            return "it failed unexpectedly (error " + std::to_string(code) + ")";
    }
}

// A path as a URI file name: everything but unreserved characters and slashes escaped.
std::string fileUri(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += hex[u >> 4];
            uri += hex[u & 15];
        }
    }
    return uri;
}

std::optional<std::string> homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> dataFolder() {
    if (const char* dir = std::getenv("VELMO_DATA_DIR"); dir && *dir) return dir;
    // Relative values are invalid for XDG variables and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/velmo";
    if (auto home = homeFolder()) return *home + "/.local/share/velmo";
    return std::nullopt;
}

void KvStore::DbClose::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void KvStore::StmtFinalize::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

KvStore::KvStore(const std::string& path, Sync sync, Access access) : path_(path) {
    open(sync, access);
}

KvStore KvStore::openDefault(Access access) {
    const auto folder = dataFolder();
    if (!folder) {
        KvStore store;
        store.error_ = "no home folder to keep local storage in";
        return store;
    }
    if (access == Access::ReadWrite) {
        std::error_code ec;
        std::filesystem::create_directories(*folder, ec);
        if (ec) {
            KvStore store;
            store.path_ = *folder + "/storage.db";
            store.error_ = "cannot make the folder " + *folder + ": " + osErrorText(ec.value());
            return store;
        }
    }
    return KvStore(*folder + "/storage.db", Sync::Normal, access);
}

KvStore::~KvStore() = default;
KvStore::KvStore(KvStore&&) noexcept = default;
KvStore& KvStore::operator=(KvStore&&) noexcept = default;

bool KvStore::fail(const char* action) {
    error_ = std::string("cannot ") + action +
             " the storage: " + (db_ ? reasonFor(db_.get()) : std::string("it is not open"));
    return false;
}

bool KvStore::exec(const char* sql, const char* action) {
    return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail(action);
}

bool KvStore::prepare(Statement& stmt, const char* sql, const char* action) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    stmt.reset(raw);
    return rc == SQLITE_OK || fail(action);
}

bool KvStore::readOnly() const {
    return !db_ || sqlite3_db_readonly(db_.get(), "main") == 1;
}

bool KvStore::open(Sync sync, Access access) {
    // SQLite would read a device or wait on a pipe, and make its journal beside either.
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            error_ = "cannot open the storage: it is not a regular file";
            return false;
        }
    } else if (errno != ENOENT) {
        error_ = "cannot open the storage: " + osErrorText(errno);
        return false;
    } else if (access == Access::Read) {
        nothingStored_ = true;
        return true;
    }
    if (access == Access::Read) return openForReading();

    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path_.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(raw);
    // WAL lets a reader and a writer of two running copies proceed side by side, and a
    // commit there is one append: a killed process leaves the last commit or the one before.
    // NORMAL syncs at checkpoints only; a power cut may lose the last writes, never
    // corrupt the file.
    const bool ok =
        rc == SQLITE_OK && sqlite3_extended_result_codes(db_.get(), 1) == SQLITE_OK &&
        sqlite3_busy_timeout(db_.get(), busyTimeoutMs_) == SQLITE_OK &&
        exec("PRAGMA journal_mode=WAL", "open") &&
        exec(sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
             "open") &&
        exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)", "open") &&
        prepare(get_, "SELECT value FROM kv WHERE key = ?1", "open") &&
        prepare(set_,
                "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                "open") &&
        prepare(remove_, "DELETE FROM kv WHERE key = ?1", "open");
    if (!ok) {
        if (rc != SQLITE_OK) fail("open");
        // SQLite keeps its log and shared memory beside the file and says only that it
        // cannot open them; the cause a person can act on is the folder.
        const std::string folder = std::filesystem::path(path_).parent_path().string();
        if (::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0 &&
            (errno == EACCES || errno == EROFS || errno == EPERM))
            error_ = "cannot write the storage: its folder " + folder + " is read-only";
        get_.reset();
        set_.reset();
        remove_.reset();
        db_.reset();
    }
    return ok;
}

bool KvStore::openForReading() {
    // First as a writer, so that an earlier release's entry can still be moved over; then,
    // where SQLite finds no room for its log and shared memory (a read-only folder), as a
    // file that nothing changes while it is read.
    for (const bool immutable : {false, true}) {
        sqlite3* raw = nullptr;
        const std::string name = immutable ? fileUri(path_) + "?immutable=1" : path_;
        const int flags = SQLITE_OPEN_NOMUTEX | (immutable ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                                                           : SQLITE_OPEN_READWRITE);
        const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
        db_.reset(raw);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_.get(), 1);
            sqlite3_busy_timeout(db_.get(), busyTimeoutMs_);
        }
        // Preparing reads the schema, which opens the log: this is where a read-only
        // folder shows.
        Statement probe;
        const bool prepared =
            rc == SQLITE_OK &&
            prepare(probe, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'kv'",
                    "read");
        const int step = prepared ? sqlite3_step(probe.get()) : SQLITE_ERROR;
        if (step == SQLITE_DONE) {  // an empty database: nothing is stored yet
            probe.reset();
            db_.reset();
            nothingStored_ = true;
            return true;
        }
        if (step == SQLITE_ROW) {
            probe.reset();
            if (prepare(get_, "SELECT value FROM kv WHERE key = ?1", "open") &&
                prepare(set_,
                        "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                        "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                        "open") &&
                prepare(remove_, "DELETE FROM kv WHERE key = ?1", "open"))
                return true;
        } else {
            fail(rc == SQLITE_OK ? "read" : "open");
        }
        const int code = db_ ? sqlite3_errcode(db_.get()) & 0xff : SQLITE_CANTOPEN;
        probe.reset();
        get_.reset();
        set_.reset();
        remove_.reset();
        db_.reset();
        if (immutable || (code != SQLITE_READONLY && code != SQLITE_CANTOPEN)) return false;
    }
    return false;
}

void KvStore::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    if (db_) sqlite3_busy_timeout(db_.get(), milliseconds);
}

KvStore::Lookup KvStore::lookup(std::string_view key, std::string& value) {
    if (nothingStored_) return Lookup::Absent;
    if (!db_) return Lookup::Failed;
    sqlite3_stmt* stmt = get_.get();
    ResetOnExit reset(stmt);
    if (bindText(stmt, 1, key) != SQLITE_OK) {
        fail("read");
        return Lookup::Failed;
    }
    switch (sqlite3_step(stmt)) {
        case SQLITE_ROW: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const int size = sqlite3_column_bytes(stmt, 0);
            if (!text && sqlite3_errcode(db_.get()) == SQLITE_NOMEM) {
                fail("read");
                return Lookup::Failed;
            }
            value.assign(text ? text : "", static_cast<std::size_t>(size));
            return Lookup::Found;
        }
        case SQLITE_DONE:
            return Lookup::Absent;
        default:
            fail("read");
            return Lookup::Failed;
    }
}

std::optional<std::string> KvStore::get(std::string_view key) {
    std::string value;
    if (lookup(key, value) != Lookup::Found) return std::nullopt;
    return value;
}

bool KvStore::run(sqlite3_stmt* stmt, std::string_view key, const std::string_view* value) {
    if (!db_) return false;
    ResetOnExit reset(stmt);
    if (bindText(stmt, 1, key) != SQLITE_OK) return fail("write");
    if (value && bindText(stmt, 2, *value) != SQLITE_OK) return fail("write");
    return sqlite3_step(stmt) == SQLITE_DONE || fail("write");
}

bool KvStore::set(std::string_view key, std::string_view value) {
    return run(set_.get(), key, &value);
}

bool KvStore::remove(std::string_view key) {
    return run(remove_.get(), key, nullptr);
}

std::optional<std::string> KvStore::getMovingLegacy(std::string_view key,
                                                    std::string_view legacyKey) {
    std::string value;
    if (lookupMovingLegacy(key, legacyKey, value) != Lookup::Found) return std::nullopt;
    return value;
}

KvStore::Lookup KvStore::lookupMovingLegacy(std::string_view key, std::string_view legacyKey,
                                            std::string& value) {
    const auto readLegacy = [&] {
        const Lookup old = lookup(legacyKey, value);
        return old == Lookup::Found && value.empty() ? Lookup::Absent : old;
    };
    switch (lookup(key, value)) {
        case Lookup::Failed:
            return Lookup::Failed;
        case Lookup::Found:
            if (!value.empty()) return Lookup::Found;
            break;
        case Lookup::Absent:
            break;
    }
    // Reading needs no write access: where the move cannot be made, it waits for a start
    // that can make it.
    if (readOnly()) return readLegacy();
    // Look again inside a write transaction so that two copies starting together move the
    // legacy entry once.
    Transaction t(*this);
    if (!t.active()) return readLegacy();
    const Lookup current = lookup(key, value);
    if (current == Lookup::Failed) return Lookup::Failed;
    if (current == Lookup::Found && !value.empty()) return Lookup::Found;  // another copy moved it
    const Lookup old = readLegacy();
    if (old != Lookup::Found) return old;
    if (set(key, value) && remove(legacyKey)) t.commit();
    return Lookup::Found;
}

std::optional<std::string> KvStore::keepBackup(std::string_view key, std::string_view text) {
    if (!db_) return std::nullopt;
    Transaction t(*this);
    if (!t.active()) return std::nullopt;
    const std::string prefix = std::string(key) + ".backup.";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "SELECT key, value FROM kv WHERE substr(key, 1, ?2) = ?1", -1,
                           &raw, nullptr) != SQLITE_OK) {
        fail("read");
        return std::nullopt;
    }
    const Statement backups(raw);
    if (bindText(raw, 1, prefix) != SQLITE_OK ||
        sqlite3_bind_int(raw, 2, static_cast<int>(prefix.size())) != SQLITE_OK) {
        fail("read");
        return std::nullopt;
    }
    long long highest = 0;
    for (int rc; (rc = sqlite3_step(raw)) != SQLITE_DONE;) {
        if (rc != SQLITE_ROW) {
            fail("read");
            return std::nullopt;
        }
        const std::string_view name(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
        const auto* stored = static_cast<const char*>(sqlite3_column_blob(raw, 1));
        const std::string_view kept(stored ? stored : "",
                                    static_cast<std::size_t>(sqlite3_column_bytes(raw, 1)));
        if (kept == text) return std::string(name);  // kept already
        long long n = 0;
        const std::string_view number = name.substr(prefix.size());
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        if (ec == std::errc() && end == number.data() + number.size() &&
            n < std::numeric_limits<long long>::max())
            highest = std::max(highest, n);
    }
    std::string backupKey = prefix + std::to_string(highest + 1);
    if (!set(backupKey, text) || !t.commit()) return std::nullopt;
    return backupKey;
}

KvStore::Transaction::Transaction(KvStore& store) : store_(store) {
    if (!store_.db_) return;
    // The outermost level takes the write lock at once: a deferred transaction that reads
    // first and writes later can fail to upgrade without waiting for the busy timeout.
    const std::string sql =
        store_.depth_ == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT kv" + std::to_string(store_.depth_);
    active_ = store_.exec(sql.c_str(), "write");
    if (active_) ++store_.depth_;
}

KvStore::Transaction::~Transaction() {
    if (!active_) return;
    --store_.depth_;
    if (store_.depth_ == 0) {
        // A failed statement may already have ended the transaction.
        if (!sqlite3_get_autocommit(store_.db_.get())) store_.exec("ROLLBACK", "write");
    } else {
        const std::string name = "kv" + std::to_string(store_.depth_);
        store_.exec(("ROLLBACK TO " + name).c_str(), "write");
        store_.exec(("RELEASE " + name).c_str(), "write");
    }
}

bool KvStore::Transaction::commit() {
    if (!active_) return false;
    const int level = store_.depth_ - 1;
    const std::string sql = level == 0 ? "COMMIT" : "RELEASE kv" + std::to_string(level);
    if (!store_.exec(sql.c_str(), "write")) return false;  // the destructor rolls back
    active_ = false;
    store_.depth_ = level;
    return true;
}

}  // namespace velmo
