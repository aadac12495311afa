/*
 * Opens an existing storage file read-write (never creating it) and runs SQL on it. `column` steps
 * a statement and collects the first column of each row. `one` and `value` are built on it. `ok()`
 * reports whether the open worked; every query answers nothing when it did not.
 */
#pragma once
// Looks into a storage file with SQLite directly, independently of KvStore.

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmo::testing {

class SqliteProbe {
  public:
    explicit SqliteProbe(const std::string& path) {
        sqlite3* raw = nullptr;
        // A busy timeout of 2000 ms lets a query wait for a lock held by another connection
        // instead of failing at once.
        ok_ = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        // The handle is kept even when the open fails, because SQLite hands back a handle that
        // must still be closed.
        db_.reset(raw);
        if (ok_) sqlite3_busy_timeout(raw, 2000);
    }
    bool ok() const { return ok_; }

    // The first column of every row, as text ("NULL" for null); nothing when the query fails.
    std::optional<std::vector<std::string>> column(const std::string& sql) {
        if (!ok_) return std::nullopt;
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
            return std::nullopt;
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, sqlite3_finalize);
        std::vector<std::string> rows;
        for (int rc; (rc = sqlite3_step(raw)) != SQLITE_DONE;) {
            // Any result other than a row or the end (busy, an error) drops the rows already read.
            if (rc != SQLITE_ROW) return std::nullopt;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            rows.emplace_back(
                text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)))
                     : "NULL");
        }
        return rows;
    }

    // The single value of a one-row query, or nothing.
    std::optional<std::string> one(const std::string& sql) {
        auto rows = column(sql);
        // Zero rows or several rows both give nothing.
        if (!rows || rows->size() != 1) return std::nullopt;
        return (*rows)[0];
    }

    std::optional<std::string> value(const std::string& key) {
        return one("SELECT value FROM kv WHERE key = '" + key + "'");
    }

    bool exec(const std::string& sql) {
        return ok_ && sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

  private:
    struct Close {
        // sqlite3_close_v2 puts off the close until any statements still open are finalized.
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Close> db_;
    bool ok_ = false;
};

}  // namespace velmo::testing
