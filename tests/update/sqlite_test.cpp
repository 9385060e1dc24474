/*
 * Exercises SqliteTool and the readers it hands out against real SQLite databases, on disk where
 * files matter and in memory elsewhere. A test opens a connection with a URI string, runs
 * statements through ExecuteCmd, often with bound values, and walks results with ExecuteQuery and
 * Read. Failures are expected as return values, an error code and log lines. Order matters: a
 * reader needs a successful Read before its getters have a row, and closing the tool ends readers
 * that are still open.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "testsupport/TestSupport.h"
#include "update/SqliteTool.h"

using client::SqliteTool;
using client::SqlParams;
using client::SqlValue;

namespace {

std::string Uri(const std::filesystem::path& p) { return "URI=file:" + p.string(); }

// Gives -1 when the query fails or yields no row, so a broken table is not mistaken for an empty
// one, which counts 0. The table name is joined into the SQL because SQLite cannot bind
// identifiers as parameters.
std::int64_t CountRows(SqliteTool& db, const std::string& table) {
  auto r = db.ExecuteQuery("SELECT count(*) FROM " + table);
  return r && r->Read() ? r->GetInt64(0) : -1;
}

TEST(SqliteToolOpen, FailedOpenIsLoggedAndLeavesNoConnection) {
  testsupport::TempDir dir;
  // 4096 bytes of 'x' lack the header SQLite expects. The same string is compared at the end to
  // show that the failed open left the file alone.
  const auto garbage = dir.Write("garbage.db", std::string(4096, 'x'));
  const std::string cases[] = {
      "",                                               // no connection string at all
      "Data Source=" + (dir.Path() / "a.db").string(),  // another driver's form
      "URI=file:",                                      // no path
      Uri(dir.Path()),                                  // a directory
      Uri(dir.Path() / "no" / "such" / "a.db"),         // missing parent directory
      Uri(garbage),                                     // not a database (seen at once, not at the first query)
  };
  for (const auto& cs : cases) {
    engine::LogCapture log;
    SqliteTool db;
    EXPECT_FALSE(db.OpenDB(cs)) << cs;
    EXPECT_FALSE(db.IsOpen()) << cs;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Sqlite: ")) << cs;
    EXPECT_FALSE(log.Contains("Sqlite: Connected to db")) << cs;
    EXPECT_NE(db.LastErrorCode(), 0) << cs;
    EXPECT_FALSE(db.ExecuteCmd("CREATE TABLE t(a)")) << cs;
    EXPECT_EQ(db.ExecuteQuery("SELECT 1"), nullptr) << cs;
  }
  EXPECT_EQ(testsupport::ReadFile(garbage), std::string(4096, 'x'));  // nothing written over it
}

TEST(SqliteToolOpen, CreatesTheFileAndKeepsDataAcrossReopen) {
  testsupport::TempDir dir;
  const auto path = dir.Path() / "d.db";
  {
    engine::LogCapture log;
    SqliteTool db;
    ASSERT_TRUE(db.OpenDB(Uri(path)));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Sqlite: Connected to db"));
    ASSERT_TRUE(db.ExecuteCmd("CREATE TABLE t(a)"));
    ASSERT_TRUE(db.ExecuteCmd("INSERT INTO t VALUES(?)", {std::int64_t{42}}));
  }  // the destructor closes
  ASSERT_TRUE(std::filesystem::exists(path));
  SqliteTool db;
  ASSERT_TRUE(db.OpenDB(Uri(path)));
  auto r = db.ExecuteQuery("SELECT a FROM t");
  ASSERT_TRUE(r && r->Read());
  EXPECT_EQ(r->GetInt32(0), 42);
}

TEST(SqliteToolParams, ValuesFromOutsideAreDataNeverSql) {
  SqliteTool db;
  ASSERT_TRUE(db.OpenDB("URI=file::memory:"));
  ASSERT_TRUE(db.ExecuteCmd("CREATE TABLE t(k TEXT PRIMARY KEY, v)"));
  // The last name passes its length, 10, because a plain C string would end at the zero byte: 3
  // letters, the zero, then 6 more.
  const std::vector<std::string> names = {
      "it's.ab", "say \"hi\".ab",   "'); DROP TABLE t; --",         "a;b",
      "%_wild",  "\xE4\xB8\xAD.ab", std::string("nul\0inside", 10),
  };
  // The value is "v:" plus the key, so the lookup below shows that both columns kept the exact
  // bytes.
  for (const auto& n : names) ASSERT_TRUE(db.ExecuteCmd("INSERT INTO t VALUES(?,?)", {n, "v:" + n})) << n;
  EXPECT_EQ(CountRows(db, "t"), static_cast<std::int64_t>(names.size()));  // the table survived every name
  for (const auto& n : names) {
    auto r = db.ExecuteQuery("SELECT v FROM t WHERE k=?", {n});
    ASSERT_TRUE(r && r->Read()) << n;
    EXPECT_EQ(r->GetString(0), "v:" + n);
    // k is the primary key, so a second row would mean the name had matched something beyond
    // itself.
    EXPECT_FALSE(r->Read());
  }
}

TEST(SqliteToolParams, EveryValueKindRoundTrips) {
  SqliteTool db;
  ASSERT_TRUE(db.OpenDB("URI=file::memory:"));
  // The columns declare no type, so SQLite applies no conversion and hands values back in the kind
  // they were stored.
  ASSERT_TRUE(db.ExecuteCmd("CREATE TABLE t(i, a, b, c)"));
  const SqlParams row = {std::int64_t{1}, nullptr, std::int64_t{INT64_MIN}, 0.25};
  ASSERT_TRUE(db.ExecuteCmd("INSERT INTO t VALUES(?,?,?,?)", row));
  ASSERT_TRUE(db.ExecuteCmd("INSERT INTO t VALUES(2, 'text', x'00ff', 7)"));

  auto r = db.ExecuteQuery("SELECT a, b, c FROM t ORDER BY i");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->FieldCount(), 3);
  EXPECT_EQ(r->GetName(1), "b");
  ASSERT_TRUE(r->Read());
  EXPECT_TRUE(r->IsDBNull(0));
  EXPECT_EQ(r->GetString(0), "");
  EXPECT_EQ(r->GetValue(1), SqlValue(std::int64_t{INT64_MIN}));
  EXPECT_EQ(r->GetValue(2), SqlValue(0.25));
  ASSERT_TRUE(r->Read());
  EXPECT_EQ(r->GetValue(0), SqlValue(std::string("text")));
  // A blob comes back as a string of raw bytes; the explicit length 2 keeps the leading zero byte
  // in the expected value.
  EXPECT_EQ(r->GetValue(1), SqlValue(std::string("\0\xff", 2)));
  EXPECT_EQ(r->GetString(2), "7");  // SQLite's text form of the number
  EXPECT_DOUBLE_EQ(r->GetDouble(2), 7.0);
  EXPECT_FALSE(r->Read());
  EXPECT_TRUE(r->IsClosed());
}

TEST(SqliteToolErrors, ReportedAsFalseOrNoReaderWithOneLine) {
  SqliteTool db;
  ASSERT_TRUE(db.OpenDB("URI=file::memory:"));
  ASSERT_TRUE(db.ExecuteCmd("CREATE TABLE t(k PRIMARY KEY)"));
  ASSERT_TRUE(db.ExecuteCmd("INSERT INTO t VALUES(1)"));

  struct Cmd {
    const char* sql;
    SqlParams params;
  };
  const Cmd cmds[] = {
      {"INSERT INTO", {}},                                              // syntax
      {"INSERT INTO nope VALUES(1)", {}},                               // no such table
      {"INSERT INTO t VALUES(1)", {}},                                  // constraint, seen only when run
      {"INSERT INTO t VALUES(?)", {}},                                  // a parameter missing
      {"INSERT INTO t VALUES(?)", {std::int64_t{5}, std::int64_t{6}}},  // one too many
      {"", {}},                                                         // nothing to run
      {"-- only a comment", {}},
      {"INSERT INTO t VALUES(2); INSERT INTO t VALUES(3)", {}},  // two statements: neither runs
      {"INSERT INTO t VALUES(4); DROP TABLE t", {}},
  };
  for (const auto& c : cmds) {
    engine::LogCapture log;
    EXPECT_FALSE(db.ExecuteCmd(c.sql, c.params)) << c.sql;
    EXPECT_EQ(log.Count("Sqlite: "), 1u) << c.sql;
    EXPECT_NE(db.LastErrorCode(), 0);
  }
  // Still the single row with 1: the pairs starting with 2 and 4 left nothing behind. The
  // successful count also resets the error code to 0, as checked next.
  EXPECT_EQ(CountRows(db, "t"), 1);
  EXPECT_EQ(db.LastErrorCode(), 0);

  const char* queries[] = {
      "SELECT * FROM nope",
      "SELEKT 1",
      "SELECT abs(-9223372036854775807 - 1)",  // fails only while running: integer overflow
      "SELECT 1; SELECT 2",
  };
  // Errors that arise only while running must also come from ExecuteQuery itself: the smallest
  // 64-bit integer has no positive counterpart for abs, and the caller gets a null reader rather
  // than a failing Read.
  for (const char* q : queries) {
    engine::LogCapture log;
    EXPECT_EQ(db.ExecuteQuery(q), nullptr) << q;
    EXPECT_EQ(log.Count("Sqlite: "), 1u) << q;
  }
  // A trailing semicolon and white space are not a second statement.
  EXPECT_TRUE(db.ExecuteCmd("INSERT INTO t VALUES(9);  \n"));
}

TEST(SqliteToolReader, ForwardOnlyAndSafeOutsideARow) {
  SqliteTool db;
  ASSERT_TRUE(db.OpenDB("URI=file::memory:"));
  ASSERT_TRUE(db.ExecuteCmd("CREATE TABLE t(a)"));
  for (std::int64_t i = 1; i <= 3; ++i) ASSERT_TRUE(db.ExecuteCmd("INSERT INTO t VALUES(?)", {i}));

  auto r = db.ExecuteQuery("SELECT a FROM t ORDER BY a");
  ASSERT_TRUE(r);
  {
    engine::LogCapture log;  // before the first row, and a column that does not exist
    EXPECT_EQ(r->GetInt64(0), 0);
    ASSERT_TRUE(r->Read());
    EXPECT_EQ(r->GetString(1), "");
    EXPECT_EQ(r->GetInt64(-1), 0);
    // One line for each of the three bad reads: no current row, then column 1 and column -1 of a
    // one-column result.
    EXPECT_EQ(log.Count("Sqlite: "), 3u);
  }
  EXPECT_EQ(r->GetInt64(0), 1);
  ASSERT_TRUE(r->Read());
  EXPECT_EQ(r->GetInt64(0), 2);
  ASSERT_TRUE(r->Read());
  EXPECT_EQ(r->GetInt64(0), 3);
  EXPECT_FALSE(r->Read());
  // Reading past the end stays false instead of starting the query over.
  EXPECT_FALSE(r->Read());
  EXPECT_EQ(r->FieldCount(), 1);

  auto empty = db.ExecuteQuery("SELECT a FROM t WHERE a > ?", {std::int64_t{10}});
  ASSERT_TRUE(empty);  // no rows is not an error
  EXPECT_FALSE(empty->Read());
}

TEST(SqliteToolReader, ReadersOfOneQueryAreIndependent) {
  // Statements are reused by SQL text; a statement lent to a reader must not be lent twice.
  SqliteTool db;
  ASSERT_TRUE(db.OpenDB("URI=file::memory:"));
  ASSERT_TRUE(db.ExecuteCmd("CREATE TABLE t(a)"));
  for (std::int64_t i = 1; i <= 3; ++i) ASSERT_TRUE(db.ExecuteCmd("INSERT INTO t VALUES(?)", {i}));
  const std::string sql = "SELECT a FROM t WHERE a >= ? ORDER BY a";
  ASSERT_TRUE(db.ExecuteQuery(sql, {std::int64_t{0}}));  // leaves the statement idle for reuse
  auto r1 = db.ExecuteQuery(sql, {std::int64_t{1}});
  auto r2 = db.ExecuteQuery(sql, {std::int64_t{2}});
  ASSERT_TRUE(r1 && r2);
  // The bounds differ, 1 and 2, so a statement shared by both readers would show up as a wrong
  // first row.
  ASSERT_TRUE(r1->Read() && r2->Read());
  EXPECT_EQ(r1->GetInt64(0), 1);
  EXPECT_EQ(r2->GetInt64(0), 2);
  ASSERT_TRUE(r1->Read());
  EXPECT_EQ(r1->GetInt64(0), 2);
  r2.reset();  // hands its statement back mid-way; the next user starts from scratch
  auto r3 = db.ExecuteQuery(sql, {std::int64_t{3}});
  ASSERT_TRUE(r3 && r3->Read());
  EXPECT_EQ(r3->GetInt64(0), 3);
  EXPECT_FALSE(r3->Read());
  // r1 stood on 2 throughout, so its next row is 3 in spite of the reset of r2 and the full run of
  // r3.
  ASSERT_TRUE(r1->Read());
  EXPECT_EQ(r1->GetInt64(0), 3);
}

TEST(SqliteToolReader, ClosingTheDatabaseClosesOpenReaders) {
  auto db = std::make_unique<SqliteTool>();
  ASSERT_TRUE(db->OpenDB("URI=file::memory:"));
  ASSERT_TRUE(db->ExecuteCmd("CREATE TABLE t(a)"));
  ASSERT_TRUE(db->ExecuteCmd("INSERT INTO t VALUES(1)"));
  ASSERT_TRUE(db->ExecuteCmd("INSERT INTO t VALUES(2)"));
  // The two readers cover both states at the close: one not yet advanced, the other standing on a
  // row.
  auto before = db->ExecuteQuery("SELECT a FROM t");
  auto onRow = db->ExecuteQuery("SELECT a FROM t");
  ASSERT_TRUE(before && onRow && onRow->Read());

  db->CloseDB();
  EXPECT_FALSE(db->IsOpen());
  EXPECT_TRUE(before->IsClosed());
  EXPECT_FALSE(before->Read());
  {
    engine::LogCapture log;
    EXPECT_EQ(onRow->GetInt64(0), 0);  // the row went with the connection
    EXPECT_TRUE(log.Contains("Sqlite: "));
  }
  db->CloseDB();  // again: nothing left to close
  db.reset();     // the readers outlive the tool itself
  EXPECT_FALSE(onRow->Read());
  // The column count must still be available after the tool is gone, so a reader cannot depend on
  // the live connection for it.
  EXPECT_EQ(onRow->FieldCount(), 1);
}

}  // namespace
