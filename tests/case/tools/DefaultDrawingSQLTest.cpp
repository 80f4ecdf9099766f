// The SQL INSERT statements of the default drawing values: one per option (the first only
// for the group, background and interface kinds), values as SQL text literals, the factory
// options' statements as a golden file, and every statement accepted by SQLite.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/tools/DefaultDrawingSQL.h"

namespace ky {
namespace default_drawing_sql_test {

// Searching backwards from position 0 can match only at the start of the line, so this is a
// "starts with" test.
int CountStarting(const std::vector<std::string>& lines, const std::string& head) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
}

// The values between the parentheses, split at commas outside quotes.
std::vector<std::string> Values(const std::string& statement) {
  // The length leaves out the opening parenthesis and the closing ");". For "X (a,b);" the size is
  // 8 and the parenthesis is at 2, so 8 - 2 - 3 = 3 characters remain: "a,b". A statement with
  // another ending would be cut wrongly.
  const std::size_t open = statement.find('(');
  const std::string body = statement.substr(open + 1, statement.size() - open - 3);
  // One empty value to begin with, so that back() is valid from the first character on.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (const char c : body) {
    // A doubled quote flips the flag twice and so stays inside the literal: 'O''Hara' is one
    // value. The quotes are kept in the value, which is why a text value compares as "'Y'".
    if (c == '\'') quoted = !quoted;
    if (c == ',' && !quoted)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

TEST(DefaultDrawingSQLTest, OneStatementPerOptionWithTheKeyAsText) {
  struct TRow {
    const char* Name;
    std::string Key;
    std::string QuotedKey;
    bool SecondBusOption;
    bool SecondAreaOption;
    int BusStatements;
    int AreaStatements;
  };
  const TRow rows[] = {
      {"factory options", "Case 1", "'Case 1'", false, false, 1, 1},
      {"two bus options, two statements", "Case 1", "'Case 1'", true, false, 2, 1},
      {"two area options, the first of the list only", "Case 1", "'Case 1'", false, true, 1, 1},
      {"a double quote stays a character of the text", "A \"big\" case", "'A \"big\" case'", false, false, 1, 1},
      {"a single quote is doubled", "O'Hara", "'O''Hara'", false, false, 1, 1},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TDefaultDrawingSQLValues values;
    // A new option goes to the front of its list. For buses both are written, for areas only the
    // front one, so the added area option takes the place of the factory one in the output.
    if (row.SecondBusOption) values.AddEntry(KyDDBus, 345);
    if (row.SecondAreaOption) values.AddEntry(KyDDArea, 0).Codes["SOData"] = 2;
    const std::vector<std::string> lines = GetDefaultDrawingSQLInsert(values, row.Key);
    EXPECT_EQ(CountStarting(lines, "INSERT INTO DefDrawBus VALUES ("), row.BusStatements);
    EXPECT_EQ(CountStarting(lines, "INSERT INTO DefDrawArea VALUES ("), row.AreaStatements);
    // Eleven statements come from the other kinds, so the total is 12 with one bus option and 13
    // with two.
    EXPECT_EQ(lines.size(), 11U + row.BusStatements);
    for (const std::string& line : lines) {
      EXPECT_NE(line.find("VALUES (" + row.QuotedKey + ","), std::string::npos) << line;
      EXPECT_EQ(line.substr(line.size() - 2), ");");
    }
    // The newest option comes first; its values keep their count whatever the key holds.
    const std::string& bus = lines[4];
    ASSERT_EQ(bus.rfind("INSERT INTO DefDrawBus", 0), 0U);
    EXPECT_EQ(Values(bus).size(), 18U);
    EXPECT_EQ(Values(bus)[1], row.SecondBusOption ? "345.00" : "0.00");
    // The 2 set through Codes shows that the added area option was written, not the factory one
    // with 0.
    EXPECT_EQ(Values(lines[0])[1], row.SecondAreaOption ? "2" : "0");
  }
  // A fill flag printed YES is written 'Y'.
  TDefaultDrawingSQLValues values;
  values.GetClassList(KyDDArea).front().Fields["SOUseFillColor"] = "YES";
  EXPECT_EQ(Values(GetDefaultDrawingSQLInsert(values, "k")[0])[3], "'Y'");
}

TEST(DefaultDrawingSQLTest, TheFactoryStatementsMatchTheGoldenFileAndRunInSQLite) {
  TOPFSystem ps("sql");
  // The case information's statements come first.
  const std::vector<std::string> all = ps.GetSQLInsert("Case 'A'");
  // Besides asking for at least one case information statement, this keeps the iterator all.end()
  // - 12 below inside the vector.
  ASSERT_GT(all.size(), 12U);
  EXPECT_EQ(all[0].rfind("INSERT INTO KyCaseInformation VALUES ('Case ''A''',", 0), 0U) << all[0];
  const std::vector<std::string> lines(all.end() - 12, all.end());
  std::ifstream golden(std::string(KY_TEST_DATA_DIR) + "/sql/default_drawing.sql");
  ASSERT_TRUE(golden) << "golden file missing";
  std::vector<std::string> expected;
  // Blank lines of the golden file are skipped, but the order of the statements counts because the
  // whole lists are compared.
  for (std::string line; std::getline(golden, line);)
    if (!line.empty()) expected.push_back(line);
  EXPECT_EQ(lines, expected);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  // Returns an empty string on success and a non-empty one on failure, even when SQLite gives no
  // message. The message is copied before sqlite3_free releases it; freeing a null pointer does
  // nothing.
  auto run = [db](const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    return rc == SQLITE_OK ? std::string() : message.empty() ? "failed" : message;
  };
  for (const std::string& line : all) {
    // "INSERT INTO " has 12 characters, so the table name starts at 12 and runs to the next space.
    const std::string table = line.substr(12, line.find(' ', 12) - 12);
    std::ostringstream create;
    // The table gets untyped columns c0, c1 and so on, as many as the statement has values. A
    // later statement for the same table finds it already there, so it is accepted only if it has
    // the same number of values.
    create << "CREATE TABLE IF NOT EXISTS " << table << " (";
    for (std::size_t k = 0; k < Values(line).size(); ++k) create << (k ? ", c" : "c") << k;
    create << ")";
    ASSERT_EQ(run(create.str()), "") << create.str();
    EXPECT_EQ(run(line), "") << line;
  }
  sqlite3_stmt* query = nullptr;
  // The factory options give one bus statement, so the table has a single row and c0 is that row's
  // key.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT c0, count(*) FROM DefDrawBus", -1, &query, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))), "Case 'A'");
  EXPECT_EQ(sqlite3_column_int(query, 1), 1);
  // The statement must be finalized first, since sqlite3_close refuses to close a connection that
  // still has one open.
  sqlite3_finalize(query);
  sqlite3_close(db);
}

}  // namespace default_drawing_sql_test
}  // namespace ky
