#pragma once
// Work handed to std::async runs beside the calling thread or, when no thread
// can be started, in it at the first wait for it: the same result either way.

#include <future>

inline constexpr auto kAoLado = std::launch::async | std::launch::deferred;
