#pragma once
// Character tests and text cleaning, filling and searching. Text is UTF-8;
// lengths and positions count characters; positions are 1-based, 0 = not found.

#include <string>
#include <string_view>

// The text unchanged: every literal message of the fiscal layer passes here.
std::string NativeText(std::string_view text);
