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

// What a reader tells the person about a stored entry it could not use, once.
struct StorageNotice {
    std::string problem;    // why, in a person's words; empty when all was well
    std::string backupKey;  // where the entry's text was kept before anything replaced it;
                            // empty when there was no text or the storage refused the copy
    bool operator==(const StorageNotice&) const = default;
};

class KvStore {
  public:
    // How hard a commit works to survive a power cut. Either way a killed or crashed
    // process loses nothing it committed.
    enum class Sync { Normal, Full };

    // How much a store may change on disk. ReadWrite makes the file and its table when
    // missing. Read makes nothing: a missing file reads as empty, and a file that cannot be
    // written (in a read-only folder, say) is read as it is; writes go through only where
    // the file can be written.
    enum class Access { ReadWrite, Read };

    // Opens the database file. Anything but a regular file (a device, a pipe, a link to
    // one) is refused untouched, and nothing is made beside it. A store that cannot be
    // opened is unavailable: it reads as empty, refuses every write and says why in error().
    explicit KvStore(const std::string& path, Sync sync = Sync::Normal,
                     Access access = Access::ReadWrite);
    // storage.db in dataFolder(); for ReadWrite the folder is made when missing.
    static KvStore openDefault(Access access = Access::ReadWrite);

    ~KvStore();
    KvStore(KvStore&&) noexcept;
    KvStore& operator=(KvStore&&) noexcept;
    KvStore(const KvStore&) = delete;
    KvStore& operator=(const KvStore&) = delete;

    // Whether the store can be read: it was opened, or there is no file to read yet.
    bool available() const { return db_ != nullptr || nothingStored_; }
    // Whether writes can go through: the store is open, and not for reading only.
    bool writable() const { return db_ && !readOnly(); }
    const std::string& path() const { return path_; }  // empty when no folder is known
    // Why the store is unavailable, or why the last operation failed, in a person's words
    // ("cannot read the storage: the file is damaged").
    const std::string& error() const { return error_; }

    enum class Lookup { Found, Absent, Failed };
    // Reads the value under `key` into `value`. Failed, with the reason in error(), when
    // the storage cannot be read: a damaged file is never taken for an empty one.
    Lookup lookup(std::string_view key, std::string& value);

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
    // The same, telling a failure apart from nothing stored. Where the move cannot be
    // written, the legacy value is read where it is.
    Lookup lookupMovingLegacy(std::string_view key, std::string_view legacyKey, std::string& value);

    // Keeps `text` under "<key>.backup.N", the lowest N not yet used, or under the backup
    // of that key that already holds the same text. Returns the backup's key; nothing when
    // the storage refused.
    std::optional<std::string> keepBackup(std::string_view key, std::string_view text);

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
    bool open(Sync sync, Access access);
    bool openForReading();
    bool exec(const char* sql, const char* action);
    bool prepare(Statement& stmt, const char* sql, const char* action);
    bool fail(const char* action);
    bool readOnly() const;
    bool run(sqlite3_stmt* stmt, std::string_view key, const std::string_view* value);

    std::unique_ptr<sqlite3, DbClose> db_;
    Statement get_, set_, remove_;
    std::string path_;
    std::string error_;
    int depth_ = 0;  // open transactions
    // Long enough to wait out another copy's write (a few milliseconds at most), short enough
    // that a wedged copy does not freeze a drag for long; a write that times out is skipped.
    int busyTimeoutMs_ = 2000;
    bool nothingStored_ = false;  // opened for reading where there is no file or table yet
};

}  // namespace velmo
