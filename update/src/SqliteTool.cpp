#include "update/SqliteTool.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/Log.h"

namespace client {

namespace detail {

// One open sqlite3 handle with its reusable statements. Prepared statements are kept by
// their SQL text: a statement is either idle in the cache or lent to exactly one user (a
// command that is running, or a reader), so two readers of the same query at once get
// two statements.
class SqliteConnection {
 public:
  explicit SqliteConnection(sqlite3* db) : _db(db) {}
  ~SqliteConnection() { Close(); }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  sqlite3* db() const { return _db; }
  bool IsOpen() const { return _db != nullptr; }

  // A statement for sql, which must hold exactly one statement; null with the code and
  // the reason otherwise.
  sqlite3_stmt* Acquire(const std::string& sql, int& code, std::string& message) {
    if (auto it = _idle.find(sql); it != _idle.end()) {
      sqlite3_stmt* stmt = it->second;
      _idle.erase(it);
      return stmt;
    }
    if (sql.size() >= static_cast<std::size_t>(INT_MAX)) {
      code = SQLITE_TOOBIG;
      message = "statement too long";
      return nullptr;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v3(_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) {
      code = rc;
      message = sqlite3_errmsg(_db);
      return nullptr;
    }
    if (stmt == nullptr) {
      code = SQLITE_MISUSE;
      message = "the SQL text holds no statement";
      return nullptr;
    }
    if (HasFurtherStatement(tail, sql.data() + sql.size())) {
      sqlite3_finalize(stmt);
      code = SQLITE_MISUSE;
      message = "the SQL text holds more than one statement; none was run";
      return nullptr;
    }
    return stmt;
  }

  // Takes a statement back: reset for its next use, or finalised when the cache is full
  // or the connection has gone.
  void Release(const std::string& sql, sqlite3_stmt* stmt) {
    if (stmt == nullptr) return;
    if (_db == nullptr || _idle.size() >= SqliteTool::kStatementCacheSize) {
      sqlite3_finalize(stmt);
      return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    _idle.emplace(sql, stmt);
  }

  void Register(SqliteRowReader* reader) { _readers.push_back(reader); }
  void Unregister(SqliteRowReader* reader) { std::erase(_readers, reader); }

  void Close() {
    if (_db == nullptr) return;
    for (SqliteRowReader* reader : std::exchange(_readers, {})) reader->Detach();
    for (auto& [sql, stmt] : _idle) sqlite3_finalize(stmt);
    _idle.clear();
    // Every statement is finalised by now, so the handle really closes here.
    sqlite3_close_v2(_db);
    _db = nullptr;
  }

 private:
  // Whether anything but white space and comments follows the first statement. Preparing
  // the rest tells that without running the first one; a rest that does not even prepare
  // is a further statement too.
  bool HasFurtherStatement(const char* tail, const char* end) const {
    if (tail == nullptr || tail >= end) return false;
    if (std::all_of(tail, end, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';'; }))
      return false;
    sqlite3_stmt* next = nullptr;
    const int rc = sqlite3_prepare_v2(_db, tail, static_cast<int>(end - tail), &next, nullptr);
    const bool further = rc != SQLITE_OK || next != nullptr;
    sqlite3_finalize(next);
    return further;
  }

  sqlite3* _db;
  std::unordered_multimap<std::string, sqlite3_stmt*> _idle;
  std::vector<SqliteRowReader*> _readers;
};

}  // namespace detail

namespace {

constexpr std::string_view kConnectionPrefix = "URI=file:";

// Binds every parameter; false with the reason when the count differs or a bind fails.
bool BindAll(sqlite3* db, sqlite3_stmt* stmt, const SqlParams& params, int& code, std::string& message) {
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (static_cast<std::size_t>(expected) != params.size()) {
    code = SQLITE_RANGE;
    message = "the statement has " + std::to_string(expected) + " parameters, " + std::to_string(params.size()) +
              " were given";
    return false;
  }
  for (int i = 0; i < expected; ++i) {
    const SqlValue& value = params[static_cast<std::size_t>(i)];
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(value)) {
      rc = sqlite3_bind_null(stmt, i + 1);
    } else if (const auto* n = std::get_if<std::int64_t>(&value)) {
      rc = sqlite3_bind_int64(stmt, i + 1, *n);
    } else if (const auto* d = std::get_if<double>(&value)) {
      rc = sqlite3_bind_double(stmt, i + 1, *d);
    } else {
      const auto& s = std::get<std::string>(value);
      // Copied: a reader steps its statement long after the caller's values are gone.
      rc = sqlite3_bind_text64(stmt, i + 1, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) {
      code = rc;
      message = sqlite3_errmsg(db);
      return false;
    }
  }
  return true;
}

}  // namespace

// ---- SqliteRowReader ----

SqliteRowReader::SqliteRowReader(std::shared_ptr<detail::SqliteConnection> connection, std::string sql,
                                 sqlite3_stmt* stmt, bool firstRowPending)
    : _connection(std::move(connection)), _sql(std::move(sql)), _stmt(stmt), _firstRowPending(firstRowPending) {
  const int n = sqlite3_column_count(_stmt);
  _names.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const char* name = sqlite3_column_name(_stmt, i);
    _names.emplace_back(name != nullptr ? name : "");
  }
  _connection->Register(this);
}

SqliteRowReader::~SqliteRowReader() { Close(); }

bool SqliteRowReader::Read() {
  if (_stmt == nullptr) return false;
  if (_firstRowPending) {
    _firstRowPending = false;
    _onRow = true;
    return true;
  }
  const int rc = sqlite3_step(_stmt);
  if (rc == SQLITE_ROW) {
    _onRow = true;
    return true;
  }
  if (rc != SQLITE_DONE) engine::Log::Error("Sqlite: {}", sqlite3_errmsg(_connection->db()));
  Close();
  return false;
}

void SqliteRowReader::Close() {
  _onRow = false;
  _firstRowPending = false;
  if (_stmt == nullptr) return;
  _connection->Unregister(this);
  _connection->Release(_sql, std::exchange(_stmt, nullptr));
}

void SqliteRowReader::Detach() {
  _onRow = false;
  _firstRowPending = false;
  sqlite3_finalize(std::exchange(_stmt, nullptr));
}

sqlite3_stmt* SqliteRowReader::Column(int i) const {
  if (!_onRow || _stmt == nullptr) {
    engine::Log::Error("Sqlite: the reader has no current row");
    return nullptr;
  }
  if (i < 0 || i >= FieldCount()) {
    engine::Log::Error("Sqlite: the reader has no column {} (it has {})", i, FieldCount());
    return nullptr;
  }
  return _stmt;
}

std::string SqliteRowReader::GetName(int i) const {
  if (i < 0 || i >= FieldCount()) return {};
  return _names[static_cast<std::size_t>(i)];
}

bool SqliteRowReader::IsDBNull(int i) const {
  sqlite3_stmt* s = Column(i);
  return s == nullptr || sqlite3_column_type(s, i) == SQLITE_NULL;
}

std::int32_t SqliteRowReader::GetInt32(int i) const {
  sqlite3_stmt* s = Column(i);
  return s != nullptr ? sqlite3_column_int(s, i) : 0;
}

std::int64_t SqliteRowReader::GetInt64(int i) const {
  sqlite3_stmt* s = Column(i);
  return s != nullptr ? sqlite3_column_int64(s, i) : 0;
}

double SqliteRowReader::GetDouble(int i) const {
  sqlite3_stmt* s = Column(i);
  return s != nullptr ? sqlite3_column_double(s, i) : 0.0;
}

std::string SqliteRowReader::GetString(int i) const {
  sqlite3_stmt* s = Column(i);
  if (s == nullptr) return {};
  const auto* text = sqlite3_column_text(s, i);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, i))};
}

std::string_view SqliteRowReader::GetText(int i) const {
  sqlite3_stmt* s = Column(i);
  if (s == nullptr) return {};
  const auto* text = sqlite3_column_text(s, i);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, i))};
}

std::optional<std::string_view> SqliteRowReader::GetTextOrNull(int i) const {
  sqlite3_stmt* s = Column(i);
  if (s == nullptr) return std::nullopt;
  // Null only for a NULL value (or when SQLite runs out of memory converting it): an empty
  // text comes back as a pointer to "".
  const auto* text = sqlite3_column_text(s, i);
  if (text == nullptr) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
}

SqlValue SqliteRowReader::GetValue(int i) const {
  sqlite3_stmt* s = Column(i);
  if (s == nullptr) return nullptr;
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT:
      return sqlite3_column_double(s, i);
    case SQLITE_TEXT:
      return GetString(i);
    case SQLITE_BLOB: {
      const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, i));
      return std::string(blob != nullptr ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
    }
    default:
      return nullptr;
  }
}

// ---- SqliteTool ----

SqliteTool::SqliteTool() = default;

SqliteTool::~SqliteTool() { CloseDB(); }

bool SqliteTool::OpenDB(const std::string& connectionString) {
  CloseDB();
  if (!connectionString.starts_with(kConnectionPrefix)) {
    Fail(SQLITE_MISUSE, "unsupported connection string; expected \"URI=file:\" followed by a path");
    return false;
  }
  const std::string path = connectionString.substr(kConnectionPrefix.size());
  if (path.empty() || path.find('\0') != std::string::npos) {
    Fail(SQLITE_CANTOPEN, "the connection string names no usable file path");
    return false;
  }

  sqlite3* db = nullptr;
  // A connection is used by one thread only (the main thread), so SQLite's own lock around
  // every call (a lock and an unlock per column read) buys nothing.
  int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    // Opening reads nothing; reading the schema now turns a damaged or foreign file into
    // an open failure instead of a failure of whatever query happens to come first.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    const std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    Fail(rc, reason + " (" + path + ")");
    return false;
  }
  if (sqlite3_db_readonly(db, "main") == 1)
    engine::Log::Warning("Sqlite: {} opened read-only; changes will fail", path);

  _dbConnection = std::make_shared<detail::SqliteConnection>(db);
  _lastError = 0;
  engine::Log::Info("Sqlite: Connected to db");
  return true;
}

void SqliteTool::CloseDB() {
  if (_dbConnection) _dbConnection->Close();
  _dbConnection.reset();
}

bool SqliteTool::IsOpen() const { return _dbConnection && _dbConnection->IsOpen(); }

bool SqliteTool::IsReadOnly() const { return IsOpen() && sqlite3_db_readonly(_dbConnection->db(), "main") == 1; }

bool SqliteTool::CheckOpen(const char* what) {
  if (IsOpen()) return true;
  Fail(SQLITE_MISUSE, std::string(what) + " without an open database");
  return false;
}

void SqliteTool::Fail(int code, const std::string& message) {
  _lastError = code;
  engine::Log::Error("Sqlite: {}", message);
}

bool SqliteTool::ExecuteCmd(const std::string& sql) { return ExecuteCmd(sql, {}); }

bool SqliteTool::ExecuteCmd(const std::string& sql, const SqlParams& params) {
  if (!CheckOpen("ExecuteCmd")) return false;
  int code = SQLITE_OK;
  std::string message;
  sqlite3_stmt* stmt = _dbConnection->Acquire(sql, code, message);
  if (stmt != nullptr && BindAll(_dbConnection->db(), stmt, params, code, message)) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      code = rc;
      message = sqlite3_errmsg(_dbConnection->db());
    }
  }
  _dbConnection->Release(sql, stmt);
  if (code != SQLITE_OK) {
    Fail(code, message);
    return false;
  }
  _lastError = 0;
  return true;
}

std::shared_ptr<SqliteRowReader> SqliteTool::ExecuteQuery(const std::string& sql) { return ExecuteQuery(sql, {}); }

std::shared_ptr<SqliteRowReader> SqliteTool::ExecuteQuery(const std::string& sql, const SqlParams& params) {
  if (!CheckOpen("ExecuteQuery")) return nullptr;
  int code = SQLITE_OK;
  std::string message;
  sqlite3_stmt* stmt = _dbConnection->Acquire(sql, code, message);
  int rc = SQLITE_ERROR;
  if (stmt != nullptr && BindAll(_dbConnection->db(), stmt, params, code, message)) {
    // The first step runs the query, so an error that only shows while running it still
    // means no reader. The reader then starts with that row pending.
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      code = rc;
      message = sqlite3_errmsg(_dbConnection->db());
    }
  }
  if (code != SQLITE_OK) {
    _dbConnection->Release(sql, stmt);
    Fail(code, message);
    return nullptr;
  }
  _lastError = 0;
  std::shared_ptr<SqliteRowReader> reader(new SqliteRowReader(_dbConnection, sql, stmt, rc == SQLITE_ROW));
  if (rc == SQLITE_DONE) reader->Close();  // no rows: the statement can go back at once
  return reader;
}

}  // namespace client
