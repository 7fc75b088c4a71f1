#pragma once
// The ODBC calls themselves, behind plain C++ types. The ODBC headers bring Windows type names of
// their own that clash with the program's, so only OdbcApi.cpp includes them.
#include <string>
#include <vector>

namespace OdbcApi {

using Handle = void*;

// A failed call: its diagnostic records joined by line breaks, and the first record's SQLSTATE.
struct Error
{
    bool failed = false;
    std::u16string text;
    std::u16string state;
};

struct Param
{
    enum Kind { Text, Integer, Date } kind = Text;
    std::u16string text;
    int number = 0;
    int year = 0, month = 0, day = 0;
};

struct Cell
{
    bool null = true;
    std::u16string text;
};

// An ODBC 3 environment; null when the driver manager cannot give one.
Handle AllocEnvironment();
void FreeEnvironment(Handle env);
// Connects without a dialog of the driver; null with the error when it fails.
Handle Connect(Handle env, const std::u16string& connect, Error& error);
void Disconnect(Handle dbc);
bool ListDrivers(Handle env, std::vector<std::u16string>& names);
// Prepares and runs the statement with its parameters; null with the error when that fails.
Handle Execute(Handle dbc, const std::u16string& sql, const std::vector<Param>& params,
               std::vector<std::u16string>& columns, Error& error);
// The next row, every column as text: true with a row, false at the end or on an error.
bool Fetch(Handle stmt, std::size_t columnCount, std::vector<Cell>& row, Error& error);
void FreeStatement(Handle stmt);

} // namespace OdbcApi
