#pragma once
// The program's local storage: one key-value table in a SQLite file that every running
// copy of the program may share. Each copy uses its store from one thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace velmo {

// The folder local storage lives in: $VELMO_DATA_DIR, else $XDG_DATA_HOME/velmo, else
// ~/.local/share/velmo. Nothing when no home folder is known.
std::optional<std::string> dataFolder();

class KvStore {
  public:
    // How hard a commit works to survive a power cut. Either way a killed or crashed
    // process loses nothing it committed.
    enum class Sync { Normal, Full };

    // Opens the database file, creating it and its table when missing. A store that cannot
    // be opened is unavailable: it reads as empty and refuses every write.
    explicit KvStore(const std::string& path, Sync sync = Sync::Normal);
    // storage.db in dataFolder(), the folder made when missing.
    static KvStore openDefault();

    ~KvStore();
    KvStore(KvStore&&) noexcept;
    KvStore& operator=(KvStore&&) noexcept;
    KvStore(const KvStore&) = delete;
    KvStore& operator=(const KvStore&) = delete;

    bool available() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }  // empty when no folder is known
    // Why the store is unavailable, or why the last operation failed.
    const std::string& error() const { return error_; }

    // The value under `key`; nothing when absent or when the storage fails.
    std::optional<std::string> get(std::string_view key);
    // Each is one transaction of its own (or part of an open Transaction). False when the
    // storage refused, with the reason in error().
    bool set(std::string_view key, std::string_view value);
    bool remove(std::string_view key);

    // The value under `key`. When that is absent or empty and `legacyKey` holds a non-empty
    // value, that value is first moved under `key`, in one transaction, and returned.
    // Nothing when neither holds text or the storage fails.
    std::optional<std::string> getMovingLegacy(std::string_view key, std::string_view legacyKey);

    // The value under `key` into `value`, telling an absent entry from a failed read.
    enum class Lookup { Found, Absent, Failed };
    Lookup lookup(std::string_view key, std::string& value);

    // How long a statement waits for another connection's write lock before it fails
    // (2 s unless changed).
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return busyTimeoutMs_; }

    // Groups reads and writes so that no other connection writes in between; rolled back
    // unless committed. Nests.
    class Transaction {
      public:
        explicit Transaction(KvStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool active() const { return active_; }
        bool commit();

      private:
        KvStore& store_;
        bool active_ = false;
    };

  private:
    struct DbClose {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

    KvStore() = default;
    bool open(Sync sync);
    bool exec(const char* sql);
    bool prepare(Statement& stmt, const char* sql);
    bool fail(const char* what);
    bool run(sqlite3_stmt* stmt, std::string_view key, const std::string_view* value);

    std::unique_ptr<sqlite3, DbClose> db_;
    Statement get_, set_, remove_;
    std::string path_;
    std::string error_;
    int depth_ = 0;  // open transactions
    int busyTimeoutMs_ = 0;
};

}  // namespace velmo
