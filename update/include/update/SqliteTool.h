// SqliteTool: a thin wrapper over one SQLite database, for the file-list database and for
// the databases that the scripts keep for themselves.
//
// Values from outside (bundle names, paths, whatever a script passes) go in as bound
// parameters, never spliced into the SQL text: a name with an apostrophe or a quote is an
// ordinary name. The one-argument forms of ExecuteCmd and ExecuteQuery are for fixed SQL.
//
// Failures never throw: every one is one error line starting with "Sqlite: " and a result
// that says so (false, or no reader). After a failed OpenDB the tool has no connection;
// commands then return false and queries none.
//
// Main thread only, like every user of the file-list database; no locking is done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3_stmt;

namespace client {

// A statement parameter or a column value. std::nullptr_t stands for SQL NULL; text and
// byte strings both travel as std::string (bound as text).
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using SqlParams = std::vector<SqlValue>;

namespace detail {
class SqliteConnection;
}

// A forward-only reader over the rows of one query, positioned before the first row.
// Read() steps to the next row; the getters read the current one. A getter called with no
// current row or a column out of range logs an error and returns an empty value (0, 0.0,
// "", null) rather than reading past the result.
//
// The reader is finished (and its statement goes back to the connection for reuse) when
// Read() has passed the last row or Close() is called. Closing the database closes every
// reader still open on it, so a reader kept longer never touches a closed connection.
class SqliteRowReader {
 public:
  ~SqliteRowReader();
  SqliteRowReader(const SqliteRowReader&) = delete;
  SqliteRowReader& operator=(const SqliteRowReader&) = delete;

  // Steps to the next row; false at the end, after an error (logged) and once closed.
  bool Read();
  void Close();
  bool IsClosed() const { return _stmt == nullptr; }

  // The number of result columns (kept after the reader has finished).
  int FieldCount() const { return static_cast<int>(_names.size()); }
  std::string GetName(int i) const;
  bool IsDBNull(int i) const;
  std::int32_t GetInt32(int i) const;  // the 64-bit value truncated as SQLite does
  std::int64_t GetInt64(int i) const;
  double GetDouble(int i) const;
  std::string GetString(int i) const;  // SQLite's text form of the value; "" for NULL
  // The same without a copy: valid until the next Read or Close.
  std::string_view GetText(int i) const;
  // The same, none for NULL: one conversion where IsDBNull then GetText ask SQLite thrice.
  std::optional<std::string_view> GetTextOrNull(int i) const;
  SqlValue GetValue(int i) const;      // the value in its stored type (blobs as bytes)

 private:
  friend class SqliteTool;
  friend class detail::SqliteConnection;

  SqliteRowReader(std::shared_ptr<detail::SqliteConnection> connection, std::string sql, sqlite3_stmt* stmt,
                  bool firstRowPending);
  // The connection is closing: finalise the statement instead of handing it back.
  void Detach();
  // The statement and column index, or null (after an error line) when there is no
  // current row or no such column.
  sqlite3_stmt* Column(int i) const;

  std::shared_ptr<detail::SqliteConnection> _connection;
  std::string _sql;
  sqlite3_stmt* _stmt;
  std::vector<std::string> _names;
  bool _firstRowPending;  // ExecuteQuery has already stepped onto the first row
  bool _onRow = false;
};

class SqliteTool {
 public:
  SqliteTool();
  ~SqliteTool();
  SqliteTool(const SqliteTool&) = delete;
  SqliteTool& operator=(const SqliteTool&) = delete;

  // Opens, creating if missing, the database named by "URI=file:" followed by a file path
  // (the path is taken as it is; "URI=file::memory:" is a private in-memory database).
  // Logs "Sqlite: Connected to db", or "Sqlite: " and the reason. The file's header is
  // read at once, so a file that is not a database fails here and not at the first query.
  // A file that can only be read opens read-only (with a warning): queries work,
  // changes fail. An open database is closed first.
  bool OpenDB(const std::string& connectionString);
  // Closes every open reader, the cached statements and the connection. Safe to repeat.
  void CloseDB();
  bool IsOpen() const;
  // Whether the open database refuses changes (a file that can only be read).
  bool IsReadOnly() const;

  // Runs exactly one statement that returns no rows (rows it does return are skipped).
  // True when it ran to the end; false when the database reported an error, when the SQL
  // holds more than one statement (none of them runs), or when no database is open.
  bool ExecuteCmd(const std::string& sql);
  bool ExecuteCmd(const std::string& sql, const SqlParams& params);

  // Runs one query and returns a reader before its first row; none when the database
  // reported an error (also one that only shows on the first row) or none is open.
  std::shared_ptr<SqliteRowReader> ExecuteQuery(const std::string& sql);
  std::shared_ptr<SqliteRowReader> ExecuteQuery(const std::string& sql, const SqlParams& params);

  // The SQLite result code of the last failure on this tool (0 after a success): lets
  // the caller tell a damaged file (SQLITE_NOTADB, SQLITE_CORRUPT) from other failures.
  int LastErrorCode() const { return _lastError; }

  // How many prepared statements a connection keeps for reuse. Both the file-list
  // lookups and the scripts run a handful of distinct statements over and over.
  static constexpr std::size_t kStatementCacheSize = 32;

 private:
  // Fails with an error line when no database is open.
  bool CheckOpen(const char* what);
  void Fail(int code, const std::string& message);

  // Owns the sqlite3 handle, the reusable statements and the list of open readers; the
  // readers share it so that they can hand their statement back, or learn that it is gone.
  std::shared_ptr<detail::SqliteConnection> _dbConnection;
  int _lastError = 0;
};

}  // namespace client
