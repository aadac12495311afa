#include "project/kv_store.hpp"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace velmo {

namespace {

// Long enough to wait out another copy's write (a few milliseconds at most), short enough
// that a wedged copy does not freeze a drag for long; a write that times out is skipped.
constexpr int kBusyTimeoutMs = 2000;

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

KvStore::KvStore(const std::string& path, Sync sync) : path_(path), busyTimeoutMs_(kBusyTimeoutMs) {
    open(sync);
}

KvStore KvStore::openDefault() {
    const auto folder = dataFolder();
    if (!folder) {
        KvStore store;
        store.error_ = "no home folder to keep local storage in";
        return store;
    }
    std::error_code ec;
    std::filesystem::create_directories(*folder, ec);
    if (ec) {
        KvStore store;
        store.path_ = *folder + "/storage.db";
        store.error_ = "cannot make the folder " + *folder + ": " + ec.message();
        return store;
    }
    return KvStore(*folder + "/storage.db");
}

KvStore::~KvStore() = default;
KvStore::KvStore(KvStore&&) noexcept = default;
KvStore& KvStore::operator=(KvStore&&) noexcept = default;

bool KvStore::fail(const char* what) {
    error_ = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_.get()) : "no database");
    return false;
}

bool KvStore::exec(const char* sql) {
    return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail(sql);
}

bool KvStore::prepare(Statement& stmt, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    stmt.reset(raw);
    return rc == SQLITE_OK || fail(sql);
}

bool KvStore::open(Sync sync) {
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
        exec("PRAGMA journal_mode=WAL") &&
        exec(sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL") &&
        exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)") &&
        prepare(get_, "SELECT value FROM kv WHERE key = ?1") &&
        prepare(set_,
                "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                "ON CONFLICT (key) DO UPDATE SET value = excluded.value") &&
        prepare(remove_, "DELETE FROM kv WHERE key = ?1");
    if (!ok) {
        if (rc != SQLITE_OK) fail("open");
        get_.reset();
        set_.reset();
        remove_.reset();
        db_.reset();
    }
    return ok;
}

void KvStore::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    if (db_) sqlite3_busy_timeout(db_.get(), milliseconds);
}

KvStore::Lookup KvStore::lookup(std::string_view key, std::string& value) {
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
    switch (lookup(key, value)) {
        case Lookup::Failed:
            return std::nullopt;
        case Lookup::Found:
            if (!value.empty()) return value;
            break;
        case Lookup::Absent:
            break;
    }
    // Look again inside a write transaction so that two copies starting together move the
    // legacy entry once.
    Transaction t(*this);
    if (!t.active()) return std::nullopt;
    const Lookup current = lookup(key, value);
    if (current == Lookup::Failed) return std::nullopt;
    if (current == Lookup::Found && !value.empty()) return value;  // another copy moved it
    std::string legacy;
    if (lookup(legacyKey, legacy) != Lookup::Found || legacy.empty()) return std::nullopt;
    if (!set(key, legacy) || !remove(legacyKey) || !t.commit()) return std::nullopt;
    return legacy;
}

KvStore::Transaction::Transaction(KvStore& store) : store_(store) {
    if (!store_.db_) return;
    // The outermost level takes the write lock at once: a deferred transaction that reads
    // first and writes later can fail to upgrade without waiting for the busy timeout.
    const std::string sql =
        store_.depth_ == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT kv" + std::to_string(store_.depth_);
    active_ = store_.exec(sql.c_str());
    if (active_) ++store_.depth_;
}

KvStore::Transaction::~Transaction() {
    if (!active_) return;
    --store_.depth_;
    if (store_.depth_ == 0) {
        // A failed statement may already have ended the transaction.
        if (!sqlite3_get_autocommit(store_.db_.get())) store_.exec("ROLLBACK");
    } else {
        const std::string name = "kv" + std::to_string(store_.depth_);
        store_.exec(("ROLLBACK TO " + name).c_str());
        store_.exec(("RELEASE " + name).c_str());
    }
}

bool KvStore::Transaction::commit() {
    if (!active_) return false;
    const int level = store_.depth_ - 1;
    const std::string sql = level == 0 ? "COMMIT" : "RELEASE kv" + std::to_string(level);
    if (!store_.exec(sql.c_str())) return false;  // the destructor rolls back
    active_ = false;
    store_.depth_ = level;
    return true;
}

}  // namespace velmo
