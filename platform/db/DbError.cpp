#include "DbError.h"

#include <algorithm>

namespace db {

bool EDatabaseError::HasCode(std::intptr_t code) const {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

}  // namespace db
