#pragma once
// Generators (sequences): the next value, moved by `increment` (0 reads the
// current value without moving it).

#include <cstdint>
#include <string_view>

namespace db {

class TDatabase;
class TTransaction;

// Connects and starts the transaction when needed.
std::int64_t GenId(TDatabase& database, TTransaction& transaction, std::string_view generator,
                   std::int64_t increment = 1);

}  // namespace db
